#include "core/site/CachedIniFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What tells one state of a file from another.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        if (exists != o.exists)
            return false;
        return !exists
            || (device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
                && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
                && changed.tv_nsec == o.changed.tv_nsec);
    }
};

FileStamp stampOf(const struct stat& st)
{
    return FileStamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// The state of the file at path now; a file that cannot be examined counts
// as missing, which never matches a kept file that exists.
FileStamp stampOfPath(const QByteArray& path)
{
    struct stat st { };
    if (::stat(path.constData(), &st) != 0)
        return FileStamp{};
    return stampOf(st);
}

// Files kept by one cache. A store uses two, so a few entries are plenty;
// the limit keeps a cache used for many folders from holding hundreds of
// files open.
constexpr size_t MaxKept = 8;

// A kept copy that has taken this many saves is read afresh next time: each
// changed line is kept beside the bytes it replaced, so the copy would
// otherwise grow with every save for as long as the program runs.
constexpr int MaxSavesPerParse = 500;

} // namespace

struct CachedIniFile::Entry {
    QString path;
    QByteArray encodedPath;
    std::unique_ptr<IniFile> ini;
    FileStamp stamp;
    int fd = -1; // the file the copy was read from or written to, held open
    int saves = 0;
    bool current = true; // false once the copy may no longer match the file

    ~Entry()
    {
        if (fd >= 0)
            ::close(fd);
    }

    // Opens the file now at the path and takes its stamp from the open file,
    // so the stamp belongs to the file that is held. A missing file matches
    // a copy about to be read (it reads as empty), not one just written.
    void holdFileAtPath(bool missingMatches)
    {
        if (fd >= 0)
            ::close(fd);
        fd = ::open(encodedPath.constData(), O_RDONLY | O_CLOEXEC);
        struct stat st { };
        if (fd >= 0 && ::fstat(fd, &st) == 0) {
            stamp = stampOf(st);
            return;
        }
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
            current = false;
            return;
        }
        stamp = FileStamp{};
        // A file that exists but cannot be opened is never taken as current.
        if (errno != ENOENT || !missingMatches)
            current = false;
    }
};

IniFileCache::IniFileCache() = default;
IniFileCache::~IniFileCache() = default;

std::unique_ptr<CachedIniFile::Entry> IniFileCache::take(const QString& path)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if ((*it)->path == path) {
            std::unique_ptr<CachedIniFile::Entry> e = std::move(*it);
            m_entries.erase(it);
            return e;
        }
    }
    return nullptr;
}

void IniFileCache::put(std::unique_ptr<CachedIniFile::Entry> e)
{
    std::unique_ptr<CachedIniFile::Entry> evicted;
    std::lock_guard lock(m_mutex);
    m_entries.push_front(std::move(e));
    if (m_entries.size() > MaxKept) {
        evicted = std::move(m_entries.back());
        m_entries.pop_back();
    }
}

void IniFileCache::clear()
{
    std::list<std::unique_ptr<CachedIniFile::Entry>> dropped;
    std::lock_guard lock(m_mutex);
    dropped.swap(m_entries);
}

CachedIniFile::CachedIniFile(IniFileCache& cache, const QString& path)
    : m_cache(cache)
{
    m_entry = cache.take(path);
    if (m_entry && m_entry->current && stampOfPath(m_entry->encodedPath) == m_entry->stamp) {
        m_fromCache = true;
    } else {
        m_entry = std::make_unique<Entry>();
        m_entry->path = path;
        m_entry->encodedPath = QFile::encodeName(path);
        // The stamp is taken before the bytes are read: a change in between
        // makes the stamp older than the copy, which only costs a second read.
        m_entry->holdFileAtPath(true);
        m_entry->ini = std::make_unique<IniFile>(path);
    }
    m_ini = m_entry->ini.get();
}

CachedIniFile::~CachedIniFile()
{
    if (!m_entry || !m_entry->current || m_ini->modified() || m_entry->saves >= MaxSavesPerParse)
        return;
    m_cache.put(std::move(m_entry));
}

void CachedIniFile::save()
{
    TextFile::AtomicWriteSet set;
    if (!stage(set))
        return;
    set.commit();
    committed();
}

bool CachedIniFile::stage(TextFile::AtomicWriteSet& set)
{
    if (!m_ini->modified())
        return false;
    m_entry->current = false;
    set.stage(m_ini->path(), m_ini->pieces());
    m_staged = true;
    return true;
}

void CachedIniFile::committed()
{
    if (!m_staged)
        return;
    m_staged = false;
    m_ini->markSaved();
    // The file at the path is now the one just written, unless another
    // writer replaced it in the moment since; that writer's change would be
    // lost to this copy until the file changes again, as it would be lost to
    // a save that read the file just before.
    m_entry->current = true;
    m_entry->holdFileAtPath(false);
    ++m_entry->saves;
}
