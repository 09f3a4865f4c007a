#include "MainWindowFixture.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/dialogs/PauseDialog.h"
#include "gui/widgets/BlinkLabel.h"
#include "gui/widgets/BlockGauge.h"
#include "core/io/Clock.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/SortedListWidget.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "support/ScriptedHttpServer.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

namespace {

// A main window with engines whose forms go to a scripted local server.
class SubmissionRun : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue({"Arts", "Business"}, {"Alpha", "Beta", "Gamma"});
        open();
        window->url1->setEditText("http://");
        window->url2->setText("www.shop.example");
        window->recomputeUrl();
        window->title->setText("Shop & More");
        window->timeoutcb->setEditText("");
        for (const char* e : {"Alpha", "Beta", "Gamma"})
            writeEngine(e);
    }

    void writeEngine(const QString& name, const QString& method = "POST", const QString& action = {})
    {
        dir.writeLines("data/" + name + ".mvz",
            {"[Fields]", "URL=url", "TITLE=title", "", "[SITE]",
                "ACTION=" + (action.isEmpty() ? server.url("/submit/" + name + "?x=1") : action), "METHOD=" + method,
                "URL=http://" + name.toLower() + ".example/add"});
    }

    void chooseEngines(const QStringList& engines)
    {
        window->ListBox2->setItems(engines);
        window->ListBox3->setItems(engines);
    }

    void listSites(const QStringList& sites) { window->ListBox4->setItems(sites); }

    // Presses "Submit!" and gives back once the run has ended.
    void submit()
    {
        window->BitBtn1->click();
        ASSERT_FALSE(window->runActive());
    }

    // Runs a step a little after the request has reached the server.
    void whenRequestArrives(int count, std::function<void()> step)
    {
        auto* timer = new QTimer(window.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, count, step] {
            if (server.requestCount() >= count) {
                timer->stop();
                timer->deleteLater();
                step();
            }
        });
        timer->start();
    }

    QStringList paths() const
    {
        QStringList out;
        for (const RecordedRequest& r : server.requests())
            out << QString::fromLatin1(r.target);
        return out;
    }

    QStringList logLines() const { return dir.readLines("error.log"); }

    ScriptedHttpServer server;
};

const QString Separator = QString("=-").repeated(29);

TEST_F(SubmissionRun, TwoSitesByThreeEnginesInOrder)
{
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example", "http://b.example"});
    submit();
    EXPECT_EQ(paths(), (QStringList{"/submit/Alpha?x=1", "/submit/Beta?x=1", "/submit/Gamma?x=1",
                           "/submit/Alpha?x=1", "/submit/Beta?x=1", "/submit/Gamma?x=1"}));
    const RecordedRequest first = server.requests().at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.version, "HTTP/1.0");
    EXPECT_EQ(first.header("User-Agent"), "Morvex");
    EXPECT_EQ(first.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(first.body, "url=http%3A%2F%2Fwww.shop.example&title=Shop+%26+More&");

    EXPECT_EQ(services.texts(), (QStringList{"Make sure you have an internet connection established and then hit OK",
                                    "Submission Complete."}));
    EXPECT_EQ(window->successlist->items(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(window->ledn2->value(), 3);
    EXPECT_EQ(window->ledn4->value(), 3);
    EXPECT_EQ(window->statusl->text(), "Complete");
    EXPECT_EQ(window->beingsubmittedl->text(), QString(50, '.'));
    EXPECT_EQ(window->ListBox3->items(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    EXPECT_FALSE(window->Led->isLit());
    EXPECT_TRUE(window->BitBtn1->isEnabled());
    EXPECT_FALSE(window->BitBtn2->isEnabled());
    EXPECT_TRUE(window->BitBtn13->isEnabled());
    EXPECT_FALSE(window->SubmissionCompleted.isEmpty());
    EXPECT_FALSE(window->SubmissionStarted.isEmpty());
}

TEST_F(SubmissionRun, NoSitesListedStartsNothing)
{
    chooseEngines({"Alpha"});
    submit();
    EXPECT_EQ(services.texts(), QStringList{"You don't have any websites listed in the Sites To Submit Box.  Select a "
                                            "saved site to submit and try again."});
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(SubmissionRun, TimeOutThatIsNoNumberStartsNothing)
{
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    window->timeoutcb->setEditText("soon");
    submit();
    EXPECT_EQ(services.errors(), QStringList{"'soon000' is not a valid integer value"});
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(window->BitBtn1->isEnabled());
}

TEST_F(SubmissionRun, EachAnswerIsJudgedAndLogged)
{
    struct Case { QByteArray status; bool success; };
    const Case cases[] = {{"302 Found", true}, {"302 Moved Temporarily", true}, {"302 Document Found", true},
        {"302 Object Moved", false}, {"301 Moved Permanently", false}, {"404 Not Found", false},
        {"200 OK", true}};
    for (const Case& c : cases) {
        dir.writeLines("error.log", {"Morvex Error Log..."});
        services.messages.clear();
        server.script(ScriptedReply::withStatus(c.status));
        chooseEngines({"Alpha"});
        listSites({"http://a.example"});
        submit();
        const QString status = QString::fromLatin1(c.status);
        if (c.success) {
            EXPECT_EQ(window->successlist->items(), QStringList{"Alpha"}) << c.status.constData();
            EXPECT_EQ(window->statusl->text(), "Complete");
            EXPECT_EQ(logLines(), QStringList{"Morvex Error Log..."});
        } else {
            EXPECT_EQ(window->failedlist->items(), QStringList{"Alpha"}) << c.status.constData();
            EXPECT_EQ(window->ledn3->value(), 1);
            EXPECT_EQ(window->ledn5->value(), 1);
            EXPECT_EQ(logLines(), (QStringList{"Morvex Error Log...", Separator,
                                      "Error   : 151: " + status + " Site Name: Alpha",
                                      "URL     : http://alpha.example/add", "Method  : POST",
                                      "Action  : " + server.url("/submit/Alpha?x=1")}));
        }
    }
}

TEST_F(SubmissionRun, AConnectionClosedWithoutAnAnswerIsAFailureWithTheClientsMessage)
{
    dir.writeLines("error.log", {"Morvex Error Log..."});
    server.script(ScriptedReply::closeWithoutAnswer());
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(window->failedlist->items(), QStringList{"Alpha"});
    EXPECT_EQ(window->successlist->items(), QStringList{"Beta"});
    EXPECT_TRUE(logLines().value(2).startsWith("Error   : 152: ")) << logLines().value(2).toStdString();
}

TEST_F(SubmissionRun, WithoutAnErrorLogNothingIsLogged)
{
    server.script(ScriptedReply::withStatus("404 Not Found"));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(window->failedlist->items(), QStringList{"Alpha"});
    EXPECT_FALSE(dir.exists("error.log"));
}

TEST_F(SubmissionRun, AnAnswerThatNeverComesTimesOut)
{
    dir.writeLines("error.log", {"Morvex Error Log..."});
    server.script(ScriptedReply::neverAnswer());
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    window->timeoutcb->setEditText("1");
    submit();
    EXPECT_EQ(window->failedlist->items(), QStringList{"Timed Out: Alpha"});
    EXPECT_EQ(window->successlist->items(), QStringList{"Beta"});
    EXPECT_EQ(logLines(), (QStringList{"Morvex Error Log...", Separator, "Engine Timed Out: Alpha"}));
}

TEST_F(SubmissionRun, TimeOutWhileConnectingIsAnInterruptedFailure)
{
    dir.writeLines("error.log", {"Morvex Error Log..."});
    StalledListener stalled;
    writeEngine("Alpha", "POST", stalled.url("/add"));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    window->timeoutcb->setEditText("1");
    submit();
    EXPECT_EQ(window->failedlist->items(), QStringList{"Alpha"});
    EXPECT_EQ(logLines().value(2), "Error   : 301: Interrupted Site Name: Alpha");
}

TEST_F(SubmissionRun, SkipGivesUpTheWaitingEngineAndGoesOn)
{
    dir.writeLines("error.log", {"Morvex Error Log..."});
    server.script(ScriptedReply::neverAnswer());
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    whenRequestArrives(1, [this] {
        EXPECT_EQ(window->statusl->text(), "Attempting to Post Site");
        EXPECT_TRUE(window->statusl->blinking());
        EXPECT_FALSE(window->BitBtn1->isEnabled());
        EXPECT_FALSE(window->Button2->isEnabled());
        window->skipbtn->click();
    });
    submit();
    EXPECT_EQ(window->failedlist->items(), QStringList{"Skipped: Alpha"});
    EXPECT_EQ(window->successlist->items(), QStringList{"Beta"});
    EXPECT_EQ(logLines(), (QStringList{"Morvex Error Log...", Separator, "User Skipped Engine: Alpha"}));
}

TEST_F(SubmissionRun, CancelDuringARequestEndsTheRun)
{
    dir.writeLines("error.log", {"Morvex Error Log..."});
    server.script(ScriptedReply::neverAnswer());
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example", "http://b.example"});
    whenRequestArrives(1, [this] { window->BitBtn2->click(); });
    submit();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(window->statusl->text(), "Cancelled");
    EXPECT_TRUE(window->failedlist->items().isEmpty());
    EXPECT_TRUE(services.texts().contains("Current submission run is being cancelled.  This may take a moment."));
    EXPECT_FALSE(services.texts().contains("Submission Complete."));
    EXPECT_EQ(logLines(), (QStringList{"Morvex Error Log...", Separator, "User Skipped Engine: Alpha"}));
    EXPECT_TRUE(window->BitBtn1->isEnabled());
    EXPECT_EQ(window->ListBox3->items(), (QStringList{"Alpha", "Beta"})); // the queue keeps what was not done
}

TEST_F(SubmissionRun, PauseLongerThanTheTimeOutRecordsATimeOut)
{
    // The answer comes well within the time-out; only a pause that holds the
    // run past it turns the engine into a time-out.
    server.script(ScriptedReply::slowBody({"a", "b"}, 300));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    window->timeoutcb->setEditText("1");
    services.dialogHandlers.push_back([this](QDialog* d) {
        auto* pause = qobject_cast<TPause*>(d);
        EXPECT_EQ(window->statusl->text(), "Paused");
        EXPECT_EQ(window->Led->color(), QColor(255, 128, 64));
        QTest::qWait(1500);
        pause->BitBtn1->click();
        EXPECT_EQ(window->statusl->text(), "Attempting to Post Site");
        EXPECT_EQ(window->Led->color(), QColor(0, 255, 0));
        return d->result();
    });
    whenRequestArrives(1, [this] { window->pausebtn->click(); });
    submit();
    EXPECT_EQ(services.dialogTitles, QStringList{"Morvex Paused"});
    EXPECT_EQ(window->failedlist->items(), QStringList{"Timed Out: Alpha"});
}

TEST_F(SubmissionRun, AnAnswerWithinTheTimeOutIsNotTimedOut)
{
    server.script(ScriptedReply::slowBody({"a", "b"}, 300));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    window->timeoutcb->setEditText("1");
    submit();
    EXPECT_EQ(window->successlist->items(), QStringList{"Alpha"});
}

TEST_F(SubmissionRun, SkipBeforeTheRequestLeavesStillSendsItAndRecordsASkip)
{
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    // The run first handles pending events while "Attempting to Post Site"
    // shows, just before the request leaves.
    QTimer::singleShot(0, window.get(), [this] { window->skipbtn->click(); });
    submit();
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(window->failedlist->items(), QStringList{"Skipped: Alpha"});
    EXPECT_EQ(window->successlist->items(), QStringList{"Beta"});
}

TEST_F(SubmissionRun, OutcomeShowsOnThePanelAndFailedEntriesSortTogether)
{
    dir.writeBytes("bad.wav", "RIFF");
    window->failwav->setText(dir.path("bad.wav"));
    window->failwavchk->setChecked(true);
    QStringList seen;
    services.onSound = [&](const QString&) {
        seen << window->statusl->text() + (window->statusl->blinking() ? " blinking" : "")
                + (window->Led->isLit() && window->Led->color() == QColor(255, 0, 0) ? " red" : "");
    };
    server.script(ScriptedReply::withStatus("500 Server Error"));
    server.script(ScriptedReply::neverAnswer());
    server.script(ScriptedReply::neverAnswer());
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example"});
    window->timeoutcb->setEditText("1");
    whenRequestArrives(3, [this] { window->skipbtn->click(); });
    submit();
    EXPECT_EQ(seen, (QStringList{"Site Failed blinking red", "Site Timed Out blinking red", "Site Skipped blinking red"}));
    EXPECT_EQ(window->failedlist->items(), (QStringList{"Alpha", "Skipped: Gamma", "Timed Out: Beta"}));
}

TEST_F(SubmissionRun, CancelAfterAnEngineEndsBeforeTheSitesEnd)
{
    dir.writeBytes("ok.wav", "RIFF");
    dir.writeBytes("site.wav", "RIFF");
    window->subwav->setText(dir.path("ok.wav"));
    window->sitewav->setText(dir.path("site.wav"));
    window->subwavchk->setChecked(true);
    window->sitewavchk->setChecked(true);
    dir.writeLines("sites/mvzurlsrev.mvz", {"[http://a.example]", "profile=Shop"});
    dir.writeLines("sites/mvzprofiles.mvz", {"[Shop]", "FORWARD=http://", "URL=www.shop.example"});
    services.onSound = [this](const QString&) { window->BitBtn2->click(); };
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(services.sounds, QStringList{dir.path("ok.wav")});
    EXPECT_EQ(window->statusl->text(), "Cancelled");
    EXPECT_FALSE(dir.readBytes("sites/mvzprofiles.mvz").contains("LASTRUN"));
}

TEST_F(SubmissionRun, AnotherKindOfErrorEndsTheRunLikeAnEarlyEnd)
{
    QDir().mkpath(dir.path("error.log")); // exists, but cannot be appended to
    server.script(ScriptedReply::withStatus("404 Not Found"));
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    window->timeoutcb->setEditText("30");
    submit();
    EXPECT_EQ(services.errors().size(), 1);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(window->BitBtn1->isEnabled());
    EXPECT_FALSE(window->BitBtn2->isEnabled());
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_FALSE(window->Led->isLit());
}

TEST_F(SubmissionRun, AProfileThatCannotBeReadStopsTheRunBeforeSending)
{
    dir.writeLines("sites/mvzurlsrev.mvz", {"[http://a.example]", "profile=Shop"});
    QDir().mkpath(dir.path("sites/mvzprofiles.mvz"));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(services.errors().size(), 1);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(window->BitBtn1->isEnabled());
}

TEST_F(SubmissionRun, ClearingTheErrorLogStartsLogging)
{
    window->BitBtn8->click();
    server.script(ScriptedReply::withStatus("404 Not Found"));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(logLines().mid(0, 3), (QStringList{"Morvex Error Log...", Separator, "Error   : 151: 404 Not Found Site Name: Alpha"}));
}

TEST_F(SubmissionRun, MissingDefinitionFileEndsTheRunEarly)
{
    chooseEngines({"Alpha", "Nowhere"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(services.texts().last(), "Data file for Nowhere missing.");
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(window->BitBtn1->isEnabled());
    EXPECT_EQ(window->currentenginel->text(), QString(50, '.'));
    EXPECT_FALSE(services.texts().contains("Submission Complete."));
}

TEST_F(SubmissionRun, EmptyAddressEndsTheRunSilently)
{
    window->url->clear();
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_EQ(services.texts(), QStringList{"Make sure you have an internet connection established and then hit OK"});
    EXPECT_TRUE(window->BitBtn1->isEnabled());
}

TEST_F(SubmissionRun, GetSendsTheAddressAloneAndAnUnknownMethodFails)
{
    dir.writeLines("error.log", {"Morvex Error Log..."});
    writeEngine("Alpha", "GET");
    writeEngine("Beta", "post");
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    submit();
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().at(0).method, "GET");
    EXPECT_EQ(server.requests().at(0).target, "/submit/Alpha?x=1");
    EXPECT_TRUE(server.requests().at(0).body.isEmpty());
    EXPECT_EQ(window->successlist->items(), QStringList{"Alpha"});
    EXPECT_EQ(window->failedlist->items(), QStringList{"Beta"});
    EXPECT_EQ(logLines().value(2), "Error   : 159: Unsupported METHOD 'post' Site Name: Beta");
    EXPECT_EQ(logLines().value(4), "Method  : post");
}

TEST_F(SubmissionRun, SoundsFollowTheOutcomes)
{
    dir.writeBytes("ok.wav", "RIFF");
    dir.writeBytes("bad.wav", "RIFF");
    dir.writeBytes("site.wav", "RIFF");
    dir.writeBytes("done.wav", "RIFF");
    window->subwav->setText(dir.path("ok.wav"));
    window->failwav->setText(dir.path("bad.wav"));
    window->sitewav->setText(dir.path("site.wav"));
    window->completewav->setText(dir.path("missing.wav"));
    for (QCheckBox* b : {window->subwavchk, window->failwavchk, window->sitewavchk, window->completewavchk})
        b->setChecked(true);
    server.script(ScriptedReply::ok());
    server.script(ScriptedReply::withStatus("500 Server Error"));
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(services.sounds, (QStringList{dir.path("ok.wav"), dir.path("bad.wav"), dir.path("site.wav")}));
    window->subwavchk->setChecked(false);
    services.sounds.clear();
    submit();
    EXPECT_EQ(services.sounds, (QStringList{dir.path("site.wav")}));
}

TEST_F(SubmissionRun, LastRunIsStampedAfterFailuresButNotAfterACancel)
{
    Clock::setSource([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
    dir.writeLines("sites/mvzurlsrev.mvz", {"[http://a.example]", "profile=Shop", "[http://b.example]", "profile=Other"});
    dir.writeLines("sites/mvzprofiles.mvz", {"[Shop]", "URL=a.example", "[Other]", "URL=b.example"});
    server.setDefaultReply(ScriptedReply::withStatus("404 Not Found"));
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    const QString stamp = "LASTRUN=Last Submission: " + Clock::shortDate(Clock::now());
    EXPECT_TRUE(dir.readLines("sites/mvzprofiles.mvz").contains(stamp));

    server.setDefaultReply(ScriptedReply::neverAnswer());
    listSites({"http://b.example"});
    whenRequestArrives(2, [this] { window->BitBtn2->click(); });
    submit();
    EXPECT_EQ(dir.readLines("sites/mvzprofiles.mvz").count(stamp), 1);
    Clock::setSource({});
}

TEST_F(SubmissionRun, EachSiteIsSubmittedWithItsProfileAndAnUnknownSiteWithTheFieldsAsTheyStand)
{
    dir.writeLines("sites/mvzurlsrev.mvz", {"[https://a.example]", "profile=Shop"});
    dir.writeLines("sites/mvzprofiles.mvz", {"[Shop]", "FORWARD=https://", "URL=a.example", "TITLE=Shop Title"});
    writeEngine("Alpha");
    chooseEngines({"Alpha"});
    listSites({"https://a.example", "https://unknown.example"});
    window->title->setText("Typed Title");
    submit();
    ASSERT_EQ(server.requestCount(), 2);
    // The profile replaced the fields for the first site and they stay for the
    // second, which no profile describes.
    EXPECT_EQ(server.requests().at(0).body, "url=https%3A%2F%2Fa.example&title=Shop+Title&");
    EXPECT_EQ(server.requests().at(1).body, "url=https%3A%2F%2Fa.example&title=Shop+Title&");
    EXPECT_EQ(window->title->text(), "Shop Title");
}

TEST_F(SubmissionRun, CancelDuringASitesEndSoundSkipsItsReportsAndTheRest)
{
    dir.writeBytes("site.wav", "RIFF");
    dir.writeLines("sites/mvzurlsrev.mvz", {"[http://a.example]", "profile=Shop"});
    dir.writeLines("sites/mvzprofiles.mvz", {"[Shop]", "FORWARD=http://", "URL=www.shop.example"});
    window->sitewav->setText(dir.path("site.wav"));
    window->sitewavchk->setChecked(true);
    services.onSound = [this](const QString&) { window->BitBtn2->click(); };
    chooseEngines({"Alpha"});
    listSites({"http://a.example", "http://b.example"});
    submit();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(window->statusl->text(), "Cancelled");
    EXPECT_FALSE(dir.readBytes("sites/mvzprofiles.mvz").contains("LASTRUN"));
    EXPECT_FALSE(services.texts().contains("Submission Complete."));
}

TEST_F(SubmissionRun, CancelDuringTheCompletionSoundStillCompletesFirst)
{
    dir.writeBytes("done.wav", "RIFF");
    window->completewav->setText(dir.path("done.wav"));
    window->completewavchk->setChecked(true);
    services.onSound = [this](const QString&) { window->BitBtn2->click(); };
    chooseEngines({"Alpha"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(services.texts().last(), "Submission Complete.");
    EXPECT_EQ(window->statusl->text(), "Cancelled");
    EXPECT_TRUE(window->BitBtn1->isEnabled());
}

TEST_F(SubmissionRun, CountersKeepTheFirstSitesCountsUntilTheSecondSitesFirstOutcome)
{
    server.setDefaultReply(ScriptedReply::slowBody({"a", "b"}, 100));
    chooseEngines({"Alpha", "Beta"});
    listSites({"http://a.example", "http://b.example"});
    whenRequestArrives(3, [this] {
        EXPECT_TRUE(window->successlist->items().isEmpty());
        EXPECT_EQ(window->ledn2->value(), 2);
        EXPECT_EQ(window->ledn4->value(), 2);
        EXPECT_EQ(window->beingsubmittedl->text(), "http://b.example");
        EXPECT_EQ(window->ledn7->value(), 2);
    });
    submit();
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(SubmissionRun, TraceKeepsOnlyTheLastAnswer)
{
    window->DebugMode = 1;
    debugfrm = new Tdebugfrm(window.get());
    server.script(ScriptedReply::ok("<p>first</p>"));
    server.script(ScriptedReply::ok("<p>second</p>"));
    server.script(ScriptedReply::slowBody({"<p>third", " answer</p>\r\nend"}, 50));
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example"});
    submit();
    EXPECT_EQ(dir.readLines("temp.htm"), (QStringList{"<p>third", " answer</p>", "end"}));
    EXPECT_EQ(debugfrm->windowTitle(), "Gamma");
    EXPECT_TRUE(debugfrm->HTML1->toPlainText().contains("third answer")) << debugfrm->HTML1->toPlainText().toStdString();
    EXPECT_TRUE(debugfrm->debuglist->lines().isEmpty());
}

TEST_F(SubmissionRun, EnginesRemovedDuringTheRunAreNotReadPastTheEnd)
{
    server.script(ScriptedReply::slowBody({"a", "b"}, 200));
    chooseEngines({"Alpha", "Beta", "Gamma"});
    listSites({"http://a.example"});
    whenRequestArrives(1, [this] { window->ListBox2->setItems({"Alpha"}); });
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
    whenRequestArrives(1, [this] { EXPECT_FALSE(window->close()); });
    submit();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(window->statusl->text(), "Cancelled");
    QTest::qWait(20);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dir.exists("sites/last.mvz"));
}

} // namespace
