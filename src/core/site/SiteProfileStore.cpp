#include "core/site/SiteProfileStore.h"

#include "core/settings/BuiltinSettings.h"
#include "core/io/Clock.h"
#include "core/io/IniFile.h"
#include "core/io/ListFile.h"
#include "core/io/TextFile.h"
#include "core/site/CachedIniFile.h"

#include <QDir>
#include <QHash>
#include <QSet>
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

// A list file's bytes, exactly as ListFile::save writes them (each item up
// to its first line break, then CR LF, as UTF-8), built in one piece: the
// lists are rewritten whole by every save and hold an entry per profile.
QByteArray listBytes(const QStringList& items)
{
    qsizetype total = 0;
    for (const QString& item : items)
        total += item.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString& item : items) {
        if (item.contains(u'\r') || item.contains(u'\n'))
            text += TextFile::firstLine(item);
        else
            text += item;
        text += u"\r\n";
    }
    return text.toUtf8();
}

const QString ProfileKey = QStringLiteral("profile");
const QString LastRunKey = QStringLiteral("LASTRUN");

// Every load default but the e-mail placeholder, which is a setting.
SiteRecord fixedLoadDefaults()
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
    d.address = noneEntered;
    d.state = QStringLiteral("NA");
    d.zip = QStringLiteral("00000");
    d.phone = noPhone;
    d.fax = noPhone;
    return d;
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
    SiteRecord d = fixedLoadDefaults();
    d.email = BuiltinSettings::placeholderEmail();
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

SiteRecord readProfileRecord(const IniFile& ini, const QString& section)
{
    // The placeholder is a setting, read only when a record lacks the key:
    // a load should cost little more than finding its section.
    SiteRecord d = fixedLoadDefaults();
    if (!ini.valueExists(section, QStringLiteral("EMAIL")))
        d.email = BuiltinSettings::placeholderEmail();
    return readSiteRecord(ini, section, d);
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
    TextFile::writeAtomic(namesPath(), listBytes(lists.names));
    TextFile::writeAtomic(urlsPath(), listBytes(lists.urls));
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
    const QString refusal = batch.save(name, fullUrl, record);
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
    const CachedIniFile store(storePath());
    LoadedProfile p;
    p.lastRun = store->readString(section, LastRunKey, lastRunText(QStringLiteral("Unknown")));
    p.record = readProfileRecord(*store, section);
    p.fullUrl = p.record.fullUrl();
    return p;
}

QString SiteProfileStore::profileForUrl(const QString& fullUrl) const
{
    // A missing index reads as an empty one.
    return CachedIniFile(indexPath())->readString(asStored(fullUrl), ProfileKey);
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
    CachedIniFile store(storePath());
    const QString fullUrl = (store->readString(section, QStringLiteral("FORWARD"))
                             + store->readString(section, QStringLiteral("URL")))
                                .left(MaxText);
    store->eraseSection(section);
    store.save();

    CachedIniFile index(indexPath());
    index->eraseSection(fullUrl);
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
    CachedIniFile store(storePath());
    store->writeString(asStored(name), LastRunKey, lastRunText(Clock::shortDate(Clock::now())));
    store.save();
}

namespace {

// A section name folded as IniFile compares names: each character by its
// simple case folding, which keeps the length. Two names match there exactly
// when their folded forms are equal.
QString foldedName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name.at(i + 1)));
            out += QChar(QChar::highSurrogate(folded));
            out += QChar(QChar::lowSurrogate(folded));
            ++i;
        } else {
            out += QChar(char16_t(QChar::toCaseFolded(c.unicode())));
        }
    }
    return out;
}

// The name a section gets when it is written under the given name: one line,
// cut to what a section line holds. A name that is one line and fits is
// taken as it is; any other is written into a scratch INI file and read
// back, so the cutting is the file's own.
QString sectionNameFor(const QString& name)
{
    if (name.size() <= IniFile::MaxLine - 2 && !name.contains(u'\r') && !name.contains(u'\n'))
        return name;
    IniFile probe{QString()};
    probe.writeString(name, QString(), QString());
    return probe.sections().value(0);
}

} // namespace

// One INI file of a batch. A save into a section the file already has is
// applied to the file; a section new to the file is built apart, in a small
// file of its own, and the new sections are written after the file's own
// ones at commit, in the order they were made: the place and the bytes a
// save adding it to the file would give them. Finding a name among tens of
// thousands of sections is a scan of the file, which a batch of new profiles
// would otherwise pay once for every save.
class ProfileSaveBatch::BatchedIni {
public:
    explicit BatchedIni(const QString& path)
        : m_file(path)
    {
    }

    // The file that holds (or is to hold) the named section.
    IniFile& holderOf(const QString& section)
    {
        if (!m_indexed) {
            const QStringList sections = m_file->sections();
            m_known.reserve(sections.size() * 2);
            for (const QString& s : sections)
                m_known.insert(foldedName(s), -1); // the first of equal names wins, as on lookup
            m_indexed = true;
        }
        const QString key = foldedName(sectionNameFor(section));
        const auto found = m_known.constFind(key);
        if (found != m_known.cend())
            return found.value() < 0 ? *m_file : *m_added[size_t(found.value())];
        m_known.insert(key, int(m_added.size()));
        m_added.push_back(std::make_unique<IniFile>(QString()));
        return *m_added.back();
    }

    IniFile& file() { return *m_file; }

    void save()
    {
        if (m_added.empty()) {
            m_file.save();
            return;
        }
        QByteArray bytes = m_file->serialise();
        for (const auto& section : m_added)
            bytes += section->serialise();
        // The copy in memory lacks the new sections; it is read again when
        // next used (the file is a new one now).
        TextFile::writeAtomic(m_file->path(), bytes);
    }

private:
    CachedIniFile m_file;
    bool m_indexed = false;
    QHash<QString, int> m_known; // folded name: -1 for the file's own, else an index of m_added
    std::vector<std::unique_ptr<IniFile>> m_added;
};

struct ProfileSaveBatch::Files {
    explicit Files(const SiteProfileStore& s)
        : store(s.storePath())
        , index(s.indexPath())
    {
    }
    BatchedIni store;
    BatchedIni index;
    // The lists as sets, made at the second save: a batch would otherwise
    // compare each new name with every name listed.
    QSet<QString> names;
    QSet<QString> urls;
};

ProfileSaveBatch::ProfileSaveBatch(const SiteProfileStore& store, ProfileLists& lists)
    : m_store(store)
    , m_lists(lists)
{
}

ProfileSaveBatch::~ProfileSaveBatch() = default;

namespace {

void appendUnlisted(QStringList& list, QSet<QString>& listed, const QString& text)
{
    if (!text.isEmpty() && !listed.contains(text)) {
        list << text;
        listed.insert(text);
    }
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
        // One save, the common case, works on the files directly.
        appendUnlisted(m_lists.names, name);
        appendUnlisted(m_lists.urls, fullUrl);
        writeSiteRecord(m_files->store.file(), section, record);
        m_files->index.file().writeString(urlSection, ProfileKey, name);
    } else {
        if (m_pending == 1) {
            m_files->names = QSet<QString>(m_lists.names.cbegin(), m_lists.names.cend());
            m_files->urls = QSet<QString>(m_lists.urls.cbegin(), m_lists.urls.cend());
        }
        appendUnlisted(m_lists.names, m_files->names, name);
        appendUnlisted(m_lists.urls, m_files->urls, fullUrl);
        writeSiteRecord(m_files->store.holderOf(section), section, record);
        m_files->index.holderOf(urlSection).writeString(urlSection, ProfileKey, name);
    }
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
    m_store.writeLists(m_lists);
    files->store.save();
    files->index.save();
}
