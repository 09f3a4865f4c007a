/*
 * Builds the paths of a working folder's data and site files and reads or writes the few that
 * startup uses: the announced version with its one-time notice, the last site's record and the
 * custom message. Every path is the base folder with a fixed relative path appended, so the base
 * must end with a separator.
 */
#include "StartupData.h"

#include "platform/BuiltinSettings.h"
#include "platform/IniFile.h"
#include "platform/ListFile.h"
#include "profiles/SiteProfileStore.h"

#include <QFileInfo>

namespace StartupData {

namespace {
// Section and key names shared by the readers and writers of the version file and the last-site
// file, so both sides stay in step.
const QString LastSaved = QStringLiteral("LastSaved");
const QString Version = QStringLiteral("VERSION");
const QString VersionKey = QStringLiteral("version");
} // namespace

QString categoryFile(const QString& b) { return b + QStringLiteral("data/categories.mvz"); }
QString engineIndexFile(const QString& b) { return b + QStringLiteral("data/sites.mvz"); }
QString customEngineFile(const QString& b) { return b + QStringLiteral("data/custeng.mvz"); }
QString versionFile(const QString& b) { return b + QStringLiteral("data/mvversion.mvz"); }
QString lastSiteFile(const QString& b) { return b + QStringLiteral("sites/last.mvz"); }
QString customMessageFile(const QString& b) { return b + QStringLiteral("sites/custmsg.mvz"); }

// A missing file gives nullopt rather than a list, so callers can tell it apart from a file that
// exists but loads as empty.
std::optional<QStringList> readListIfPresent(const QString& path)
{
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
    // Any text that is not equal to DataVersion, character for character, gives the notice; the
    // notice names only the host part of makerUrl.
    if (announced == DataVersion)
        return std::nullopt;
    return QStringLiteral("You are running an outdated version of Morvex.  Please visit Brennmoor at ")
        + BuiltinSettings::hostOf(makerUrl) + QStringLiteral(" to get version ") + announced
        + QStringLiteral(".  This message will display only once.");
}

void stampVersion(const QString& baseDir)
{
    IniFile ini(versionFile(baseDir));
    // After this, the announced version equals DataVersion, so versionNotice gives nothing from
    // then on; that is what makes the notice show only once.
    ini.writeString(Version, VersionKey, DataVersion);
    ini.save();
}

SiteRecord loadLastSite(const QString& baseDir)
{
    const IniFile ini(lastSiteFile(baseDir));
    auto r = [&](const char* key) { return ini.readString(LastSaved, QLatin1String(key)); };
    SiteRecord s;
    s.forward = r("FORWARD");
    s.url = r("URL");
    s.title = r("TITLE");
    s.category = r("CATEGORY");
    // KEY1 to KEY18 fill keys[0] to keys[17].
    for (int i = 0; i < 18; ++i)
        s.keys[i] = ini.readString(LastSaved, QStringLiteral("KEY%1").arg(i + 1));
    s.name = r("NAME");
    s.company = r("COMPANY");
    s.city = r("CITY");
    s.country = r("COUNTRY");
    s.email = r("EMAIL");
    s.address = r("ADDRESS");
    s.state = r("STATE");
    s.zip = r("ZIP");
    s.phone = r("PHONE");
    s.fax = r("FAX");
    // Only one DESC value is read, so desc always comes back as a list of exactly one entry, even
    // when the key is absent.
    s.desc = QStringList{r("DESC")};
    return s;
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
