#pragma once

#include "core/site/SavedLists.h"
#include "gui/dialogs/NameDialog.h"

#include <optional>

class Workspace;

// Saving and loading a named list of sites (a batch list) or of engines.
// Save writes the given items under the name; Load gives back the items read.
class SavedListDialog : public NameDialog {
    Q_OBJECT
public:
    enum class Mode { Save, Load };

    // Save: items are what is saved. Load: items are unused.
    SavedListDialog(SavedLists::Kind kind, Mode mode, const Workspace& workspace, const QStringList& items,
        QWidget* owner);

    // The list Load read; nothing when none was read.
    const std::optional<QStringList>& loadedItems() const { return m_loaded; }

protected:
    void fill() override;
    bool accepted() override;
    void deleteNamed() override;

private:
    static Look lookOf(SavedLists::Kind kind, Mode mode);
    SavedLists lists() const;

    SavedLists::Kind m_kind;
    Mode m_mode;
    const Workspace& m_workspace;
    QStringList m_items;
    std::optional<QStringList> m_loaded;
};
