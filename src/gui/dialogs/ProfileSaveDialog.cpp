/*
 * Builds the "Save Site Profile" dialog on NameDialog's name picker, with a hidden sorted list of
 * saved full addresses beside the names. Showing the dialog fills both lists from the store under
 * Form1->BaseDir. OK saves the main window's URL and site record under the typed name, and a scope
 * guard writes the possibly appended lists back into the widgets. A refusal from the store is
 * shown, and the dialog reports failure.
 */
#include "gui/dialogs/ProfileSaveDialog.h"

#include "gui/widgets/NamePicker.h"
#include "core/site/SiteProfileStore.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/SortedListWidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

Tsitesave* sitesave = nullptr;

Tsitesave::Tsitesave(QWidget* owner)
    : NameDialog(owner, "sitesave", QStringLiteral("Save Site Profile"),
          QStringLiteral("Enter a name for this site profile"), "profiles", QStringLiteral("Saved site profiles"),
          Frame::Fixed, false)
    , profiles(m_nameBox)
{
    // The hidden widget keeps the addresses so they can go to the store together with the names.
    webtext = new SortedListWidget(this);
    webtext->setObjectName(QStringLiteral("webtext"));
    webtext->hide();
    connect(profiles, &NamePicker::doubleClicked, this, &Tsitesave::profilesDblClick);
}

void Tsitesave::FormShow()
{
    const ProfileLists lists = SiteProfileStore(Form1->BaseDir).loadLists();
    webtext->setItems(lists.urls);
    profiles->setItems(lists.names);
}

bool Tsitesave::BitBtn1Click()
{
    // The copies are handed to save, which may append the new name and address to them.
    ProfileLists lists{profiles->items(), webtext->items()};
    // What was appended stays in the dialog's lists even when a later write
    // fails, so a batch that goes on counts it as listed.
    const auto shown = qScopeGuard([&] {
        profiles->setItems(lists.names);
        webtext->setItems(lists.urls);
    });
    // save returns the refusal text; an empty string means the profile was written.
    const QString refusal
        = SiteProfileStore(Form1->BaseDir).save(profiles->text(), Form1->url->text(), Form1->siteRecord(), lists);
    if (!refusal.isEmpty())
        tell(refusal);
    // A refusal returns false, so NameDialog gets failure instead of success.
    return refusal.isEmpty();
}

void Tsitesave::profilesDblClick()
{
    // A double-click presses OK, so it follows the same save path.
    BitBtn1->click();
}
