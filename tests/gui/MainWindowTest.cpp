#include "MainWindowFixture.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/SortedListWidget.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/SevenSegmentCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, FirstStartShowsDefaultsAndTheCatalogue)
{
    writeCatalogue();
    TForm1& w = open();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Morvex(tm) 2.42");
    QStringList tabs;
    for (int i = 0; i < w.PageControl1->count(); ++i)
        tabs << w.PageControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Site Data", "Engines", "Submit", "Page Builder", "Search", "Ranking", "Options"}));
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet1);
    EXPECT_EQ(w.ListBox1->items(), (QStringList{"excite", "Lycos", "Yahoo"}));
    EXPECT_TRUE(w.ListBox1->sorted());
    EXPECT_EQ(w.ListBox1->currentRow(), 0);
    EXPECT_TRUE(w.ListBox1->selectedItems().isEmpty());
    EXPECT_EQ(w.category->count(), 3);
    EXPECT_EQ(w.url1->currentText(), "http://");
    EXPECT_EQ(w.url->text(), "");
    EXPECT_EQ(w.desc->lines(), QStringList{""});
    EXPECT_TRUE(w.isradio->isChecked());
    EXPECT_FALSE(w.Led->isLit());
    EXPECT_EQ(w.BaseDir, dir.base());
    EXPECT_TRUE(w.FirstTime);
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
}

TEST_F(MainWindow, MissingCategoryFileEndsStartUpWithItsMessage)
{
    dir.writeLines("data/sites.mvz", {"Yahoo"});
    dir.writeLines("sites/last.mvz", {"[LastSaved]", "TITLE=Kept"});
    dir.writeLines("data/custeng.mvz", {"Mine"});
    TForm1& w = open();
    EXPECT_EQ(services.texts(), QStringList{"Category Data Missing - Please Re-Install Morvex"});
    EXPECT_EQ(w.ListBox1->count(), 0);
    EXPECT_EQ(w.category->currentText(), "SELECT A CATEGORY ");
    EXPECT_EQ(w.title->text(), "");
    EXPECT_FALSE(dir.exists("data/mvversion.mvz"));
}

TEST_F(MainWindow, MissingEngineIndexEndsStartUpWithItsMessage)
{
    dir.writeLines("data/categories.mvz", {"Arts"});
    dir.writeLines("sites/last.mvz", {"[LastSaved]", "TITLE=Kept"});
    TForm1& w = open();
    EXPECT_EQ(services.texts(), QStringList{"Search Engine Index Missing - Please Re-Install or update datafiles."});
    EXPECT_EQ(w.category->count(), 1);
    EXPECT_EQ(w.title->text(), "");
}

TEST_F(MainWindow, CustomEnginesJoinTheSortedCatalogueEvenTwice)
{
    writeCatalogue({"Arts"}, {"Yahoo", "Lycos"});
    dir.writeLines("data/custeng.mvz", {"AAA Mine", "Yahoo"});
    TForm1& w = open();
    EXPECT_EQ(w.ListBox1->items(), (QStringList{"AAA Mine", "Lycos", "Yahoo", "Yahoo"}));
}

TEST_F(MainWindow, DataVersionNoticeShowsOncePerAnnouncedVersion)
{
    writeCatalogue();
    dir.writeLines("data/mvversion.mvz", {"[VERSION]", "version=2.50"});
    putSetting("MakerURL", "http://maker.example:8080");
    open();
    EXPECT_EQ(services.texts(), QStringList{
        "You are running an outdated version of Morvex.  Please visit Brennmoor at maker.example:8080 to get "
        "version 2.50.  This message will display only once."});
    window.reset();
    services.messages.clear();
    open();
    EXPECT_TRUE(services.messages.empty());
    EXPECT_EQ(dir.readLines("data/mvversion.mvz"), (QStringList{"[VERSION]", "version=2.35", ""}));
}

TEST_F(MainWindow, MissingVersionFileGivesAnEmptyVersionAndIsCreated)
{
    writeCatalogue();
    QFile::remove(dir.path("data/mvversion.mvz"));
    open();
    ASSERT_EQ(services.texts().size(), 1);
    EXPECT_TRUE(services.texts().at(0).contains(" to get version .  This message")) << services.texts().at(0).toStdString();
    EXPECT_EQ(dir.readLines("data/mvversion.mvz"), (QStringList{"[VERSION]", "version=2.35", ""}));
}

TEST_F(MainWindow, VersionFileHoldingOurVersionIsNotRewritten)
{
    writeCatalogue();
    dir.writeBytes("data/mvversion.mvz", "[version]\nVERSION=2.35");
    open();
    EXPECT_EQ(dir.readBytes("data/mvversion.mvz"), QByteArray("[version]\nVERSION=2.35"));
}

TEST_F(MainWindow, CloseSavesAndNextStartRestores)
{
    writeCatalogue();
    TForm1& w = open();
    w.url1->setEditText("https://");
    w.url2->setText("www.shop.example");
    w.title->setText(QString(300, u't'));
    w.desc->setLines({"abc", "def"});
    w.category->setEditText("Not a category");
    w.keys[17]->setText("last key");
    w.email->setText("me@shop.example");
    w.fax->setText("123");
    w.custmemo->setLines({"Hello", "", "World"});
    w.tarnname->setText("Shop Co");
    w.timeoutcb->setEditText("45");
    w.subwavchk->setChecked(true);
    ASSERT_TRUE(closeWindow());

    EXPECT_TRUE(dir.exists("sites"));
    EXPECT_EQ(dir.readBytes("sites/custmsg.mvz"), QByteArray("Hello\r\n\r\nWorld\r\n"));
    const QStringList last = dir.readLines("sites/last.mvz");
    EXPECT_EQ(last.at(0), "[LastSaved]");
    EXPECT_EQ(last.at(1), "FORWARD=https://");
    EXPECT_EQ(last.at(3).size(), 255);
    EXPECT_EQ(last.at(4), "desc=abc def ");
    EXPECT_TRUE(last.contains("email=me@shop.example"));
    EXPECT_TRUE(last.contains("KEY18=last key"));
    EXPECT_EQ(last.at(last.size() - 2), "fax=123");
    EXPECT_EQ(getSetting("FirstTime").toString(), "0");
    EXPECT_EQ(getSetting("HTTPTimeOut").toString(), "45");
    EXPECT_EQ(getSetting("WAVSubmission").toString(), "1");
    EXPECT_EQ(getSetting("WAVFailure").toString(), "0");

    window.reset();
    TForm1& again = open();
    again.show();
    EXPECT_EQ(again.url1->currentText(), "https://");
    EXPECT_EQ(again.url->text(), "https://www.shop.example");
    EXPECT_EQ(again.title->text().size(), 249);
    EXPECT_EQ(again.desc->lines(), QStringList{"abc def "});
    EXPECT_EQ(again.category->currentText(), "Not a category");
    EXPECT_EQ(again.keys[17]->text(), "last key");
    EXPECT_EQ(again.email->text(), "me@shop.example");
    EXPECT_EQ(again.custmemo->lines(), (QStringList{"Hello", "", "World"}));
    EXPECT_EQ(again.tarnname->text(), "Shop Co");
    EXPECT_EQ(again.timeoutcb->currentText(), "45");
    EXPECT_TRUE(again.subwavchk->isChecked());
    EXPECT_FALSE(again.FirstTime);
}

TEST_F(MainWindow, LastSiteWithUpperCaseKeysIsReadWhole)
{
    writeCatalogue();
    dir.writeLines("sites/last.mvz", {"[LASTSAVED]", "forward=http://", "url=a.example", "DESC=d ", "EMAIL=e",
        "ADDRESS=1 Road", "STATE=ST", "ZIP=9", "PHONE=5", "FAX=6"});
    TForm1& w = open();
    EXPECT_EQ(w.url->text(), "http://a.example");
    EXPECT_EQ(w.desc->lines(), QStringList{"d "});
    for (auto [edit, value] : {std::pair{w.email, "e"}, {w.address, "1 Road"}, {w.state, "ST"}, {w.zip, "9"},
             {w.phone, "5"}, {w.fax, "6"}})
        EXPECT_EQ(edit->text(), value) << edit->objectName().toStdString();
}

TEST_F(MainWindow, ShutdownErrorKeepsTheWindowOpenAndWritesNothingAfterIt)
{
    writeCatalogue();
    TForm1& w = open();
    dir.writeBytes("sites", "a file where the folder should be");
    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(services.errors().size(), 1);
    EXPECT_FALSE(getSetting("FirstTime").isValid());
    QFile::remove(dir.path("sites"));
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(dir.exists("sites/last.mvz"));
}

TEST_F(MainWindow, ExitMenuRunsTheSameShutdown)
{
    writeCatalogue();
    TForm1& w = open();
    w.show();
    w.Exit1->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dir.exists("sites/last.mvz"));
    EXPECT_TRUE(dir.exists("sites/custmsg.mvz"));
}

TEST_F(MainWindow, TabSwitchCopiesTheAddressCountsTheQueueAndLoadsSavedAddresses)
{
    writeCatalogue();
    dir.writeLines("sites/mvzurls.mvz", {"http://a.example", "https://b.example"});
    TForm1& w = open();
    w.url->setText("http://");
    w.ListBox3->setItems({"Lycos", "Yahoo"});
    w.PageControl1->setCurrentWidget(w.TabSheet3);
    EXPECT_EQ(w.sitestosubmitcb->currentText(), "");
    EXPECT_EQ(w.Label2->text(), "Engines to Submit:");
    EXPECT_EQ(w.ledn1->value(), 2);
    EXPECT_EQ(w.search->count(), 2);
    w.url->setText("https://shop.example");
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    EXPECT_EQ(w.sitestosubmitcb->currentText(), "https://shop.example");

    // A switch made by the program runs none of it.
    w.url->setText("http://other.example");
    w.switchTabByProgram(w.TabSheet3);
    EXPECT_EQ(w.sitestosubmitcb->currentText(), "https://shop.example");
}

TEST_F(MainWindow, FocusEnteringTheTabsCountsTheCatalogue)
{
    writeCatalogue();
    TForm1& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    w.title->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.label1->text(), "3 Search Engines Available");

    // Coming back from a dialog is no entry from outside: the label keeps
    // what it shows.
    w.label1->setText("kept");
    QDialog other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    other.close();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(w.label1->text(), "kept");
}

TEST_F(MainWindow, PickOnlyBoxesSwallowTypingButTakeTheirChoices)
{
    writeCatalogue();
    TForm1& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    for (QComboBox* box : {w.category, w.url1, w.sitestosubmitcb}) {
        w.PageControl1->setCurrentWidget(box->parentWidget());
        box->setEditText("kept");
        box->setFocus();
        QApplication::processEvents();
        // Keys go where the user's typing goes: to the focused widget.
        QWidget* typed = QApplication::focusWidget();
        ASSERT_TRUE(typed == box || typed == box->lineEdit()) << box->objectName().toStdString();
        QTest::keyClicks(typed, "xyz");
        QTest::keyClick(typed, Qt::Key_Backspace);
        EXPECT_EQ(box->currentText(), "kept") << box->objectName().toStdString();
        QTest::keyClick(typed, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), typed) << "Tab still leaves " << box->objectName().toStdString();
    }
    w.category->setCurrentIndex(1);
    EXPECT_EQ(w.category->currentText(), "Business");
    w.PageControl1->setCurrentWidget(w.TabSheet1);
    w.url1->setEditText("http://");
    w.url1->setFocus();
    QApplication::processEvents();
    QWidget* typed = QApplication::focusWidget();
    QTest::keyClick(typed, Qt::Key_End);
    QTest::keyClick(typed, Qt::Key_Home);
    QTest::keyClick(typed, Qt::Key_Delete);
    EXPECT_EQ(w.url1->currentText(), "ttp://");
}

TEST_F(MainWindow, AddressIsRecomputedOnlyAtItsMoments)
{
    writeCatalogue();
    TForm1& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    w.url1->setCurrentIndex(1); // https://
    w.url2->setFocus();
    QTest::keyClicks(w.url2, "www.a.example");
    w.title->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.url->text(), "https://www.a.example");
    w.url1->setCurrentIndex(0); // http:// alone changes nothing
    EXPECT_EQ(w.url->text(), "https://www.a.example");
    w.cleardbb->click();
    EXPECT_EQ(w.url->text(), "");
    EXPECT_EQ(w.url1->currentText(), "");
    w.url2->setText("bare.example");
    w.url2->setFocus();
    w.title->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.url->text(), "bare.example");
}

TEST_F(MainWindow, ClearAllFieldsEmptiesEverythingButTheLastRunText)
{
    writeCatalogue();
    TForm1& w = open();
    w.lastruntext->setText("Last Submission: 1/2/03");
    w.title->setText("t");
    w.desc->setLines({"a"});
    w.keys[5]->setText("k");
    w.phone->setText("p");
    w.cleardbb->click();
    EXPECT_EQ(w.category->currentText(), "SELECT A CATEGORY");
    EXPECT_TRUE(w.desc->lines().isEmpty());
    EXPECT_EQ(w.title->text(), "");
    EXPECT_EQ(w.keys[5]->text(), "");
    EXPECT_EQ(w.phone->text(), "");
    EXPECT_EQ(w.lastruntext->text(), "Last Submission: 1/2/03");
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(MainWindow, SiteButtonsRefuseWithoutAddressOrStore)
{
    writeCatalogue();
    TForm1& w = open();
    w.url1->setEditText("https://");
    w.url2->clear();
    w.savedbb->click();
    w.loaddbb->click();
    EXPECT_EQ(services.texts(), (QStringList{"You must at least have a web site entered to save.",
                                    "You cannot load a site profile until you save one."}));
    EXPECT_TRUE(services.dialogTitles.isEmpty());
}

TEST_F(MainWindow, ProxyEditsReachBothClientsAndBadPortsKeepTheOldOne)
{
    writeCatalogue();
    TForm1& w = open();
    EXPECT_FALSE(w.proxyserver->isEnabled());
    w.proxycheck->click();
    EXPECT_TRUE(w.proxyserver->isEnabled());
    EXPECT_TRUE(w.proxyport->isEnabled());
    w.proxyserver->setText("proxy.example");
    EXPECT_EQ(w.HTTP1.server, "proxy.example");
    EXPECT_EQ(w.HTTP2.server, "proxy.example");
    w.proxyport->selectAll();
    QTest::keyClick(w.proxyport, Qt::Key_Delete);
    EXPECT_EQ(services.errors(), QStringList{"'' is not a valid integer value"});
    EXPECT_EQ(w.HTTP1.port, 80);
    QTest::keyClicks(w.proxyport, "8080");
    EXPECT_EQ(w.HTTP1.port, 8080);
    EXPECT_EQ(w.HTTP2.port, 8080);
    w.proxyport->setText("65617");
    EXPECT_EQ(w.HTTP1.port, 81);
    w.proxycheck->click();
    EXPECT_FALSE(w.proxyserver->isEnabled());
    EXPECT_EQ(w.HTTP1.server, "proxy.example");
}

TEST_F(MainWindow, WavePickersFillTheirRowAndCancelChangesNothing)
{
    writeCatalogue();
    TForm1& w = open();
    services.fileNames = {"/sounds/done.wav", ""};
    w.BitBtn16->click();
    EXPECT_EQ(w.completewav->text(), "/sounds/done.wav");
    w.subwav->setText("typed.wav");
    w.BitBtn12->click();
    EXPECT_EQ(w.subwav->text(), "typed.wav");
    ASSERT_EQ(services.fileRequests.size(), 2u);
    EXPECT_EQ(services.fileRequests[0].title, "Select a WAV Sound");
    EXPECT_EQ(services.fileRequests[0].defaultExt, "WAV");
    EXPECT_EQ(services.fileRequests[1].initialFile, "/sounds/done.wav");
}

TEST_F(MainWindow, HelpOpensAtTheTopicOfTheFocusedControl)
{
    writeCatalogue();
    TForm1& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    struct Case { QWidget* control; int topic; };
    const Case cases[] = {{w.title, 1002}, {w.keys[9], 1005}, {w.zip, 1009}, {w.timeoutcb, 7009}, {w.proxyport, 7002}};
    for (const Case& c : cases) {
        EXPECT_EQ(TForm1::helpTopicOf(c.control), c.topic) << c.control->objectName().toStdString();
    }
    w.title->setFocus();
    QTest::keyClick(w.title, Qt::Key_F1);
    ASSERT_EQ(services.urls.size(), 1);
    EXPECT_TRUE(services.urls[0].endsWith("/Morvex.html#topic-1002")) << services.urls[0].toStdString();
    w.Help2->trigger();
    EXPECT_TRUE(services.urls[1].endsWith("/Morvex.html"));
    services.browserFails = true;
    w.Help2->trigger();
    EXPECT_TRUE(services.errors().isEmpty());
}

TEST_F(MainWindow, HomePageItemsOpenTheMakersPagesOrReportTheBrowser)
{
    writeCatalogue();
    putSetting("MakerURL", "http://127.0.0.1:9");
    TForm1& w = open();
    w.MorvexHomePage1->trigger();
    w.BrennmoorHomePage1->trigger();
    EXPECT_EQ(services.urls, (QStringList{"http://127.0.0.1:9/morvex/home.htm", "http://127.0.0.1:9/home.htm"}));
    services.browserFails = true;
    w.MorvexHomePage1->trigger();
    EXPECT_EQ(services.errors(), QStringList{"Couldn't launch default browser"});
}

TEST_F(MainWindow, AboutBoxShowsModallyAndOpensTheMakersSite)
{
    writeCatalogue();
    TForm1& w = open();
    services.dialogHandlers.push_back([&](QDialog* d) {
        auto* about = qobject_cast<TAbout*>(d);
        EXPECT_EQ(About, about);
        about->BitBtn2->click();
        about->BitBtn1->click();
        return d->result();
    });
    w.AboutMorvex1->trigger();
    EXPECT_EQ(services.dialogTitles, QStringList{"About Morvex"});
    EXPECT_EQ(services.urls, QStringList{"http://www.brennmoor.com/home.htm"});
    EXPECT_EQ(About, nullptr);
}

TEST_F(MainWindow, EveryInputControlHasAnAccessibleName)
{
    writeCatalogue();
    TForm1& w = open();
    QStringList unnamed;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)
            || qobject_cast<QAbstractItemView*>(c) || qobject_cast<QPlainTextEdit*>(c);
        bool insideCombo = false; // a combo box's own edit and pop-up list take its name
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
            insideCombo = insideCombo || qobject_cast<QComboBox*>(p);
        if (!input || insideCombo)
            continue;
        if (c->accessibleName().isEmpty())
            unnamed << c->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}

TEST_F(MainWindow, NoControlIsClippedOnAnyTab)
{
    writeCatalogue();
    TForm1& w = open();
    w.show();
    const QByteArray shots = qgetenv("MORVEX_SCREENSHOT_DIR");
    for (int i = 0; i < w.PageControl1->count(); ++i) {
        w.PageControl1->setCurrentIndex(i);
        QWidget* page = w.PageControl1->widget(i);
        QApplication::processEvents();
        for (QWidget* c : page->findChildren<QWidget*>()) {
            if (!c->isVisible() || c->parentWidget() != page)
                continue;
            const QSize min = c->minimumSizeHint();
            EXPECT_TRUE(page->rect().contains(c->geometry())) << c->objectName().toStdString();
            if (min.isValid() && !qobject_cast<QAbstractScrollArea*>(c))
                EXPECT_GE(c->width() + 1, min.width()) << c->objectName().toStdString();
        }
        if (!shots.isEmpty())
            w.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/tab%1.png").arg(i));
    }
}

} // namespace
