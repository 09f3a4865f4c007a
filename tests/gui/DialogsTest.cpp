#include "support/SampleSite.h"
#include "MainWindowFixture.h"
#include "core/io/Clock.h"
#include "gui/widgets/SortedListWidget.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/NamePicker.h"
#include "core/site/SiteProfileStore.h"
#include "gui/dialogs/legacy_loadeng.h"
#include "gui/dialogs/legacy_saveeng.h"
#include "gui/dialogs/legacy_loadbatch.h"
#include "gui/dialogs/ProfileLoadDialog.h"
#include "gui/dialogs/legacy_savebatch.h"
#include "gui/dialogs/ProfileSaveDialog.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

class Dialogs : public MainWindowFixture {
protected:
    TForm1& start()
    {
        writeCatalogue();
        TForm1& w = open();
        services.messages.clear();
        return w;
    }

    // The next modal dialog is shown (so its lists are filled) and handed to
    // body; it answers with the result the dialog ended with.
    template <typename D>
    void nextDialog(std::function<void(D&)> body)
    {
        services.dialogHandlers.push_back([body](QDialog* d) {
            auto* dialog = qobject_cast<D*>(d);
            EXPECT_NE(dialog, nullptr) << d->metaObject()->className();
            if (!dialog)
                return int(QDialog::Rejected);
            d->show();
            body(*dialog);
            return d->result();
        });
    }

    static void doubleClickEntry(NamePicker* box, int row)
    {
        QListWidget* list = box->list();
        const QRect r = list->visualItemRect(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(Dialogs, SaveCurrentSiteSavesFieldsUnderTheTypedName)
{
    TForm1& w = start();
    dir.writeLines("sites/mvzplist.mvz", {"Old"});
    dir.writeLines("sites/mvzurls.mvz", {"http://old.example"});
    w.setSiteRecord(sampleRecord());
    bool closed = false;
    nextDialog<Tsitesave>([&](Tsitesave& d) {
        EXPECT_EQ(sitesave, &d);
        EXPECT_EQ(d.profiles->items(), QStringList{"Old"});
        EXPECT_EQ(d.webtext->items(), QStringList{"http://old.example"});
        EXPECT_FALSE(d.webtext->isVisible());
        d.profiles->setText("My Shop");
        d.BitBtn1->click();
        closed = !d.isVisible() && d.result() == QDialog::Accepted;
    });
    w.savedbb->click();

    EXPECT_EQ(services.dialogTitles, QStringList{"Save Site Profile"});
    EXPECT_TRUE(closed);
    EXPECT_EQ(sitesave, nullptr);
    EXPECT_EQ(w.url->text(), "https://www.shop1.example");
    const SiteRecord expected = asLoaded(sampleRecord());
    EXPECT_EQ(SiteProfileStore(dir.base()).load("My Shop").record, expected);
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), (QStringList{"Old", "My Shop"}));
    EXPECT_EQ(dir.readLines("sites/mvzurls.mvz"), (QStringList{"http://old.example", "https://www.shop1.example"}));
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
}

TEST_F(Dialogs, TooLongNameIsRefusedAndTheDialogStaysForAnother)
{
    TForm1& w = start();
    w.url2->setText("www.shop.example");
    nextDialog<Tsitesave>([&](Tsitesave& d) {
        d.profiles->setText(QString(248, u'n'));
        d.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(dir.exists("sites"));
        d.profiles->setText("Short");
        d.BitBtn1->click();
        EXPECT_FALSE(d.isVisible());
    });
    w.savedbb->click();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.messages[0].text.contains("247")) << services.messages[0].text.toStdString();
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), QStringList{"Short"});
}

TEST_F(Dialogs, CancelSavesNothing)
{
    TForm1& w = start();
    w.url2->setText("www.shop.example");
    nextDialog<Tsitesave>([](Tsitesave& d) {
        d.profiles->setText("Shop");
        d.BitBtn2->click();
    });
    w.savedbb->click();
    EXPECT_FALSE(dir.exists("sites"));
}

TEST_F(Dialogs, DoubleClickOnASavedSiteLoadsItWithItsLastRun)
{
    TForm1& w = start();
    const SiteProfileStore store(dir.base());
    store.save("Other", "http://other.example", SiteRecord{});
    store.save("Shop", "https://www.shop1.example", sampleRecord());
    const QDateTime when(QDate(2024, 3, 9), QTime(10, 0));
    Clock::setSource([when] { return when; });
    store.stampLastRun("Shop");
    Clock::setSource({});
    w.title->setText("typed before");
    w.url->setText("stale");

    nextDialog<Tsiteload>([&](Tsiteload& d) {
        EXPECT_EQ(siteload, &d);
        EXPECT_EQ(d.toloadlist->items(), (QStringList{"Other", "Shop"}));
        EXPECT_EQ(d.urls->items(), (QStringList{"http://other.example", "https://www.shop1.example"}));
        doubleClickEntry(d.toloadlist, 1);
        EXPECT_FALSE(d.isVisible());
    });
    w.loaddbb->click();

    const SiteRecord expected = asLoaded(sampleRecord());
    EXPECT_EQ(w.siteRecord(), expected);
    EXPECT_EQ(w.url->text(), "https://www.shop1.example");
    EXPECT_EQ(w.lastruntext->text(), "Last Submission: " + Clock::shortDate(when));
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
}

TEST_F(Dialogs, DeleteKeepsTheLoadDialogOpenAndSiteDataAsItWas)
{
    TForm1& w = start();
    const SiteProfileStore store(dir.base());
    SiteRecord a = sampleRecord(), b = sampleRecord();
    a.forward = b.forward = "http://";
    a.url = "a.example";
    b.url = "b.example";
    store.save("A", a.fullUrl(), a);
    store.save("B", b.fullUrl(), b);
    w.setSiteRecord(sampleRecord());
    const SiteRecord before = w.siteRecord();
    nextDialog<Tsiteload>([&](Tsiteload& d) {
        d.toloadlist->list()->setCurrentRow(0);
        EXPECT_EQ(d.toloadlist->text(), "A");
        d.deletesite->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.toloadlist->items(), QStringList{"B"});
        EXPECT_EQ(d.urls->items(), QStringList{"http://b.example"});
        d.BitBtn2->click();
    });
    w.loaddbb->click();
    EXPECT_EQ(w.siteRecord(), before);
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), QStringList{"B"});
    EXPECT_EQ(store.profileForUrl("http://a.example"), "");
}

TEST_F(Dialogs, HiddenLoadDialogLoadsTheNamedProfileWithoutItsLists)
{
    TForm1& w = start();
    SiteProfileStore(dir.base()).save("Shop", "https://www.shop1.example", sampleRecord());
    {
        Tsiteload hidden(&w);
        siteload = &hidden;
        hidden.toloadlist->setText("shop");
        hidden.BitBtn1->click();
        EXPECT_TRUE(hidden.toloadlist->items().isEmpty());
        siteload = nullptr;
    }
    EXPECT_TRUE(services.dialogTitles.isEmpty());
    EXPECT_EQ(w.title->text(), "Title 1");
    EXPECT_EQ(w.url->text(), "https://www.shop1.example");
    EXPECT_EQ(w.lastruntext->text(), "Last Submission: Unknown");
}

TEST_F(Dialogs, BatchListSavedAndLoadedBackReplacesTheSites)
{
    TForm1& w = start();
    QDir().mkpath(dir.path("sites"));
    w.ListBox4->setItems({"http://b.example", "http://a.example"});
    nextDialog<Tsavebatch>([](Tsavebatch& d) {
        EXPECT_TRUE(d.profiles->items().isEmpty());
        d.profiles->setText("Week");
        d.BitBtn1->click();
    });
    w.BitBtn10->click();
    EXPECT_EQ(dir.readLines("sites/Week.mvb"), (QStringList{"http://a.example", "http://b.example"}));
    EXPECT_EQ(savebatch, nullptr);

    dir.writeLines("sites/Week.mvb", {"http://z.example", "http://c.example"});
    w.ListBox4->setItems({"http://old.example"});
    nextDialog<Tloadbatch>([](Tloadbatch& d) {
        EXPECT_EQ(d.toloadlist->items(), QStringList{"Week"});
        doubleClickEntry(d.toloadlist, 0);
        EXPECT_FALSE(d.isVisible());
    });
    w.BitBtn9->click();
    EXPECT_EQ(w.ListBox4->items(), (QStringList{"http://c.example", "http://z.example"}));
    EXPECT_EQ(services.dialogTitles, (QStringList{"Save Batch List", "Load Batch List"}));
}

TEST_F(Dialogs, MissingBatchListShowsThePlatformErrorAndKeepsTheSites)
{
    TForm1& w = start();
    dir.writeLines("sites/mvzbatch.mvz", {"Gone"});
    w.ListBox4->setItems({"http://kept.example"});
    nextDialog<Tloadbatch>([](Tloadbatch& d) {
        d.toloadlist->setText("Gone");
        d.BitBtn1->click();
        EXPECT_FALSE(d.isVisible());
    });
    w.BitBtn9->click();
    EXPECT_EQ(services.errors(), QStringList{"Cannot open file " + dir.path("sites/Gone.mvb")});
    EXPECT_EQ(w.ListBox4->items(), QStringList{"http://kept.example"});
}

TEST_F(Dialogs, BatchListDeleteLeavesTheDialogOpen)
{
    TForm1& w = start();
    dir.writeLines("sites/mvzbatch.mvz", {"A", "B"});
    dir.writeLines("sites/A.mvb", {"http://a.example"});
    nextDialog<Tloadbatch>([&](Tloadbatch& d) {
        d.toloadlist->setText("A");
        d.deletesite->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.toloadlist->items(), QStringList{"B"});
        EXPECT_FALSE(dir.exists("sites/A.mvb"));
    });
    w.BitBtn9->click();
    EXPECT_EQ(dir.readLines("sites/mvzbatch.mvz"), QStringList{"B"});
}

TEST_F(Dialogs, EngineListLoadFillsBothEngineListsAndTheCount)
{
    TForm1& w = start();
    dir.writeLines("sites/englist.mvz", {"Mine"});
    dir.writeLines("sites/Mine.mvz", {"Yahoo", "excite", "Lycos"});
    w.ListBox2->setItems({"Old"});
    nextDialog<Tloadeng>([](Tloadeng& d) {
        d.loadlist->list()->setCurrentRow(0);
        d.BitBtn1->click();
    });
    w.TransparentButton3->click();
    EXPECT_EQ(w.ListBox2->items(), (QStringList{"excite", "Lycos", "Yahoo"}));
    EXPECT_TRUE(w.ListBox2->sorted());
    EXPECT_EQ(w.ListBox3->items(), w.ListBox2->items());
    EXPECT_EQ(w.Label3->text(), "3 Engines to be submitted");
}

TEST_F(Dialogs, EngineListNeverSavedIsReportedAndChangesNothing)
{
    TForm1& w = start();
    dir.writeLines("sites/englist.mvz", {"Mine"});
    w.ListBox2->setItems({"Yahoo"});
    const QString label = w.Label3->text();
    nextDialog<Tloadeng>([](Tloadeng& d) {
        d.loadlist->setText("Typed");
        d.BitBtn1->click();
        EXPECT_FALSE(d.isVisible());
    });
    w.TransparentButton3->click();
    EXPECT_EQ(services.texts(), QStringList{"There is no engine list by that name"});
    EXPECT_EQ(w.ListBox2->items(), QStringList{"Yahoo"});
    EXPECT_EQ(w.Label3->text(), label);
}

TEST_F(Dialogs, EngineListSaveRefusesAReservedNameAndStaysOpen)
{
    TForm1& w = start();
    dir.writeLines("sites/englist.mvz", {"Mine"});
    w.ListBox2->setItems({"Yahoo", "Lycos"});
    nextDialog<Tsaveeng>([](Tsaveeng& d) {
        EXPECT_EQ(d.savelist->items(), QStringList{"Mine"});
        d.savelist->setText("englist");
        d.BitBtn1->click();
        EXPECT_TRUE(d.isVisible());
        d.savelist->setText("Set");
        d.BitBtn1->click();
        EXPECT_FALSE(d.isVisible());
    });
    w.TransparentButton4->click();
    ASSERT_EQ(services.texts().size(), 1);
    EXPECT_TRUE(services.texts()[0].contains("\"englist\"")) << services.texts()[0].toStdString();
    EXPECT_EQ(dir.readLines("sites/englist.mvz"), (QStringList{"Mine", "Set"}));
    EXPECT_EQ(dir.readLines("sites/Set.mvz"), (QStringList{"Lycos", "Yahoo"}));
}

// What each dialog shows.
struct DialogCase {
    const char* objectName;
    std::function<NameDialog*(QWidget*)> make;
    QString caption, label;
    const char* nameBox;
    bool hasDelete, fixedFrame;
};

void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.objectName; }

class DialogLook : public Dialogs, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(DialogLook, CaptionLabelNameBoxButtonsAndFrame)
{
    const DialogCase& c = GetParam();
    TForm1& w = start();
    std::unique_ptr<NameDialog> d(c.make(&w));
    EXPECT_EQ(d->objectName(), c.objectName);
    EXPECT_EQ(d->windowTitle(), c.caption);
    EXPECT_EQ(d->label->text(), c.label);
    auto* box = d->findChild<NamePicker*>(c.nameBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(d->label->buddy(), box->editor());
    EXPECT_FALSE(box->editor()->accessibleName().isEmpty());
    EXPECT_EQ(d->BitBtn1->text(), "OK");
    EXPECT_EQ(d->BitBtn2->text(), "Cancel");
    EXPECT_EQ(d->deletesite != nullptr, c.hasDelete);
    if (d->deletesite)
        EXPECT_EQ(d->deletesite->text(), "Delete");
    EXPECT_EQ(d->layout()->sizeConstraint() == QLayout::SetFixedSize, c.fixedFrame);
    EXPECT_EQ(!d->windowFlags().testFlag(Qt::WindowSystemMenuHint), c.fixedFrame);
}

INSTANTIATE_TEST_SUITE_P(All, DialogLook, ::testing::Values(
    DialogCase{"sitesave", [](QWidget* o) { return new Tsitesave(o); }, "Save Site Profile",
        "Enter a name for this site profile", "profiles", false, true},
    DialogCase{"siteload", [](QWidget* o) { return new Tsiteload(o); }, "Load Site Profile",
        "Please select a site to load:", "toloadlist", true, true},
    DialogCase{"savebatch", [](QWidget* o) { return new Tsavebatch(o); }, "Save Batch List",
        "Please select a name for this batch list:", "profiles", false, true},
    DialogCase{"loadbatch", [](QWidget* o) { return new Tloadbatch(o); }, "Load Batch List",
        "Please select a batch list to load:", "toloadlist", true, true},
    DialogCase{"saveeng", [](QWidget* o) { return new Tsaveeng(o); }, "Save Engine List",
        "Enter a name for the engine list you wish to save:", "savelist", false, false},
    DialogCase{"loadeng", [](QWidget* o) { return new Tloadeng(o); }, "Load Engine List",
        "Please select an engine list to load:", "loadlist", true, false}
), [](const auto& info) { return std::string(info.param.objectName); });

} // namespace
