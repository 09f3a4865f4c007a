/*
 * Builds the "Load Site Profile" dialog on NameDialog's name picker, with a hidden sorted list
 * that holds each profile's saved full address beside the names. Showing the dialog fills both
 * lists from the store under Form1->BaseDir. OK loads the chosen name into the main window. Delete
 * removes the profile through the store, which edits both lists together, and a scope guard writes
 * them back into the widgets however remove ends. A double-click on a name presses OK.
 */
#include "gui/dialogs/ProfileLoadDialog.h"

#include "gui/widgets/NamePicker.h"
#include "core/site/SiteProfileStore.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/SortedListWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

Tsiteload* siteload = nullptr;

// Bases are built before members, so m_nameBox already exists when toloadlist is bound to it here.
Tsiteload::Tsiteload(QWidget* owner)
    : NameDialog(owner, "siteload", QStringLiteral("Load Site Profile"),
          QStringLiteral("Please select a site to load:"), "toloadlist", QStringLiteral("Saved site profiles"),
          Frame::Fixed, true)
    , toloadlist(m_nameBox)
{
    // Hidden, the list still keeps the addresses, so they can be handed to the store together with
    // the names.
    urls = new SortedListWidget(this);
    urls->setObjectName(QStringLiteral("urls"));
    urls->hide();
    connect(toloadlist, &NamePicker::doubleClicked, this, &Tsiteload::toloadlistDblClick);
}

void Tsiteload::FormShow()
{
    // A store is made over Form1->BaseDir on each show, so the lists match the files as they are
    // at that moment.
    const ProfileLists lists = SiteProfileStore(Form1->BaseDir).loadLists();
    toloadlist->setItems(lists.names);
    urls->setItems(lists.urls);
}

bool Tsiteload::BitBtn1Click()
{
    // The loaded profile goes to the main window in this order: last-run text, then the site
    // record, then the full URL in the url box.
    const LoadedProfile p = SiteProfileStore(Form1->BaseDir).load(toloadlist->text());
    Form1->lastruntext->setText(p.lastRun);
    Form1->setSiteRecord(p.record);
    Form1->url->setText(p.fullUrl);
    return true;
}

void Tsiteload::deletesiteClick()
{
    // The names and addresses are copied from the widgets so that remove can change both in step.
    ProfileLists lists{toloadlist->items(), urls->items()};
    const auto shown = qScopeGuard([&] {
        toloadlist->setItems(lists.names);
        urls->setItems(lists.urls);
    });
    SiteProfileStore(Form1->BaseDir).remove(toloadlist->text(), lists);
}

void Tsiteload::toloadlistDblClick()
{
    // A double-click goes through BitBtn1 itself, so it runs the same path as pressing OK.
    BitBtn1->click();
}
