#include "core/catalogue/EngineDefinitionCache.h"

#include <QFile>
#include <sys/stat.h>

EngineDefinitionCache::EngineDefinitionCache(const Workspace& workspace)
    : m_workspace(workspace)
{
}

std::optional<EngineDefinitionCache::Stamp> EngineDefinitionCache::stampOf(const QString& path, bool wantFolder)
{
    // One stat call, to the nanosecond: this runs before every request.
    struct stat st {};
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
    const QString exact = EngineDefinitionFile::pathFor(m_workspace, engine);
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

std::shared_ptr<const EngineDefinitionFile> EngineDefinitionCache::read(const QString& path)
{
    std::optional<Stamp> stamp;
    if (m_located && m_located->path == path)
        stamp = m_located->stamp;
    else
        stamp = stampOf(path);
    m_located.reset();
    if (!stamp) {
        // Gone since it was found: read as the file class reads a missing
        // file, and keep nothing.
        m_files.remove(path);
        return std::make_shared<const EngineDefinitionFile>(path);
    }
    const auto it = m_files.constFind(path);
    if (it != m_files.cend() && it->stamp == *stamp)
        return it->file;
    auto file = std::make_shared<const EngineDefinitionFile>(path);
    m_files.insert(path, Entry{*stamp, file});
    return file;
}
