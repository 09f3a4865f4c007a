#include "core/site/SiteProfileStore.h"

#include "core/settings/BuiltinSettings.h"
#include "core/io/Clock.h"
#include "core/io/IniFile.h"
#include "core/io/ListFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Profile names and full addresses are cut to this before they are used.
constexpr int MaxText = 255;

QStringList loadIfExists(const QString& path)
{
    return QFileInfo::exists(path) ? ListFile::load(path) : QStringList();
}

void appendUnlisted(QStringList& list, const QString& text)
{
    if (!text.isEmpty() && !isListed(text, list))
        list << text;
}

} // namespace

bool isListed(const QString& text, const QStringList& list)
{
    return list.contains(text, Qt::CaseSensitive);
}

void writeSiteRecord(IniFile& ini, const QString& section, const SiteRecord& r)
{
    // Old files carry this order and letter case; other readers of the
    // store may rely on it, so it is kept exactly.
    ini.writeString(section, QStringLiteral("FORWARD"), r.forward);
    ini.writeString(section, QStringLiteral("URL"), r.url);
    ini.writeString(section, QStringLiteral("TITLE"), r.title);
    ini.writeString(section, QStringLiteral("desc"), flattenDescription(r.desc));
    ini.writeString(section, QStringLiteral("CATEGORY"), r.category);
    for (size_t i = 0; i < r.keys.size(); ++i)
        ini.writeString(section, QStringLiteral("KEY%1").arg(i + 1), r.keys[i]);
    ini.writeString(section, QStringLiteral("NAME"), r.name);
    ini.writeString(section, QStringLiteral("COMPANY"), r.company);
    ini.writeString(section, QStringLiteral("CITY"), r.city);
    ini.writeString(section, QStringLiteral("COUNTRY"), r.country);
    ini.writeString(section, QStringLiteral("email"), r.email);
    ini.writeString(section, QStringLiteral("address"), r.address);
    ini.writeString(section, QStringLiteral("state"), r.state);
    ini.writeString(section, QStringLiteral("zip"), r.zip);
    ini.writeString(section, QStringLiteral("phone"), r.phone);
    ini.writeString(section, QStringLiteral("fax"), r.fax);
}

SiteRecord profileLoadDefaults()
{
    const QString noneEntered = QStringLiteral("None Entered");
    const QString noPhone = QStringLiteral("000-000-0000");
    SiteRecord d;
    d.title = noneEntered;
    d.desc = QStringList{noneEntered};
    d.category = QStringLiteral("Miscellaneous");
    d.company = noneEntered;
    d.city = noneEntered;
    d.country = noneEntered;
    d.email = BuiltinSettings::placeholderEmail();
    d.address = noneEntered;
    d.state = QStringLiteral("NA");
    d.zip = QStringLiteral("00000");
    d.phone = noPhone;
    d.fax = noPhone;
    return d;
}

SiteRecord readSiteRecord(const IniFile& ini, const QString& section, const SiteRecord& d)
{
    auto read = [&](const char* key, const QString& def) {
        return ini.readString(section, QLatin1String(key), def);
    };
    SiteRecord r;
    r.forward = read("FORWARD", d.forward);
    r.url = read("URL", d.url);
    r.title = read("TITLE", d.title);
    r.desc = QStringList{read("DESC", d.desc.value(0))};
    r.category = read("CATEGORY", d.category);
    for (size_t i = 0; i < r.keys.size(); ++i)
        r.keys[i] = ini.readString(section, QStringLiteral("KEY%1").arg(i + 1), d.keys[i]);
    r.name = read("NAME", d.name);
    r.company = read("COMPANY", d.company);
    r.city = read("CITY", d.city);
    r.country = read("COUNTRY", d.country);
    r.email = read("EMAIL", d.email);
    r.address = read("ADDRESS", d.address);
    r.state = read("STATE", d.state);
    r.zip = read("ZIP", d.zip);
    r.phone = read("PHONE", d.phone);
    r.fax = read("FAX", d.fax);
    return r;
}

SiteProfileStore::SiteProfileStore(const QString& baseDir)
    : m_folder(baseDir + QStringLiteral("sites/"))
{
}

QString SiteProfileStore::storePath() const { return m_folder + QStringLiteral("mvzprofiles.mvz"); }
QString SiteProfileStore::namesPath() const { return m_folder + QStringLiteral("mvzplist.mvz"); }
QString SiteProfileStore::urlsPath() const { return m_folder + QStringLiteral("mvzurls.mvz"); }
QString SiteProfileStore::indexPath() const { return m_folder + QStringLiteral("mvzurlsrev.mvz"); }

bool SiteProfileStore::storeExists() const
{
    return QFileInfo::exists(storePath());
}

ProfileLists SiteProfileStore::loadLists() const
{
    return ProfileLists{loadIfExists(namesPath()), loadIfExists(urlsPath())};
}

void SiteProfileStore::writeLists(const ProfileLists& lists) const
{
    ListFile::save(namesPath(), lists.names);
    ListFile::save(urlsPath(), lists.urls);
}

QString SiteProfileStore::save(const QString& name, const QString& fullUrl, const SiteRecord& record,
    ProfileLists& lists) const
{
    // A longer name would not fit the index line that names it, and the run
    // could not find the profile again.
    if (name.size() > MaxNameLength)
        return QStringLiteral("A profile name can have at most %1 characters; this one has %2.")
            .arg(MaxNameLength)
            .arg(name.size());

    QDir().mkpath(m_folder);
    appendUnlisted(lists.names, name);
    ListFile::save(namesPath(), lists.names);
    appendUnlisted(lists.urls, fullUrl);
    ListFile::save(urlsPath(), lists.urls);

    IniFile store(storePath());
    writeSiteRecord(store, name, record);
    store.save();

    IniFile index(indexPath());
    index.writeString(fullUrl, QStringLiteral("profile"), name);
    index.save();
    return QString();
}

QString SiteProfileStore::save(const QString& name, const QString& fullUrl, const SiteRecord& record) const
{
    ProfileLists lists = loadLists();
    return save(name, fullUrl, record, lists);
}

QString SiteProfileStore::lastRunText(const QString& date)
{
    return QStringLiteral("Last Submission: ") + date;
}

LoadedProfile SiteProfileStore::load(const QString& name) const
{
    const QString section = name.left(MaxText);
    const IniFile store(storePath());
    LoadedProfile p;
    p.lastRun = store.readString(section, QStringLiteral("LASTRUN"), lastRunText(QStringLiteral("Unknown")));
    p.record = readSiteRecord(store, section, profileLoadDefaults());
    p.fullUrl = p.record.fullUrl();
    return p;
}

QString SiteProfileStore::profileForUrl(const QString& fullUrl) const
{
    if (!QFileInfo::exists(indexPath()))
        return QString();
    return IniFile(indexPath()).readString(fullUrl, QStringLiteral("profile"));
}

std::optional<LoadedProfile> SiteProfileStore::loadForUrl(const QString& fullUrl) const
{
    const QString name = profileForUrl(fullUrl);
    if (name.isEmpty())
        return std::nullopt;
    return load(name);
}

void SiteProfileStore::remove(const QString& name, ProfileLists& lists) const
{
    IniFile store(storePath());
    const QString fullUrl = (store.readString(name, QStringLiteral("FORWARD"))
                             + store.readString(name, QStringLiteral("URL")))
                                .left(MaxText);
    store.eraseSection(name);
    store.save();

    IniFile index(indexPath());
    index.eraseSection(fullUrl);
    index.save();

    lists.urls.removeOne(fullUrl);
    lists.names.removeOne(name);
    writeLists(lists);
}

void SiteProfileStore::remove(const QString& name) const
{
    ProfileLists lists = loadLists();
    remove(name, lists);
}

void SiteProfileStore::stampLastRun(const QString& name) const
{
    IniFile store(storePath());
    store.writeString(name, QStringLiteral("LASTRUN"), lastRunText(Clock::shortDate(Clock::now())));
    store.save();
}
