/*
 * Implements the legacy "Save Batch List" dialog. Showing it lists the saved batch names, and OK
 * saves ListBox4's sites under the typed name through NameDialog's shared helper.
 */
#include "gui/dialogs/legacy_savebatch.h"

#include "core/site/SavedLists.h"
#include "gui/widgets/NamePicker.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/SortedListWidget.h"

Tsavebatch* savebatch = nullptr;

Tsavebatch::Tsavebatch(QWidget* owner)
    : NameDialog(owner, "savebatch", QStringLiteral("Save Batch List"),
          QStringLiteral("Please select a name for this batch list:"), "profiles", QStringLiteral("Saved batch lists"),
          Frame::Fixed, false)
    , profiles(m_nameBox)
{
}

void Tsavebatch::FormShow()
{
    profiles->setItems(SavedLists::batchLists(Form1->BaseDir).loadNames());
}

bool Tsavebatch::BitBtn1Click()
{
    // ListBox4 is read when OK is pressed, so the sites saved are the ones listed at that moment.
    return saveNamedList(SavedLists::batchLists(Form1->BaseDir), Form1->ListBox4->items());
}
