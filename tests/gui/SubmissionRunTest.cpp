// The submission run end to end: the real main window, engines whose forms
// go to a scripted server on 127.0.0.1.

#include "MainWindowFixture.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/widgets/PlainTextView.h"
#include "gui/dialogs/PauseDialog.h"
#include "gui/pages/SubmitPage.h"
#include "gui/widgets/BlinkLabel.h"
#include "gui/widgets/BlockGauge.h"
#include "gui/widgets/FramePacer.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SortedListWidget.h"
#include "support/RequestWatch.h"
#include "support/ScriptedHttpServer.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

// A main window with engines whose forms go to a scripted local server.
class SubmissionRun : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue({"Arts", "Business"}, {"Alpha", "Beta", "Gamma"});
        open();
        SiteRecord shop = site().record();
        shop.forward = "http://";
        shop.url = "www.shop.example";
        // The ampersand and the blanks make the body's encoding visible: this title is sent as
        // "Shop+%26+More".
        shop.title = "Shop & More";
        site().setRecord(shop);
        site().recomputeFullUrl();
        setTimeOut("");
        // The engine files come after open() and take their form action from this fixture's
        // server, so each engine posts to "/submit/<name>?x=1".
        for (const char* e : {"Alpha", "Beta", "Gamma"})
            writeEngine(e);
    }

    // Writes data/<name>.mvz. Under [Fields], each line maps a site field to the form name sent in
    // the body ("url=…&title=…&"). Under [SITE], the form's action and method are set. An empty
    // action falls back to the local server, for example "/submit/Beta?x=1" for Beta.
    void writeEngine(const QString& name, const QString& method = "POST", const QString& action = {})
    {
        dir.writeLines("data/" + name + ".mvz",
            {"[Fields]", "URL=url", "TITLE=title", "", "[SITE]",
                "ACTION=" + (action.isEmpty() ? server.url("/submit/" + name + "?x=1") : action), "METHOD=" + method,
                "URL=http://" + name.toLower() + ".example/add"});
    }

    void chooseEngines(const QStringList& list) { engines().setChosen(list); } // the run queue follows

    void listSites(const QStringList& list) { sites().setSites(list); }

    // The Options tab's "Time Out:" box, as typed.
    void setTimeOut(const QString& seconds) { ui<QComboBox>("timeOutBox")->setEditText(seconds); }

    // One of the Options tab's sounds ("submissionSound", "siteRunSound",
    // "completionSound", "failureSound"): its file, ticked.
    void useSound(const QByteArray& stem, const QString& file, bool on = true)
    {
        // The stem names both controls. For example, "failureSound" addresses "failureSoundEdit"
        // for the file and "failureSoundBox" for the tick.
        ui<QLineEdit>((stem + "Edit").constData())->setText(file);
        ui<QCheckBox>((stem + "Box").constData())->setChecked(on);
    }

    // Presses "Submit!" and gives back once the run has ended.
    void submit()
    {
        // The click runs the whole run inside its own event loop. Anything a test wants done
        // mid-run must therefore be arranged beforehand, through whenRequestArrives or the
        // services' dialog and sound hooks.
        button("submitButton")->click();
        ASSERT_FALSE(run().isRunning());
    }

    // Runs a step a little after the request has reached the server.
    void whenRequestArrives(int count, std::function<void()> step)
    {
        ::whenRequestArrives(server, window.get(), count, std::move(step));
    }

    // Request targets in arrival order, each with its query string.
    QStringList paths() const { return requestTargets(server); }

    // The window shows a run's changes once per frame: a step taken while the
    // run waits gives the next frame a moment to come, then checks.
    static void untilShown(const std::function<bool()>& shown) { (void)QTest::qWaitFor(shown, 5000); }

    // The lines of error.log in the fixture's directory.
    QStringList logLines() const { return dir.readLines("error.log"); }

    QPushButton* button(const char* name) const { return ui<QPushButton>(name); }
    BlinkLabel* status() const { return ui<BlinkLabel>("statusLabel"); }
    LampWidget* lamp() const { return ui<LampWidget>("lamp"); }
    QString label(const char* name) const { return ui<QLabel>(name)->text(); }
    // The number a seven-segment counter holds, not its padded display text.
    int counter(const char* name) const { return ui<SevenSegmentCounter>(name)->value(); }
    QStringList successList() const { return ui<SortedListWidget>("successList")->items(); }
    QStringList failureList() const { return ui<SortedListWidget>("failureList")->items(); }

    // Replies queued with script() answer requests in arrival order. After they run out,
    // setDefaultReply's reply applies. With neither, the engines end as successes, as the first
    // test shows.
    ScriptedHttpServer server;
};

// 29 repetitions of "=-", so 58 characters: the line written under the error log's heading.
const QString Separator = QString("=-").repeated(29);

// The run is site-major: every chosen engine in turn for the first site, then again for the
// second, giving six requests.
TEST_F(SubmissionRun, TwoSitesByThreeEnginesInOrder)
{
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example", "http://b.example"});
    submit();
    EXPECT_EQ(paths(),
        (QStringList{"/submit/Alpha?x=1", "/submit/Beta?x=1", "/submit/Gamma?x=1", "/submit/Alpha?x=1",
            "/submit/Beta?x=1", "/submit/Gamma?x=1"}));
    const RecordedRequest first = server.requests().at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.version, "HTTP/1.0");
    EXPECT_EQ(first.header("User-Agent"), "Morvex");
    EXPECT_EQ(first.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(first.body, "url=http%3A%2F%2Fwww.shop.example&title=Shop+%26+More&");

    // The prompt is shown before any request is sent and the completion message after the last
    // one, and there are no others.
    EXPECT_EQ(services.texts(),
        (QStringList{"Make sure you have an internet connection established and then hit OK", "Submission Complete."}));
    // Only the last site's outcomes remain: the lists and counters start over with each site, so
    // they hold 3, not 6.
    EXPECT_EQ(successList(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(counter("successListCount"), 3);
    EXPECT_EQ(counter("successCount"), 3);
    EXPECT_EQ(status()->text(), "Complete");
    // Fifty dots is the label's idle text once no site is being submitted.
    EXPECT_EQ(label("submittingSiteLabel"), QString(50, '.'));
    // The queue, emptied as engines are taken during the run, is filled again with the chosen
    // engines at the end.
    EXPECT_EQ(ui<SortedListWidget>("engineQueue")->items(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(ui<BlockGauge>("doneGauge")->value(), 0);
    EXPECT_FALSE(lamp()->isLit());
    EXPECT_TRUE(button("submitButton")->isEnabled());
    EXPECT_FALSE(button("cancelButton")->isEnabled());
    EXPECT_TRUE(button("textReportButton")->isEnabled());
    EXPECT_FALSE(run().completedAt().isEmpty());
    EXPECT_FALSE(run().startedAt().isEmpty());
}

TEST_F(SubmissionRun, OnlyTheNormalEndPutsBackTheSitesCaption)
{
    struct Case {
        bool cancel;
        QString caption;
    };
    // Both cases run one after the other on the same window. The caption is therefore set red
    // again at the top of each, so the cancelled case cannot inherit the reset made by the normal
    // one.
    for (const Case& c : {Case{false, "Sites to submit:"}, Case{true, "Check the mail"}}) {
        auto* caption = ui<QLabel>("siteListCaption");
        caption->setText("Check the mail");
        QPalette warning = caption->palette();
        warning.setColor(QPalette::WindowText, Qt::red);
        caption->setPalette(warning);
        // Clears the previous case's hook, so the normal case plays no sound that could cancel it.
        services.onSound = {};
        if (c.cancel) {
            // Four bytes are enough for the file to exist for the sound option to name.
            dir.writeBytes("ok.wav", "RIFF");
            useSound("submissionSound", dir.path("ok.wav"));
            // The cancel is pressed from inside the submission sound, that is, while the first
            // engine's submission is under way.
            services.onSound = [this](const QString&) { button("cancelButton")->click(); };
        }
        chooseEngines({"Alpha"});
        listSites({"http://a.example"});
        submit();
        EXPECT_EQ(caption->text(), c.caption);
        // The check below means something only if the style's own text colour is not red.
        const QColor normal = QApplication::palette(caption).color(QPalette::WindowText);
        ASSERT_NE(normal, QColor(Qt::red));
        EXPECT_EQ(caption->palette().color(QPalette::WindowText), c.cancel ? QColor(Qt::red) : normal)
            << "cancelled: " << c.cancel;
    }
}

TEST_F(SubmissionRun, SiteDataShowsThePlaceholdersTheRunWroteIntoEmptyFields)
{
    // A record with only address and title: every other field is empty before the run.
    SiteRecord bare;
    bare.forward = "http://";
    bare.url = "www.shop.example";
    bare.title = "Shop & More";
    site().setRecord(bare);
    // The e-mail field starts empty, so the placeholder found after the run can only have been
    // written by the run.
    ASSERT_TRUE(ui<QLineEdit>("emailEdit")->text().isEmpty());
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    // The one request proves the run went through with the placeholders in place.
    ASSERT_EQ(server.requestCount(), 1);
    const std::pair<const char*, QString> shown[] = {
        {"titleEdit", "Shop & More"}, // filled: kept
        {"nameEdit", "None Entered"},
        {"emailEdit", "None@Entered"},
        {"companyEdit", "None Entered"},
        {"addressEdit", "None Entered"},
        {"cityEdit", "None Entered"},
        {"stateEdit", "NA"},
        {"postalEdit", "00000"},
        {"countryEdit", "NA"},
        {"phoneEdit", "000-000-0000"},
        {"faxEdit", "000-000-0000"},
        {"keywordEdit1", "http://www.shop.example"},
        {"keywordEdit2", ""},
    };
    // The name is streamed with each failure to show which field differs.
    for (const auto& [name, text] : shown)
        EXPECT_EQ(ui<QLineEdit>(name)->text(), text) << name;
}

TEST_F(SubmissionRun, SkipGivesUpTheWaitingEngineAndGoesOn)
{
    // The first request is held open, so Alpha is still waiting when the step below clicks Skip.
    // Beta falls to the default reply.
    server.script(ScriptedReply::neverAnswer());
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    whenRequestArrives(1, [this] {
        // The result of the wait is dropped on purpose: the checks below report a mismatch with
        // its actual text.
        untilShown([this] { return status()->text() == "Attempting to Post Site"; });
        EXPECT_EQ(status()->text(), "Attempting to Post Site");
        EXPECT_TRUE(status()->blinking());
        EXPECT_FALSE(button("submitButton")->isEnabled());
        EXPECT_FALSE(button("selectAllButton")->isEnabled());
        // Skip gives up only the waiting engine: it becomes "Skipped: Alpha" and the run goes on
        // to Beta.
        button("skipButton")->click();
    });
    submit();
    EXPECT_EQ(failureList(), QStringList{"Skipped: Alpha"});
    EXPECT_EQ(successList(), QStringList{"Beta"});
}

TEST_F(SubmissionRun, PauseLongerThanTheTimeOutRecordsATimeOut)
{
    // The answer comes well within the time-out; only a pause that holds the
    // run past it turns the engine into a time-out.
    server.script(ScriptedReply::slowBody({"a", "b"}, 300));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    setTimeOut("1");
    // What the panel shows once "Resume" has closed the dialog, taken before
    // the run goes on to judge the request.
    QString statusAfterResume;
    QColor lampAfterResume;
    // The pause dialog is answered by this handler. It checks the panel while paused (orange
    // lamp), stays paused for 1.5 s, longer than the 1 s time-out set above, then resumes.
    services.dialogHandlers.push_back([&, this](QDialog* d) {
        EXPECT_NE(qobject_cast<PauseDialog*>(d), nullptr);
        EXPECT_EQ(status()->text(), "Paused");
        EXPECT_EQ(lamp()->color(), QColor(255, 128, 64));
        // 1500 ms against the 1 s time-out. The reply itself needs only about 300 ms between its
        // two pieces.
        QTest::qWait(1500);
        find<QPushButton>(d, "resumeButton")->click();
        // A zero-delay timer runs on the next turn of the event loop. That is after the dialog has
        // closed but, as the test expects, before the run has judged the request.
        QTimer::singleShot(0, window.get(), [&, this] {
            statusAfterResume = status()->text();
            lampAfterResume = lamp()->color();
        });
        return d->result();
    });
    whenRequestArrives(1, [this] { button("pauseButton")->click(); });
    submit();
    EXPECT_EQ(services.dialogTitles, QStringList{"Morvex Paused"});
    EXPECT_EQ(statusAfterResume, "Attempting to Post Site");
    // Green is the lamp's colour while a post is being attempted.
    EXPECT_EQ(lampAfterResume, QColor(0, 255, 0));
    EXPECT_EQ(failureList(), QStringList{"Timed Out: Alpha"});
}

TEST_F(SubmissionRun, OutcomeShowsOnThePanelAndFailedEntriesSortTogether)
{
    dir.writeBytes("bad.wav", "RIFF");
    useSound("failureSound", dir.path("bad.wav"));
    QStringList seen;
    // Records, at each failure sound, the status text with a note of blinking and of a lit red
    // lamp. This shows the panel already shows the outcome when the sound plays.
    services.onSound = [&](const QString&) {
        seen << status()->text() + (status()->blinking() ? " blinking" : "")
                + (lamp()->isLit() && lamp()->color() == QColor(255, 0, 0) ? " red" : "");
    };
    // Alpha gets a 500, Beta never gets an answer and so times out after 1 s, and Gamma never gets
    // an answer and is skipped once its request, the third, arrives.
    server.script(ScriptedReply::withStatus("500 Server Error"));
    server.script(ScriptedReply::neverAnswer());
    server.script(ScriptedReply::neverAnswer());
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example"});
    setTimeOut("1");
    whenRequestArrives(3, [this] { button("skipButton")->click(); });
    submit();
    EXPECT_EQ(seen,
        (QStringList{"Site Failed blinking red", "Site Timed Out blinking red", "Site Skipped blinking red"}));
    // A plain failure has no prefix, while skips and time-outs carry theirs. Sorted, the list
    // reads "Alpha", "Skipped: Gamma", "Timed Out: Beta", so entries of one kind stay together.
    EXPECT_EQ(failureList(), (QStringList{"Alpha", "Skipped: Gamma", "Timed Out: Beta"}));
    EXPECT_EQ(counter("failureListCount"), 3);
    EXPECT_EQ(counter("failureCount"), 3);
}

TEST_F(SubmissionRun, AnotherKindOfErrorEndsTheRunLikeAnEarlyEnd)
{
    // A directory at the log's path makes the 404's log entry fail to be written, which is the
    // other kind of error.
    QDir().mkpath(dir.path("error.log")); // exists, but cannot be appended to
    server.script(ScriptedReply::withStatus("404 Not Found"));
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    // A long time-out, so no time-out can end the run instead.
    setTimeOut("30");
    submit();
    // Exactly one error reported. The buttons and lamp below are back to their idle state.
    EXPECT_EQ(services.errors().size(), 1);
    EXPECT_TRUE(button("submitButton")->isEnabled());
    EXPECT_FALSE(button("cancelButton")->isEnabled());
    EXPECT_FALSE(lamp()->isLit());
}

TEST_F(SubmissionRun, ClearingTheErrorLogStartsLogging)
{
    // Clearing creates the log with its heading, so the 404 below is appended under it.
    button("clearErrorLogButton")->click();
    server.script(ScriptedReply::withStatus("404 Not Found"));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    // Only the first three lines are compared: the heading, the separator and the error line
    // naming the engine.
    EXPECT_EQ(logLines().mid(0, 3),
        (QStringList{"Morvex Error Log...", Separator, "Error   : 151: 404 Not Found Site Name: Alpha"}));
}

// A listed site without a profile is submitted with the Site Data as they
// stand; with no address there, nothing is sent, and the run says so.
TEST_F(SubmissionRun, EmptyAddressEndsTheRunSayingNothingWasSent)
{
    // An empty full address: the run must stop before sending anything.
    site().setFullUrl(QString());
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(server.requestCount(), 0);
    // The second message names the listed site and where to enter the address.
    EXPECT_EQ(services.texts(),
        (QStringList{"Make sure you have an internet connection established and then hit OK",
            "Nothing was submitted for \"http://a.example\": the site has no web page address. Enter the address on "
            "the Site Data tab (or in the site's batch file) and save the site again."}));
    EXPECT_TRUE(button("submitButton")->isEnabled());
}

TEST_F(SubmissionRun, CancelDuringTheCompletionSoundStillCompletesFirst)
{
    dir.writeBytes("done.wav", "RIFF");
    useSound("completionSound", dir.path("done.wav"));
    // The cancel is pressed while the completion sound plays, after the completion message has
    // been shown.
    services.onSound = [this](const QString&) { button("cancelButton")->click(); };
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(services.texts().last(), "Submission Complete.");
    // The cancel still takes effect: the status ends as Cancelled, not Complete.
    EXPECT_EQ(status()->text(), "Cancelled");
    EXPECT_TRUE(button("submitButton")->isEnabled());
}

TEST_F(SubmissionRun, CountersKeepTheFirstSitesCountsUntilTheSecondSitesFirstOutcome)
{
    // Every request is answered in two pieces 100 ms apart, giving the step time to look at the
    // panel while the third request waits.
    server.setDefaultReply(ScriptedReply::slowBody({"a", "b"}, 100));
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example", "http://b.example"});
    // Requests 1 and 2 are site a's Alpha and Beta, and request 3 is site b's Alpha. At that
    // moment site b has started but has no outcome yet.
    whenRequestArrives(3, [this] {
        // The wait is for the frame that clears the list and shows two engines left for site b.
        // The counters must still read site a's 2.
        untilShown([this] { return successList().isEmpty() && counter("leftCount") == 2; });
        EXPECT_TRUE(successList().isEmpty());
        EXPECT_EQ(counter("successListCount"), 2);
        EXPECT_EQ(counter("successCount"), 2);
        EXPECT_EQ(label("submittingSiteLabel"), "http://b.example");
        EXPECT_EQ(counter("leftCount"), 2);
    });
    submit();
    // Two engines times two sites.
    EXPECT_EQ(server.requestCount(), 4);
}

// Counts the paintings of a widget.
class PaintCount : public QObject {
public:
    // Parented to the widget, the counter is deleted with it, so the tests can create it with new
    // and not free it.
    explicit PaintCount(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    // Returns false so the widget still paints. A Paint event adds 1 to the count and any other
    // event adds 0.
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

TEST_F(SubmissionRun, AFastRunIsPaintedOncePerFrameNotOncePerEngineAndEndsExact)
{
    // Engines answered at once by a local server take well under a frame
    // each: the window must not paint the panel and the lists for every one.
    constexpr int EngineCount = 300;
    QStringList many;
    for (int i = 0; i < EngineCount; ++i) {
        // Zero-padded to three digits ("Engine007"), so the sorted success list comes out in the
        // same order as this list.
        many << QString("Engine%1").arg(i, 3, 10, QChar('0'));
        writeEngine(many.last());
    }
    // The Submit tab is made current and the window shown so the watched widgets are visible and
    // really receive paint events.
    ui<QTabWidget>("tabs")->setCurrentWidget(ui("submitPage"));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    chooseEngines(many);
    listSites({"http://a.example"});
    struct Watched {
        const char* name;
        PaintCount* paints;
    };
    // For the lists, the viewport is watched, since that is where their rows are painted.
    const std::vector<Watched> watched{{"doneCount", new PaintCount(ui("doneCount"))},
        {"leftGauge", new PaintCount(ui("leftGauge"))}, {"currentEngineLabel", new PaintCount(ui("currentEngineLabel"))},
        {"successListCount", new PaintCount(ui("successListCount"))},
        {"successList", new PaintCount(ui<SortedListWidget>("successList")->viewport())},
        {"engineQueue", new PaintCount(ui<SortedListWidget>("engineQueue")->viewport())}};

    QElapsedTimer clock;
    clock.start();
    submit();
    // Every frame may paint once; so may the run's two messages, its start
    // and its end (running, stopped, finished).
    const qint64 bound = clock.elapsed() / FramePacer::FrameMs + 1 + 5;
    for (const Watched& w : watched) {
        EXPECT_GT(w.paints->count, 0) << w.name;
        EXPECT_LE(w.paints->count, bound) << w.name << " painted for " << EngineCount << " engines";
    }
    // On a short count, the run's messages are printed to show why.
    ASSERT_EQ(server.requestCount(), EngineCount) << services.texts().join(" / ").toStdString();
    EXPECT_EQ(successList(), many);
    EXPECT_EQ(counter("successListCount"), EngineCount);
    EXPECT_EQ(counter("successCount"), EngineCount);
    EXPECT_EQ(counter("doneCount"), EngineCount);
    EXPECT_EQ(counter("leftCount"), 0);
    EXPECT_EQ(counter("engineQueueCount"), 0);
    EXPECT_EQ(ui<BlockGauge>("doneGauge")->maximum(), EngineCount);
    // The current-engine label is back to its fifty-dot idle text.
    EXPECT_EQ(label("currentEngineLabel"), QString(50, '.'));
    EXPECT_EQ(status()->text(), "Complete");
}

TEST_F(SubmissionRun, TraceKeepsOnlyTheLastAnswer)
{
    // With the trace window open, each answer is fed to it and written to temp.htm.
    find<SubmitPage>(window.get(), "submitPage")->openTraceWindow();
    server.script(ScriptedReply::ok("<p>first</p>"));
    server.script(ScriptedReply::ok("<p>second</p>"));
    // The third answer arrives in two pieces and has a CRLF line break, so the kept text must join
    // the pieces and convert the break.
    server.script(ScriptedReply::slowBody({"<p>third", " answer</p>\r\nend"}, 50));
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example"});
    submit();
    // temp.htm holds the third answer only: the first two have been overwritten.
    EXPECT_EQ(dir.readLines("temp.htm"), (QStringList{"<p>third", " answer</p>", "end"}));
    const auto traces = window->findChildren<ResponseTraceWindow*>();
    ASSERT_FALSE(traces.isEmpty());
    ResponseTraceWindow* trace = traces.last(); // the newest is the one fed
    EXPECT_EQ(trace->windowTitle(), "Gamma");
    // The view shows the answer without its tags and with the CRLF turned into "\n".
    EXPECT_EQ(find<PlainTextView>(trace, "responseView")->text(), "third answer\nend");
    EXPECT_TRUE(find<PlainTextView>(trace, "receivedTextEdit")->text().isEmpty());
}

TEST_F(SubmissionRun, EnginesRemovedDuringTheRunAreNotReadPastTheEnd)
{
    server.script(ScriptedReply::slowBody({"a", "b"}, 200));
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example"});
    // Once Alpha's slow request has arrived, the choice shrinks to Alpha alone. The run must stop
    // after it, not read queue entries that no longer exist.
    whenRequestArrives(1, [this] { engines().setChosen({"Alpha"}); });
    submit();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(services.texts().last(), "Submission Complete.");
}

TEST_F(SubmissionRun, ClosingTheWindowDuringARunCancelsItFirst)
{
    server.script(ScriptedReply::neverAnswer());
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    window->show();
    // close() returns false: the close is refused while the run is cancelled.
    whenRequestArrives(1, [this] { EXPECT_FALSE(window->close()); });
    submit();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(status()->text(), "Cancelled");
    // The window closes once the run has unwound.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    // After the run has unwound, the close goes through and sites/last.mvz is written.
    EXPECT_TRUE(dir.exists("sites/last.mvz"));
}

} // namespace
