/*
 * Builds TForm1's Site Data tab, where one site's page address, title, description, category,
 * eighteen keywords and contact details are entered, and handles the tab's three buttons.
 * buildSiteDataTab must run before any handler here, because the handlers reach the widgets it
 * stores in TForm1's members. The address is split into a scheme box and a text field.
 * recomputeUrl is called when url2 is left, when the fields are cleared, and around saving and
 * loading. Saving and loading go through name dialogs, but only once a site address or a saved
 * profile file exists.
 */
#include "gui/widgets/FormHelpers.h"
#include "core/workspace/StartupData.h"
#include "gui/Guarded.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/dialogs/ProfileLoadDialog.h"
#include "gui/dialogs/ProfileSaveDialog.h"
#include "gui/legacy/submitUnit.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;

// Lays the tab out on a six-column grid. Column 0 holds captions and columns 1 to 5 hold fields.
// The contact block splits this further: captions sit in columns 0 and 3, with fields spanning 1–2
// and 4–5. Rows 0 to 9 hold controls and row 10 takes the spare height.
void TForm1::buildSiteDataTab()
{
    TabSheet1 = named(new QWidget, "TabSheet1");
    PageControl1->addTab(TabSheet1, QStringLiteral("Site Data"));
    auto* grid = new QGridLayout(TabSheet1);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);

    // Creates one line edit into the member passed by reference, so each call both stores the
    // widget in TForm1 and returns it.
    auto edit = [&](QLineEdit*& e, const char* objectName, const char* hint, int topic) {
        e = named(new QLineEdit(TabSheet1), objectName);
        e->setToolTip(QString::fromUtf8(hint));
        setHelpTopic(e, topic);
        return e;
    };

    url1 = makePickOnly(named(new QComboBox(TabSheet1), "url1"));
    url1->addItems({QStringLiteral("http://"), QStringLiteral("https://")});
    url1->setEditText(QStringLiteral("http://"));
    url1->setToolTip(QStringLiteral("Choose http:// if the page you are submitting is a normal web page.  https:// should be selected for submitting secure websites."));
    setHelpTopic(url1, 1001);
    edit(url2, "url2", "Enter the web page you wish to submit.  Do not use http://", 1001);
    // TForm1's own eventFilter sees url2's events.
    url2->installEventFilter(this);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(url1);
    // Stretch 1 gives url2 all the extra width, while the scheme box keeps its natural size.
    addressRow->addWidget(url2, 1);
    grid->addWidget(labelFor(QStringLiteral("Web Page:"), url2, TabSheet1), 0, 0);
    // The caption's buddy is url2, so the scheme box gets its own accessible name instead.
    url1->setAccessibleName(QStringLiteral("Web Page scheme"));
    grid->addLayout(addressRow, 0, 1, 1, 5);

    edit(title, "title", "Enter the Title of your Web Page.  Be short and descriptive.", 1002);
    grid->addWidget(labelFor(QStringLiteral("Site Title:"), title, TabSheet1), 1, 0);
    grid->addWidget(title, 1, 1, 1, 5);

    desc = named(new LinesEdit(TabSheet1), "desc");
    desc->setMaxLength(256);
    desc->setToolTip(QStringLiteral("Enter a brief description of this site."));
    // The fixed 48-pixel height stops this multi-line box from taking spare height. The AlignTop
    // on its caption keeps the caption level with the box's first line.
    desc->setFixedHeight(48);
    setHelpTopic(desc, 1003);
    grid->addWidget(labelFor(QStringLiteral("Description:"), desc, TabSheet1), 2, 0, Qt::AlignTop);
    grid->addWidget(desc, 2, 1, 1, 5);

    category = makePickOnly(named(new QComboBox(TabSheet1), "category"));
    category->setEditText(QStringLiteral("SELECT A CATEGORY "));
    category->setToolTip(QStringLiteral("Select the most appropriate category for this site."));
    category->setMaxVisibleItems(20);
    setHelpTopic(category, 1004);
    grid->addWidget(labelFor(QStringLiteral("Category:"), category, TabSheet1), 3, 0);
    grid->addWidget(category, 3, 1, 1, 5);

    auto* keyGrid = new QGridLayout;
    keyGrid->setHorizontalSpacing(3);
    // Eighteen keyword fields fill a three-row, six-column block at row i / 6 and column i % 6.
    // For example, key8 (i = 7) lands at row 1, column 1. Object names count from key1.
    for (int i = 0; i < 18; ++i) {
        const QByteArray objectName = "key" + QByteArray::number(i + 1);
        keys[i] = named(new QLineEdit(TabSheet1), objectName.constData(), QStringLiteral("Keyword %1").arg(i + 1));
        keys[i]->setToolTip(QStringLiteral("Enter a Keyword or phrase"));
        setHelpTopic(keys[i], 1005);
        keyGrid->addWidget(keys[i], i / 6, i % 6);
    }
    auto* keyLabel = new QLabel(QStringLiteral("Keywords:"), TabSheet1);
    // One caption serves all eighteen fields and points its buddy at the first.
    keyLabel->setBuddy(keys[0]);
    grid->addWidget(keyLabel, 4, 0, Qt::AlignTop);
    grid->addLayout(keyGrid, 4, 1, 1, 5);

    // Contact data: two columns.
    edit(name, "name", "Enter your name, or the name of the webmaster", 1006);
    edit(company, "company", "Enter the company name", 1008);
    // Topic 1009 is shared by city, address, state and zip.
    edit(city, "city", "Enter the city the company is located in, if applicable.", 1009);
    edit(country, "country", "Enter your country", 1010);
    edit(email, "email", "Enter the webmaster's e-mail address", 1007);
    edit(address, "address", "Enter your address.", 1009);
    edit(state, "state", "Enter your state.", 1009);
    edit(zip, "zip", "Enter your Zip/Postal code", 1009);
    edit(phone, "phone", "Enter your phone number.", 1011);
    edit(fax, "fax", "Enter your fax number.", 1011);
    grid->addWidget(labelFor(QStringLiteral("Your Name:"), name, TabSheet1), 5, 0);
    grid->addWidget(name, 5, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Company Name:"), company, TabSheet1), 6, 0);
    grid->addWidget(company, 6, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("City:"), city, TabSheet1), 7, 0);
    grid->addWidget(city, 7, 1, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Country:"), country, TabSheet1), 8, 0);
    grid->addWidget(country, 8, 1, 1, 2);

    grid->addWidget(labelFor(QStringLiteral("E-Mail:"), email, TabSheet1), 5, 3);
    grid->addWidget(email, 5, 4, 1, 2);
    grid->addWidget(labelFor(QStringLiteral("Address:"), address, TabSheet1), 6, 3);
    grid->addWidget(address, 6, 4, 1, 2);
    // State and postal code share one field span, as phone and fax do below, so the right block
    // keeps four rows level with the left block.
    auto* stateRow = new QHBoxLayout;
    stateRow->addWidget(state);
    stateRow->addWidget(labelFor(QStringLiteral("Postal:"), zip, TabSheet1));
    stateRow->addWidget(zip);
    grid->addWidget(labelFor(QStringLiteral("State:"), state, TabSheet1), 7, 3);
    grid->addLayout(stateRow, 7, 4, 1, 2);
    auto* phoneRow = new QHBoxLayout;
    phoneRow->addWidget(phone);
    phoneRow->addWidget(labelFor(QStringLiteral("Fax:"), fax, TabSheet1));
    phoneRow->addWidget(fax);
    grid->addWidget(labelFor(QStringLiteral("Phone:"), phone, TabSheet1), 8, 3);
    grid->addLayout(phoneRow, 8, 4, 1, 2);

    lastruntext = named(new QLabel(QStringLiteral("Last Submission: Unknown"), TabSheet1), "lastruntext");
    cleardbb = named(new QPushButton(QStringLiteral("Clear All Fields"), TabSheet1), "cleardbb");
    cleardbb->setToolTip(QStringLiteral("Clears all fields on this page."));
    loaddbb = named(new QPushButton(QStringLiteral("Load Saved Site"), TabSheet1), "loaddbb");
    loaddbb->setToolTip(QStringLiteral("Loads a saved website profile."));
    savedbb = named(new QPushButton(QStringLiteral("Save Current Site"), TabSheet1), "savedbb");
    savedbb->setToolTip(QStringLiteral("Saves the current website profile."));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lastruntext, 1);
    bottom->addWidget(cleardbb);
    bottom->addWidget(loaddbb);
    bottom->addWidget(savedbb);
    // The button row spans all six columns, and lastruntext's stretch pushes the three buttons to
    // the right.
    grid->addLayout(bottom, 9, 0, 1, 6);
    grid->setRowStretch(10, 1);
    // Only the field columns 1 and 4 widen with the window, so the caption columns keep their
    // size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);

    // Each click runs its handler through guarded, with the form passed as the first argument.
    connect(cleardbb, &QPushButton::clicked, this, [this] { guarded(this, [this] { cleardbbClick(); }); });
    connect(loaddbb, &QPushButton::clicked, this, [this] { guarded(this, [this] { loaddbbClick(); }); });
    connect(savedbb, &QPushButton::clicked, this, [this] { guarded(this, [this] { savedbbClick(); }); });

    // Keyboard order: the address first, the scheme box last.
    QList<QWidget*> order{url2, title, desc, category};
    for (QLineEdit* k : keys)
        order << k;
    order << name << email << company << address << city << state << zip << country << phone << fax << url1;
    // Chains neighbours pairwise. The list holds 4 + 18 + 11 = 33 widgets, so 32 calls link url2
    // through to url1.
    for (int i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void TForm1::url2Exit()
{
    // Leaving the address field runs recomputeUrl.
    recomputeUrl();
}

void TForm1::savedbbClick()
{
    // Only the page field is checked, so the title and all other fields may be empty when saving.
    if (url2->text().isEmpty()) {
        UiServices::instance().showMessage(this, QStringLiteral("You must at least have a web site entered to save."));
        return;
    }
    // recomputeUrl runs before the dialog opens, so the dialog starts from the same state that
    // leaving url2 would produce.
    recomputeUrl();
    openProfileSaveDialog();
}

void TForm1::loaddbbClick()
{
    // Loading is offered only once the profile file exists in BaseDir's sites folder; otherwise
    // the user is told to save first.
    if (!QFileInfo::exists(BaseDir + QStringLiteral("sites/mvzprofiles.mvz"))) {
        UiServices::instance().showMessage(this, QStringLiteral("You cannot load a site profile until you save one."));
        return;
    }
    // The address is taken afresh even when the dialog fails or loads nothing.
    struct Recompute {
        TForm1* form;
        // The destructor runs when the method returns or when openProfileLoadDialog throws, so
        // recomputeUrl follows every opening of the dialog.
        ~Recompute() { form->recomputeUrl(); }
    } recompute{this};
    openProfileLoadDialog();
}

void TForm1::cleardbbClick()
{
    url1->setEditText(QString());
    url2->clear();
    recomputeUrl();
    title->clear();
    desc->clearLines();
    // The category box gets its placeholder text back, and its item list is left as it is.
    category->setEditText(QStringLiteral("SELECT A CATEGORY"));
    for (QLineEdit* k : keys)
        k->clear();
    for (QLineEdit* e : {name, company, city, country, email, address, state, zip, phone, fax})
        e->clear();
}

// Both dialog openers run the stored dialog through execNameDialog, passing the form along.
void TForm1::openProfileSaveDialog()
{
    execNameDialog(sitesave, this);
}

void TForm1::openProfileLoadDialog()
{
    execNameDialog(siteload, this);
}
