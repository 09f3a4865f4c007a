/*
 * Holds one base folder, always ending in "/", and builds the program's file paths by appending to
 * it. The version and custom-message helpers read and write files at those paths, and
 * makeSitesFolder creates the sites folder on demand.
 */
#include "core/workspace/Workspace.h"

#include "core/io/IniFile.h"
#include "core/io/ListFile.h"
#include "core/io/MorvexError.h"
#include "core/settings/BuiltinSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString Version = QStringLiteral("VERSION");
const QString VersionKey = QStringLiteral("version");
} // namespace

// Takes the folder that is current at construction; the delegated constructor adds the trailing
// "/" when it is missing.
Workspace::Workspace()
    : Workspace(QDir::currentPath())
{
}

Workspace::Workspace(QString folder)
    : m_base(std::move(folder))
{
    if (!m_base.endsWith(u'/'))
        m_base += u'/';
}

QStringList Workspace::ownSitesFileBaseNames()
{
    QStringList names;
    // completeBaseName drops only the last extension, so "mvzprofiles.mvz" gives "mvzprofiles",
    // eight names in all.
    for (const QString* name : {&ProfileStoreName, &ProfileNamesName, &SavedUrlsName, &UrlIndexName,
             &BatchListNamesName, &EngineListNamesName, &LastSiteName, &CustomMessageName})
        names << QFileInfo(*name).completeBaseName();
    return names;
}

std::optional<QStringList> Workspace::readListIfPresent(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return ListFile::load(path);
}

QString Workspace::announcedVersion() const
{
    return IniFile(versionFile()).readString(Version, VersionKey);
}

std::optional<QString> Workspace::versionNotice(const QString& announced, const QString& makerUrl)
{
    if (announced == DataVersion)
        return std::nullopt;
    return QStringLiteral("You are running an outdated version of Morvex.  Please visit Brennmoor at ")
        + BuiltinSettings::hostOf(makerUrl) + QStringLiteral(" to get version ") + announced
        + QStringLiteral(".  This message will display only once.");
}

void Workspace::stampVersion() const
{
    IniFile ini(versionFile());
    // Once this is saved, announcedVersion equals DataVersion and versionNotice returns nothing.
    ini.writeString(Version, VersionKey, DataVersion);
    ini.save();
}

std::optional<QStringList> Workspace::loadCustomMessage() const
{
    return readListIfPresent(customMessageFile());
}

void Workspace::saveCustomMessage(const QStringList& lines) const
{
    ListFile::save(customMessageFile(), lines);
}

void Workspace::makeSitesFolder() const
{
    // chopped(1) drops the trailing "/" so mkpath gets "<base>sites". mkpath also makes any
    // missing parents and succeeds when the folder already exists.
    const QString folder = path(SitesFolder.chopped(1));
    if (!QDir().mkpath(folder))
        throw MorvexError(QStringLiteral("Unable to create directory %1").arg(folder));
}
