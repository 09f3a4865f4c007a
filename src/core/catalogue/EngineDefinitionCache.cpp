#include "core/catalogue/EngineDefinitionCache.h"

#include <QFile>
#include <algorithm>
#include <sys/stat.h>

EngineDefinitionCache::EngineDefinitionCache(const Workspace& workspace, qsizetype capacity)
    : m_workspace(workspace)
    , m_files(capacity)
{
}

bool EngineDefinitionCache::keeps(const QString& path, const std::shared_ptr<const EngineDefinitionFile>& file) const
{
    const Entry* kept = m_files.peek(path);
    return kept && kept->file == file;
}

std::optional<EngineDefinitionCache::Stamp> EngineDefinitionCache::stampOf(const QString& path, bool wantFolder)
{
    // One stat call, to the nanosecond: this runs before every request.
    struct stat st { };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    if (wantFolder ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode))
        return std::nullopt;
    return Stamp{qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

void EngineDefinitionCache::listDataFolder()
{
    m_folderStamp = stampOf(EngineDefinitionFile::dataFolder(m_workspace), true);
    m_folderNames = EngineDefinitionFile::dataFileNames(m_workspace);
    m_listed = true;
}

QString EngineDefinitionCache::locate(const QString& engine)
{
    m_located.reset();
    QString exact = EngineDefinitionFile::pathFor(m_workspace, engine);
    if (exact.isEmpty())
        return QString();
    if (const std::optional<Stamp> stamp = stampOf(exact)) {
        m_located = Located{exact, *stamp};
        return exact;
    }

    const QString folder = EngineDefinitionFile::dataFolder(m_workspace);
    bool fresh = false;
    if (!m_listed || stampOf(folder, true) != m_folderStamp) {
        listDataFolder();
        fresh = true;
    }
    QString name = EngineDefinitionFile::matchIgnoringCase(m_folderNames, engine);
    // A folder changed twice within one tick of its clock keeps its stamp:
    // before saying "missing", make sure with a listing of now.
    if (!fresh && (name.isEmpty() || !stampOf(folder + name))) {
        listDataFolder();
        name = EngineDefinitionFile::matchIgnoringCase(m_folderNames, engine);
    }
    return name.isEmpty() ? QString() : folder + name;
}

std::optional<EngineDefinitionCache::Stamp> EngineDefinitionCache::stamp(const QString& path) const
{
    if (m_located && m_located->path == path)
        return m_located->stamp;
    return stampOf(path);
}

std::shared_ptr<const EngineDefinitionFile> EngineDefinitionCache::read(const QString& path)
{
    const std::optional<Stamp> stamp = this->stamp(path);
    m_located.reset();
    if (!stamp) {
        // Gone since it was found: read as the file class reads a missing
        // file, and keep nothing.
        m_files.remove(path);
        return std::make_shared<const EngineDefinitionFile>(path);
    }
    if (Entry* kept = m_files.use(path)) {
        if (kept->stamp == *stamp)
            return kept->file;
        // Read before the old one is let go: a file that cannot be read
        // leaves the cache as it was.
        kept->file = std::make_shared<const EngineDefinitionFile>(path);
        kept->stamp = *stamp;
        return kept->file;
    }
    auto file = std::make_shared<const EngineDefinitionFile>(path);
    m_files.put(path, Entry{*stamp, file});
    return file;
}
