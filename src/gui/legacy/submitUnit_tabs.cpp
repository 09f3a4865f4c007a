/*
 * Builds the Engines, Submit, Page Builder, Search and Ranking pages of TForm1's tab control. It
 * also holds the form's handlers that belong to no single page: tab changes, menu items, help and
 * the About box. The Submit page builder creates the site list, site box and button column before
 * calling buildSiteListControls and buildStatusPanel, which work on them. PageControl1Change
 * refreshes the Submit and Search pages from url, the engine queue and the saved address file.
 * Help topics travel as a helpTopic property, which helpTopicOf reads up the parent chain and
 * openHelp turns into a fragment of the local help page.
 */
#include "gui/widgets/FormHelpers.h"
#include "gui/dialogs/AboutDialog.h"
#include "core/settings/BuiltinSettings.h"
#include "gui/Guarded.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/SortedListWidget.h"
#include "core/io/ListFile.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/legacy/submitUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;

// Places both engine lists side by side in row 1. Only Available allows extended selection, and
// only Engines to Submit is made sorted here. buildEngineButtons runs last, after enginesButtonRow
// and its layout exist.
void TForm1::buildEnginesTab()
{
    TabSheet2 = named(new QWidget, "TabSheet2");
    PageControl1->addTab(TabSheet2, QStringLiteral("Engines"));
    auto* grid = new QGridLayout(TabSheet2);
    ListBox1 = named(new SortedListWidget(TabSheet2), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    setHelpTopic(ListBox1, 2000);
    label1 = labelFor(QStringLiteral("Available Engines:"), ListBox1, TabSheet2);
    label1->setObjectName(QStringLiteral("label1"));
    ListBox2 = named(new SortedListWidget(TabSheet2), "ListBox2");
    ListBox2->setSorted(true);
    setHelpTopic(ListBox2, 2000);
    Label3 = labelFor(QStringLiteral("Engines to Submit"), ListBox2, TabSheet2);
    Label3->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(label1, 0, 0);
    grid->addWidget(ListBox1, 1, 0);
    grid->addWidget(Label3, 0, 1);
    grid->addWidget(ListBox2, 1, 1);
    enginesButtonRow = named(new QWidget(TabSheet2), "enginesButtonRow");
    // Constructing the layout with the widget as parent installs it, so layout() on the next line
    // returns it.
    new QHBoxLayout(enginesButtonRow);
    enginesButtonRow->layout()->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(enginesButtonRow, 2, 0, 1, 2);
    buildEngineButtons();
}

void TForm1::buildSubmitTab()
{
    TabSheet3 = named(new QWidget, "TabSheet3");
    PageControl1->addTab(TabSheet3, QStringLiteral("Submit"));
    auto* grid = new QGridLayout(TabSheet3);

    ListBox3 = named(new SortedListWidget(TabSheet3), "ListBox3");
    ListBox3->setSorted(true);
    ListBox3->setToolTip(QStringLiteral("Listing of all engines that will be submitted."));
    setHelpTopic(ListBox3, 1016);
    Label2 = labelFor(QStringLiteral("Engines to Submit"), ListBox3, TabSheet3);
    Label2->setObjectName(QStringLiteral("Label2"));
    ledn1 = named(new SevenSegmentCounter(TabSheet3), "ledn1", QStringLiteral("Engines to submit count"));
    ledn1->setToolTip(QStringLiteral("Number of engines to be submitted."));
    setHelpTopic(ledn1, 1016);
    auto* queueHead = new QHBoxLayout;
    queueHead->addWidget(ledn1);
    queueHead->addWidget(Label2, 1);
    grid->addLayout(queueHead, 0, 0);
    // The queue list spans rows 1 and 2, level with both the site list and the site box in column
    // 1.
    grid->addWidget(ListBox3, 1, 0, 2, 1);

    ListBox4 = named(new SortedListWidget(TabSheet3), "ListBox4");
    ListBox4->setSorted(true);
    ListBox4->setToolTip(QStringLiteral("List of sites that will be submitted."));
    setHelpTopic(ListBox4, 1045);
    sitestosubmitl = labelFor(QStringLiteral("Sites to Submit:"), ListBox4, TabSheet3);
    sitestosubmitl->setObjectName(QStringLiteral("sitestosubmitl"));
    sitestosubmitcb = makePickOnly(named(new QComboBox(TabSheet3), "sitestosubmitcb", QStringLiteral("Site to add")));
    sitestosubmitcb->setToolTip(QStringLiteral("Select an item to add to the site list"));
    setHelpTopic(sitestosubmitcb, 1045);
    grid->addWidget(sitestosubmitl, 0, 1);
    grid->addWidget(ListBox4, 1, 1);
    grid->addWidget(sitestosubmitcb, 2, 1);

    Led = named(new LampWidget(TabSheet3), "Led");

    submitButtonColumn = named(new QWidget(TabSheet3), "submitButtonColumn");
    new QVBoxLayout(submitButtonColumn);
    submitButtonColumn->layout()->setContentsMargins(0, 0, 0, 0);
    // The button column spans rows 0 to 3 on the right, and both list columns share the spare
    // width equally.
    grid->addWidget(submitButtonColumn, 0, 2, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Order matters: buildSiteListControls uses sitestosubmitcb and casts submitButtonColumn's
    // layout to QVBoxLayout, so both must be created above.
    buildSiteListControls();
    buildStatusPanel();
}

void TForm1::buildPageBuilderTab()
{
    TabSheet4 = named(new QWidget, "TabSheet4");
    PageControl1->addTab(TabSheet4, QStringLiteral("Page Builder"));
    auto* layout = new QVBoxLayout(TabSheet4);
    forwardcheck = named(new QCheckBox(QStringLiteral("Auto-Forward to Home Page"), TabSheet4), "forwardcheck");
    setHelpTopic(forwardcheck, 4006);
    layout->addWidget(forwardcheck);
    layout->addStretch(1);
}

void TForm1::buildSearchTab()
{
    TabSheet6 = named(new QWidget, "TabSheet6");
    PageControl1->addTab(TabSheet6, QStringLiteral("Search"));
    setHelpTopic(TabSheet6, 5000);
    auto* layout = new QVBoxLayout(TabSheet6);
    search = named(new QComboBox(TabSheet6), "search");
    search->setEditable(true);
    // The box is editable, but pressing Enter does not add the typed text to its items;
    // PageControl1Change rebuilds those items from the saved address file.
    search->setInsertPolicy(QComboBox::NoInsert);
    layout->addWidget(labelFor(QStringLiteral("Site or words to search for:"), search, TabSheet6));
    layout->addWidget(search);
    isradio = named(new QRadioButton(QStringLiteral("Infoseek"), TabSheet6), "isradio");
    layout->addWidget(isradio);
    layout->addStretch(1);
}

void TForm1::buildRankingTab()
{
    TabSheet7 = named(new QWidget, "TabSheet7");
    PageControl1->addTab(TabSheet7, QStringLiteral("Ranking"));
    setHelpTopic(TabSheet7, 6000);
    // The Ranking page gets only an empty layout.
    new QVBoxLayout(TabSheet7);
}

// ---- Handlers that belong to no single tab ----

void TForm1::PageControl1Change()
{
    const QString full = url->text();
    if (!full.isEmpty() && full != QLatin1String("http://"))
        sitestosubmitcb->setEditText(full);
    Label2->setText(QStringLiteral("Engines to Submit:"));
    ledn1->setValue(ListBox3->count());
    const QString urls = BaseDir + QStringLiteral("sites/mvzurls.mvz");
    if (QFileInfo::exists(urls)) {
        // The typed text is kept and restored after the refill, so reloading the items does not
        // replace what the user entered.
        const QString keep = search->currentText();
        search->clear();
        search->addItems(ListFile::load(urls));
        search->setEditText(keep);
    }
}

void TForm1::PageControl1Enter()
{
    // Writes the count into the caption, for example "42 Search Engines Available".
    label1->setText(QString::number(ListBox1->count()) + QStringLiteral(" Search Engines Available"));
}

void TForm1::updatefilesClick()
{
    // Reuses Updatebtn's click handling instead of calling its handler directly.
    Updatebtn->click();
}

void TForm1::Exit1Click()
{
    close();
}

int TForm1::helpTopicOf(const QWidget* w)
{
    // Walks from the widget up its parents and returns the first positive helpTopic property, so a
    // widget without one takes its nearest ancestor's. The result is 0 when none is found,
    // including for a null widget.
    for (; w; w = w->parentWidget()) {
        const QVariant t = w->property("helpTopic");
        if (t.isValid() && t.toInt() > 0)
            return t.toInt();
    }
    return 0;
}

void TForm1::openHelp(int topic)
{
    // A help file that cannot be opened is not reported.
    try {
        // The help page is looked up beside the executable. Topic 1001, for example, opens it at
        // the fragment #topic-1001, and topic 0 opens it with no fragment.
        const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Morvex.html");
        QUrl u = QUrl::fromLocalFile(file);
        if (topic > 0)
            u.setFragment(QStringLiteral("topic-%1").arg(topic));
        UiServices::instance().openUrl(u.toString());
    } catch (...) {
    }
}

void TForm1::Help2Click()
{
    openHelp(0);
}

void TForm1::MorvexHomePage1Click()
{
    // Both home page items build on BuiltinSettings::makerUrl and differ only in the path.
    UiServices::instance().openUrl(BuiltinSettings::makerUrl() + QStringLiteral("/morvex/home.htm"));
}

void TForm1::BrennmoorHomePage1Click()
{
    UiServices::instance().openUrl(BuiltinSettings::makerUrl() + QStringLiteral("/home.htm"));
}

void TForm1::AboutMorvex1Click()
{
    TAbout box(this);
    // About points at the stack dialog only while it runs and is reset afterwards, so it never
    // refers to the box once the box is destroyed.
    About = &box;
    UiServices::instance().execDialog(&box);
    About = nullptr;
}

void TForm1::openFirstUseDialog()
{
    // The first-use sign-up dialog is added with the mailing-list feature.
}
