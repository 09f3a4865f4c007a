#pragma once

#include "core/workspace/Workspace.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a list operation gives back: a text for the user, if it has one, and
// for a load the entries read.
struct ListResult {
    QString message; // to be shown; empty when there is none
    bool refused = false; // the name cannot be a list's name
    std::optional<QStringList> items; // set only when a list was loaded
};

// Named saved lists in the sites folder: a names file offered by the dialogs
// and one list file per name (the name used as the file's base name). Two
// kinds exist: batch lists of site addresses and engine lists.
//
// A name is the file's base name, so a name that could not be that is refused
// by every operation with a message, and no file is touched: a name holding a
// path separator or a control character (C0 or DEL), "." or "..", a name too
// long for a file name (with its extension over 255 bytes of UTF-8), and for
// engine lists, whose files share the extension .mvz with the program's own
// files in the sites folder, the base names of those files. The empty name is
// an ordinary name whose file is just the extension; it is never added to the
// names file.
//
// File errors are thrown as MorvexError with the platform's text. No
// operation creates the sites folder.
class SavedLists {
public:
    enum class Kind { Batch, Engine };

    static SavedLists batchLists(const Workspace& workspace);
    static SavedLists engineLists(const Workspace& workspace);

    Kind kind() const { return m_kind; }
    QString namesPath() const;
    QString listPath(const QString& name) const;
    bool namesExist() const;

    // The saved names; empty when the names file is missing.
    QStringList loadNames() const;

    // The refusal message for a name that cannot be the file name of a list
    // of the kind, or the empty text when the name can be used.
    static QString nameProblem(const QString& name, Kind kind);
    QString nameProblem(const QString& name) const;

    // Appends name to names when it is new and not empty, and writes the names
    // file and the list file of items (replacing it). A batch save writes the
    // names file first, an engine save the list file first, so a failure of
    // the second write leaves the first one done. Gives the refusal message,
    // or the empty text when saved.
    QString save(const QString& name, const QStringList& items, QStringList& names) const;

    // The entries of the name's list file. A missing batch list throws the
    // platform's "Cannot open file" error; a missing engine list gives "There
    // is no engine list by that name" (nothing at all for the empty name).
    ListResult load(const QString& name) const;

    // Deletes the name's list file if there is one, takes the name out of
    // names and writes the names file. Gives the refusal message or the empty
    // text.
    QString remove(const QString& name, QStringList& names) const;

private:
    SavedLists(Kind kind, const Workspace& workspace);

    Kind m_kind;
    Workspace m_workspace;
};
