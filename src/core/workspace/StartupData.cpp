/*
 * Free functions over one base folder that build the paths of the data and sites files, check the
 * data version, and store the last site and the custom message. The version functions work
 * together: announcedVersion reads VERSION/version, versionNotice compares it with DataVersion,
 * and stampVersion writes DataVersion so that the next comparison gives nothing, which keeps the
 * notice to one showing.
 */
#include "core/workspace/StartupData.h"

#include "core/settings/BuiltinSettings.h"
#include "core/io/IniFile.h"
#include "core/io/ListFile.h"
#include "core/site/SiteProfileStore.h"

#include <QFileInfo>

namespace StartupData {

namespace {
const QString LastSaved = QStringLiteral("LastSaved");
const QString Version = QStringLiteral("VERSION");
const QString VersionKey = QStringLiteral("version");
} // namespace

// The base is joined with no separator, so it must end in "/": a base of "app" gives
// "appdata/categories.mvz".
QString categoryFile(const QString& b) { return b + QStringLiteral("data/categories.mvz"); }
QString engineIndexFile(const QString& b) { return b + QStringLiteral("data/sites.mvz"); }
QString customEngineFile(const QString& b) { return b + QStringLiteral("data/custeng.mvz"); }
QString versionFile(const QString& b) { return b + QStringLiteral("data/mvversion.mvz"); }
QString lastSiteFile(const QString& b) { return b + QStringLiteral("sites/last.mvz"); }
QString customMessageFile(const QString& b) { return b + QStringLiteral("sites/custmsg.mvz"); }

std::optional<QStringList> readListIfPresent(const QString& path)
{
    // This tells a missing file apart from one that exists but loads with no lines.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return ListFile::load(path);
}

QString announcedVersion(const QString& baseDir)
{
    return IniFile(versionFile(baseDir)).readString(Version, VersionKey);
}

std::optional<QString> versionNotice(const QString& announced, const QString& makerUrl)
{
    // The comparison is on exact text, so any other value gives the notice, whether it is older,
    // newer or empty; a missing version file yields "" and so a notice.
    if (announced == DataVersion)
        return std::nullopt;
    return QStringLiteral("You are running an outdated version of Morvex.  Please visit Brennmoor at ")
        + BuiltinSettings::hostOf(makerUrl) + QStringLiteral(" to get version ") + announced
        + QStringLiteral(".  This message will display only once.");
}

void stampVersion(const QString& baseDir)
{
    IniFile ini(versionFile(baseDir));
    ini.writeString(Version, VersionKey, DataVersion);
    ini.save();
}

SiteRecord loadLastSite(const QString& baseDir)
{
    // The same keys as a profile, with no load defaults: a missing key is empty.
    return readSiteRecord(IniFile(lastSiteFile(baseDir)), LastSaved, SiteRecord());
}

void saveLastSite(const QString& baseDir, const SiteRecord& s)
{
    // The same keys as a profile; every line holds at most 255 characters, so
    // no value keeps more than its first 255.
    IniFile ini(lastSiteFile(baseDir));
    writeSiteRecord(ini, LastSaved, s);
    ini.save();
}

void saveCustomMessage(const QString& baseDir, const QStringList& lines)
{
    ListFile::save(customMessageFile(baseDir), lines);
}

} // namespace StartupData
