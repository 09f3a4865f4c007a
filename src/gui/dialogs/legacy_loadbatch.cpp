/*
 * Implements the legacy "Load Batch List" dialog. Showing it lists the saved batch names under
 * Form1->BaseDir. OK reads the named list and replaces ListBox4's sites with it, and delete
 * removes a saved list through NameDialog's helper. A double-click on a name presses OK.
 */
#include "gui/dialogs/legacy_loadbatch.h"

#include "core/site/SavedLists.h"
#include "gui/widgets/NamePicker.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/SortedListWidget.h"

#include <QPushButton>

Tloadbatch* loadbatch = nullptr;

Tloadbatch::Tloadbatch(QWidget* owner)
    : NameDialog(owner, "loadbatch", QStringLiteral("Load Batch List"),
          QStringLiteral("Please select a batch list to load:"), "toloadlist", QStringLiteral("Saved batch lists"),
          Frame::Fixed, true)
    , toloadlist(m_nameBox)
{
    // The double-click connection makes a choice from the list act like pressing OK.
    connect(toloadlist, &NamePicker::doubleClicked, this, &Tloadbatch::toloadlistDblClick);
}

void Tloadbatch::FormShow()
{
    toloadlist->setItems(SavedLists::batchLists(Form1->BaseDir).loadNames());
}

bool Tloadbatch::BitBtn1Click()
{
    // The list is replaced only once its file has been read, so a missing
    // file leaves the sites that were listed.
    const ListResult r = SavedLists::batchLists(Form1->BaseDir).load(toloadlist->text());
    // A message is shown here only when the load is refused. Messages that come with a successful
    // load are not shown.
    if (r.refused) {
        tell(r.message);
        return false;
    }
    // A load with no items clears the sites, because it replaces them with an empty list.
    Form1->ListBox4->setItems(r.items.value_or(QStringList()));
    return true;
}

void Tloadbatch::deletesiteClick()
{
    deleteNamedList(SavedLists::batchLists(Form1->BaseDir));
}

void Tloadbatch::toloadlistDblClick()
{
    // This goes through BitBtn1, so it runs the same path as OK.
    BitBtn1->click();
}
