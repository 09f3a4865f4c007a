/*
 * Tests the name dialogs that save and load site profiles, batch site lists and engine lists from
 * the main window. Each test seeds the workspace files, queues a handler for the next modal dialog
 * and presses the window's button. It then checks how the dialog behaved, the index and list files
 * on disk, and the window's state. The Dialogs fixture supplies the window, the handler queue and
 * helpers that find a dialog's name box and buttons by object name. A parameterised suite builds
 * each of the six dialogs directly, without running it, to check its caption, label, buttons and
 * frame.
 */
#include "support/SampleSite.h"
#include "MainWindowFixture.h"
#include "core/io/Clock.h"
#include "core/site/SiteProfileStore.h"
#include "gui/dialogs/ProfileDialogs.h"
#include "gui/dialogs/SavedListDialog.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/NamePicker.h"
#include "gui/widgets/SortedListWidget.h"

#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

class Dialogs : public MainWindowFixture {
protected:
    // Seeds the catalogue, opens the window and drops its start-up messages, so a test sees only
    // what its dialog produces.
    MainWindow& start()
    {
        writeCatalogue();
        MainWindow& w = open();
        services.messages.clear();
        return w;
    }

    // The next modal dialog, of class D and with this objectName, is shown
    // (so its lists are filled) and handed to body; it answers with the
    // result the dialog ended with.
    template <typename D>
    void nextDialog(const char* objectName, std::function<void(D&)> body)
    {
        // A dialog of the wrong class fails the test and is rejected, so the body never runs on
        // it. The objectName check tells apart dialogs that share one class, such as the
        // saved-list dialogs.
        services.dialogHandlers.push_back([body, objectName](QDialog* d) {
            auto* dialog = qobject_cast<D*>(d);
            EXPECT_NE(dialog, nullptr) << d->metaObject()->className();
            EXPECT_EQ(d->objectName(), objectName);
            if (!dialog)
                return int(QDialog::Rejected);
            d->show();
            body(*dialog);
            return d->result();
        });
    }

    static NamePicker* nameBox(const QDialog& d) { return find<NamePicker>(&d, "nameBox"); }
    static QPushButton* button(const QDialog& d, const char* name) { return find<QPushButton>(&d, name); }

    // The single click makes the row current before the double-click, which then acts on that row.
    static void doubleClickEntry(NamePicker* box, int row)
    {
        SortedListWidget* list = box->list();
        const QRect r = list->rowRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(Dialogs, SaveCurrentSiteSavesFieldsUnderTheTypedName)
{
    start();
    // The existing name and address indexes show that a save appends to them rather than replacing
    // them.
    dir.writeLines("sites/mvzplist.mvz", {"Old"});
    dir.writeLines("sites/mvzurls.mvz", {"http://old.example"});
    site().setRecord(sampleRecord());
    bool closed = false;
    nextDialog<ProfileSaveDialog>("profileSaveDialog", [&](ProfileSaveDialog& d) {
        EXPECT_EQ(nameBox(d)->items(), QStringList{"Old"});
        // The saved addresses are kept out of sight: the names are the only list shown.
        QStringList shownLists;
        // Only the names list may be visible; the address list exists but stays hidden.
        for (const QListView* l : d.findChildren<QListView*>())
            if (l->isVisible())
                shownLists << l->objectName();
        EXPECT_EQ(shownLists, QStringList{"nameList"});
        nameBox(d)->setText("My Shop");
        button(d, "okButton")->click();
        // OK must both close the dialog and accept it.
        closed = !d.isVisible() && d.result() == QDialog::Accepted;
    });
    ui<QPushButton>("saveSiteButton")->click();

    EXPECT_EQ(services.dialogTitles, QStringList{"Save Site Profile"});
    EXPECT_TRUE(closed);
    EXPECT_EQ(site().fullUrl(), "https://www.shop1.example");
    // The loaded record is compared with asLoaded of the sample rather than with the sample
    // itself.
    const SiteRecord expected = asLoaded(sampleRecord());
    EXPECT_EQ(SiteProfileStore(dir.workspace()).load("My Shop").record, expected);
    // New entries go at the end of both index files, so names and addresses stay in step line for
    // line.
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), (QStringList{"Old", "My Shop"}));
    EXPECT_EQ(dir.readLines("sites/mvzurls.mvz"), (QStringList{"http://old.example", "https://www.shop1.example"}));
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
}

TEST_F(Dialogs, TooLongNameIsRefusedAndTheDialogStaysForAnother)
{
    start();
    ui<QLineEdit>("webPageEdit")->setText("www.shop.example");
    nextDialog<ProfileSaveDialog>("profileSaveDialog", [&](ProfileSaveDialog& d) {
        // 248 characters, one more than the 247 the refusal message is expected to name.
        nameBox(d)->setText(QString(248, u'n'));
        button(d, "okButton")->click();
        EXPECT_TRUE(d.isVisible());
        // A refused name writes nothing, not even the sites folder.
        EXPECT_FALSE(dir.exists("sites"));
        nameBox(d)->setText("Short");
        button(d, "okButton")->click();
        EXPECT_FALSE(d.isVisible());
    });
    ui<QPushButton>("saveSiteButton")->click();
    // The refusal is the only message shown; the second, accepted name shows none.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].text.contains("247")) << services.messages[0].text.toStdString();
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), QStringList{"Short"});
}

TEST_F(Dialogs, CancelSavesNothing)
{
    start();
    ui<QLineEdit>("webPageEdit")->setText("www.shop.example");
    nextDialog<ProfileSaveDialog>("profileSaveDialog", [](ProfileSaveDialog& d) {
        nameBox(d)->setText("Shop");
        button(d, "cancelButton")->click();
    });
    ui<QPushButton>("saveSiteButton")->click();
    EXPECT_EQ(services.dialogTitles, QStringList{"Save Site Profile"});
    // Cancel writes nothing, not even the sites folder.
    EXPECT_FALSE(dir.exists("sites"));
}

TEST_F(Dialogs, DoubleClickOnASavedSiteLoadsItWithItsLastRun)
{
    start();
    const SiteProfileStore store(dir.workspace());
    store.save("Other", "http://other.example", SiteRecord{});
    store.save("Shop", "https://www.shop1.example", sampleRecord());
    const QDateTime when(QDate(2024, 3, 9), QTime(10, 0));
    // A fixed clock makes the stamp and the expected label agree. The empty function passed
    // afterwards puts the default source back.
    Clock::setSource([when] { return when; });
    store.stampLastRun("Shop");
    Clock::setSource({});
    // Stale title and address values show that the load overwrites them.
    ui<QLineEdit>("titleEdit")->setText("typed before");
    site().setFullUrl("stale");

    nextDialog<ProfileLoadDialog>("profileLoadDialog", [&](ProfileLoadDialog& d) {
        EXPECT_EQ(nameBox(d)->items(), (QStringList{"Other", "Shop"}));
        // Row 1 is "Shop", because the names are listed in order.
        doubleClickEntry(nameBox(d), 1);
        EXPECT_FALSE(d.isVisible());
    });
    ui<QPushButton>("loadSiteButton")->click();

    const SiteRecord expected = asLoaded(sampleRecord());
    EXPECT_EQ(site().record(), expected);
    EXPECT_EQ(ui<QLineEdit>("titleEdit")->text(), "Title 1");
    EXPECT_EQ(site().fullUrl(), "https://www.shop1.example");
    EXPECT_EQ(ui<QLabel>("lastRunLabel")->text(), "Last Submission: " + Clock::shortDate(when));
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
}

TEST_F(Dialogs, DeleteKeepsTheLoadDialogOpenAndSiteDataAsItWas)
{
    start();
    const SiteProfileStore store(dir.workspace());
    SiteRecord a = sampleRecord(), b = sampleRecord();
    a.forward = b.forward = "http://";
    a.url = "a.example";
    b.url = "b.example";
    store.save("A", a.fullUrl(), a);
    store.save("B", b.fullUrl(), b);
    site().setRecord(sampleRecord());
    const SiteRecord before = site().record();
    nextDialog<ProfileLoadDialog>("profileLoadDialog", [&](ProfileLoadDialog& d) {
        // Selecting row 0 puts "A" in the name box, and Delete acts on that name.
        nameBox(d)->list()->setCurrentRow(0);
        EXPECT_EQ(nameBox(d)->text(), "A");
        button(d, "deleteButton")->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(nameBox(d)->items(), QStringList{"B"});
        // The address index is rewritten as soon as Delete is pressed, while the dialog is still
        // open.
        EXPECT_EQ(dir.readLines("sites/mvzurls.mvz"), QStringList{"http://b.example"});
        button(d, "cancelButton")->click();
    });
    ui<QPushButton>("loadSiteButton")->click();
    // Deleting a profile leaves the window's current record as it was.
    EXPECT_EQ(site().record(), before);
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), QStringList{"B"});
    // An address whose profile was deleted maps to no name.
    EXPECT_EQ(store.profileForUrl("http://a.example"), "");
}

TEST_F(Dialogs, BatchListSavedAndLoadedBackReplacesTheSites)
{
    start();
    QDir().mkpath(dir.path("sites"));
    // The sites are given out of order; the saved file is expected sorted.
    sites().setSites({"http://b.example", "http://a.example"});
    nextDialog<SavedListDialog>("siteListSaveDialog", [](SavedListDialog& d) {
        EXPECT_TRUE(nameBox(d)->items().isEmpty());
        nameBox(d)->setText("Week");
        button(d, "okButton")->click();
        EXPECT_FALSE(d.isVisible());
    });
    ui<QPushButton>("saveSiteListButton")->click();
    EXPECT_EQ(dir.readLines("sites/Week.mvb"), (QStringList{"http://a.example", "http://b.example"}));

    // The file is rewritten out of order to show that the load sorts what it reads and replaces
    // the window's list completely.
    dir.writeLines("sites/Week.mvb", {"http://z.example", "http://c.example"});
    sites().setSites({"http://old.example"});
    nextDialog<SavedListDialog>("siteListLoadDialog", [](SavedListDialog& d) {
        EXPECT_EQ(nameBox(d)->items(), QStringList{"Week"});
        doubleClickEntry(nameBox(d), 0);
        EXPECT_FALSE(d.isVisible());
    });
    ui<QPushButton>("loadSiteListButton")->click();
    EXPECT_EQ(sites().sites(), (QStringList{"http://c.example", "http://z.example"}));
    EXPECT_EQ(ui<SortedListWidget>("siteList")->items(), (QStringList{"http://c.example", "http://z.example"}));
    EXPECT_EQ(services.dialogTitles, (QStringList{"Save Batch List", "Load Batch List"}));
}

TEST_F(Dialogs, MissingBatchListShowsThePlatformErrorAndKeepsTheSites)
{
    start();
    // The batch index names "Gone", but no Gone.mvb file exists.
    dir.writeLines("sites/mvzbatch.mvz", {"Gone"});
    sites().setSites({"http://kept.example"});
    nextDialog<SavedListDialog>("siteListLoadDialog", [](SavedListDialog& d) {
        nameBox(d)->setText("Gone");
        button(d, "okButton")->click();
        EXPECT_FALSE(d.isVisible());
    });
    ui<QPushButton>("loadSiteListButton")->click();
    // The message carries the full path of the missing .mvb file.
    EXPECT_EQ(services.errors(), QStringList{"Cannot open file " + dir.path("sites/Gone.mvb")});
    EXPECT_EQ(sites().sites(), QStringList{"http://kept.example"});
    EXPECT_EQ(ui<SortedListWidget>("siteList")->items(), QStringList{"http://kept.example"});
}

TEST_F(Dialogs, BatchListDeleteLeavesTheDialogOpen)
{
    start();
    // The batch index lists A and B, but only A has a list file.
    dir.writeLines("sites/mvzbatch.mvz", {"A", "B"});
    dir.writeLines("sites/A.mvb", {"http://a.example"});
    bool handled = false;
    nextDialog<SavedListDialog>("siteListLoadDialog", [&](SavedListDialog& d) {
        nameBox(d)->setText("A");
        button(d, "deleteButton")->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(nameBox(d)->items(), QStringList{"B"});
        // Delete removes both the list file and its index entry while the dialog stays open.
        EXPECT_FALSE(dir.exists("sites/A.mvb"));
        handled = true;
    });
    ui<QPushButton>("loadSiteListButton")->click();
    EXPECT_TRUE(handled);
    EXPECT_EQ(dir.readLines("sites/mvzbatch.mvz"), QStringList{"B"});
}

TEST_F(Dialogs, EngineListLoadFillsBothEngineListsAndTheCount)
{
    start();
    // englist.mvz is the engine list index, and Mine.mvz is the list it names.
    dir.writeLines("sites/englist.mvz", {"Mine"});
    dir.writeLines("sites/Mine.mvz", {"Yahoo", "excite", "Lycos"});
    // "Old" must be replaced entirely, not merged with the loaded list.
    engines().setChosen({"Old"});
    nextDialog<SavedListDialog>("engineListLoadDialog", [](SavedListDialog& d) {
        nameBox(d)->list()->setCurrentRow(0);
        button(d, "okButton")->click();
    });
    ui<QPushButton>("loadEngineListButton")->click();
    auto* chosen = ui<SortedListWidget>("chosenList");
    // The loaded engines are sorted without regard to case: excite, Lycos, Yahoo.
    EXPECT_EQ(engines().chosen(), (QStringList{"excite", "Lycos", "Yahoo"}));
    EXPECT_EQ(chosen->items(), (QStringList{"excite", "Lycos", "Yahoo"}));
    EXPECT_TRUE(chosen->sorted());
    // The submission queue mirrors the chosen list.
    EXPECT_EQ(ui<SortedListWidget>("engineQueue")->items(), chosen->items());
    EXPECT_EQ(ui<QLabel>("chosenCaption")->text(), "3 Engines to be submitted");
}

TEST_F(Dialogs, EngineListNeverSavedIsReportedAndChangesNothing)
{
    start();
    dir.writeLines("sites/englist.mvz", {"Mine"});
    engines().setChosen({"Yahoo"});
    const QString label = ui<QLabel>("chosenCaption")->text();
    // The spy proves that the selection was not even reset to the same value.
    QSignalSpy chosenChanges(&engines(), &EngineSelection::chosenChanged);
    nextDialog<SavedListDialog>("engineListLoadDialog", [](SavedListDialog& d) {
        // A typed name that is not in the index.
        nameBox(d)->setText("Typed");
        button(d, "okButton")->click();
        EXPECT_FALSE(d.isVisible());
    });
    ui<QPushButton>("loadEngineListButton")->click();
    EXPECT_EQ(services.texts(), QStringList{"There is no engine list by that name"});
    EXPECT_EQ(engines().chosen(), QStringList{"Yahoo"});
    EXPECT_EQ(ui<SortedListWidget>("chosenList")->items(), QStringList{"Yahoo"});
    EXPECT_EQ(chosenChanges.count(), 0);
    EXPECT_EQ(ui<QLabel>("chosenCaption")->text(), label);
}

TEST_F(Dialogs, EngineListSaveRefusesAReservedNameAndStaysOpen)
{
    start();
    dir.writeLines("sites/englist.mvz", {"Mine"});
    engines().setChosen({"Yahoo", "Lycos"});
    nextDialog<SavedListDialog>("engineListSaveDialog", [](SavedListDialog& d) {
        EXPECT_EQ(nameBox(d)->items(), QStringList{"Mine"});
        // englist is the index's own file name. Lists are saved as sites/<name>.mvz, so a list of
        // that name would land on sites/englist.mvz.
        nameBox(d)->setText("englist");
        button(d, "okButton")->click();
        EXPECT_TRUE(d.isVisible());
        nameBox(d)->setText("Set");
        button(d, "okButton")->click();
        EXPECT_FALSE(d.isVisible());
    });
    ui<QPushButton>("saveEngineListButton")->click();
    ASSERT_EQ(services.texts().size(), 1);
    // The refusal message quotes the refused name.
    EXPECT_TRUE(services.texts()[0].contains("\"englist\"")) << services.texts()[0].toStdString();
    // The index gains "Set" at its end, while the list file is written sorted.
    EXPECT_EQ(dir.readLines("sites/englist.mvz"), (QStringList{"Mine", "Set"}));
    EXPECT_EQ(dir.readLines("sites/Set.mvz"), (QStringList{"Lycos", "Yahoo"}));
}

// What each dialog shows.
struct DialogCase {
    // make builds the dialog without running it; hasDelete holds only for the load dialogs;
    // fixedFrame means a fixed-size layout and no system menu.
    const char* objectName;
    std::function<NameDialog*(MainWindow&)> make;
    QString caption, label;
    bool hasDelete, fixedFrame;
};

// Google Test prints a parameter through this overload, so each failure names the dialog by
// objectName rather than by raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << c.objectName;
}

class DialogLook : public Dialogs, public ::testing::WithParamInterface<DialogCase> { };

TEST_P(DialogLook, CaptionLabelNameBoxButtonsAndFrame)
{
    const DialogCase& c = GetParam();
    MainWindow& w = start();
    // The dialog is built directly and owned here, so no handler is needed and it is never
    // executed.
    std::unique_ptr<NameDialog> d(c.make(w));
    EXPECT_EQ(d->objectName(), c.objectName);
    EXPECT_EQ(d->windowTitle(), c.caption);
    auto* label = find<QLabel>(d.get(), "nameLabel");
    EXPECT_EQ(label->text(), c.label);
    NamePicker* box = nameBox(*d);
    // The label is tied to the name editor as its buddy.
    EXPECT_EQ(label->buddy(), box->editor());
    EXPECT_FALSE(box->editor()->accessibleName().isEmpty());
    EXPECT_EQ(button(*d, "okButton")->text(), "OK");
    EXPECT_EQ(button(*d, "cancelButton")->text(), "Cancel");
    auto* deleteButton = d->findChild<QPushButton*>("deleteButton");
    EXPECT_EQ(deleteButton != nullptr, c.hasDelete);
    if (deleteButton) {
        EXPECT_EQ(deleteButton->text(), "Delete");
    }
    // A fixed frame shows both as a SetFixedSize layout and as a window without the system menu
    // hint; the engine list dialogs have neither.
    EXPECT_EQ(d->layout()->sizeConstraint() == QLayout::SetFixedSize, c.fixedFrame);
    EXPECT_EQ(!d->windowFlags().testFlag(Qt::WindowSystemMenuHint), c.fixedFrame);
}

NameDialog* savedListDialog(SavedLists::Kind kind, SavedListDialog::Mode mode, MainWindow& w)
{
    return new SavedListDialog(kind, mode, w.workspace(), {}, &w);
}

using Kind = SavedLists::Kind;
using Mode = SavedListDialog::Mode;

// The last argument names each instance after its objectName.
INSTANTIATE_TEST_SUITE_P(All, DialogLook,
    ::testing::Values(DialogCase{"profileSaveDialog",
                          [](MainWindow& w) { return new ProfileSaveDialog(w.profiles(), SiteRecord{}, QString(), &w); },
                          "Save Site Profile", "Enter a name for this site profile", false, true},
        DialogCase{"profileLoadDialog", [](MainWindow& w) { return new ProfileLoadDialog(w.profiles(), &w); },
            "Load Site Profile", "Please select a site to load:", true, true},
        DialogCase{"siteListSaveDialog", [](MainWindow& w) { return savedListDialog(Kind::Batch, Mode::Save, w); },
            "Save Batch List", "Please select a name for this batch list:", false, true},
        DialogCase{"siteListLoadDialog", [](MainWindow& w) { return savedListDialog(Kind::Batch, Mode::Load, w); },
            "Load Batch List", "Please select a batch list to load:", true, true},
        DialogCase{"engineListSaveDialog", [](MainWindow& w) { return savedListDialog(Kind::Engine, Mode::Save, w); },
            "Save Engine List", "Enter a name for the engine list you wish to save:", false, false},
        DialogCase{"engineListLoadDialog", [](MainWindow& w) { return savedListDialog(Kind::Engine, Mode::Load, w); },
            "Load Engine List", "Please select an engine list to load:", true, false}),
    [](const auto& info) { return std::string(info.param.objectName); });

} // namespace
