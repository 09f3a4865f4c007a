#pragma once

#include "core/catalogue/EngineDefinitionFile.h"
#include "core/io/LeastRecentlyUsed.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The engine definition files as a run reads them: a file is parsed the
// first time it is needed and kept, and parsed again only when its size or
// modification time on disk differs from when it was read. Every look-up
// still asks the disk, so a removed file is missing at once and a replaced
// one is read anew. Kept by one owner for a run; not for several threads.
//
// At most a fixed number of files is kept (each holds the whole category
// table), those used least recently giving way, so that memory does not grow
// with the number of engines a long session has run.
class EngineDefinitionCache {
public:
    // What tells a changed file or folder: size and modification time.
    struct Stamp {
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp&) const = default;
    };

    // Enough for every engine of a usual run, across its sites.
    static constexpr qsizetype DefaultCapacity = 256;

    explicit EngineDefinitionCache(const Workspace& workspace, qsizetype capacity = DefaultCapacity);

    // The file an engine reads, as EngineDefinitionFile::locate() finds it;
    // the listing of the data folder that the case-blind search needs is
    // kept while the folder is unchanged. Empty when the engine has none.
    QString locate(const QString& engine);

    // The definition file at a path that locate() gave. Right after
    // locate() gave that path by its exact name, the size and time it saw
    // there stand, so the disk is asked once per engine. Throws MorvexError
    // when the file exists but cannot be read.
    std::shared_ptr<const EngineDefinitionFile> read(const QString& path);
    // The stamp that read() will go by for the path, or nothing when no file
    // is there: what is made of a file stands while its stamp does.
    std::optional<Stamp> stamp(const QString& path) const;

    // The most files kept at once, and how many are kept now.
    qsizetype capacity() const { return m_files.capacity(); }
    qsizetype keptCount() const { return m_files.size(); }
    // Whether this very file is the one kept for its path.
    bool keeps(const QString& path, const std::shared_ptr<const EngineDefinitionFile>& file) const;

private:
    // The stamp of a regular file (wantFolder false) or of a folder (true);
    // nothing when there is no such thing at the path.
    static std::optional<Stamp> stampOf(const QString& path, bool wantFolder = false);

    struct Entry {
        Stamp stamp;
        std::shared_ptr<const EngineDefinitionFile> file;
    };

    void listDataFolder();

    // What the last locate() saw at the exact name; read() takes it once.
    struct Located {
        QString path;
        Stamp stamp;
    };
    std::optional<Located> m_located;

    Workspace m_workspace;
    LeastRecentlyUsed<QString, Entry> m_files; // by path
    QStringList m_folderNames;
    std::optional<Stamp> m_folderStamp; // the data folder's when listed
    bool m_listed = false;
};
