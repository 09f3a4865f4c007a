#pragma once

#include "core/io/TextFile.h"
#include "core/site/SiteRecord.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class IniFile;
class IniFileCache;
class Workspace;

// True when text equals one of the items exactly: letter case counted,
// nothing trimmed. The plain name and address lists compare this way.
bool isListed(const QString& text, const QStringList& list);

// A site record as written into a profile section: the keys in their fixed
// order and letter case, values cut to the line limit by the INI file.
void writeSiteRecord(IniFile& ini, const QString& section, const SiteRecord& record);
// A site record read from a section, keys without regard to case; a missing
// key gives that field of the defaults (a missing section gives them all).
// The stored description comes back as the memo's only line.
SiteRecord readSiteRecord(const IniFile& ini, const QString& section, const SiteRecord& defaults);
// What a profile loads for the keys it lacks.
SiteRecord profileLoadDefaults();
// A record read from a section with the defaults a profile loads.
SiteRecord readProfileRecord(const IniFile& ini, const QString& section);

// The name and address lists that the profile dialogs hold in memory and
// write back whole after each save or delete.
struct ProfileLists {
    QStringList names; // the name box's items
    QStringList urls; // the saved full addresses
};

// A profile as Load gives it back.
struct LoadedProfile {
    SiteRecord record;
    QString fullUrl; // scheme followed by address, for the hidden url field
    QString lastRun; // caption of the last-run label
};

// The named site profiles: four files in the sites folder under the base
// folder. Every operation works on the files as they are on disk when it
// starts and has written its changes back when it returns. The two INI files
// are kept parsed in memory between operations (CachedIniFile), for as long as
// the store lives, and read again only when something else changed them: the
// program keeps one store beside its models. File errors are thrown as
// MorvexError with the platform's text.
class SiteProfileStore {
public:
    // Longest profile name Save accepts: the address index names the profile
    // in a line "profile=<name>", which must fit the 255-character line limit
    // (and so does the section line "[name]").
    static constexpr int MaxNameLength = 247;

    explicit SiteProfileStore(const Workspace& workspace);
    ~SiteProfileStore();
    SiteProfileStore(SiteProfileStore&&) noexcept;
    SiteProfileStore& operator=(SiteProfileStore&&) noexcept;

    // The working folder's sites folder and the store's four files in it.
    QString folder() const { return m_folder; }
    QString storePath() const { return m_storePath; }
    QString namesPath() const { return m_namesPath; }
    QString urlsPath() const { return m_urlsPath; }
    QString indexPath() const { return m_indexPath; }
    bool storeExists() const;

    // The name and address lists as stored; a missing file gives an empty list.
    ProfileLists loadLists() const;
    // The saved full addresses; nothing when their file does not exist.
    std::optional<QStringList> savedUrls() const;

    // Saves the record under name (the section matched without regard to case,
    // a new one added at the end) and points fullUrl's index entry at name.
    // The name and address are appended to lists when not listed exactly, and
    // both lists are written back. LASTRUN is left as it is. A name longer
    // than MaxNameLength is refused: the message comes back and nothing is
    // written. Gives the empty text when saved.
    QString save(const QString& name, const QString& fullUrl, const SiteRecord& record, ProfileLists& lists) const;
    // The same with the lists read from their files first.
    QString save(const QString& name, const QString& fullUrl, const SiteRecord& record) const;

    // The named profile (name cut to 255 characters); a name without a
    // section loads every default. Writes nothing.
    LoadedProfile load(const QString& name) const;

    // The profile name the address index gives for a full address; empty when
    // the index or the address is missing.
    QString profileForUrl(const QString& fullUrl) const;
    // The profile the index names for a full address, when it names one.
    std::optional<LoadedProfile> loadForUrl(const QString& fullUrl) const;

    // Erases the profile's section and its address's index entry, and takes
    // the name and the address out of lists, which are written back. Another
    // profile with the same address loses its index entry and list entry too.
    // The files are replaced together, the lists and the index before the
    // store, so that a crash in between never leaves them naming a record
    // that is gone.
    void remove(const QString& name, ProfileLists& lists) const;
    void remove(const QString& name) const;

    // Stamps the profile with the run's date: LASTRUN = "Last Submission: "
    // and the clock's short date.
    void stampLastRun(const QString& name) const;

    static QString lastRunText(const QString& date);

    // The refusal Save gives for a name longer than MaxNameLength.
    static QString nameTooLongMessage(const QString& name);

private:
    friend class ProfileSaveBatch;
    void stageLists(TextFile::AtomicWriteSet& set, const ProfileLists& lists) const;

    QString m_folder;
    QString m_storePath;
    QString m_namesPath;
    QString m_urlsPath;
    QString m_indexPath;
    std::unique_ptr<IniFileCache> m_cache;
};

// Several saves in one pass over the four files: each INI file is read (or
// taken from memory) once, every save is applied in order exactly as a
// single save applies it, and commit() writes each file once. The files then
// hold what the same saves made one at a time would have left. A single save
// is a batch of one.
//
// The files are replaced together (TextFile::AtomicWriteSet): none of them
// before all are written and flushed, then the store, the index, the address
// list and the name list, so that a crash between two of them never leaves a
// name or an address pointing at a record that is not there. A list that
// comes out as it stands is not rewritten.
class ProfileSaveBatch {
public:
    // lists are the caller's and grow with every accepted save, as the
    // dialog's lists do.
    ProfileSaveBatch(const SiteProfileStore& store, ProfileLists& lists);
    ~ProfileSaveBatch(); // saves not committed are dropped; no file is written
    ProfileSaveBatch(const ProfileSaveBatch&) = delete;
    ProfileSaveBatch& operator=(const ProfileSaveBatch&) = delete;

    // Applies one save in memory. A name longer than MaxNameLength is
    // refused with its message (and changes nothing); else the empty text.
    // Throws MorvexError when the store or the index cannot be read.
    QString save(const QString& name, const QString& fullUrl, const SiteRecord& record);

    // Saves accepted since the last commit.
    int pending() const { return m_pending; }

    // Writes the files the accepted saves changed; with none, writes nothing.
    // Throws MorvexError when a file cannot be written: no file is replaced
    // then, unless replacing itself failed part way, which leaves the files
    // replaced before it. The saves are no longer pending either way.
    void commit();

private:
    struct Files;
    const SiteProfileStore& m_store;
    ProfileLists& m_lists;
    std::unique_ptr<Files> m_files;
    int m_pending = 0;
};
