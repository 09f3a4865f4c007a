/*
 * One NameDialog subclass covers four dialogs: batch list or engine list, each as save or load.
 * lookOf picks the object name, texts, frame and two flags from the kind and mode. fill lists the
 * saved names. accepted either saves the items given at construction or reads the named list into
 * m_loaded. deleteNamed removes a list through NameDialog's helper. Each call to lists() makes a
 * fresh SavedLists over the workspace.
 */
#include "gui/dialogs/SavedListDialog.h"

#include "core/workspace/Workspace.h"
#include "gui/widgets/NamePicker.h"

// The last two Look flags differ: both load dialogs set the first one, and only batch load sets
// the second. The frame is Fixed for batch lists and Sizeable for engine lists.
NameDialog::Look SavedListDialog::lookOf(SavedLists::Kind kind, Mode mode)
{
    const bool save = mode == Mode::Save;
    if (kind == SavedLists::Kind::Batch)
        return save ? Look{"siteListSaveDialog", QStringLiteral("Save Batch List"),
                   QStringLiteral("Please select a name for this batch list:"), QStringLiteral("Saved batch lists"),
                   Frame::Fixed, false, false}
                    : Look{"siteListLoadDialog", QStringLiteral("Load Batch List"),
                        QStringLiteral("Please select a batch list to load:"), QStringLiteral("Saved batch lists"),
                        Frame::Fixed, true, true};
    return save ? Look{"engineListSaveDialog", QStringLiteral("Save Engine List"),
               QStringLiteral("Enter a name for the engine list you wish to save:"),
               QStringLiteral("Saved engine lists"), Frame::Sizeable, false, false}
                : Look{"engineListLoadDialog", QStringLiteral("Load Engine List"),
                    QStringLiteral("Please select an engine list to load:"), QStringLiteral("Saved engine lists"),
                    Frame::Sizeable, true, false};
}

// lookOf is static, so it can run in the base initializer before any member exists.
SavedListDialog::SavedListDialog(SavedLists::Kind kind, Mode mode, const Workspace& workspace, const QStringList& items,
    QWidget* owner)
    : NameDialog(lookOf(kind, mode), owner)
    , m_kind(kind)
    , m_mode(mode)
    , m_workspace(workspace)
    , m_items(items)
{
}

SavedLists SavedListDialog::lists() const
{
    return m_kind == SavedLists::Kind::Batch ? SavedLists::batchLists(m_workspace) : SavedLists::engineLists(m_workspace);
}

void SavedListDialog::fill()
{
    m_nameBox->setItems(lists().loadNames());
}

bool SavedListDialog::accepted()
{
    if (m_mode == Mode::Save)
        return saveNamedList(lists(), m_items);
    // The list is taken only once its file has been read, so a missing file
    // leaves what was listed.
    const ListResult r = lists().load(name());
    // Any message is shown, warnings included. Only refused decides whether the dialog stays open.
    if (!r.message.isEmpty())
        tell(r.message);
    if (r.refused)
        return false;
    // For a batch list, absent items become an empty list, so loadedItems still holds a value. For
    // an engine list, absent items leave m_loaded empty.
    if (m_kind == SavedLists::Kind::Batch)
        m_loaded = r.items.value_or(QStringList());
    else
        m_loaded = r.items;
    return true;
}

void SavedListDialog::deleteNamed()
{
    // The helper takes the fresh SavedLists for this kind.
    deleteNamedList(lists());
}
