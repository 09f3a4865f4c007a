#pragma once

#include "core/site/SiteRecord.h"

#include <QString>
#include <QStringList>
#include <optional>

class IniFile;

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

// The name and address lists that the profile dialogs hold in memory and
// write back whole after each save or delete.
struct ProfileLists {
    QStringList names; // the name box's items (mvzplist.mvz)
    QStringList urls;  // the saved full addresses (mvzurls.mvz)
};

// A profile as Load gives it back.
struct LoadedProfile {
    SiteRecord record;
    QString fullUrl; // scheme followed by address, for the hidden url field
    QString lastRun; // caption of the last-run label
};

// The named site profiles: four files in the sites folder under the base
// folder. Every operation opens the files it needs, works and writes them
// back before it returns; nothing is held between operations. File errors
// are thrown as MorvexError with the platform's text.
class SiteProfileStore {
public:
    // Longest profile name Save accepts: the address index names the profile
    // in a line "profile=<name>", which must fit the 255-character line limit
    // (and so does the section line "[name]").
    static constexpr int MaxNameLength = 247;

    explicit SiteProfileStore(const QString& baseDir);

    QString folder() const { return m_folder; } // BaseDir + "sites/"
    QString storePath() const;  // mvzprofiles.mvz
    QString namesPath() const;  // mvzplist.mvz
    QString urlsPath() const;   // mvzurls.mvz
    QString indexPath() const;  // mvzurlsrev.mvz
    bool storeExists() const;

    // The name and address lists as stored; a missing file gives an empty list.
    ProfileLists loadLists() const;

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
    void remove(const QString& name, ProfileLists& lists) const;
    void remove(const QString& name) const;

    // Stamps the profile with the run's date: LASTRUN = "Last Submission: "
    // and the clock's short date.
    void stampLastRun(const QString& name) const;

    static QString lastRunText(const QString& date);

private:
    void writeLists(const ProfileLists& lists) const;

    QString m_folder;
};
