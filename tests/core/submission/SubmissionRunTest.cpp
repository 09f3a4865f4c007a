// The submission run without a window: the models it reads and writes, the
// host that stands in for the person, and the signals a window would show.
#include "core/catalogue/EngineSelection.h"
#include "core/io/Clock.h"
#include "core/net/HttpClient.h"
#include "core/settings/Options.h"
#include "core/site/CurrentSite.h"
#include "core/site/SiteProfileStore.h"
#include "core/site/SiteQueue.h"
#include "core/submission/SubmissionRun.h"
#include "core/workspace/Workspace.h"
#include "support/RequestWatch.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Stands in for the window and records each call in order. onTell and onSound let a test act at
// the very moment a message is shown or a sound is played, for example to cancel or restart the
// run from inside it.
class RecordingHost : public RunHost {
public:
    void tell(const QString& message) override
    {
        // The message is recorded before the hook runs, so a hook that restarts the run still sees
        // it in the list.
        told << message;
        if (onTell)
            onTell(message);
    }
    void showError(const QString& message) override { errors << message; }
    void playSound(const QString& path) override
    {
        sounds << path;
        if (onSound)
            onSound(path);
    }
    // Each report is stored as a copy in call order, so a test can count one mail per site and
    // read the last one.
    void mailReport(const RunSummary& summary) override { mails.push_back(summary); }

    QStringList told;
    QStringList errors;
    QStringList sounds;
    std::vector<RunSummary> mails;
    std::function<void(const QString&)> onTell;
    std::function<void(const QString&)> onSound;
};

// Builds a SubmissionRun over real models and a temporary base directory. Members are built in
// declaration order, so dir, server and every model exist before run is built from references to
// them, and run is destroyed first.
class SubmissionRunCore : public ::testing::Test {
protected:
    SubmissionRunCore()
        : workspace(dir.base())
        , profiles(workspace)
        , run(workspace, profiles, options, engines, sites, site, host)
    {
        // An empty time-out means no limit, so only the tests that set a time-out can time out.
        options.setText(Options::Key::TimeOut, QString());
        // Alpha and Beta exist in every test; a test adds other engines with writeEngine.
        for (const char* e : {"Alpha", "Beta"})
            writeEngine(e);
        SiteRecord typed;
        // These typed fields are what the current site holds when a run starts, and they are sent
        // for a site that has no saved profile.
        typed.forward = "http://";
        typed.url = "typed.example";
        typed.title = "Typed";
        site.setRecord(typed);
        site.recomputeFullUrl();
    }

    // Writes a definition file that maps URL, TITLE and EMAIL to the form fields url, title and
    // mail. ACTION defaults to the scripted server at /submit/<name>, so requests can be told
    // apart by target. The [SITE] URL is the engine's page address, which the error log echoes.
    void writeEngine(const QString& name, const QString& method = "POST", const QString& action = {})
    {
        dir.writeLines("data/" + name + ".mvz",
            {"[Fields]", "URL=url", "TITLE=title", "EMAIL=mail", "", "[SITE]",
                "ACTION=" + (action.isEmpty() ? server.url("/submit/" + name) : action), "METHOD=" + method,
                "URL=http://" + name + ".example/add"});
    }

    // Each recorded request body as text, in the order the server received them.
    QStringList bodies() const
    {
        QStringList out;
        for (const RecordedRequest& r : server.requests())
            out << QString::fromUtf8(r.body);
        return out;
    }

    TempBaseDir dir;
    ScriptedHttpServer server;
    Workspace workspace;
    SiteProfileStore profiles;
    Options options;
    EngineSelection engines;
    SiteQueue sites;
    CurrentSite site;
    RecordingHost host;
    // Declared last, so it is built after, and destroyed before, everything it was given.
    SubmissionRun run;
};

TEST_F(SubmissionRunCore, EachSiteIsSentWithItsProfileOrWithTheFieldsAsTheyStand)
{
    SiteRecord saved;
    saved.forward = "http://";
    saved.url = "saved.example";
    saved.title = "Saved Shop";
    SiteProfileStore(dir.workspace()).save("Saved", saved.fullUrl(), saved);
    const QDateTime when(QDate(2026, 12, 1), QTime(9, 0));
    // A fixed clock makes the last-run stamp predictable; the source is reset right after the run
    // so later tests use real time again.
    Clock::setSource([when] { return when; });
    engines.setChosen({"Alpha"});
    sites.setSites({"http://saved.example", "http://unsaved.example"});

    run.start();
    Clock::setSource({});

    // The saved site goes with its profile and the placeholders written into
    // its empty fields; the unknown site goes with what the fields hold then.
    EXPECT_EQ(bodies(),
        (QStringList{"url=http%3A%2F%2Fsaved.example&title=Saved+Shop&mail=None%40Entered&",
            "url=http%3A%2F%2Fsaved.example&title=Saved+Shop&mail=None%40Entered&"}));
    // The placeholder written into the empty email field stays in the current site after the run.
    EXPECT_EQ(site.record().email, "None@Entered");
    EXPECT_EQ(site.fullUrl(), "http://saved.example");
    // The profile was loaded before its run was stamped.
    EXPECT_EQ(site.lastRun(), "Last Submission: Unknown");
    // Only the stored profile carries the stamp, formatted by Clock::shortDate from the fixed
    // time.
    EXPECT_EQ(SiteProfileStore(dir.workspace()).load("Saved").lastRun, "Last Submission: " + Clock::shortDate(when));
    // The host is told twice: once before the first request and once after the last site.
    EXPECT_EQ(host.told,
        (QStringList{"Make sure you have an internet connection established and then hit OK", "Submission Complete."}));
    EXPECT_FALSE(run.isRunning());
}

TEST_F(SubmissionRunCore, ReportsFollowEachSiteOnlyWhenTicked)
{
    // The reports folder must exist beforehand; the next test shows that without it the report
    // cannot be written.
    QDir().mkpath(dir.path("reports"));
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example", "http://b.example"});
    options.setFlag(Options::Key::AutoText, true);
    options.setFlag(Options::Key::AutoHtml, true);
    run.start();
    // The run writes both files itself, named after the site's title; no mail.
    EXPECT_TRUE(dir.exists("reports/Typed.txt"));
    EXPECT_TRUE(dir.exists("reports/Typed.htm"));
    EXPECT_TRUE(dir.readBytes("reports/Typed.txt").contains("Typed"));
    EXPECT_TRUE(host.mails.empty());
    // A completion time is recorded once the run has ended.
    EXPECT_FALSE(run.completedAt().isEmpty());

    // The folder is removed so that the check at the end shows the mail-only run writes no files.
    QDir(dir.path("reports")).removeRecursively();
    options.setFlag(Options::Key::AutoText, false);
    options.setFlag(Options::Key::AutoHtml, false);
    options.setFlag(Options::Key::AutoMail, true);
    run.start();
    // The mail goes to the host once per site, with the site's outcome.
    ASSERT_EQ(host.mails.size(), 2u);
    EXPECT_EQ(host.mails.back().successes, QStringList{"Alpha"});
    EXPECT_EQ(host.mails.back().site.title, "Typed");
    EXPECT_FALSE(dir.exists("reports"));
}

TEST_F(SubmissionRunCore, AReportThatCannotBeWrittenEndsTheRunWithTheErrorBox)
{
    // No reports folder: the automatic report cannot be written.
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example", "http://b.example"});
    options.setFlag(Options::Key::AutoText, true);
    // The first site is sent, then writing its text report fails.
    run.start();
    ASSERT_EQ(host.errors.size(), 1);
    EXPECT_FALSE(run.isRunning());
    // The second site was never sent.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(SubmissionRunCore, EveryOutcomeTakesOneEngineOffTheQueueTheErrorPathIncluded)
{
    // Alpha's request ends in an error of the client, Beta's in an accepted
    // redirect (an error that counts as a success), Gamma's normally.
    writeEngine("Gamma");
    // Scripted replies are served in request order: Alpha gets the closed connection, Beta the
    // 302, and Gamma the plain 200.
    server.script(ScriptedReply::closeWithoutAnswer());
    server.script(ScriptedReply::withStatus("302 Found"));
    server.script(ScriptedReply::ok());
    engines.setChosen({"Alpha", "Beta", "Gamma"});
    sites.setSites({"http://a.example"});
    QSignalSpy dropped(&engines, &EngineSelection::queueHeadDropped);
    QList<int> queueAtEachDrop;
    // The size is read inside the signal, so 2, 1, 0 shows the head has already been removed when
    // queueHeadDropped fires.
    QObject::connect(&engines, &EngineSelection::queueHeadDropped,
        [&] { queueAtEachDrop << int(engines.queue().size()); });
    QSignalSpy failed(&run, &SubmissionRun::failedAdded);
    QSignalSpy succeeded(&run, &SubmissionRun::succeededAdded);

    run.start();

    EXPECT_EQ(queueAtEachDrop, (QList<int>{2, 1, 0}));
    ASSERT_EQ(failed.count(), 1);
    // The signal carries the engine's name as its only argument.
    EXPECT_EQ(failed.at(0).at(0).toString(), "Alpha");
    ASSERT_EQ(succeeded.count(), 2);
    EXPECT_EQ(run.failed(), QStringList{"Alpha"});
    EXPECT_EQ(run.succeeded(), (QStringList{"Beta", "Gamma"}));
    // After the site the queue is whole again.
    EXPECT_EQ(engines.queue(), (QStringList{"Alpha", "Beta", "Gamma"}));
}

TEST_F(SubmissionRunCore, GaugesCountDoneAndLeftPerOutcome)
{
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    server.script(ScriptedReply::ok());
    server.script(ScriptedReply::withStatus("404 Not Found"));
    QList<QList<int>> gauges;
    // Each entry is {done, left, maximum}.
    QObject::connect(&run, &SubmissionRun::gaugesChanged, [&](int done, int left, int maximum) {
        gauges.push_back({done, left, maximum});
    });
    QList<int> doneCounts, leftCounts;
    QObject::connect(&run, &SubmissionRun::doneCountChanged, [&](int n) { doneCounts << n; });
    QObject::connect(&run, &SubmissionRun::leftCountChanged, [&](int n) { leftCounts << n; });
    run.start();
    // Two engines give {0, 2, 2} at the start, then done goes up and left goes down with each
    // outcome. The final {0, 0, 2} is the reset after the site.
    EXPECT_EQ(gauges, (QList<QList<int>>{{0, 2, 2}, {1, 1, 2}, {2, 0, 2}, {0, 0, 2}}));
    // The counters follow each outcome, success or not; after the site the
    // remaining count is emptied while the done count keeps its value.
    EXPECT_EQ(doneCounts, (QList<int>{0, 1, 2}));
    // The trailing 0 is the site's end emptying the left count, with no matching done update.
    EXPECT_EQ(leftCounts, (QList<int>{2, 1, 0, 0}));
}

TEST_F(SubmissionRunCore, AMissingDefinitionFileEndsTheRunEarlyWithItsMessage)
{
    // Gone has no definition file: Alpha is sent first, then the run stops at Gone.
    engines.setChosen({"Alpha", "Gone"});
    sites.setSites({"http://a.example"});
    QSignalSpy running(&run, &SubmissionRun::runningChanged);
    QStringList engineLine;
    QObject::connect(&run, &SubmissionRun::currentEngineChanged, [&](const QString& s) { engineLine << s; });
    // Records linesIdle as a marker, so the check below shows the engine line was cleared after
    // the last engine name.
    QObject::connect(&run, &SubmissionRun::linesIdle, [&] { engineLine << QStringLiteral("(idle)"); });
    run.start();
    EXPECT_EQ(host.told.last(), "Data file for Gone missing.");
    EXPECT_FALSE(host.told.contains("Submission Complete."));
    EXPECT_EQ(engineLine.last(), "(idle)");
    EXPECT_EQ(server.requestCount(), 1);
    // runningChanged fires twice, true at the start and false at the early end.
    ASSERT_EQ(running.count(), 2);
    EXPECT_FALSE(running.at(1).at(0).toBool());
    EXPECT_TRUE(host.mails.empty());
}

TEST_F(SubmissionRunCore, AProfileThatCannotBeReadEndsTheRunWithItsError)
{
    // The save creates both the address mapping and the profile file.
    SiteProfileStore(dir.workspace()).save("Shop", "http://shop.example", SiteRecord{});
    QDir(dir.path("sites")).remove("mvzprofiles.mvz");
    // A folder now stands at the profile file's path, so loading the profile for shop.example
    // fails.
    QDir(dir.path("sites")).mkdir("mvzprofiles.mvz");
    engines.setChosen({"Alpha"});
    sites.setSites({"http://shop.example"});
    run.start();
    ASSERT_EQ(host.errors.size(), 1);
    // The failure comes before any request, so nothing reaches the server.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(run.isRunning());
    // The typed site was not sent in its place, and is left as it was.
    EXPECT_EQ(site.record().title, "Typed");
}

TEST_F(SubmissionRunCore, NothingStartsWithoutSitesOrWhileARunIsUnderWay)
{
    engines.setChosen({"Alpha"});
    run.start();
    EXPECT_EQ(host.told,
        QStringList{"You don't have any websites listed in the Sites To Submit Box.  Select a saved "
                    "site to submit and try again."});
    EXPECT_EQ(server.requestCount(), 0);

    host.told.clear();
    sites.setSites({"http://a.example"});
    int nested = 0;
    // The first message arrives while the run is already under way, so start is re-entered from
    // inside the run once; the nested counter stops further re-entry.
    host.onTell = [&](const QString&) {
        if (run.isRunning() && nested++ == 0)
            run.start();
    };
    run.start();
    EXPECT_EQ(server.requestCount(), 1);
    // One request and one connection prompt show that the nested start did nothing.
    EXPECT_EQ(host.told.count("Make sure you have an internet connection established and then hit OK"), 1);
}

TEST_F(SubmissionRunCore, CancelAbortsTheRequestAndTakesTheCancelledEnd)
{
    // The log is written only when error.log already exists, so it is created here with its
    // heading.
    dir.writeLines("error.log", {"Morvex Error Log..."});
    server.script(ScriptedReply::neverAnswer());
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example", "http://b.example"});
    QStringList statuses;
    QObject::connect(&run, &SubmissionRun::statusChanged, [&](const QString& s) { statuses << s; });
    // The request never gets an answer, so the run is still waiting inside start when this timer
    // fires.
    QTimer::singleShot(200, &run, [this] { run.cancel(); });
    run.start();
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(statuses.last(), "Cancelled");
    EXPECT_EQ(host.told.last(), "Current submission run is being cancelled.  This may take a moment.");
    EXPECT_FALSE(host.told.contains("Submission Complete."));
    // A cancelled engine is logged as skipped, not counted as a failure.
    EXPECT_TRUE(run.failed().isEmpty());
    EXPECT_EQ(dir.readLines("error.log"),
        (QStringList{"Morvex Error Log...", QString("=-").repeated(29), "User Skipped Engine: Alpha"}));
    // The queue keeps what was not done.
    EXPECT_EQ(engines.queue(), (QStringList{"Alpha", "Beta"}));
    EXPECT_FALSE(run.isRunning());
}

} // namespace

namespace {

TEST_F(SubmissionRunCore, AnAcceptedAnswerCutShortIsStillASuccess)
{
    // The status line said 200; what happens to the body after it cannot
    // undo the engine's acceptance.
    ScriptedReply shortBody = ScriptedReply::withStatus("200 OK", "part of the page");
    // The announced length is far above what is sent, so the body ends early after the 200 status
    // line.
    shortBody.contentLength = 100000;
    server.script(shortBody);
    // Beta's connection is reset after the status line and part of the page.
    server.script(ScriptedReply::resetAfter("200 OK", {"the page begins"}, 0));
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    run.start();
    EXPECT_EQ(run.succeeded(), (QStringList{"Alpha", "Beta"}));
    EXPECT_TRUE(run.failed().isEmpty());
}

TEST_F(SubmissionRunCore, TheBodyIsKeptOnlyWhileTracedAndTheTraceStopsAtTheClientsLimit)
{
    const QByteArray piece(64 * 1024, 'x');
    // Every request gets an endless body, so the one-second time-out ends the first run.
    server.setDefaultReply(ScriptedReply::endlessBody(piece));
    options.setText(Options::Key::TimeOut, "1");
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    bool keptWhileUntraced = true;
    // keepBody is read at the moment the transfer starts, when it must already be off for an
    // untraced run.
    QObject::connect(&run.httpClient(), &HttpClient::startTransfer,
        [&] { keptWhileUntraced = run.httpClient().keepBody(); });
    run.start();
    EXPECT_FALSE(keptWhileUntraced);

    run.setTracing(true);
    qint64 traced = 0;
    int cuts = 0;
    QObject::connect(&run, &SubmissionRun::answerReceived, [&](const QByteArray& p) {
        // Any piece delivered after answerCut fails here, so the trace stops exactly at the cut.
        EXPECT_EQ(cuts, 0) << "a piece passed on after the cut";
        traced += p.size();
    });
    QObject::connect(&run, &SubmissionRun::answerCut, [&] { ++cuts; });
    run.start();
    EXPECT_TRUE(run.httpClient().keepBody());
    EXPECT_EQ(cuts, 1);
    // The total lies between half the client's limit and the limit, so the trace ran close to the
    // limit but never past it.
    EXPECT_GT(traced, HttpClient::BodyLimit / 2);
    EXPECT_LE(traced, HttpClient::BodyLimit);
}

// What the run read of a definition file serves later runs too, but a file
// changed in between is read again.
TEST_F(SubmissionRunCore, ADefinitionFileChangedBetweenRunsIsReadAgain)
{
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    run.start();
    // The new file maps only TITLE, to "heading", and sends to /again, so both changes are visible
    // if the file is read again.
    dir.writeLines("data/Alpha.mvz",
        {"[Fields]", "TITLE=heading", "", "[SITE]", "ACTION=" + server.url("/again"), "METHOD=POST"});
    run.start();
    ASSERT_EQ(server.requestCount(), 2);
    EXPECT_EQ(server.requests().at(1).target, "/again");
    // Only the typed title is sent, under the new field name.
    EXPECT_EQ(bodies().at(1), "heading=Typed&");
}

// The engine gets the bytes its file holds, in the query and the body alike,
// whether the file is UTF-8 or an old Windows-1252 one; in the request line
// they are percent-encoded, since it may carry printable ASCII only. What the
// user typed is form-encoded from UTF-8 either way.
TEST_F(SubmissionRunCore, FileTextGoesOutAsTheFilesOwnBytes)
{
    // Each case holds the file's bytes for the two letters and how the first one looks once
    // percent-encoded in the request target, e.g. the single byte FC becomes "%FC".
    struct Case {
        const char* what;
        QByteArray u, sz; // "\u00fc" and "\u00df" as the file writes them
        QByteArray uInTarget;
    };
    const Case cases[] = {
        {"Windows-1252", "\xFC", "\xDF", "%FC"},
        {"UTF-8", "\xC3\xBC", "\xC3\x9F", "%C3%BC"},
    };
    SiteRecord typed = site.record();
    typed.title = QString::fromUtf8("M\xC3\xBCller");
    typed.category = "Business => Law"; // number 26
    site.setRecord(typed);
    engines.setChosen({"Alpha"});
    sites.setSites({"http://typed.example"});
    int sent = 0;
    for (const Case& c : cases) {
        // The file maps the category field to a name containing the letter, gives category 26 a
        // value with it, adds an extra field with it in both name and value, and puts it in the
        // ACTION query.
        const QByteArray file = "[Fields]\r\nTITLE=title\r\ncategory=Rubrik " + c.u
            + "\r\n"
              "[Categories]\r\n26=Gesch"
            + c.u
            + "ft\r\n"
              "[ExtraFields]\r\nextrafields=1\r\nExtra1=Gr"
            + c.u + c.sz + "e,T" + c.u
            + "r\r\n"
              "[SITE]\r\nACTION="
            + server.url("/add?s=").toUtf8() + c.u + "\r\nMETHOD=POST\r\n";
        // Each encoding is sent once by POST and once by GET; only the POST body is compared.
        for (const QByteArray method : {"POST", "GET"}) {
            // The file is copied before replace, since replace changes the array it is called on.
            dir.writeBytes("data/Alpha.mvz", QByteArray(file).replace("METHOD=POST", "METHOD=" + method));
            run.start();
            ASSERT_EQ(server.requestCount(), ++sent) << c.what;
            const RecordedRequest& r = server.requests().last();
            EXPECT_EQ(r.method, method);
            EXPECT_EQ(r.target, "/add?s=" + c.uInTarget) << c.what << " " << method.constData();
            if (method == "POST") {
                // The typed title "Müller" becomes %C3%BC from UTF-8 in both cases, while the
                // file's texts keep their own bytes and only the space in "Rubrik ü" becomes "+".
                EXPECT_EQ(r.body,
                    "title=M%C3%BCller&Rubrik+" + c.u + "=Gesch" + c.u + "ft&Gr" + c.u + c.sz + "e=T" + c.u + "r&")
                    << c.what;
            }
        }
    }
}

} // namespace

namespace {

// The line of 29 "=-" pairs (58 characters) that the log writes before each entry.
const QString Separator = QString("=-").repeated(29);
const QString LogHeading = QStringLiteral("Morvex Error Log...");

TEST_F(SubmissionRunCore, ATimeOutThatIsNoNumberStartsNothing)
{
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    options.setText(Options::Key::TimeOut, "soon");
    QSignalSpy running(&run, &SubmissionRun::runningChanged);
    run.start();
    // The message quotes "soon000": the seconds text has "000" appended before it is converted, so
    // a bad value is refused before anything starts.
    EXPECT_EQ(host.errors, QStringList{"'soon000' is not a valid integer value"});
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(run.isRunning());
    // No runningChanged is emitted, so a window never shows the run as started.
    EXPECT_EQ(running.count(), 0);
}

TEST_F(SubmissionRunCore, EachAnswerIsJudgedAndLogged)
{
    struct Case {
        QByteArray status;
        bool success;
    };
    // A 302 succeeds only with the reason phrases listed as true; "302 Object Moved", 301 and 404
    // fail, and 200 succeeds.
    const Case cases[] = {{"302 Found", true}, {"302 Moved Temporarily", true}, {"302 Document Found", true},
        {"302 Object Moved", false}, {"301 Moved Permanently", false}, {"404 Not Found", false}, {"200 OK", true}};
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    for (const Case& c : cases) {
        // The log is reset before each case, so each comparison sees that case's entry only.
        dir.writeLines("error.log", {LogHeading});
        server.script(ScriptedReply::withStatus(c.status));
        QStringList statuses;
        const auto watch
            = QObject::connect(&run, &SubmissionRun::statusChanged, [&](const QString& s) { statuses << s; });
        run.start();
        QObject::disconnect(watch);
        const QString answer = QString::fromLatin1(c.status);
        if (c.success) {
            EXPECT_EQ(run.succeeded(), QStringList{"Alpha"}) << c.status.constData();
            EXPECT_TRUE(run.failed().isEmpty()) << c.status.constData();
            // value() yields an empty string rather than failing when no status was emitted.
            EXPECT_EQ(statuses.value(statuses.size() - 1), "Complete") << c.status.constData();
            EXPECT_EQ(dir.readLines("error.log"), QStringList{LogHeading}) << c.status.constData();
        } else {
            EXPECT_EQ(run.failed(), QStringList{"Alpha"}) << c.status.constData();
            EXPECT_TRUE(run.succeeded().isEmpty()) << c.status.constData();
            EXPECT_EQ(dir.readLines("error.log"),
                (QStringList{LogHeading, Separator, "Error   : 151: " + answer + " Site Name: Alpha",
                    "URL     : http://Alpha.example/add", "Method  : POST", "Action  : " + server.url("/submit/Alpha")}))
                << c.status.constData();
        }
    }
}

TEST_F(SubmissionRunCore, AConnectionClosedWithoutAnAnswerIsAFailureWithTheClientsMessage)
{
    dir.writeLines("error.log", {LogHeading});
    server.script(ScriptedReply::closeWithoutAnswer());
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    run.start();
    EXPECT_EQ(run.failed(), QStringList{"Alpha"});
    EXPECT_EQ(run.succeeded(), QStringList{"Beta"});
    const QStringList log = dir.readLines("error.log");
    // The client's own error is logged as code 152, and the run goes on to Beta.
    EXPECT_TRUE(log.value(2).startsWith("Error   : 152: ")) << log.value(2).toStdString();
}

TEST_F(SubmissionRunCore, WithoutAnErrorLogNothingIsLogged)
{
    server.script(ScriptedReply::withStatus("404 Not Found"));
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    run.start();
    EXPECT_EQ(run.failed(), QStringList{"Alpha"});
    // Without an existing log nothing is logged, and the file is not created.
    EXPECT_FALSE(dir.exists("error.log"));
}

TEST_F(SubmissionRunCore, AnErrorLogThatCannotBeWrittenEndsTheRunWithTheErrorBox)
{
    // A folder at the log's path makes appending fail after Alpha's 404.
    QDir().mkpath(dir.path("error.log")); // exists, but cannot be appended to
    server.script(ScriptedReply::withStatus("404 Not Found"));
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    // With a 30-second time-out, a timer left armed after the early end would show up in
    // isTimeoutArmed.
    options.setText(Options::Key::TimeOut, "30");
    run.start();
    EXPECT_EQ(host.errors.size(), 1);
    // Beta is never sent after the log write fails.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_FALSE(run.isRunning());
    EXPECT_FALSE(run.isTimeoutArmed());
}

TEST_F(SubmissionRunCore, GetSendsTheAddressAloneAndAnUnknownMethodFails)
{
    dir.writeLines("error.log", {LogHeading});
    writeEngine("Alpha", "GET", server.url("/submit/Alpha?x=1"));
    // The lower-case "post" is refused as a method, so Beta fails without any request.
    writeEngine("Beta", "post");
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    run.start();
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().at(0).method, "GET");
    // A GET goes to the ACTION as written, query included, with no body.
    EXPECT_EQ(server.requests().at(0).target, "/submit/Alpha?x=1");
    EXPECT_TRUE(server.requests().at(0).body.isEmpty());
    EXPECT_EQ(run.succeeded(), QStringList{"Alpha"});
    EXPECT_EQ(run.failed(), QStringList{"Beta"});
    const QStringList log = dir.readLines("error.log");
    // Code 159 quotes the method as the file wrote it, and the log's Method line repeats it.
    EXPECT_EQ(log.value(2), "Error   : 159: Unsupported METHOD 'post' Site Name: Beta");
    EXPECT_EQ(log.value(4), "Method  : post");
}

TEST_F(SubmissionRunCore, AnAnswerThatNeverComesTimesOut)
{
    dir.writeLines("error.log", {LogHeading});
    server.script(ScriptedReply::neverAnswer());
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    options.setText(Options::Key::TimeOut, "1");
    run.start();
    // A timed-out engine is listed with a "Timed Out: " prefix and logged with its own line
    // instead of a coded error entry.
    EXPECT_EQ(run.failed(), QStringList{"Timed Out: Alpha"});
    EXPECT_EQ(run.succeeded(), QStringList{"Beta"});
    EXPECT_EQ(dir.readLines("error.log"), (QStringList{LogHeading, Separator, "Engine Timed Out: Alpha"}));
}

// Each request gets its whole time: measured from before the time-out is
// armed to after the request has ended, no request of a one-second time-out
// lasts less than a second. Several requests, since a timer that fires early
// does so only at some moments of the clock.
TEST_F(SubmissionRunCore, ATimeOutNeverEndsARequestBeforeItsTime)
{
    server.setDefaultReply(ScriptedReply::neverAnswer());
    const QStringList names = {"Alpha", "Beta", "Gamma", "Delta"};
    for (const QString& name : names)
        writeEngine(name);
    engines.setChosen(names);
    sites.setSites({"http://a.example"});
    options.setText(Options::Key::TimeOut, "1");
    QElapsedTimer clock;
    clock.start();
    qint64 armedBefore = -1;
    QList<qint64> lasted;
    QObject::connect(&run, &SubmissionRun::statusChanged, [&](const QString& status) {
        // This status is shown just before the time-out is armed, so timing from it gives the
        // request's lower bound.
        if (status == "Attempting to Post Site")
            armedBefore = clock.nsecsElapsed();
    });
    QObject::connect(&run.httpClient(), &HttpClient::disconnected, [&] {
        ASSERT_GE(armedBefore, 0);
        // std::exchange resets the mark, so each disconnect must be preceded by its own
        // "Attempting to Post Site".
        lasted << clock.nsecsElapsed() - std::exchange(armedBefore, -1);
    });
    run.start();
    ASSERT_EQ(run.failed().size(), names.size());
    ASSERT_EQ(lasted.size(), names.size());
    for (const qint64 ns : lasted)
        EXPECT_GE(ns, 1'000'000'000) << "a request ended after " << ns / 1000 << " us";
}

TEST_F(SubmissionRunCore, ATimeOutWhileConnectingIsAnInterruptedFailure)
{
    dir.writeLines("error.log", {LogHeading});
    StalledListener stalled;
    // Alpha's action points at the stalled listener instead of the scripted server.
    writeEngine("Alpha", "POST", stalled.url("/add"));
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    options.setText(Options::Key::TimeOut, "1");
    run.start();
    EXPECT_EQ(run.failed(), QStringList{"Alpha"});
    // A time-out while connecting is logged as code 301, Interrupted, and the failed entry has no
    // "Timed Out: " prefix.
    EXPECT_EQ(dir.readLines("error.log").value(2), "Error   : 301: Interrupted Site Name: Alpha");
}

TEST_F(SubmissionRunCore, AnAnswerWithinTheTimeOutIsNotTimedOut)
{
    // The two pieces arrive slowly, but the whole answer still ends within the one-second
    // time-out.
    server.script(ScriptedReply::slowBody({"a", "b"}, 300));
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    options.setText(Options::Key::TimeOut, "1");
    run.start();
    EXPECT_EQ(run.succeeded(), QStringList{"Alpha"});
    EXPECT_TRUE(run.failed().isEmpty());
}

TEST_F(SubmissionRunCore, SkipGivesUpTheWaitingEngineAndGoesOn)
{
    dir.writeLines("error.log", {LogHeading});
    server.script(ScriptedReply::neverAnswer());
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    QString status;
    bool alert = false;
    QObject::connect(&run, &SubmissionRun::statusChanged, [&](const QString& s) { status = s; });
    QObject::connect(&run, &SubmissionRun::statusAlertChanged, [&](bool on) { alert = on; });
    QString statusAtSkip;
    bool alertAtSkip = false;
    whenRequestArrives(server, &run, 1, [&] {
        statusAtSkip = status;
        alertAtSkip = alert;
        // Skip is pressed while Alpha's request waits for an answer that never comes.
        run.skip();
    });
    run.start();
    EXPECT_EQ(statusAtSkip, "Attempting to Post Site");
    // The status alert is on while the run waits on a request.
    EXPECT_TRUE(alertAtSkip);
    EXPECT_EQ(run.failed(), QStringList{"Skipped: Alpha"});
    EXPECT_EQ(run.succeeded(), QStringList{"Beta"});
    // A skipped engine is logged with its own line instead of a coded error entry.
    EXPECT_EQ(dir.readLines("error.log"), (QStringList{LogHeading, Separator, "User Skipped Engine: Alpha"}));
}

TEST_F(SubmissionRunCore, SkipBeforeTheRequestLeavesStillSendsItAndRecordsASkip)
{
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    // The run first handles pending events while "Attempting to Post Site"
    // shows, just before the request leaves.
    QTimer::singleShot(0, &run, [this] { run.skip(); });
    run.start();
    // The skip only takes effect after Alpha's request has gone out, so both engines reach the
    // server.
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(run.failed(), QStringList{"Skipped: Alpha"});
    EXPECT_EQ(run.succeeded(), QStringList{"Beta"});
}

TEST_F(SubmissionRunCore, SoundsFollowTheOutcomes)
{
    dir.writeBytes("ok.wav", "RIFF");
    dir.writeBytes("bad.wav", "RIFF");
    dir.writeBytes("site.wav", "RIFF");
    const std::pair<Options::Key, Options::Key> sounds[] = {
        {Options::Key::SoundAfterSubmission, Options::Key::SubmissionSound},
        {Options::Key::SoundAfterFailure, Options::Key::FailureSound},
        {Options::Key::SoundAfterSite, Options::Key::SiteRunSound},
        {Options::Key::SoundAfterCompletion, Options::Key::CompletionSound},
    };
    // The completion sound names a file that does not exist, and it is absent from the sounds
    // played below.
    const QString files[] = {"ok.wav", "bad.wav", "site.wav", "missing.wav"};
    for (int i = 0; i < 4; ++i) {
        options.setText(sounds[i].second, dir.path(files[i]));
        options.setFlag(sounds[i].first, true);
    }
    server.script(ScriptedReply::ok());
    server.script(ScriptedReply::withStatus("500 Server Error"));
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    run.start();
    // Alpha's 200 plays the submission sound, Beta's 500 the failure sound, and the site's end the
    // site sound.
    EXPECT_EQ(host.sounds, (QStringList{dir.path("ok.wav"), dir.path("bad.wav"), dir.path("site.wav")}));
    options.setFlag(Options::Key::SoundAfterSubmission, false);
    host.sounds.clear();
    run.start();
    // With the submission sound off, only the site sound plays, and no failure sound means neither
    // engine failed this time.
    EXPECT_EQ(host.sounds, (QStringList{dir.path("site.wav")}));
}

TEST_F(SubmissionRunCore, LastRunIsStampedAfterFailuresButNotAfterACancel)
{
    Clock::setSource([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 0)); });
    // The address map and profiles are written directly: a.example belongs to Shop and b.example
    // to Other.
    dir.writeLines("sites/mvzurlsrev.mvz", {"[http://a.example]", "profile=Shop", "[http://b.example]", "profile=Other"});
    dir.writeLines("sites/mvzprofiles.mvz", {"[Shop]", "URL=a.example", "[Other]", "URL=b.example"});
    server.setDefaultReply(ScriptedReply::withStatus("404 Not Found"));
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    run.start();
    // Clock::now returns the fixed time, so this is the exact line the stamp writes.
    const QString stamp = "LASTRUN=Last Submission: " + Clock::shortDate(Clock::now());
    EXPECT_TRUE(dir.readLines("sites/mvzprofiles.mvz").contains(stamp));

    server.setDefaultReply(ScriptedReply::neverAnswer());
    sites.setSites({"http://b.example"});
    // The second request overall is b.example's only one, so this cancels that site.
    whenRequestArrives(server, &run, 2, [this] { run.cancel(); });
    run.start();
    EXPECT_EQ(server.requestCount(), 2);
    // Both profiles would carry the same line if stamped, so a count of 1 shows Other was not
    // stamped.
    EXPECT_EQ(dir.readLines("sites/mvzprofiles.mvz").count(stamp), 1);
    Clock::setSource({});
}

// A cancel pressed while a sound plays: the run takes the cancelled end at
// its next step, and a cancelled site is not stamped.
class SubmissionRunCancelDuringSound : public SubmissionRunCore {
protected:
    // Every sound file exists and a.example belongs to Shop; any sound that plays cancels the run.
    void SetUp() override
    {
        for (const char* f : {"ok.wav", "site.wav", "done.wav"})
            dir.writeBytes(f, "RIFF");
        dir.writeLines("sites/mvzurlsrev.mvz", {"[http://a.example]", "profile=Shop"});
        dir.writeLines("sites/mvzprofiles.mvz", {"[Shop]", "FORWARD=http://", "URL=www.shop.example"});
        QObject::connect(&run, &SubmissionRun::statusChanged, [this](const QString& s) { lastStatus = s; });
        // The cancel comes from inside playSound, while the run is still in its step.
        host.onSound = [this](const QString&) { run.cancel(); };
    }
    void useSound(Options::Key flag, Options::Key file, const QString& name)
    {
        options.setText(file, dir.path(name));
        options.setFlag(flag, true);
    }
    // True if any LASTRUN line reached the profile file.
    bool stamped() const { return dir.readBytes("sites/mvzprofiles.mvz").contains("LASTRUN"); }

    QString lastStatus;
};

TEST_F(SubmissionRunCancelDuringSound, AfterAnEngineItEndsBeforeTheSitesEnd)
{
    useSound(Options::Key::SoundAfterSubmission, Options::Key::SubmissionSound, "ok.wav");
    useSound(Options::Key::SoundAfterSite, Options::Key::SiteRunSound, "site.wav");
    engines.setChosen({"Alpha", "Beta"});
    sites.setSites({"http://a.example"});
    run.start();
    // The cancel after Alpha's sound stops Beta from being sent.
    EXPECT_EQ(server.requestCount(), 1);
    // The site sound is never played, so the site's end was not reached.
    EXPECT_EQ(host.sounds, QStringList{dir.path("ok.wav")});
    EXPECT_EQ(lastStatus, "Cancelled");
    EXPECT_FALSE(stamped());
}

TEST_F(SubmissionRunCancelDuringSound, AtTheSitesEndItSkipsItsReportsAndTheRest)
{
    useSound(Options::Key::SoundAfterSite, Options::Key::SiteRunSound, "site.wav");
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example", "http://b.example"});
    run.start();
    // b.example is never sent after the cancel at a.example's end.
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(lastStatus, "Cancelled");
    EXPECT_FALSE(stamped());
    EXPECT_FALSE(host.told.contains("Submission Complete."));
}

TEST_F(SubmissionRunCancelDuringSound, AtTheCompletionTheRunStillCompletesFirst)
{
    useSound(Options::Key::SoundAfterCompletion, Options::Key::CompletionSound, "done.wav");
    engines.setChosen({"Alpha"});
    sites.setSites({"http://a.example"});
    run.start();
    // The completion message is still the last one told, although the status ends as Cancelled.
    EXPECT_EQ(host.told.last(), "Submission Complete.");
    EXPECT_EQ(lastStatus, "Cancelled");
    EXPECT_FALSE(run.isRunning());
}

} // namespace
