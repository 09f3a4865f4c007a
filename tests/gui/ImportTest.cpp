// "Import and AutoRun" in the real main window: batch files saved as
// profiles, submitted in one run to engines whose forms go to a scripted
// server on 127.0.0.1, deleted; the window closed by the run it started.

#include "MainWindowFixture.h"
#include "core/io/SortedList.h"
#include "core/site/SiteProfileStore.h"
#include "core/submission/BuiltinQueries.h"
#include "gui/ImportWindow.h"
#include "support/ScriptedHttpServer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The window's messages are compared as whole strings, so each constant must match the window's
// text exactly, character for character.
const QString SavedMessage = "Batch Diretcory profiles have been saved as Morvex Profiles.";
const QString ConnectionMessage = "Make sure you have an internet connection established and then hit OK";
const QString CompleteMessage = "Submission Complete.";
const QString NoSitesMessage = "You don't have any websites listed in the Sites To Submit Box.  Select a saved site "
                               "to submit and try again.";
const QString RunGoingOnMessage
    = "A submission is already going on. Wait until it has ended, or cancel it, before you start another.";

// A batch file as another program writes it.
QStringList batchFile(const QString& profile, const QString& host, const QString& title)
{
    QStringList lines{"[Morvex Profile]"};
    if (!profile.isEmpty())
        lines << "PROFILE=" + profile;
    return lines
        + QStringList{"FORWARD=http://", "URL=" + host, "TITLE=" + title, "DESC=About " + title, "CATEGORY=Business",
            "KEY1=" + title.toLower(), "EMAIL=web@" + host};
}

// The server is a member, so it is listening before SetUp runs and its port can be written into
// the engine files and the settings.
class Import : public MainWindowFixture {
protected:
    void SetUp() override
    {
        // Alpha and Beta are the only engines outside the major ones; choosing all engines later
        // comes out as exactly these two.
        writeCatalogue({"Arts", "Business"}, {"Alpha", "Beta"});
        // Every engine any selection can pick gets a definition file, so each posts its form to
        // the scripted server.
        for (const QString& e : EngineSelection::majorEngines() + QStringList{"Alpha", "Beta"})
            writeEngine(e);
        // The engines with a query of their own send it to the server too.
        for (const QString& e : BuiltinQueries::engineNames())
            putSetting("SubmissionHost " + e, QString("127.0.0.1:%1").arg(server.port()));
        // The window opens only after the files and settings above exist, so it starts with them
        // in place.
        open();
        ui<QComboBox>("timeOutBox")->setEditText("");
    }

    // An engine whose form goes to the server, under a path naming it.
    void writeEngine(const QString& name)
    {
        // Each engine's form goes to /submit/ followed by its name with spaces turned to hyphens,
        // e.g. "Some Engine" posts to /submit/Some-Engine; submitPaths builds the same paths. The
        // name is copied before replace because it is const.
        dir.writeLines("data/" + name + ".mvz",
            {"[Fields]", "URL=url", "TITLE=title", "", "[SITE]",
                "ACTION=" + server.url("/submit/" + QString(name).replace(' ', '-')), "METHOD=POST",
                "URL=http://engine.example/add"});
    }

    // Uses the menu item; gives back the window it made.
    ImportWindow* openImport()
    {
        // Counting the windows before the trigger lets the check below prove that one menu use
        // made exactly one new window.
        const int before = int(window->findChildren<ImportWindow*>().size());
        ui<QAction>("importAction")->trigger();
        const QList<ImportWindow*> all = window->findChildren<ImportWindow*>();
        EXPECT_EQ(all.size(), before + 1);
        // The last window found is taken as the new one; with none, nullptr comes back and callers
        // that go on must assert on it.
        return all.isEmpty() ? nullptr : all.last();
    }

    static QListWidget* fileList(ImportWindow* w) { return find<QListWidget>(w, "importFileList"); }
    // Gives the texts in the list's own order, so comparing them checks the window's ordering as
    // well as its contents.
    static QStringList listed(ImportWindow* w)
    {
        QStringList names;
        for (int i = 0; i < fileList(w)->count(); ++i)
            names << fileList(w)->item(i)->text();
        return names;
    }
    static void select(ImportWindow* w, const QStringList& names)
    {
        // Selection is cleared first, then each row is selected only if its text is among the
        // names; names not listed are ignored and an empty list leaves nothing selected.
        fileList(w)->clearSelection();
        for (int i = 0; i < fileList(w)->count(); ++i)
            fileList(w)->item(i)->setSelected(names.contains(fileList(w)->item(i)->text()));
    }
    static void press(ImportWindow* w, const char* button) { find<QPushButton>(w, button)->click(); }

    // Lets deferred deletions happen, as the event loop would.
    static void settle()
    {
        // deleteLater posts DeferredDelete events; sending them here makes a QPointer to a window
        // closed by deleteLater turn null before the test looks at it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // The target of every request the server recorded, in the order they arrived.
    QStringList paths() const
    {
        QStringList out;
        for (const RecordedRequest& r : server.requests())
            out << QString::fromLatin1(r.target);
        return out;
    }

    ScriptedHttpServer server;
};

// Engines are sorted before mapping because each site's forms are posted in sorted engine order:
// {"Beta", "Alpha"} gives {"/submit/Alpha", "/submit/Beta"}. The loop takes each name by value
// because replace changes it.
QStringList submitPaths(const QStringList& engines)
{
    QStringList out;
    for (QString e : SortedList::sorted(engines))
        out << "/submit/" + e.replace(' ', '-');
    return out;
}

TEST_F(Import, ANewUserSavesBatchFilesAsProfilesAndSubmitsThemToTheMajorEnginesInOneRun)
{
    dir.writeLines("batch/tea.txt", batchFile("Tea", "www.tea.example", "Tea House"));
    dir.writeLines("batch/Cakes.ini", batchFile("Cakes", "www.cakes.example", "Cake Shop"));
    // This file names no profile, so it is not saved, but it is the last one read and so fills
    // Site Data.
    dir.writeLines("batch/wishes", batchFile("", "www.wishes.example", "Only Wishes"));
    QPointer<ImportWindow> import = openImport();
    ASSERT_TRUE(import);
    // Files are listed whatever their extension, or with none.
    EXPECT_EQ(listed(import), (QStringList{"Cakes.ini", "tea.txt", "wishes"}));

    // Saved: the files that name a profile; Site Data shows the last file read.
    select(import, listed(import));
    press(import, "importSaveButton");
    EXPECT_EQ(services.texts(), QStringList{SavedMessage});
    const SiteProfileStore store(dir.workspace());
    const ProfileLists lists = store.loadLists();
    // Only Cakes and Tea have PROFILE lines; the URLs come back in the same order as the names.
    EXPECT_EQ(lists.names, (QStringList{"Cakes", "Tea"}));
    EXPECT_EQ(lists.urls, (QStringList{"http://www.cakes.example", "http://www.tea.example"}));
    EXPECT_EQ(store.profileForUrl("http://www.tea.example"), "Tea");
    EXPECT_EQ(store.load("Tea").record.title, "Tea House");
    EXPECT_EQ(store.load("Cakes").record.email, "web@www.cakes.example");
    EXPECT_EQ(site().record().title, "Only Wishes");
    EXPECT_EQ(site().fullUrl(), "http://www.wishes.example");
    EXPECT_EQ(ui<QLineEdit>("titleEdit")->text(), "Only Wishes");
    EXPECT_TRUE(import->isVisible());

    // Submitted: the major engines replace the user's choice, both sites go
    // in one run, each with its own profile's data.
    services.messages.clear();
    // Alpha is chosen first so that the check after the run proves the major engines replaced the
    // user's choice.
    engines().setChosen({"Alpha"});
    bool visibleDuringRun = true;
    bool aliveAtTheEnd = false;
    // The handler runs while each message is shown, in the middle of the run, so it records
    // whether the window was hidden by then and whether it still existed at the end.
    services.onMessage = [&](const ScriptedServices::Message& m) {
        if (m.text == ConnectionMessage)
            visibleDuringRun = import && import->isVisible();
        if (m.text == CompleteMessage)
            aliveAtTheEnd = bool(import);
    };
    // The selection is given tea first, yet the sites are queued cakes first, in the list's order.
    select(import, {"tea.txt", "Cakes.ini"});
    press(import, "importSubmitButton");

    EXPECT_EQ(services.texts(), (QStringList{ConnectionMessage, CompleteMessage}));
    EXPECT_EQ(engines().chosen(), SortedList::sorted(EngineSelection::majorEngines()));
    EXPECT_EQ(sites().sites(), (QStringList{"http://www.cakes.example", "http://www.tea.example"}));
    // Site by site, engine by engine: the definition files' forms in order,
    // the built-in queries among them, each with its own site's data.
    QStringList formEngines = EngineSelection::majorEngines();
    // Engines with a built-in query send it to the host set in SetUp rather than to a /submit/
    // path, so they are left out of the expected form paths.
    for (const QString& e : BuiltinQueries::engineNames())
        formEngines.removeAll(e);
    const QStringList oneSite = submitPaths(formEngines);
    // Eighteen requests across two sites, nine per site, the first nine for cakes; the built-in
    // queries are among them.
    ASSERT_EQ(server.requestCount(), 18);
    EXPECT_EQ(paths().filter(QRegularExpression("^/submit/")), oneSite + oneSite);
    for (int i = 0; i < 18; ++i) {
        const RecordedRequest r = server.requests().at(i);
        const QByteArray host = i < 9 ? "www.cakes.example" : "www.tea.example";
        // A query carries its data in the target, while a form carries it in the body, so either
        // may hold the site's host.
        EXPECT_TRUE(r.body.contains(host) || r.target.contains(host)) << i;
        if (r.method == "POST") {
            // Form encoding turns the space into "+", so "Cake Shop" is sent as title=Cake+Shop.
            EXPECT_TRUE(r.body.contains(i < 9 ? "title=Cake+Shop" : "title=Tea+House")) << i;
        }
    }
    EXPECT_EQ(ui<QTabWidget>("tabs")->currentWidget(), ui("submitPage"));
    EXPECT_EQ(ui<QLabel>("engineQueueCaption")->text(), "Engines to Submit:");
    EXPECT_FALSE(run().batchMode());
    // Each submitted profile records its last run in its own store entry.
    EXPECT_TRUE(store.load("Tea").lastRun.startsWith("Last Submission: "));
    EXPECT_TRUE(store.load("Cakes").lastRun.startsWith("Last Submission: "));

    // The run closed the window at once and it went once its handler was done.
    EXPECT_FALSE(visibleDuringRun);
    // The window still existed when Complete was shown: its deletion waits until the handler that
    // closed it has returned, and settle then carries it out.
    EXPECT_TRUE(aliveAtTheEnd);
    settle();
    EXPECT_FALSE(import);
}

TEST_F(Import, SubmitToAllEnginesChoosesEveryAvailableEngine)
{
    dir.writeLines("batch/tea.txt", batchFile("Tea", "www.tea.example", "Tea House"));
    ImportWindow* import = openImport();
    find<QRadioButton>(import, "importAllEnginesButton")->setChecked(true);
    select(import, {"tea.txt"});
    press(import, "importSubmitButton");
    EXPECT_EQ(engines().chosen(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(paths(), (QStringList{"/submit/Alpha", "/submit/Beta"}));
    EXPECT_EQ(services.texts(), (QStringList{ConnectionMessage, CompleteMessage}));
}

TEST_F(Import, AFileWithoutProfileIsNotQueuedAndBatchModeWaitsForTheNextRun)
{
    dir.writeLines("batch/notes", batchFile("", "www.notes.example", "Only Notes"));
    QPointer<ImportWindow> earlier = openImport();
    QPointer<ImportWindow> newest = openImport();
    select(newest, {"notes"});
    // The notes file names no profile, so nothing is queued and the run refuses.
    press(newest, "importSubmitButton");

    // Nothing listed: the run refuses, the engines were replaced all the same
    // and the window stays.
    EXPECT_EQ(services.texts(), QStringList{NoSitesMessage});
    EXPECT_TRUE(sites().sites().isEmpty());
    EXPECT_EQ(engines().chosen(), SortedList::sorted(EngineSelection::majorEngines()));
    // Batch mode stays set after the refusal, which makes the next run the batch run.
    EXPECT_TRUE(run().batchMode());
    settle();
    ASSERT_TRUE(newest);
    EXPECT_TRUE(newest->isVisible());
    // No file named a profile, so no store was created.
    EXPECT_FALSE(SiteProfileStore(dir.workspace()).storeExists());

    // The next run, started on the Submit tab, is the batch run: it closes
    // the newest window; the earlier one stays.
    sites().setSites({"http://www.notes.example"});
    // This is the Submit tab's button, not the import window's.
    ui<QPushButton>("submitButton")->click();
    EXPECT_EQ(services.texts(), (QStringList{NoSitesMessage, ConnectionMessage, CompleteMessage}));
    EXPECT_FALSE(run().batchMode());
    settle();
    // Only the window that set batch mode is deleted at the end of the batch run.
    EXPECT_FALSE(newest);
    ASSERT_TRUE(earlier);
    EXPECT_TRUE(earlier->isVisible());
}

// A file without FORWARD is saved with an empty scheme and submitted with its
// own data under its bare address. One that gives no address at all (its
// URL key unreadable, as "URL = ..." is) queues an empty entry, whose run
// sends nothing: the run says so instead of ending without a word.
TEST_F(Import, AFileWithoutSchemeIsSubmittedAndOneWithoutAddressIsReported)
{
    const struct {
        const char* name;
        QStringList lines;
        QString queued;
        QStringList texts;
        QStringList paths;
    } cases[] = {
        {"no FORWARD", {"[Morvex Profile]", "PROFILE=Bare", "URL=www.bare.example", "TITLE=Bare Site"},
            "www.bare.example", {ConnectionMessage, CompleteMessage}, {"/submit/Alpha", "/submit/Beta"}},
        {"no address", {"[Morvex Profile]", "PROFILE=Bare", "URL = www.bare.example", "TITLE=Bare Site"}, "",
            {ConnectionMessage,
                "Nothing was submitted for an empty entry of Sites to Submit: the site has no web page address. "
                "Enter the address on the Site Data tab (or in the site's batch file) and save the site again."},
            {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same file, so a window opened later lists only this case's
        // version.
        dir.writeLines("batch/bare.txt", c.lines);
        services.messages.clear();
        // Sites and the request count are reset so that the checks below see only what this case
        // queued and sent.
        sites().setSites({});
        const int before = server.requestCount();
        ImportWindow* import = openImport();
        find<QRadioButton>(import, "importAllEnginesButton")->setChecked(true);
        select(import, {"bare.txt"});
        press(import, "importSubmitButton");
        EXPECT_EQ(services.texts(), c.texts);
        // The no-address case expects one empty entry, not an empty list.
        EXPECT_EQ(sites().sites(), QStringList{c.queued});
        EXPECT_EQ(paths().mid(before), c.paths);
        // Every request this case sent carries the file's own title; the no-address case sent
        // none.
        for (const RecordedRequest& r : server.requests().mid(before))
            EXPECT_TRUE(r.body.contains("title=Bare+Site")) << r.body.constData();
        EXPECT_FALSE(run().isRunning());
        // Deletes the window the run closed before the next case opens another.
        settle();
    }
}

TEST_F(Import, DeleteSelectedRemovesTheFilesAndListsTheFolderAgain)
{
    for (const char* f : {"a.txt", "b.txt", "c.txt"})
        dir.writeLines(QString("batch/") + f, batchFile("P", "www.x.example", "X"));
    ImportWindow* import = openImport();
    select(import, {"a.txt", "c.txt"});
    // Written after the list was read; seeing it after the delete proves the folder is read again
    // rather than the rows merely removed.
    dir.writeLines("batch/d.txt", {"[Morvex Profile]"}); // arrived after the list was read
    press(import, "importDeleteButton");
    EXPECT_EQ(services.texts(), QStringList{"Files Deleted"});
    EXPECT_FALSE(dir.exists("batch/a.txt"));
    EXPECT_FALSE(dir.exists("batch/c.txt"));
    EXPECT_EQ(listed(import), (QStringList{"b.txt", "d.txt"}));

    // Nothing selected: nothing goes, the same message.
    select(import, {});
    press(import, "importDeleteButton");
    // The message appears even though nothing was deleted.
    EXPECT_EQ(services.texts(), (QStringList{"Files Deleted", "Files Deleted"}));
    EXPECT_EQ(listed(import), (QStringList{"b.txt", "d.txt"}));
}

TEST_F(Import, SubmitSelectedIsRefusedWhileARunIsGoingOn)
{
    dir.writeLines("batch/tea.txt", batchFile("Tea", "www.tea.example", "Tea House"));
    ImportWindow* import = openImport();
    select(import, {"tea.txt"});
    engines().setChosen({"Alpha"});
    sites().setSites({"http://www.running.example"});
    SiteRecord running = site().record();
    running.forward = "http://";
    running.url = "www.running.example";
    site().setRecord(running);
    // The full address is recomputed after forward and url change, so the running site is posted
    // to its address.
    site().recomputeFullUrl();
    // Pressed while the run is about to send its request.
    bool pressed = false;
    // The window is the connection's context, so the handler is dropped if the window is
    // destroyed; pressed keeps it to one press.
    QObject::connect(&run(), &SubmissionRun::statusChanged, import, [&](const QString& status) {
        if (status == "Attempting to Post Site" && !pressed) {
            pressed = true;
            press(import, "importSubmitButton");
        }
    });
    ui<QPushButton>("submitButton")->click();

    ASSERT_TRUE(pressed);
    // The refusal comes between the run's first and last messages, so it was shown while the run
    // was going on.
    EXPECT_EQ(services.texts(), (QStringList{ConnectionMessage, RunGoingOnMessage, CompleteMessage}));
    // Nothing was imported, chosen or listed, and the window stays.
    EXPECT_FALSE(SiteProfileStore(dir.workspace()).storeExists());
    EXPECT_EQ(engines().chosen(), QStringList{"Alpha"});
    EXPECT_EQ(sites().sites(), QStringList{"http://www.running.example"});
    EXPECT_FALSE(run().batchMode());
    // One request only: the main run's single site posted to Alpha.
    EXPECT_EQ(server.requestCount(), 1);
    settle();
    EXPECT_TRUE(import->isVisible());
}

TEST_F(Import, AStoreThatCannotBeWrittenGoesToTheErrorBoxWithoutMessageOrRun)
{
    dir.writeLines("batch/tea.txt", batchFile("Tea", "www.tea.example", "Tea House"));
    // A file named sites stands where the store's folder must go, so saving the store fails.
    dir.writeBytes("sites", "a file where the folder would be");
    services.messages.clear();
    ImportWindow* import = openImport();
    select(import, {"tea.txt"});
    press(import, "importSaveButton");
    press(import, "importSubmitButton");
    // Exactly two messages, one per press, both errors, with no connection prompt, since no run
    // starts.
    ASSERT_EQ(services.messages.size(), 2u);
    EXPECT_EQ(services.messages[0].kind, "error");
    EXPECT_EQ(services.messages[1].kind, "error");
    EXPECT_FALSE(services.messages[0].text.isEmpty());
    EXPECT_FALSE(run().batchMode());
    EXPECT_TRUE(sites().sites().isEmpty());
    EXPECT_EQ(server.requestCount(), 0);
    // The blocking file is left as it was.
    EXPECT_EQ(dir.readBytes("sites"), "a file where the folder would be");
}

TEST_F(Import, EachMenuUseOpensAModelessWindowWithItsCaptionsAndCancelOnlyHidesIt)
{
    QPointer<ImportWindow> first = openImport();
    QPointer<ImportWindow> second = openImport();
    ASSERT_TRUE(first && second);
    // A missing batch folder lists nothing and is not created by opening the window.
    EXPECT_FALSE(dir.exists("batch")); // a missing folder lists nothing and is not made
    EXPECT_TRUE(listed(first).isEmpty());
    for (ImportWindow* w : {first.data(), second.data()}) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(w->isWindow());
        EXPECT_EQ(w->windowModality(), Qt::NonModal);
        EXPECT_EQ(w->windowTitle(), "Import and AutoRun");
    }

    struct Row {
        const char* control;
        const char* caption;
        const char* hint;
    };
    const Row rows[] = {
        {"importAllEnginesButton", "Submit to All Engines", "Submits selected items to ALL available engines"},
        {"importMajorEnginesButton", "Submit to Major Engines Only", "Submits selected items to major engines"},
        {"importSubmitButton", "Submit Selected", "Start the submission process for selected sites"},
        {"importSaveButton", "Save Selected", "Save selected items as Morvex profiles"},
        {"importDeleteButton", "Delete Selected", "Delete Selected Items"},
        {"importCancelButton", "Cancel", "Close this window"},
    };
    for (const Row& r : rows) {
        // QAbstractButton covers both the radio buttons and the push buttons in the table.
        auto* b = find<QAbstractButton>(first, r.control);
        EXPECT_EQ(b->text(), r.caption) << r.control;
        EXPECT_EQ(b->accessibleName(), r.caption) << r.control;
        EXPECT_EQ(b->toolTip(), r.hint) << r.control;
    }
    EXPECT_TRUE(find<QRadioButton>(first, "importMajorEnginesButton")->isChecked());
    EXPECT_FALSE(find<QRadioButton>(first, "importAllEnginesButton")->isChecked());
    EXPECT_EQ(fileList(first)->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(fileList(first)->accessibleName(), "Contents of Batch Directory");
    bool labelled = false;
    for (const QLabel* l : first->findChildren<QLabel*>())
        labelled = labelled || (l->buddy() == fileList(first) && l->text() == "Contents of Batch Directory:");
    EXPECT_TRUE(labelled);

    press(first, "importCancelButton");
    // Settling proves Cancel did not schedule a deletion: the window still exists, only hidden,
    // and the other window is untouched.
    settle();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(services.messages.empty());
}

} // namespace
