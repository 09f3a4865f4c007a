/*
 * Implements the legacy "Load Engine List" dialog. Showing it lists the saved engine list names.
 * OK reads the named list into ListBox2, and delete removes a saved list through NameDialog's
 * helper. Unlike the batch loader, it shows any message, and it changes nothing when no items come
 * back.
 */
#include "gui/dialogs/legacy_loadeng.h"

#include "core/site/SavedLists.h"
#include "gui/widgets/NamePicker.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/SortedListWidget.h"


Tloadeng* loadeng = nullptr;

Tloadeng::Tloadeng(QWidget* owner)
    : NameDialog(owner, "loadeng", QStringLiteral("Load Engine List"),
          QStringLiteral("Please select an engine list to load:"), "loadlist", QStringLiteral("Saved engine lists"),
          Frame::Sizeable, true)
    , loadlist(m_nameBox)
{
}

void Tloadeng::FormShow()
{
    loadlist->setItems(SavedLists::engineLists(Form1->BaseDir).loadNames());
}

bool Tloadeng::BitBtn1Click()
{
    const ListResult r = SavedLists::engineLists(Form1->BaseDir).load(loadlist->text());
    // Every non-empty message is shown, even when the load goes ahead.
    if (!r.message.isEmpty())
        tell(r.message);
    if (r.refused)
        return false;
    // With no items, the current engine list stays as it is.
    if (r.items) {
        Form1->ListBox2->setItems(*r.items);
        // The list is sorted again after the items are replaced, and the engine queue is rebuilt
        // from it.
        Form1->ListBox2->setSorted(true);
        Form1->refreshEngineQueue();
    }
    return true;
}

void Tloadeng::deletesiteClick()
{
    deleteNamedList(SavedLists::engineLists(Form1->BaseDir));
}
