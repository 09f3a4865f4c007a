#include "core/site/SiteProfileStore.h"
#include "core/workspace/Workspace.h"

#include "core/settings/BuiltinSettings.h"
#include "core/io/Clock.h"
#include "core/io/IniFile.h"
#include "core/io/ListFile.h"
#include "core/io/TextFile.h"
#include "core/site/CachedIniFile.h"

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

// A section name as the file will hold it. Text that is not valid UTF-16 (a
// lone surrogate) is written as its UTF-8 replacement, and a store read back
// from disk knows only that; the name is taken the same way before it is
// looked up, so a store kept in memory finds exactly what a store read
// afresh finds.
QString asStored(const QString& text)
{
    return QStringView(text).isValidUtf16() ? text : QString::fromUtf8(text.toUtf8());
}

const QString ProfileKey = QStringLiteral("profile");
const QString LastRunKey = QStringLiteral("LASTRUN");

// Every load default but the e-mail placeholder, which is a setting. Made
// once: a batch import reads a record for every file.
const SiteRecord& fixedLoadDefaults()
{
    static const SiteRecord defaults = [] {
        const QString noneEntered = QStringLiteral("None Entered");
        const QString noPhone = QStringLiteral("000-000-0000");
        SiteRecord d;
        d.title = noneEntered;
        d.desc = QStringList{noneEntered};
        d.category = QStringLiteral("Miscellaneous");
        d.company = noneEntered;
        d.city = noneEntered;
        d.country = noneEntered;
        d.address = noneEntered;
        d.state = QStringLiteral("NA");
        d.zip = QStringLiteral("00000");
        d.phone = noPhone;
        d.fax = noPhone;
        return d;
    }();
    return defaults;
}

// KEY1 to KEY18, made once: every record read or written names them all.
const std::array<QString, 18>& keywordKeys()
{
    static const std::array<QString, 18> keys = [] {
        std::array<QString, 18> k;
        for (size_t i = 0; i < k.size(); ++i)
            k[i] = QStringLiteral("KEY%1").arg(i + 1);
        return k;
    }();
    return keys;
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
        ini.writeString(section, keywordKeys()[i], r.keys[i]);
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
    SiteRecord d = fixedLoadDefaults();
    d.email = BuiltinSettings::placeholderEmail();
    return d;
}

SiteRecord readSiteRecord(const IniFile& ini, const QString& section, const SiteRecord& d)
{
    auto read = [&](const QString& key, const QString& def) { return ini.readString(section, key, def); };
    SiteRecord r;
    r.forward = read(QStringLiteral("FORWARD"), d.forward);
    r.url = read(QStringLiteral("URL"), d.url);
    r.title = read(QStringLiteral("TITLE"), d.title);
    r.desc = QStringList{read(QStringLiteral("DESC"), d.desc.value(0))};
    r.category = read(QStringLiteral("CATEGORY"), d.category);
    for (size_t i = 0; i < r.keys.size(); ++i)
        r.keys[i] = read(keywordKeys()[i], d.keys[i]);
    r.name = read(QStringLiteral("NAME"), d.name);
    r.company = read(QStringLiteral("COMPANY"), d.company);
    r.city = read(QStringLiteral("CITY"), d.city);
    r.country = read(QStringLiteral("COUNTRY"), d.country);
    r.email = read(QStringLiteral("EMAIL"), d.email);
    r.address = read(QStringLiteral("ADDRESS"), d.address);
    r.state = read(QStringLiteral("STATE"), d.state);
    r.zip = read(QStringLiteral("ZIP"), d.zip);
    r.phone = read(QStringLiteral("PHONE"), d.phone);
    r.fax = read(QStringLiteral("FAX"), d.fax);
    return r;
}

SiteRecord readProfileRecord(const IniFile& ini, const QString& section)
{
    // The placeholder is a setting, read only when a record lacks the key:
    // a load should cost little more than finding its section.
    if (ini.valueExists(section, QStringLiteral("EMAIL")))
        return readSiteRecord(ini, section, fixedLoadDefaults());
    SiteRecord d = fixedLoadDefaults();
    d.email = BuiltinSettings::placeholderEmail();
    return readSiteRecord(ini, section, d);
}

SiteProfileStore::SiteProfileStore(const Workspace& workspace)
    : m_folder(workspace.sitesFolder())
    , m_storePath(workspace.profileStoreFile())
    , m_namesPath(workspace.profileNamesFile())
    , m_urlsPath(workspace.savedUrlsFile())
    , m_indexPath(workspace.urlIndexFile())
    , m_cache(std::make_unique<IniFileCache>())
{
}

SiteProfileStore::~SiteProfileStore() = default;
SiteProfileStore::SiteProfileStore(SiteProfileStore&&) noexcept = default;
SiteProfileStore& SiteProfileStore::operator=(SiteProfileStore&&) noexcept = default;

bool SiteProfileStore::storeExists() const
{
    return QFileInfo::exists(storePath());
}

ProfileLists SiteProfileStore::loadLists() const
{
    return ProfileLists{loadIfExists(namesPath()), loadIfExists(urlsPath())};
}

std::optional<QStringList> SiteProfileStore::savedUrls() const
{
    return Workspace::readListIfPresent(urlsPath());
}

void SiteProfileStore::stageLists(TextFile::AtomicWriteSet& set, const ProfileLists& lists) const
{
    // The lists are rewritten whole after every save and delete; when they
    // come out as they stand (a profile saved again under its name and
    // address), they are left alone.
    const auto skip = TextFile::AtomicWriteSet::IfUnchanged::Skip;
    set.stage(namesPath(), TextFile::Pieces(ListFile::bytes(lists.names)), skip);
    set.stage(urlsPath(), TextFile::Pieces(ListFile::bytes(lists.urls)), skip);
}

QString SiteProfileStore::nameTooLongMessage(const QString& name)
{
    return QStringLiteral("A profile name can have at most %1 characters; this one has %2.")
        .arg(MaxNameLength)
        .arg(name.size());
}

QString SiteProfileStore::save(const QString& name, const QString& fullUrl, const SiteRecord& record,
    ProfileLists& lists) const
{
    ProfileSaveBatch batch(*this, lists);
    QString refusal = batch.save(name, fullUrl, record);
    batch.commit();
    return refusal;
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
    const QString section = asStored(name.left(MaxText));
    const CachedIniFile store(*m_cache, storePath());
    LoadedProfile p;
    p.lastRun = store->readString(section, LastRunKey, lastRunText(QStringLiteral("Unknown")));
    p.record = readProfileRecord(*store, section);
    p.fullUrl = p.record.fullUrl();
    return p;
}

QString SiteProfileStore::profileForUrl(const QString& fullUrl) const
{
    // A missing index reads as an empty one.
    return CachedIniFile(*m_cache, indexPath())->readString(asStored(fullUrl), ProfileKey);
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
    const QString section = asStored(name);
    CachedIniFile store(*m_cache, storePath());
    const QString fullUrl
        = (store->readString(section, QStringLiteral("FORWARD")) + store->readString(section, QStringLiteral("URL")))
              .left(MaxText);
    store->eraseSection(section);
    CachedIniFile index(*m_cache, indexPath());
    index->eraseSection(fullUrl);
    lists.urls.removeOne(fullUrl);
    lists.names.removeOne(name);

    TextFile::AtomicWriteSet set;
    store.stage(set);
    index.stage(set);
    stageLists(set, lists);
    // What points at the profile goes before the profile itself: a crash in
    // between leaves a record nothing names, never a name without a record.
    set.commit({namesPath(), urlsPath(), indexPath(), storePath()});
    store.committed();
    index.committed();
}

void SiteProfileStore::remove(const QString& name) const
{
    ProfileLists lists = loadLists();
    remove(name, lists);
}

void SiteProfileStore::stampLastRun(const QString& name) const
{
    CachedIniFile store(*m_cache, storePath());
    store->writeString(asStored(name), LastRunKey, lastRunText(Clock::shortDate(Clock::now())));
    store.save();
}

namespace {

// The items of a list that only grows, for telling exactly (letter case
// counted) whether a text is among them: an open-addressing table of their
// hashes, at most half full. A batch would otherwise compare each new name
// with every name listed.
class ListedItems {
public:
    explicit ListedItems(const QStringList& items)
    {
        m_items.reserve(size_t(items.size()));
        grow(2 * size_t(items.size()) + 16);
        for (const QString& item : items)
            insert(item);
    }

    // Adds text when it is not among the items yet; tells whether it did.
    bool insert(const QString& text)
    {
        const quint32 hash = hashOf(text);
        size_t at = find(text, hash);
        if (m_slots[at] >= 0)
            return false;
        if (2 * (m_items.size() + 1) > m_slots.size()) {
            grow(2 * m_slots.size());
            at = find(text, hash);
        }
        m_slots[at] = int(m_items.size());
        m_items.push_back(Item{text, hash});
        return true;
    }

private:
    struct Item {
        QString text;
        quint32 hash;
    };

    static quint32 hashOf(QStringView text)
    {
        quint64 h = 0x9E3779B97F4A7C15ull ^ quint64(text.size());
        for (const QChar c : text)
            h = (h ^ c.unicode()) * 0x100000001B3ull;
        return quint32(h ^ (h >> 32));
    }

    // The slot that holds text, or the empty slot where it would go.
    size_t find(QStringView text, quint32 hash) const
    {
        const size_t mask = m_slots.size() - 1;
        size_t at = hash & mask;
        while (m_slots[at] >= 0) {
            const Item& item = m_items[size_t(m_slots[at])];
            if (item.hash == hash && item.text == text)
                break;
            at = (at + 1) & mask;
        }
        return at;
    }

    void grow(size_t atLeast)
    {
        size_t size = 16;
        while (size < atLeast)
            size *= 2;
        m_slots.assign(size, -1);
        const size_t mask = size - 1;
        for (size_t i = 0; i < m_items.size(); ++i) {
            size_t at = m_items[i].hash & mask;
            while (m_slots[at] >= 0)
                at = (at + 1) & mask;
            m_slots[at] = int(i);
        }
    }

    std::vector<Item> m_items;
    std::vector<int> m_slots; // -1: empty, else an index of m_items
};

} // namespace

struct ProfileSaveBatch::Files {
    explicit Files(const SiteProfileStore& s)
        : store(*s.m_cache, s.storePath())
        , index(*s.m_cache, s.indexPath())
    {
    }
    CachedIniFile store;
    CachedIniFile index;
    // The lists' items, made at the second save.
    std::optional<ListedItems> names;
    std::optional<ListedItems> urls;
};

ProfileSaveBatch::ProfileSaveBatch(const SiteProfileStore& store, ProfileLists& lists)
    : m_store(store)
    , m_lists(lists)
{
}

ProfileSaveBatch::~ProfileSaveBatch() = default;

namespace {

void appendUnlisted(QStringList& list, ListedItems& listed, const QString& text)
{
    if (!text.isEmpty() && listed.insert(text))
        list << text;
}

} // namespace

QString ProfileSaveBatch::save(const QString& name, const QString& fullUrl, const SiteRecord& record)
{
    // A longer name would not fit the index line that names it, and the run
    // could not find the profile again.
    if (name.size() > SiteProfileStore::MaxNameLength)
        return SiteProfileStore::nameTooLongMessage(name);
    const QString section = asStored(name);
    const QString urlSection = asStored(fullUrl);
    if (!m_files)
        m_files = std::make_unique<Files>(m_store);
    if (m_pending == 0) {
        // One save, the common case, compares with the lists directly.
        appendUnlisted(m_lists.names, name);
        appendUnlisted(m_lists.urls, fullUrl);
    } else {
        if (m_pending == 1) {
            m_files->names.emplace(m_lists.names);
            m_files->urls.emplace(m_lists.urls);
        }
        appendUnlisted(m_lists.names, *m_files->names, name);
        appendUnlisted(m_lists.urls, *m_files->urls, fullUrl);
    }
    writeSiteRecord(*m_files->store, section, record);
    m_files->index->writeString(urlSection, ProfileKey, name);
    ++m_pending;
    return QString();
}

void ProfileSaveBatch::commit()
{
    if (m_pending == 0)
        return;
    m_pending = 0;
    // The copies go back to the cache when written, or are dropped with
    // whatever a failed write left unwritten.
    const std::unique_ptr<Files> files = std::move(m_files);
    QDir().mkpath(m_store.folder());
    // The temporaries are made in the order the files have always been
    // written, so a folder that cannot be written is reported on the name
    // list, as before.
    TextFile::AtomicWriteSet set;
    m_store.stageLists(set, m_lists);
    files->store.stage(set);
    files->index.stage(set);
    // The profile before what points at it: a crash in between leaves a
    // record that nothing names yet, never a name or an address without
    // its record.
    set.commit({m_store.storePath(), m_store.indexPath(), m_store.urlsPath(), m_store.namesPath()});
    files->store.committed();
    files->index.committed();
}
