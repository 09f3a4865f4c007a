#pragma once

#include "core/io/IniFile.h"

#include <QString>
#include <list>
#include <memory>
#include <mutex>

class IniFileCache;

// An INI record file parsed once and kept in memory by its owner's
// IniFileCache, for as long as the file on disk is the one that was parsed or
// last written through it. A profile store of tens of megabytes is then read from disk only when
// something else changed it, and a save costs one serialisation and one
// atomic write.
//
// "The same file" means the same device and inode, the same size and the same
// modification and change times to the nanosecond. An atomic rewrite, from
// this process through another path or from another process, always makes a
// new inode; the kept file is held open, so its inode cannot be handed to a
// later file either, and a replacement is seen even within one tick of a
// coarse file-system clock. An edit in place is seen by its times and size.
//
// Use: construct one for a path and a cache (which gives the kept copy when
// it is still current, else reads the file), read and change it, save(). Destroyed with
// changes that were not saved, or after a failed save, the copy is thrown
// away, so the next use reads the file again. While one is in use its copy is
// out of the cache: a second use of the same path at the same time reads its
// own copy, so threads never share one.
class CachedIniFile {
public:
    CachedIniFile(IniFileCache& cache, const QString& path); // throws MorvexError like IniFile
    ~CachedIniFile();
    CachedIniFile(const CachedIniFile&) = delete;
    CachedIniFile& operator=(const CachedIniFile&) = delete;

    IniFile& operator*() { return *m_ini; }
    IniFile* operator->() { return m_ini; }
    const IniFile& operator*() const { return *m_ini; }
    const IniFile* operator->() const { return m_ini; }

    // Writes the file when it changed (IniFile::save) and keeps the copy as
    // the current one for the file just written. Throws MorvexError.
    void save();

    // The same in two steps, for a save that replaces several files in one
    // TextFile::AtomicWriteSet: stage() puts the new bytes in the set when the
    // file changed (and tells whether it did); once the set is committed,
    // committed() keeps the copy as the current one. Without committed(), as
    // after a failed commit, the copy is thrown away.
    bool stage(TextFile::AtomicWriteSet& set);
    void committed();

    // Whether this use got the kept copy instead of reading the file.
    bool fromCache() const { return m_fromCache; }

    struct Entry; // what the cache keeps for one path

private:
    IniFileCache& m_cache;
    std::unique_ptr<Entry> m_entry;
    IniFile* m_ini = nullptr;
    bool m_fromCache = false;
    bool m_staged = false;
};

// The parsed files one owner keeps between uses: the program's one profile
// store keeps its own for as long as the program runs. Thread-safe.
class IniFileCache {
public:
    IniFileCache();
    ~IniFileCache();
    IniFileCache(const IniFileCache&) = delete;
    IniFileCache& operator=(const IniFileCache&) = delete;

    // Forgets every kept file and closes them.
    void clear();

private:
    friend class CachedIniFile;
    std::unique_ptr<CachedIniFile::Entry> take(const QString& path);
    void put(std::unique_ptr<CachedIniFile::Entry> entry);

    std::mutex m_mutex;
    std::list<std::unique_ptr<CachedIniFile::Entry>> m_entries; // the most recently used first
};
