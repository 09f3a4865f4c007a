/*
 * Implements the legacy "Save Engine List" dialog. Showing it lists the saved engine list names,
 * and OK saves ListBox2's engines under the typed name through NameDialog's shared helper.
 */
#include "gui/dialogs/legacy_saveeng.h"

#include "core/site/SavedLists.h"
#include "gui/widgets/NamePicker.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/SortedListWidget.h"

Tsaveeng* saveeng = nullptr;

Tsaveeng::Tsaveeng(QWidget* owner)
    : NameDialog(owner, "saveeng", QStringLiteral("Save Engine List"),
          QStringLiteral("Enter a name for the engine list you wish to save:"), "savelist",
          QStringLiteral("Saved engine lists"), Frame::Sizeable, false)
    , savelist(m_nameBox)
{
}

void Tsaveeng::FormShow()
{
    savelist->setItems(SavedLists::engineLists(Form1->BaseDir).loadNames());
}

bool Tsaveeng::BitBtn1Click()
{
    // ListBox2 is read when OK is pressed, so the engines saved are the ones listed at that
    // moment.
    return saveNamedList(SavedLists::engineLists(Form1->BaseDir), Form1->ListBox2->items());
}
