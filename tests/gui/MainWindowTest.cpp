/*
 * Drives the main window through its named controls and checks what it shows, what it writes to
 * the temporary base folder and the settings, and what the scripted services record. Each test
 * writes the catalogue files, opens the window through the fixture, then acts through objectNames,
 * through the models the window holds as named children, or through real key and mouse events.
 * Tests that type or move focus first show and activate the window and pump events, because focus
 * and key events need an active window. Inside the anonymous namespace the alias makes TEST_F's
 * suite name the fixture, so the window class itself is written ::MainWindow.
 */
#include "MainWindowFixture.h"
#include "core/io/TextFile.h"
#include "gui/HelpTopics.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/PlainTextView.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SortedListWidget.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTest>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using MainWindow = MainWindowFixture;

// What the user reads as a control's caption: a button's or box's own text,
// a group's title, a label's text, or else the label that names it.
QString captionOf(const QWidget* control)
{
    // The checks run from the widget's own kind outward, so a button, group box or label reports
    // its own text. The buddy search is reached only for other controls, such as edits and combo
    // boxes.
    if (auto* b = qobject_cast<const QAbstractButton*>(control))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(control))
        return g->title();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    // The search covers every label in the control's top-level window, not just its page, and the
    // first label whose buddy is the control wins.
    for (const QLabel* l : control->window()->findChildren<QLabel*>())
        if (l->buddy() == control)
            return l->text();
    // An empty result means nothing names the control; rows that expect this pass nullptr as
    // caption so expectLabelled skips the check.
    return QString();
}

// The control the keyboard is in; a combo box stands for its edit line.
QWidget* focusedControl()
{
    // QApplication::focusWidget gives null when no widget holds focus, and keyboardOrder treats
    // that as the end of the walk.
    QWidget* w = QApplication::focusWidget();
    // An editable combo box keeps keyboard focus in its child line edit, so the combo is reported
    // instead; that lets the expected lists name "categoryBox" rather than an unnamed edit.
    if (w && qobject_cast<QComboBox*>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

// The objectNames the Tab key visits, from `first` on, `count` in all.
QStringList keyboardOrder(QWidget* first, int count)
{
    QStringList visited;
    // TabFocusReason makes the first control receive focus as if reached by Tab, and processEvents
    // lets the focus change settle before it is read.
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    for (int i = 0; i < count; ++i) {
        QWidget* now = focusedControl();
        // Losing focus ends the walk early, so the list comes back shorter than count and the
        // caller's equality check fails instead of looping on nothing.
        if (!now)
            break;
        visited << now->objectName();
        // The key goes to the real focus widget, not to the combo reported above, because the line
        // edit inside an editable combo is what receives keystrokes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    }
    return visited;
}

TEST_F(MainWindow, FirstStartShowsDefaultsAndTheCatalogue)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    EXPECT_EQ(w.windowTitle(), "Morvex(tm) 2.42");
    auto* tabs = ui<QTabWidget>("tabs");
    QStringList captions;
    for (int i = 0; i < tabs->count(); ++i)
        captions << tabs->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Site Data", "Engines", "Submit", "Page Builder", "Search", "Ranking", "Options"}));
    EXPECT_EQ(tabs->currentWidget(), ui("siteDataPage"));
    auto* available = ui<SortedListWidget>("availableList");
    // The engines were written with the lowercase name last and it is expected first, so both the
    // list and the model order names without regard to letter case; a plain code-point sort would
    // put it after the capitalised names.
    EXPECT_EQ(available->items(), (QStringList{"excite", "Lycos", "Yahoo"}));
    EXPECT_EQ(engines().available(), (QStringList{"excite", "Lycos", "Yahoo"}));
    EXPECT_TRUE(available->sorted());
    // Row 0 is current while selectedRows is empty: the first engine carries the cursor without
    // being selected.
    EXPECT_EQ(available->currentRow(), 0);
    EXPECT_TRUE(available->selectedRows().isEmpty());
    EXPECT_EQ(ui<QComboBox>("categoryBox")->count(), 3);
    EXPECT_EQ(ui<QComboBox>("schemeBox")->currentText(), "http://");
    EXPECT_EQ(site().fullUrl(), "");
    // A fresh description holds one empty line, whereas Clear All Fields leaves no lines at all.
    EXPECT_EQ(ui<LinesEdit>("descriptionEdit")->lines(), QStringList{""});
    EXPECT_TRUE(ui<QRadioButton>("infoseekButton")->isChecked());
    EXPECT_FALSE(ui<LampWidget>("lamp")->isLit());
    EXPECT_EQ(w.workspace().baseDir(), dir.base());
    EXPECT_TRUE(options().firstTime());
    // On failure the recorded message texts are printed joined by "|", so the unexpected message
    // can be read from the log.
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
}

TEST_F(MainWindow, StartUpRemovesWhatSavesCutShortLeftBehind)
{
    writeCatalogue();
    // A process that has ended left its temporaries; a live one's stay.
    const pid_t child = ::fork();
    // The child leaves through _exit, which skips the forked copy's exit handlers, and waitpid
    // reaps it, so its pid names a process known to have ended; the test's own pid stands for a
    // process still running.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The same temporary name, built from the ended pid and 0, is written into the base folder,
    // sites/ and data/, so start-up must clear all three places.
    const QString ended = TextFile::temporaryName(child, 0);
    const QString live = TextFile::temporaryName(::getpid(), 0);
    for (const QString& folder : {QString(), QStringLiteral("sites/"), QStringLiteral("data/")})
        dir.writeBytes(folder + ended, "half a store");
    // The running process's temporary is placed only in sites/ and must survive open().
    dir.writeBytes("sites/" + live, "being written");
    open();
    for (const QString& folder : {QString(), QStringLiteral("sites/"), QStringLiteral("data/")})
        EXPECT_FALSE(dir.exists(folder + ended)) << folder.toStdString();
    EXPECT_TRUE(dir.exists("sites/" + live));
}

TEST_F(MainWindow, MissingCategoryFileEndsStartUpWithItsMessage)
{
    // With no category file, start-up stops early: the engine list, the saved last site and the
    // custom engines are all present, yet none is loaded.
    dir.writeLines("data/sites.mvz", {"Yahoo"});
    dir.writeLines("sites/last.mvz", {"[LastSaved]", "TITLE=Kept"});
    dir.writeLines("data/custeng.mvz", {"Mine"});
    open();
    EXPECT_EQ(services.texts(), QStringList{"Category Data Missing - Please Re-Install Morvex"});
    EXPECT_EQ(ui<SortedListWidget>("availableList")->count(), 0);
    // The placeholder after a failed start ends in a space, unlike the one Clear All Fields sets,
    // and each is checked with its exact text.
    EXPECT_EQ(ui<QComboBox>("categoryBox")->currentText(), "SELECT A CATEGORY ");
    EXPECT_EQ(ui<QLineEdit>("titleEdit")->text(), "");
    // The version file is not created, so start-up never reaches the version step that writes it
    // on a normal start.
    EXPECT_FALSE(dir.exists("data/mvversion.mvz"));
}

TEST_F(MainWindow, MissingEngineIndexEndsStartUpWithItsMessage)
{
    dir.writeLines("data/categories.mvz", {"Arts"});
    dir.writeLines("sites/last.mvz", {"[LastSaved]", "TITLE=Kept"});
    open();
    EXPECT_EQ(services.texts(), QStringList{"Search Engine Index Missing - Please Re-Install or update datafiles."});
    // The category box holds the one category, so categories are read before the missing engine
    // index stops start-up, and the saved title still stays empty.
    EXPECT_EQ(ui<QComboBox>("categoryBox")->count(), 1);
    EXPECT_EQ(ui<QLineEdit>("titleEdit")->text(), "");
}

TEST_F(MainWindow, CustomEnginesJoinTheSortedCatalogueEvenTwice)
{
    writeCatalogue({"Arts"}, {"Yahoo", "Lycos"});
    // Custom engines join the catalogue without dropping duplicates: a name in both files appears
    // twice, and the capitalised "AAA" name sorts first.
    dir.writeLines("data/custeng.mvz", {"AAA Mine", "Yahoo"});
    open();
    EXPECT_EQ(ui<SortedListWidget>("availableList")->items(), (QStringList{"AAA Mine", "Lycos", "Yahoo", "Yahoo"}));
}

TEST_F(MainWindow, DataVersionNoticeShowsOncePerAnnouncedVersion)
{
    writeCatalogue();
    dir.writeLines("data/mvversion.mvz", {"[VERSION]", "version=2.50"});
    // putSetting sets the maker's address that the notice quotes; the notice shows its host and
    // port without the scheme.
    putSetting("MakerURL", "http://maker.example:8080");
    open();
    EXPECT_EQ(services.texts(),
        QStringList{
            "You are running an outdated version of Morvex.  Please visit Brennmoor at maker.example:8080 to get "
            "version 2.50.  This message will display only once."});
    // The first window is destroyed before the second open so only one window exists, and the
    // messages are cleared so only the second start's messages are counted.
    window.reset();
    services.messages.clear();
    open();
    EXPECT_TRUE(services.messages.empty());
    // After the notice the file holds the program's own version in place of the announced one,
    // which is why the second start shows nothing.
    EXPECT_EQ(dir.readLines("data/mvversion.mvz"), (QStringList{"[VERSION]", "version=2.35", ""}));
}

TEST_F(MainWindow, MissingVersionFileGivesAnEmptyVersionAndIsCreated)
{
    writeCatalogue();
    QFile::remove(dir.path("data/mvversion.mvz"));
    open();
    // A missing file reads as an empty announced version, which differs from the program's own, so
    // the notice appears with nothing after "version" and the file is then written.
    ASSERT_EQ(services.texts().size(), 1);
    EXPECT_TRUE(services.texts().at(0).contains(" to get version .  This message"))
        << services.texts().at(0).toStdString();
    EXPECT_EQ(dir.readLines("data/mvversion.mvz"), (QStringList{"[VERSION]", "version=2.35", ""}));
}

TEST_F(MainWindow, VersionFileHoldingOurVersionIsNotRewritten)
{
    writeCatalogue();
    // Section and key in the other letter case still match; because the value equals the program's
    // own version, the bytes, including the absent final line break, stay untouched.
    dir.writeBytes("data/mvversion.mvz", "[version]\nVERSION=2.35");
    open();
    EXPECT_EQ(dir.readBytes("data/mvversion.mvz"), QByteArray("[version]\nVERSION=2.35"));
}

TEST_F(MainWindow, CloseSavesAndNextStartRestores)
{
    writeCatalogue();
    open();
    // Every control is set directly, with no focus changes, so what is saved is taken from the
    // controls' contents at close time.
    ui<QComboBox>("schemeBox")->setEditText("https://");
    ui<QLineEdit>("webPageEdit")->setText("www.shop.example");
    // The 300-character title is cut when stored: the saved line is 255 characters, and after
    // reloading the title is 249, which is 255 less the six characters of a "TITLE=" key.
    ui<QLineEdit>("titleEdit")->setText(QString(300, u't'));
    ui<LinesEdit>("descriptionEdit")->setLines({"abc", "def"});
    ui<QComboBox>("categoryBox")->setEditText("Not a category");
    ui<QLineEdit>("keywordEdit18")->setText("last key");
    ui<QLineEdit>("emailEdit")->setText("me@shop.example");
    ui<QLineEdit>("faxEdit")->setText("123");
    ui<LinesEdit>("customMessageEdit")->setLines({"Hello", "", "World"});
    ui<QLineEdit>("reportNameEdit")->setText("Shop Co");
    ui<QComboBox>("timeOutBox")->setEditText("45");
    ui<QCheckBox>("submissionSoundBox")->setChecked(true);
    ASSERT_TRUE(closeWindow());

    EXPECT_TRUE(dir.exists("sites"));
    // The custom message goes to its own file with CRLF after every line, the empty middle line
    // included, and comes back as the same three lines.
    EXPECT_EQ(dir.readBytes("sites/custmsg.mvz"), QByteArray("Hello\r\n\r\nWorld\r\n"));
    const QStringList last = dir.readLines("sites/last.mvz");
    EXPECT_EQ(last.at(0), "[LastSaved]");
    EXPECT_EQ(last.at(1), "FORWARD=https://");
    EXPECT_EQ(last.at(3).size(), 255);
    // Description lines are joined with a space after each, so the two lines become "abc def " and
    // reload as that single line.
    EXPECT_EQ(last.at(4), "desc=abc def ");
    EXPECT_TRUE(last.contains("email=me@shop.example"));
    EXPECT_TRUE(last.contains("KEY18=last key"));
    // Fax is expected just before the last entry of the file's lines, so it is written as the last
    // key of the section.
    EXPECT_EQ(last.at(last.size() - 2), "fax=123");
    // Closing writes the settings: the first-time flag becomes "0", the time-out takes the combo's
    // edited text, and each sound flag is "1" or "0" by its box.
    EXPECT_EQ(getSetting("FirstTime").toString(), "0");
    EXPECT_EQ(getSetting("HTTPTimeOut").toString(), "45");
    EXPECT_EQ(getSetting("WAVSubmission").toString(), "1");
    EXPECT_EQ(getSetting("WAVFailure").toString(), "0");

    // Destroying the window and opening a fresh one reads everything back from the folder and the
    // settings just written.
    window.reset();
    ::MainWindow& again = open();
    again.show();
    EXPECT_EQ(ui<QComboBox>("schemeBox")->currentText(), "https://");
    EXPECT_EQ(site().fullUrl(), "https://www.shop.example");
    EXPECT_EQ(ui<QLineEdit>("titleEdit")->text().size(), 249);
    EXPECT_EQ(ui<LinesEdit>("descriptionEdit")->lines(), QStringList{"abc def "});
    // The category box keeps text that matches no category, both when saved and when restored.
    EXPECT_EQ(ui<QComboBox>("categoryBox")->currentText(), "Not a category");
    EXPECT_EQ(ui<QLineEdit>("keywordEdit18")->text(), "last key");
    EXPECT_EQ(ui<QLineEdit>("emailEdit")->text(), "me@shop.example");
    EXPECT_EQ(ui<LinesEdit>("customMessageEdit")->lines(), (QStringList{"Hello", "", "World"}));
    EXPECT_EQ(ui<QLineEdit>("reportNameEdit")->text(), "Shop Co");
    EXPECT_EQ(ui<QComboBox>("timeOutBox")->currentText(), "45");
    EXPECT_TRUE(ui<QCheckBox>("submissionSoundBox")->isChecked());
    EXPECT_FALSE(options().firstTime());
}

TEST_F(MainWindow, LastSiteWithUpperCaseKeysIsReadWhole)
{
    writeCatalogue();
    // Each section and key name here is in the other letter case from the one the save writes, and
    // all of them are still read.
    dir.writeLines("sites/last.mvz",
        {"[LASTSAVED]", "forward=http://", "url=a.example", "DESC=d ", "EMAIL=e", "ADDRESS=1 Road", "STATE=ST", "ZIP=9",
            "PHONE=5", "FAX=6"});
    open();
    EXPECT_EQ(site().fullUrl(), "http://a.example");
    EXPECT_EQ(ui<LinesEdit>("descriptionEdit")->lines(), QStringList{"d "});
    for (auto [name, value] : {std::pair{"emailEdit", "e"}, {"addressEdit", "1 Road"}, {"stateEdit", "ST"},
             {"postalEdit", "9"}, {"phoneEdit", "5"}, {"faxEdit", "6"}})
        EXPECT_EQ(ui<QLineEdit>(name)->text(), value) << name;
}

TEST_F(MainWindow, ShutdownErrorKeepsTheWindowOpenAndWritesNothingAfterIt)
{
    writeCatalogue();
    ::MainWindow& w = open();
    // A plain file named "sites" stands where the save needs a folder, so the save fails.
    dir.writeBytes("sites", "a file where the folder should be");
    // closeWindow shows the window first, so isVisible afterwards tells whether the close was
    // refused.
    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(services.errors().size(), 1);
    // The first-time setting is still unset, so the settings write comes after the step that
    // failed and is skipped with it.
    EXPECT_FALSE(getSetting("FirstTime").isValid());
    // Removing the blocking file lets the second close succeed and create the folder with its
    // last-site file.
    QFile::remove(dir.path("sites"));
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(dir.exists("sites/last.mvz"));
}

TEST_F(MainWindow, ExitMenuRunsTheSameShutdown)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    // The menu action goes through the same save as closing: the window hides and both files
    // appear.
    ui<QAction>("exitAction")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dir.exists("sites/last.mvz"));
    EXPECT_TRUE(dir.exists("sites/custmsg.mvz"));
}

TEST_F(MainWindow, TabSwitchCopiesTheAddressCountsTheQueueAndLoadsSavedAddresses)
{
    writeCatalogue();
    dir.writeLines("sites/mvzurls.mvz", {"http://a.example", "https://b.example"});
    open();
    // A scheme with no address counts as no address, so the site box stays empty on switching.
    site().setFullUrl("http://");
    engines().setChosen({"Lycos", "Yahoo"});
    auto* tabs = ui<QTabWidget>("tabs");
    auto* siteBox = ui<QComboBox>("siteBox");
    // setCurrentWidget here counts as the user's switch, so the address copy, the queue count and
    // the saved-address load all run; 2 is both the number of chosen engines and the number of
    // lines in the saved-address file.
    tabs->setCurrentWidget(ui("submitPage"));
    EXPECT_EQ(siteBox->currentText(), "");
    EXPECT_EQ(ui<QLabel>("engineQueueCaption")->text(), "Engines to Submit:");
    EXPECT_EQ(ui<SevenSegmentCounter>("engineQueueCount")->value(), 2);
    EXPECT_EQ(ui<QComboBox>("searchBox")->count(), 2);
    site().setFullUrl("https://shop.example");
    // Switching back to Site Data also copies the address into the site box, so the copy runs on
    // user switches in either direction.
    tabs->setCurrentWidget(ui("siteDataPage"));
    EXPECT_EQ(siteBox->currentText(), "https://shop.example");

    // A switch made by the program runs none of it.
    site().setFullUrl("http://other.example");
    // switchTabByProgram leaves the site box at the earlier address even though the site's address
    // has changed since.
    window->switchTabByProgram(ui("submitPage"));
    EXPECT_EQ(siteBox->currentText(), "https://shop.example");
}

TEST_F(MainWindow, FocusEnteringTheTabsCountsTheCatalogue)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    // Giving focus to a control inside the tabs while the window is active counts the available
    // engines into the caption: 3 for the three engines written.
    ui("titleEdit")->setFocus();
    QApplication::processEvents();
    auto* caption = ui<QLabel>("availableCaption");
    EXPECT_EQ(caption->text(), "3 Search Engines Available");

    // Coming back from a dialog is no entry from outside: the label keeps
    // what it shows.
    caption->setText("kept");
    // The caption is overwritten so that any recount would show; focus coming back from another
    // window of the application must leave it alone.
    QDialog other;
    other.show();
    QApplication::setActiveWindow(&other);
    QApplication::processEvents();
    other.close();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    EXPECT_EQ(caption->text(), "kept");
}

TEST_F(MainWindow, PickOnlyBoxesSwallowTypingButTakeTheirChoices)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    auto* tabs = ui<QTabWidget>("tabs");
    // Each box is tried on its own page; setCurrentWidget is given the box's parent widget, so
    // each box must sit directly on its tab page to become visible and take focus.
    for (const char* name : {"categoryBox", "schemeBox", "siteBox"}) {
        auto* box = ui<QComboBox>(name);
        tabs->setCurrentWidget(box->parentWidget());
        box->setEditText("kept");
        box->setFocus();
        QApplication::processEvents();
        // Keys go where the user's typing goes: to the focused widget.
        QWidget* typed = QApplication::focusWidget();
        // Focus lands on the box or on its line edit depending on whether the box is editable;
        // either is accepted.
        ASSERT_TRUE(typed == box || typed == box->lineEdit()) << name;
        QTest::keyClicks(typed, "xyz");
        QTest::keyClick(typed, Qt::Key_Backspace);
        // Letters and Backspace change nothing, so these boxes take choices only, yet Tab still
        // moves focus on.
        EXPECT_EQ(box->currentText(), "kept") << name;
        QTest::keyClick(typed, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), typed) << "Tab still leaves " << name;
    }
    auto* category = ui<QComboBox>("categoryBox");
    // Picking by index still works while typing is swallowed.
    category->setCurrentIndex(1);
    EXPECT_EQ(category->currentText(), "Business");
    tabs->setCurrentWidget(ui("siteDataPage"));
    auto* scheme = ui<QComboBox>("schemeBox");
    scheme->setEditText("http://");
    scheme->setFocus();
    QApplication::processEvents();
    QWidget* typed = QApplication::focusWidget();
    // End, Home and Delete are let through: after Home, Delete removes the first character, so the
    // scheme text loses its leading "h".
    QTest::keyClick(typed, Qt::Key_End);
    QTest::keyClick(typed, Qt::Key_Home);
    QTest::keyClick(typed, Qt::Key_Delete);
    EXPECT_EQ(scheme->currentText(), "ttp://");
}

// The category box picks its entry by the first letters typed in quick
// succession, closed or open; a letter that starts no entry is dropped.
TEST_F(MainWindow, CategoryBoxPicksByTheFirstLettersTyped)
{
    writeCatalogue({"Arts", "Business", "Business and Economy", "Computers", "Computers and Internet", "Education"});
    ::MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    // Waits until the window is reported active, which the key events below rely on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* box = ui<QComboBox>("categoryBox");
    box->setFocus();
    QApplication::processEvents();
    QWidget* typed = QApplication::focusWidget();
    ASSERT_TRUE(typed == box || typed == box->lineEdit());
    // The application's keyboard input interval is changed below, so the old value is kept and the
    // scope guard puts it back even when an assertion ends the test early.
    const int interval = QApplication::keyboardInputInterval();
    const auto restore = qScopeGuard([interval] { QApplication::setKeyboardInputInterval(interval); });
    // A key after a pause longer than the interval starts a new search; keys
    // within it add to the search (the intervals set here make them so,
    // however fast or slow the machine).
    auto typeAfterPause = [](QWidget* to, const QString& text) {
        // With an interval of 1 ms, waiting more than 2 ms makes the first key count as arriving
        // after a pause, which starts a new search.
        QApplication::setKeyboardInputInterval(1);
        QElapsedTimer pause;
        pause.start();
        // The wait is bounded to one second; qWaitFor processes events while it polls.
        ASSERT_TRUE(QTest::qWaitFor([&] { return pause.elapsed() > 2; }, 1000));
        QTest::keyClick(to, text.at(0).toLatin1());
        // A one-minute interval makes the remaining keys count as typed in quick succession, so
        // each extends the search.
        QApplication::setKeyboardInputInterval(60000);
        QTest::keyClicks(to, text.mid(1));
    };
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The cases run in order, each after a pause, so each starts a new search from the previous
    // pick: "b" takes the first of the two entries starting with it, "computers a" runs past the
    // space to the longer entry, "z" starts no entry and leaves "Education", and upper-case "A"
    // still finds "Arts".
    const Case closed[] = {
        {"b", "Business"}, // the first entry, though none was shown
        {"computers a", "Computers and Internet"},
        {"business a", "Business and Economy"},
        {"ex", "Education"}, // "x" starts nothing after "e": dropped
        {"z", "Education"},
        {"A", "Arts"},
    };
    for (const Case& c : closed) {
        typeAfterPause(typed, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->currentText(), c.shown) << c.typed;
        // The site's record takes the category at once, with no focus change needed.
        EXPECT_EQ(site().record().category, c.shown) << c.typed;
    }
    // Backspace neither undoes the search nor clears the pick.
    QTest::keyClick(typed, Qt::Key_Backspace);
    EXPECT_EQ(box->currentText(), "Arts");

    // With the pop-up open, keys go to its list view, which takes focus; the same pause rule
    // applies there.
    box->showPopup();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box->view()->window()));
    QWidget* list = QApplication::focusWidget();
    typeAfterPause(list, QStringLiteral("comp"));
    // Typing moves the pop-up list's current item to the first match; Return then closes the
    // pop-up and commits the choice to the box and to the site's record.
    EXPECT_EQ(box->view()->currentIndex().data().toString(), "Computers");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(box->view()->isVisible());
    EXPECT_EQ(box->currentText(), "Computers");
    EXPECT_EQ(site().record().category, "Computers");
}

TEST_F(MainWindow, AddressIsRecomputedOnlyAtItsMoments)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    auto* scheme = ui<QComboBox>("schemeBox");
    auto* address = ui<QLineEdit>("webPageEdit");
    auto* title = ui<QLineEdit>("titleEdit");
    scheme->setCurrentIndex(1); // https://
    address->setFocus();
    QTest::keyClicks(address, "www.a.example");
    // Moving focus out of the address is one of the moments the full address is rebuilt from
    // scheme and address; processEvents delivers the focus change before the address is read.
    title->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(site().fullUrl(), "https://www.a.example");
    scheme->setCurrentIndex(0); // http:// alone changes nothing
    EXPECT_EQ(site().fullUrl(), "https://www.a.example");
    // Clear All Fields empties both the full address and the scheme text.
    ui<QPushButton>("clearFieldsButton")->click();
    EXPECT_EQ(site().fullUrl(), "");
    EXPECT_EQ(scheme->currentText(), "");
    // setText alone does not rebuild the address; the focus moving in and out does, and with an
    // empty scheme the full address is the bare text.
    address->setText("bare.example");
    address->setFocus();
    title->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(site().fullUrl(), "bare.example");
}

TEST_F(MainWindow, ClearAllFieldsEmptiesEverythingButTheLastRunText)
{
    writeCatalogue();
    open();
    // setLastRun fills the last-run label, which Clear All Fields must leave as it is.
    site().setLastRun("Last Submission: 1/2/03");
    ui<QLineEdit>("titleEdit")->setText("t");
    ui<LinesEdit>("descriptionEdit")->setLines({"a"});
    ui<QLineEdit>("keywordEdit6")->setText("k");
    ui<QLineEdit>("phoneEdit")->setText("p");
    ui<QPushButton>("clearFieldsButton")->click();
    // Cleared, the category box shows its placeholder without the trailing space of a failed
    // start, and the description has no lines at all.
    EXPECT_EQ(ui<QComboBox>("categoryBox")->currentText(), "SELECT A CATEGORY");
    EXPECT_TRUE(ui<LinesEdit>("descriptionEdit")->lines().isEmpty());
    EXPECT_EQ(ui<QLineEdit>("titleEdit")->text(), "");
    EXPECT_EQ(ui<QLineEdit>("keywordEdit6")->text(), "");
    EXPECT_EQ(ui<QLineEdit>("phoneEdit")->text(), "");
    EXPECT_EQ(ui<QLabel>("lastRunLabel")->text(), "Last Submission: 1/2/03");
    // Clearing comes with no confirmation or other message.
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(MainWindow, SiteButtonsRefuseWithoutAddressOrStore)
{
    writeCatalogue();
    open();
    // A scheme alone is not an address, so saving is refused.
    ui<QComboBox>("schemeBox")->setEditText("https://");
    ui<QLineEdit>("webPageEdit")->clear();
    ui<QPushButton>("saveSiteButton")->click();
    // No site profile has been saved in this fresh folder, so loading is refused with its own
    // message.
    ui<QPushButton>("loadSiteButton")->click();
    EXPECT_EQ(services.texts(),
        (QStringList{"You must at least have a web site entered to save.",
            "You cannot load a site profile until you save one."}));
    // Both refusals are plain messages; no dialog was run.
    EXPECT_TRUE(services.dialogTitles.isEmpty());
}

// Both HTTP clients (the run's and the ranking check's) take the proxy the
// options hold.
TEST_F(MainWindow, ProxyEditsReachBothClientsAndBadPortsKeepTheOldOne)
{
    writeCatalogue();
    open();
    auto* server = ui<QLineEdit>("proxyServerEdit");
    auto* port = ui<QLineEdit>("proxyPortEdit");
    auto* box = ui<QCheckBox>("proxyBox");
    // The proxy edits start disabled because the box starts unchecked.
    EXPECT_FALSE(server->isEnabled());
    box->click();
    EXPECT_TRUE(server->isEnabled());
    EXPECT_TRUE(port->isEnabled());
    server->setText("proxy.example");
    // The server text reaches the options on each change, without leaving the edit.
    EXPECT_EQ(options().proxy().server, "proxy.example");
    port->selectAll();
    // Deleting all the port text reports the empty text as an invalid integer, and the port keeps
    // its earlier 80.
    QTest::keyClick(port, Qt::Key_Delete);
    EXPECT_EQ(services.errors(), QStringList{"'' is not a valid integer value"});
    EXPECT_EQ(options().proxy().port, 80);
    // Each prefix typed, 8, 80, 808 and 8080, is a valid number, and the last one is the port
    // taken.
    QTest::keyClicks(port, "8080");
    EXPECT_EQ(options().proxy().port, 8080);
    port->setText("65617");
    // 65617 is past the 16-bit range: 65617 less 65536 is 81, which is the port kept.
    EXPECT_EQ(options().proxy().port, 81);
    box->click();
    EXPECT_FALSE(server->isEnabled());
    // Unchecking disables the edits but keeps the server in the options.
    EXPECT_EQ(options().proxy().server, "proxy.example");
}

TEST_F(MainWindow, WavePickersFillTheirRowAndCancelChangesNothing)
{
    writeCatalogue();
    open();
    // The scripted picker answers the first request with a path and the second with empty text, as
    // from Cancel, which must leave that row as typed.
    services.fileNames = {"/sounds/done.wav", ""};
    ui<QPushButton>("completionSoundButton")->click();
    EXPECT_EQ(ui<QLineEdit>("completionSoundEdit")->text(), "/sounds/done.wav");
    ui<QLineEdit>("submissionSoundEdit")->setText("typed.wav");
    ui<QPushButton>("submissionSoundButton")->click();
    EXPECT_EQ(ui<QLineEdit>("submissionSoundEdit")->text(), "typed.wav");
    // Two requests were made: the first carries the picker's title and default suffix, and the
    // second opens at the file last picked rather than at the text typed into its own row.
    ASSERT_EQ(services.fileRequests.size(), 2u);
    EXPECT_EQ(services.fileRequests[0].title, "Select a WAV Sound");
    EXPECT_EQ(services.fileRequests[0].defaultSuffix, "WAV");
    EXPECT_EQ(services.fileRequests[1].fileName, "/sounds/done.wav");
}

TEST_F(MainWindow, HelpOpensAtTheTopicOfTheFocusedControl)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    struct Case {
        const char* control;
        int topic;
    };
    // HelpTopics::of gives each control its topic number; these are checked before any help is
    // opened.
    const Case cases[] = {{"titleEdit", 1002}, {"keywordEdit10", 1005}, {"postalEdit", 1009}, {"timeOutBox", 7009},
        {"proxyPortEdit", 7002}};
    for (const Case& c : cases) {
        EXPECT_EQ(HelpTopics::of(ui(c.control)), c.topic) << c.control;
    }
    auto* title = ui("titleEdit");
    title->setFocus();
    // F1 with focus in the title opens the help page at that control's topic anchor.
    QTest::keyClick(title, Qt::Key_F1);
    ASSERT_EQ(services.urls.size(), 1);
    EXPECT_TRUE(services.urls[0].endsWith("/Morvex.html#topic-1002")) << services.urls[0].toStdString();
    ui<QAction>("helpAction")->trigger();
    // The Help menu item opens the same page without an anchor.
    EXPECT_TRUE(services.urls[1].endsWith("/Morvex.html"));
    services.browserFails = true;
    ui<QAction>("helpAction")->trigger();
    // A failing browser is silent for help, whereas the home page items below report the same
    // failure.
    EXPECT_TRUE(services.errors().isEmpty());
}

TEST_F(MainWindow, HomePageItemsOpenTheMakersPagesOrReportTheBrowser)
{
    writeCatalogue();
    // The home page addresses are built from this setting.
    putSetting("MakerURL", "http://127.0.0.1:9");
    open();
    ui<QAction>("morvexHomePageAction")->trigger();
    ui<QAction>("brennmoorHomePageAction")->trigger();
    EXPECT_EQ(services.urls, (QStringList{"http://127.0.0.1:9/morvex/home.htm", "http://127.0.0.1:9/home.htm"}));
    services.browserFails = true;
    ui<QAction>("morvexHomePageAction")->trigger();
    // Only the failed launch is reported as an error; the two earlier openings succeeded.
    EXPECT_EQ(services.errors(), QStringList{"Couldn't launch default browser"});
}

TEST_F(MainWindow, AboutBoxShowsModallyAndOpensTheMakersSite)
{
    writeCatalogue();
    open();
    // Each dialog the window runs is handed to the next handler; this one checks the dialog's type
    // and owner, presses its two buttons and returns the result the Close click left.
    services.dialogHandlers.push_back([&](QDialog* d) {
        auto* about = qobject_cast<AboutDialog*>(d);
        EXPECT_NE(about, nullptr);
        if (!about)
            return int(QDialog::Rejected);
        // Owned by the main window, as every dialog of the window is.
        EXPECT_EQ(about->parentWidget(), window.get());
        find<QPushButton>(about, "brennmoorWebButton")->click();
        find<QPushButton>(about, "closeButton")->click();
        return d->result();
    });
    ui<QAction>("aboutAction")->trigger();
    // The title is recorded once, so the About box ran exactly once.
    EXPECT_EQ(services.dialogTitles, QStringList{"About Morvex"});
    EXPECT_EQ(services.urls, QStringList{"http://www.brennmoor.com/home.htm"});
    // Freed when it closed.
    EXPECT_TRUE(window->findChildren<AboutDialog*>().isEmpty());
}

// One expected control: a null caption skips the caption check, the hint must equal the tooltip
// exactly with "" for none, and a null group means no group box lies between the control and the
// page.
struct Labelled {
    const char* control;
    const char* caption; // nullptr: no caption of its own
    const char* hint;
    const char* group = nullptr; // the group box it sits in
};

// Each control of the page shows its caption and hint and sits in its group.
template <size_t N>
void expectLabelled(QWidget* page, const Labelled (&rows)[N])
{
    for (const Labelled& r : rows) {
        QWidget* c = page->findChild<QWidget*>(QLatin1String(r.control));
        if (!c) {
            // A missing control is reported and the remaining rows are still checked, unlike find,
            // which throws.
            ADD_FAILURE() << "no " << r.control;
            continue;
        }
        if (r.caption) {
            EXPECT_EQ(captionOf(c), r.caption) << r.control;
        }
        EXPECT_EQ(c->toolTip(), r.hint) << r.control;
        QGroupBox* group = nullptr;
        // The walk stops at the page or at the first group box, so the nearest enclosing group is
        // the one compared.
        for (QWidget* p = c->parentWidget(); p && p != page && !group; p = p->parentWidget())
            group = qobject_cast<QGroupBox*>(p);
        // Both sides become QString, so a control outside any group and a null expected group
        // compare equal as empty.
        EXPECT_EQ(group ? group->objectName() : QString(), r.group ? QString::fromLatin1(r.group) : QString())
            << r.control;
    }
}

QStringList choicesOf(const QComboBox* box)
{
    // The box's item texts in list order, whatever is current or typed.
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

TEST_F(MainWindow, SiteDataControlsCarryTheirCaptionsAndHints)
{
    writeCatalogue();
    open();
    const Labelled rows[] = {
        {"schemeBox", nullptr,
            "Choose http:// if the page you are submitting is a normal web page.  https:// should "
            "be selected for submitting secure websites."},
        {"webPageEdit", "Web Page:", "Enter the web page you wish to submit.  Do not use http://"},
        {"titleEdit", "Site Title:", "Enter the Title of your Web Page.  Be short and descriptive."},
        {"descriptionEdit", "Description:", "Enter a brief description of this site."},
        {"categoryBox", "Category:", "Select the most appropriate category for this site."},
        {"keywordEdit1", "Keywords:", "Enter a Keyword or phrase"},
        {"nameEdit", "Your Name:", "Enter your name, or the name of the webmaster"},
        {"emailEdit", "E-Mail:", "Enter the webmaster's e-mail address"},
        {"companyEdit", "Company Name:", "Enter the company name"},
        {"addressEdit", "Address:", "Enter your address."},
        {"cityEdit", "City:", "Enter the city the company is located in, if applicable."},
        {"stateEdit", "State:", "Enter your state."},
        {"postalEdit", "Postal:", "Enter your Zip/Postal code"},
        {"countryEdit", "Country:", "Enter your country"},
        {"phoneEdit", "Phone:", "Enter your phone number."},
        {"faxEdit", "Fax:", "Enter your fax number."},
        {"lastRunLabel", "Last Submission: Unknown", ""},
        {"clearFieldsButton", "Clear All Fields", "Clears all fields on this page."},
        {"loadSiteButton", "Load Saved Site", "Loads a saved website profile."},
        {"saveSiteButton", "Save Current Site", "Saves the current website profile."},
    };
    QWidget* page = ui("siteDataPage");
    expectLabelled(page, rows);
    // Keywords 2 to 18 share keywordEdit1's hint but not its caption, so only their tooltips are
    // checked.
    for (int i = 2; i <= 18; ++i) {
        const QByteArray name = "keywordEdit" + QByteArray::number(i);
        EXPECT_EQ(find(page, name.constData())->toolTip(), "Enter a Keyword or phrase") << name.constData();
    }
    // The scheme box offers exactly two schemes, the plain one first.
    EXPECT_EQ(choicesOf(find<QComboBox>(page, "schemeBox")), (QStringList{"http://", "https://"}));
}

TEST_F(MainWindow, OptionsControlsCarryTheirCaptionsHintsAndGroups)
{
    writeCatalogue();
    open();
    const Labelled rows[] = {
        {"reportGroup", "Report Data", ""},
        {"reportNameEdit", "Name on Reports:", "", "reportGroup"},
        {"reportUrlEdit", "URL on Reports:", "", "reportGroup"},
        {"proxyGroup", "Firewall / Proxy", ""},
        {"proxyBox", "Proxy Server", "Click if you are using a proxy server.", "proxyGroup"},
        {"proxyServerEdit", nullptr, "Enter your proxy server if you go through one.", "proxyGroup"},
        {"proxyPortEdit", "Port", "The port your Proxy Server is on.", "proxyGroup"},
        {"mailGroup", "E-Mail Reports", ""},
        {"smtpServerEdit", "SMTP Server:", "The SMTP server you send mail through.", "mailGroup"},
        {"mailFromAddressEdit",
            "Mail From Address:", "Your e-mail address.  This is the reply to address for outgoing mail.", "mailGroup"},
        {"mailFromNameEdit", "Mail From Name:", "Outgoing mail will show as being from this name.", "mailGroup"},
        {"mailSubjectEdit", "Subject:", "Default subject of outgoing e-mail reports.", "mailGroup"},
        {"wavGroup", "Wav Sounds", ""},
        {"submissionSoundButton", "", "", "wavGroup"},
        {"submissionSoundEdit", nullptr, "Wav Filename and Path", "wavGroup"},
        {"submissionSoundBox", "After Each Submission", "Check to play a WAV sound after each engine submission.",
            "wavGroup"},
        {"siteRunSoundButton", "", "", "wavGroup"},
        {"siteRunSoundEdit", nullptr, "Wav Filename and Path", "wavGroup"},
        {"siteRunSoundBox", "After Each Site Run",
            "Check to play a WAV sound after each site is completed on batch runs.", "wavGroup"},
        {"completionSoundButton", "", "", "wavGroup"},
        {"completionSoundEdit", nullptr, "Wav Filename and Path", "wavGroup"},
        {"completionSoundBox", "After Completion", "Check to play a WAV sound after a full run is completed.", "wavGroup"},
        {"failureSoundButton", "", "", "wavGroup"},
        {"failureSoundEdit", nullptr, "Wav Filename and Path", "wavGroup"},
        {"failureSoundBox", "After Each Failure", "Check to play a WAV sound when an engine submission fails.",
            "wavGroup"},
        {"autoGroup", "Auto Reports", ""},
        {"autoMailBox", "E-Mail", "Click if you would like E-Mail reports auto-generated and sent after each site run",
            "autoGroup"},
        {"autoHtmlBox", "HTML", "Click if you would like HTML reports auto-generated after each site run", "autoGroup"},
        {"autoTextBox", "Text", "Click if you would like Text reports auto-generated after each site run", "autoGroup"},
        {"customMessageEdit",
            "Custom Message for E-Mail Reports:", "Enter a message to include at the top of E-Mail reports"},
        {"timeOutBox", "Time Out:", ""},
        {"updateEngineDataButton", "Update Engine Data", "Connect to Brennmoor and retrieve updated engine data files."},
        {"clearErrorLogButton", "Clear Error Log", "Delete Morvex ErrorLog File."},
        {"viewErrorLogButton", "View Error Log", "View Morvex Error Log"},
    };
    QWidget* page = ui("optionsPage");
    expectLabelled(page, rows);
    // Labels that name no control are gathered by text, since no row above reaches them.
    QStringList texts;
    for (const QLabel* l : page->findChildren<QLabel*>())
        texts << l->text();
    EXPECT_TRUE(texts.contains("Check for each type of report to be auto-generated after each site run:"));
    EXPECT_TRUE(texts.contains("seconds"));
    // The time-out choices climb in steps of 5 up to 30, then in steps of 10 up to 120.
    EXPECT_EQ(choicesOf(find<QComboBox>(page, "timeOutBox")),
        (QStringList{"5", "10", "15", "20", "25", "30", "40", "50", "60", "70", "80", "90", "100", "110", "120"}));
}

TEST_F(MainWindow, TabKeyWalksSiteDataAndOptionsInReadingOrder)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Site Data: the address first, the scheme box last.
    QStringList siteData{"webPageEdit", "titleEdit", "descriptionEdit", "categoryBox"};
    // The expected Site Data order has 4 controls, 18 keywords and 11 more, 33 in all, with the
    // scheme box last.
    for (int i = 1; i <= 18; ++i)
        siteData << QStringLiteral("keywordEdit%1").arg(i);
    siteData << "nameEdit"
             << "emailEdit"
             << "companyEdit"
             << "addressEdit"
             << "cityEdit"
             << "stateEdit"
             << "postalEdit"
             << "countryEdit"
             << "phoneEdit"
             << "faxEdit"
             << "schemeBox";
    // Exactly 33 stops are walked, so a wrap back to the start would show up as a wrong entry.
    EXPECT_EQ(keyboardOrder(ui("webPageEdit"), int(siteData.size())), siteData);

    // Options: group by group as laid out, the proxy edits once the box is
    // ticked (disabled, they are passed over).
    ui<QTabWidget>("tabs")->setCurrentWidget(ui("optionsPage"));
    // Ticking the box enables the two proxy edits, which puts them into the Tab chain.
    ui<QCheckBox>("proxyBox")->setChecked(true);
    QStringList optionsOrder{"reportNameEdit", "reportUrlEdit", "proxyBox", "proxyServerEdit", "proxyPortEdit",
        "smtpServerEdit", "mailFromAddressEdit", "mailFromNameEdit", "mailSubjectEdit"};
    // Each sound row is walked button, edit, box: 4 rows of 3 give 12 names, for 29 in all.
    for (const char* sound : {"submissionSound", "siteRunSound", "completionSound", "failureSound"})
        for (const char* part : {"Button", "Edit", "Box"})
            optionsOrder << QLatin1String(sound) + QLatin1String(part);
    optionsOrder << "autoMailBox"
                 << "autoHtmlBox"
                 << "autoTextBox"
                 << "customMessageEdit"
                 << "timeOutBox"
                 << "updateEngineDataButton"
                 << "clearErrorLogButton"
                 << "viewErrorLogButton";
    EXPECT_EQ(keyboardOrder(ui("reportNameEdit"), int(optionsOrder.size())), optionsOrder);
    ui<QCheckBox>("proxyBox")->setChecked(false);
    // Unticked, the first four stops from the report name no longer include the disabled server
    // edit.
    EXPECT_FALSE(keyboardOrder(ui("reportNameEdit"), 4).contains("proxyServerEdit"));
}

TEST_F(MainWindow, ClickingTheSubmitTabListsTheSiteBeingEditedOnce)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    auto* address = ui<QLineEdit>("webPageEdit");
    address->setFocus();
    // Real key clicks and a focus move rebuild the full address, with the default plain scheme in
    // front.
    QTest::keyClicks(address, "www.shop.example");
    ui("titleEdit")->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(site().fullUrl(), "http://www.shop.example");
    // The site queue starts empty.
    EXPECT_TRUE(sites().sites().isEmpty());

    auto* tabs = ui<QTabWidget>("tabs");
    QTabBar* bar = tabs->tabBar();
    // The Submit tab is entered by a real mouse click on the tab bar, as a user would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QApplication::processEvents();
    ASSERT_EQ(tabs->currentWidget(), ui("submitPage"));
    EXPECT_EQ(sites().sites(), QStringList{"http://www.shop.example"});
    EXPECT_EQ(ui<SortedListWidget>("siteList")->items(), QStringList{"http://www.shop.example"});

    // Back to Site Data and into Submit again: still listed once.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QApplication::processEvents();
    // Focus is put back into Site Data before the second click, so the same address is offered
    // again and the queue must not take it twice.
    ui("titleEdit")->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QApplication::processEvents();
    EXPECT_EQ(sites().sites(), QStringList{"http://www.shop.example"});
}

TEST_F(MainWindow, EveryInputControlHasAnAccessibleName)
{
    writeCatalogue();
    ::MainWindow& w = open();
    QStringList unnamed;
    // findChildren walks the whole window tree, every page included.
    for (QWidget* c : w.findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c)
            || qobject_cast<QAbstractItemView*>(c) || qobject_cast<QPlainTextEdit*>(c)
            || qobject_cast<PlainTextView*>(c);
        bool insideCombo = false; // a combo box's own edit and pop-up list take its name
        // The walk climbs to the top, so a widget nested at any depth inside a combo box is
        // skipped.
        for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
            insideCombo = insideCombo || qobject_cast<QComboBox*>(p);
        if (!input || insideCombo)
            continue;
        // The objectNames of unnamed inputs are gathered so the failure lists them all at once.
        if (c->accessibleName().isEmpty())
            unnamed << c->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
}

TEST_F(MainWindow, NoControlIsClippedOnAnyTab)
{
    writeCatalogue();
    ::MainWindow& w = open();
    w.show();
    auto* tabs = ui<QTabWidget>("tabs");
    // When the environment variable names a folder, each tab is grabbed into a PNG there; when it
    // is empty, no images are written.
    const QByteArray shots = qgetenv("MORVEX_SCREENSHOT_DIR");
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QWidget* page = tabs->widget(i);
        QApplication::processEvents();
        for (QWidget* c : page->findChildren<QWidget*>()) {
            // Only visible direct children of the page are checked; deeper widgets are placed by
            // their own parents.
            if (!c->isVisible() || c->parentWidget() != page)
                continue;
            const QSize min = c->minimumSizeHint();
            // The child's geometry must lie wholly inside the page's rectangle.
            EXPECT_TRUE(page->rect().contains(c->geometry())) << c->objectName().toStdString();
            // Scroll areas are skipped for the width check since they scroll what does not fit;
            // elsewhere a one-pixel shortfall from the minimum width is allowed.
            if (min.isValid() && !qobject_cast<QAbstractScrollArea*>(c)) {
                EXPECT_GE(c->width() + 1, min.width()) << c->objectName().toStdString();
            }
        }
        if (!shots.isEmpty())
            w.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/tab%1.png").arg(i));
    }
}

} // namespace
