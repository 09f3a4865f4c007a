#pragma once

#include "core/site/SiteRecord.h"

#include <QString>
#include <QStringList>
#include <optional>

// The data files read at start and written at close, under the base folder.
namespace StartupData {

inline const QString DataVersion = QStringLiteral("2.35");

QString categoryFile(const QString& baseDir);
QString engineIndexFile(const QString& baseDir);
QString customEngineFile(const QString& baseDir);
QString versionFile(const QString& baseDir);
QString lastSiteFile(const QString& baseDir);
QString customMessageFile(const QString& baseDir);

// Lines of a list file, or nothing when it does not exist. Throws
// MorvexError when it exists but cannot be read.
std::optional<QStringList> readListIfPresent(const QString& path);

// The version the engine data announce; empty when the file or key is missing.
QString announcedVersion(const QString& baseDir);
// The notice for an announced version other than ours, else nothing.
std::optional<QString> versionNotice(const QString& announced, const QString& makerUrl);
// Sets the announced version to ours; the file is rewritten only on change.
void stampVersion(const QString& baseDir);

// The last edited site; a missing file gives an empty record whose
// description is one empty line.
SiteRecord loadLastSite(const QString& baseDir);
// Writes the site into section LastSaved, each value cut to 255 characters,
// the description flattened first; other sections stay.
void saveLastSite(const QString& baseDir, const SiteRecord& site);

void saveCustomMessage(const QString& baseDir, const QStringList& lines);

} // namespace StartupData
