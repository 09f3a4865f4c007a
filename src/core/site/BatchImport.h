#pragma once

#include "core/site/SiteRecord.h"
#include "core/workspace/Workspace.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <optional>

class SiteProfileStore;

// One file of the batch folder as the import reads it: the section
// "Morvex Profile" (section and keys found without regard to case).
struct BatchSite {
    QString fileName; // the name in the batch folder
    QString profile; // PROFILE: the name to save the site under; empty: not saved
    SiteRecord record; // the Site Data fields, absent keys giving a profile's load defaults

    bool operator==(const BatchSite&) const = default;
};

// What an import of the selected files did; the window shows it.
struct ImportOutcome {
    // The last selected file read: the Site Data fields show it afterwards
    // (the hidden full address is its record's fullUrl()); none when nothing
    // was selected. The last-run label is not changed.
    std::optional<BatchSite> lastRead;
    // Files saved as profiles, in the order of the list; empty when writing
    // the profile files failed.
    QStringList saved;
    // What Submit Selected adds to Sites to Submit, in the order of the list:
    // the full address (scheme and address) of every file saved as a
    // profile, duplicates kept. A file without PROFILE is not queued: the run
    // takes a site's data from the profile that the address index names, so
    // such a file would be submitted with another site's data.
    QStringList queued;
    // The refusal of each save refused (a PROFILE longer than a profile name
    // may be), to be shown one after another as the save dialog shows it.
    QStringList refusals;
    // The error that stopped the import, for the standard error box; empty
    // when it ran to the end. The profiles read before it are saved. Neither
    // Save Selected's message nor Submit Selected's run follows an error.
    QString error;
};

// What Delete Selected did.
struct DeleteOutcome {
    QStringList notDeleted; // selected files that exist but could not be removed
    QStringList remaining; // the folder's files afterwards, for the list
    QString message; // to show: "Files Deleted", or which files stayed
};

// The logic of the "Import and AutoRun" window: the files of the batch
// folder under the base folder, the import of the selected ones as site
// profiles in one pass of the profile store, and their deletion.
//
// The window's buttons map onto it as follows; each text it shows is below.
// - Cancel: hide the window.
// - Save Selected: importFiles(selected); fill Site Data from lastRead; show
//   each refusal; then the error in the standard error box, or SavedMessage.
// - Submit Selected: refused with RunGoingOnMessage while a run is going on;
//   else importFiles(selected) and Site Data as above; on an error stop
//   there; else add queued to Sites to Submit, press "Major Engines" or
//   "Select All Engines" as the radio buttons say, switch to the Submit tab,
//   set batch mode and press "Submit!".
// - Delete Selected: deleteFiles(selected); show the list and the message.
class BatchImport {
public:
    // The window's texts.
    static constexpr QLatin1String Caption{"Import and AutoRun"};
    static constexpr QLatin1String FolderLabel{"Contents of Batch Directory:"};
    static constexpr QLatin1String AllEnginesCaption{"Submit to All Engines"};
    static constexpr QLatin1String AllEnginesHint{"Submits selected items to ALL available engines"};
    static constexpr QLatin1String MajorEnginesCaption{"Submit to Major Engines Only"}; // selected at first
    static constexpr QLatin1String MajorEnginesHint{"Submits selected items to major engines"};
    static constexpr QLatin1String SubmitCaption{"Submit Selected"};
    static constexpr QLatin1String SubmitHint{"Start the submission process for selected sites"};
    static constexpr QLatin1String SaveCaption{"Save Selected"};
    static constexpr QLatin1String SaveHint{"Save selected items as Morvex profiles"};
    static constexpr QLatin1String DeleteCaption{"Delete Selected"};
    static constexpr QLatin1String DeleteHint{"Delete Selected Items"};
    static constexpr QLatin1String CancelCaption{"Cancel"};
    static constexpr QLatin1String CancelHint{"Close this window"};
    // The messages.
    static constexpr QLatin1String SavedMessage{"Batch Diretcory profiles have been saved as Morvex Profiles."};
    static constexpr QLatin1String DeletedMessage{"Files Deleted"};
    static constexpr QLatin1String NotDeletedMessage{"These files could not be deleted:"}; // then a name a line
    static constexpr QLatin1String RunGoingOnMessage{
        "A submission is already going on. Wait until it has ended, or cancel it, before you start another."};
    // The section a batch file describes its site in.
    static constexpr QLatin1String Section{"Morvex Profile"};

    // The most a batch file may hold: one site's fields take a few KB.
    static constexpr qsizetype MaxFileBytes = qsizetype{1024} * 1024;

    // Saves go through the program's profile store.
    BatchImport(const Workspace& workspace, const SiteProfileStore& profiles);

    QString folder() const { return m_folder; } // the working folder's batch folder

    // The names of the files the import reads (plain files and links to
    // them, and links whose file is missing, which the import reports; not
    // hidden files), in the order of a sorted list; empty when the folder is
    // missing. The folder is never created. A name that is not UTF-8 is
    // shown one character a byte (Windows-1252) and opens the same file.
    QStringList fileNames() const;

    // One file; a file that does not exist (or a name that is not a plain
    // file name) reads as all defaults, with no PROFILE. Throws MorvexError
    // when the file exists but cannot be read, is a link whose file is
    // missing, is no regular file (a link to a device or a pipe is refused at
    // once, never waited on) or holds more than MaxFileBytes.
    BatchSite readFile(const QString& fileName) const;

    // The import behind Save Selected and Submit Selected: reads the selected
    // files in the given order (the list's order) and saves each that names
    // a profile, through the profile lists as stored, in one pass of the
    // profile store: every save applied in order, each file written once at
    // the end, or, when an error stops the import, once after the profiles
    // saved so far. The files then hold exactly what one save per file
    // would have left.
    ImportOutcome importFiles(const QStringList& selected) const;

    // Removes each selected file that exists and reads the list again.
    DeleteOutcome deleteFiles(const QStringList& selected) const;

private:
    // The path of a file in the folder, in the file system's bytes; empty
    // for a name that is not a plain file name, so no name can reach outside
    // the folder.
    QByteArray pathOf(const QString& fileName) const;

    const SiteProfileStore& m_profiles;
    QString m_folder;
};
