#pragma once

#include "core/site/SiteRecord.h"
#include "core/submission/RequestBuilder.h"
#include "support/TestEnv.h"

// Writes data/<engine>.mvz in the folder and builds that engine's request.
inline SubmissionRequest buildWithFile(const TempBaseDir& dir, const QString& engine, const QStringList& file,
                                       const QString& url, SiteRecord& site, QString& descriptionLine)
{
    dir.writeLines("data/" + engine + ".mvz", file);
    return RequestBuilder(dir.base()).build(engine, url, site, descriptionLine);
}

inline SubmissionRequest buildWithFile(const TempBaseDir& dir, const QStringList& file, const QString& url,
                                       SiteRecord& site)
{
    QString line;
    return buildWithFile(dir, "Engine", file, url, site, line);
}
