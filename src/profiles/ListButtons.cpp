/*
 * Click handlers for the two list kinds, batch and engine, each with a save and a load button. A
 * save handler refuses with a message when the form's list box is empty. A load handler refuses
 * when SavedLists finds no saved names under form.BaseDir. Otherwise each passes its global
 * dialog, with the form as owner, to execNameDialog.
 */
#include "ListButtons.h"

#include "SavedLists.h"
#include "app/submitUnit.h"
#include "engload.h"
#include "engsave.h"
#include "loadbatchlist.h"
#include "platform/ListBox.h"
#include "savebatchlist.h"

void saveBatchListClick(TForm1& form)
{
    // Checked before the dialog opens, so savebatch is never shown over an empty ListBox4.
    if (form.ListBox4->count() == 0) {
        UiServices::instance().showMessage(&form, QStringLiteral("Before saving a batch list, you must add items."));
        return;
    }
    execNameDialog(savebatch, &form);
}

void loadBatchListClick(TForm1& form)
{
    if (!SavedLists::batchLists(form.BaseDir).namesExist()) {
        UiServices::instance().showMessage(&form, QStringLiteral("You cannot load a batch list until you save one."));
        return;
    }
    execNameDialog(loadbatch, &form);
}

void saveEngineListClick(TForm1& form)
{
    if (form.ListBox2->count() == 0) {
        UiServices::instance().showMessage(&form,
            QStringLiteral("You must select engines and move them to the engines to submit list before saving.  "
                           "Whichever engines are in the Engines to Submit list will be saved."));
        return;
    }
    execNameDialog(saveeng, &form);
}

void loadEngineListClick(TForm1& form)
{
    if (!SavedLists::engineLists(form.BaseDir).namesExist()) {
        UiServices::instance().showMessage(&form, QStringLiteral("You cannot load an Engine List until you save one."));
        return;
    }
    execNameDialog(loadeng, &form);
}
