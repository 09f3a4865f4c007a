#pragma once

#include "core/site/SiteRecord.h"
#include "core/submission/RequestBuilder.h"
#include "support/TestEnv.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>

// Writes data/<engine>.mvz in the folder and builds that engine's request.
inline SubmissionRequest buildWithFile(const TempBaseDir& dir, const QString& engine, const QStringList& file,
    const QString& url, SiteRecord& site, QString& descriptionLine)
{
    dir.writeLines("data/" + engine + ".mvz", file);
    return RequestBuilder(dir.workspace()).build(engine, url, site, descriptionLine);
}

inline SubmissionRequest buildWithFile(const TempBaseDir& dir, const QStringList& file, const QString& url,
    SiteRecord& site)
{
    QString line;
    return buildWithFile(dir, "Engine", file, url, site, line);
}

// Replaces a file's bytes with others of the same length and puts its
// modification time back, so that only reading the file again can tell the
// change.
inline void swapBytesKeepingStamp(const TempBaseDir& dir, const QString& relative, const QStringList& lines)
{
    const std::filesystem::path p(QFile::encodeName(dir.path(relative)).toStdString());
    const auto stamp = std::filesystem::last_write_time(p);
    const auto size = std::filesystem::file_size(p);
    dir.writeLines(relative, lines);
    ASSERT_EQ(std::filesystem::file_size(p), size) << "the new text must be as long as the old";
    std::filesystem::last_write_time(p, stamp);
}
