#include "core/submission/SubmissionRun.h"

#include "core/catalogue/EngineSelection.h"
#include "core/io/Clock.h"
#include "core/io/MorvexError.h"
#include "core/io/SortedList.h"
#include "core/net/HttpClient.h"
#include "core/reports/SubmissionReport.h"
#include "core/settings/Options.h"
#include "core/site/CurrentSite.h"
#include "core/site/SiteProfileStore.h"
#include "core/site/SiteQueue.h"
#include "core/submission/ErrorLog.h"
#include "core/submission/RequestBuilder.h"
#include "core/submission/RequestTimeout.h"
#include "core/workspace/Workspace.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Events handled less than this long ago leave nothing for an engine's next
// step to handle that a person could tell from handling it a moment later.
constexpr qint64 RecentlyHandledNs = 1'000'000;
} // namespace

SubmissionRun::SubmissionRun(const Workspace& workspace, const SiteProfileStore& profiles, Options& options,
    EngineSelection& engines, SiteQueue& sites, CurrentSite& site, RunHost& host, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_profiles(profiles)
    , m_options(options)
    , m_engines(engines)
    , m_sites(sites)
    , m_site(site)
    , m_host(host)
    , m_http(new HttpClient(this))
{
    setObjectName(QStringLiteral("submissionRun"));
    m_http->setObjectName(QStringLiteral("submissionClient"));
    m_http->setUserAgent(QStringLiteral("Morvex"));
    // The run's own time-out decides; an empty time-out box waits for ever.
    m_http->setTimeout(0);
    connect(m_http, &HttpClient::startTransfer, this, [this] {
        m_answerCut = false;
        if (m_tracing)
            emit answerStarted(m_currentEngine);
    });
    connect(m_http, &HttpClient::transfer, this, [this](qint64, const QByteArray& piece) {
        if (!m_tracing || m_answerCut)
            return;
        // The trace keeps no more of an answer than the client does.
        if (m_http->bodyTruncated()) {
            m_answerCut = true;
            emit answerCut();
            return;
        }
        emit answerReceived(piece);
    });
    connect(m_http, &HttpClient::endTransfer, this, [this] {
        if (m_tracing)
            emit answerEnded();
    });
    m_requestTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; a time-out must never end a
    // request before its time.
    m_requestTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_requestTimer, &QTimer::timeout, this, &SubmissionRun::onRequestTimeout);
}

SubmissionRun::~SubmissionRun() = default;

QString SubmissionRun::noAddressMessage(const QString& listedSite)
{
    const QString site = listedSite.isEmpty() ? QStringLiteral("an empty entry of Sites to Submit")
                                              : QStringLiteral("\"%1\"").arg(listedSite);
    return QStringLiteral("Nothing was submitted for %1: the site has no web page address. Enter the address on the "
                          "Site Data tab (or in the site's batch file) and save the site again.")
        .arg(site);
}

void SubmissionRun::start()
{
    if (m_running)
        return;
    try {
        run();
    } catch (const std::exception& e) {
        // Any other error ends the run like an early end, so "Submit!" can be
        // pressed again.
        if (!m_closing)
            m_host.showError(errorText(e));
        if (m_running)
            earlyEnd();
    }
    emit finished();
}

void SubmissionRun::run()
{
    m_closing = false;
    m_timeoutMs = RequestTimeout::milliseconds(m_options.text(Options::Key::TimeOut));

    if (m_sites.count() == 0) {
        tell(QStringLiteral("You don't have any websites listed in the Sites To Submit Box.  Select a saved "
                            "site to submit and try again."));
        return;
    }
    if (m_batchMode) {
        m_batchMode = false;
        emit batchRunStarted();
    }
    tell(QStringLiteral("Make sure you have an internet connection established and then hit OK"));

    m_cancelRequested = false;
    m_skipRequested = false;
    m_eventsHandled.invalidate();
    m_startedAt = Clock::longTime(Clock::now());
    // The builder reads a definition file again whenever it changed on
    // disk, so it can serve every run.
    if (!m_builder)
        m_builder = std::make_unique<RequestBuilder>(m_workspace);
    setRunning(true);
    emit statusChanged(QString());
    emit submittingSiteChanged(QString());
    showEngine(QString());
    m_succeeded.clear();
    m_failed.clear();
    emit outcomeListsCleared();

    const int siteCount = m_sites.count();
    for (int i = 0; i < siteCount; ++i) {
        // Sites removed during the run are not waited for.
        if (i >= m_sites.count())
            break;
        m_succeeded.clear();
        m_failed.clear();
        emit outcomeListsCleared();
        const int queued = int(m_engines.queue().size());
        m_gaugeMaximum = queued;
        setGauges(0, queued);
        emit doneCountChanged(0);
        emit leftCountChanged(queued);
        m_skipRequested = false;
        const QString siteText = m_sites.at(i);
        m_siteText = siteText;
        emit submittingSiteChanged(siteText);

        const QString profile = m_profiles.profileForUrl(siteText.left(255));
        if (!profile.isEmpty())
            loadProfile(profile);

        const int engineCount = int(m_engines.chosen().size());
        for (int j = 0; j < engineCount; ++j) {
            if (j >= m_engines.chosen().size())
                break;
            const End end = submitToEngine(j);
            if (end == End::Cancelled)
                return cancelledEnd();
            if (end == End::Early)
                return earlyEnd();
        }

        // After the site.
        if (m_options.flag(Options::Key::SoundAfterSite)) {
            playSound(true, m_options.text(Options::Key::SiteRunSound));
            processMessages();
        }
        processMessages();
        setGauges(0, 0);
        m_engines.resetQueue();
        emit leftCountChanged(0);
        emit requestStateChanged(RequestState::None);
        if (m_cancelRequested)
            return cancelledEnd();
        writeAutomaticReports();
        if (!profile.isEmpty())
            m_profiles.stampLastRun(profile);
    }

    // Normal end.
    emit allSitesDone();
    emit statusChanged(QStringLiteral("Complete"));
    showIdle();
    playSound(m_options.flag(Options::Key::SoundAfterCompletion), m_options.text(Options::Key::CompletionSound));
    processMessages();
    emit requestStateChanged(RequestState::None);
    tell(QStringLiteral("Submission Complete."));
    m_completedAt = Clock::longTime(Clock::now());
    setRunning(false);
    if (m_cancelRequested)
        cancelledEnd();
}

SubmissionRun::End SubmissionRun::submitToEngine(int engineIndex)
{
    m_skipRequested = false;
    m_currentEngine = m_engines.chosen().at(engineIndex);
    showEngine(m_currentEngine);

    // The request is built from the site as it stands, and the site keeps the
    // placeholders the build writes into its empty fields.
    SiteRecord site = m_site.record();
    SubmissionRequest request;
    try {
        request = m_builder->build(m_currentEngine, m_site.fullUrl(), site, m_descriptionLine);
    } catch (...) {
        m_site.setRecord(site);
        throw;
    }
    m_site.setRecord(site);
    if (request.kind == SubmissionRequest::Kind::DataFileMissing) {
        tell(request.message);
        return End::Early;
    }
    if (request.kind == SubmissionRequest::Kind::NoAddress) {
        // Ending without a word left the user with a run that sent nothing,
        // showed nothing and wrote no report.
        tell(noAddressMessage(m_siteText));
        return End::Early;
    }
    if (m_cancelRequested)
        return End::Cancelled;

    // Send.
    emit requestStateChanged(RequestState::Sending);
    const ProxyValues proxy = m_options.proxy();
    m_http->resetHeaders();
    // Only a trace reads the answer's body; otherwise it is not kept at all.
    m_http->setKeepBody(m_tracing);
    m_http->setProxyServer(proxy.server);
    m_http->setProxyPort(proxy.port);
    m_http->setUrl(request.requestUrl, request.requestUrlAsSent());
    m_http->setContentType(QStringLiteral("application/x-www-form-urlencoded"));
    const bool post = request.method == QLatin1String("POST");
    const bool get = request.method == QLatin1String("GET");
    if (post)
        m_http->setPostData(request.bodyAsSent());
    showEngine(m_currentEngine);
    emit statusChanged(QStringLiteral("Attempting to Post Site"));
    emit statusAlertChanged(true);
    processMessagesUnlessRecent();
    m_timedOut = false;
    if (m_timeoutMs > 0) {
        m_requestDeadline.setRemainingTime(m_timeoutMs, Qt::PreciseTimer);
        m_requestTimer.start(m_timeoutMs);
    }
    bool errored = false;
    QString message;
    try {
        if (post)
            m_http->post();
        else if (get)
            m_http->get();
        else
            // Sending nothing is no submission: it is recorded as a failure
            // with a message in the client's own form.
            throw HttpError(HttpClient::UnsupportedMethod, QStringLiteral("Unsupported METHOD '%1'").arg(request.method));
    } catch (const HttpError& e) {
        errored = true;
        message = e.message();
    }
    // The request handled events while it waited, up to its very end.
    m_eventsHandled.start();
    m_requestTimer.stop();
    processMessagesUnlessRecent();

    Outcome::Kind kind;
    if (!errored) {
        bool skip = m_skipRequested;
        kind = Outcome::judgeNormalEnd(m_timedOut, skip);
        m_skipRequested = skip;
    } else {
        m_engines.dropQueueHead();
        kind = Outcome::judgeError(message, m_skipRequested);
    }
    if (recordOutcome(kind, message, request, errored))
        return End::Cancelled;
    return m_cancelRequested ? End::Cancelled : End::Continue;
}

bool SubmissionRun::recordOutcome(Outcome::Kind kind, const QString& message, const SubmissionRequest& request,
    bool queuePopped)
{
    using Outcome::Kind;
    const bool success = kind == Kind::Success;
    if (kind == Kind::Skipped || kind == Kind::TimedOut)
        ErrorLog::append(ErrorLog::skipEntry(m_currentEngine, kind == Kind::TimedOut));
    else if (kind == Kind::Failure)
        ErrorLog::append(
            ErrorLog::errorEntry(message, m_currentEngine, request.enginePageUrl, request.method, request.requestUrl));
    if (!success || queuePopped)
        processMessages();
    emit statusChanged(Outcome::statusText(kind));
    emit statusAlertChanged(Outcome::alerts(kind));
    if ((kind == Kind::Skipped || kind == Kind::TimedOut) && m_cancelRequested)
        return true;
    if (!success)
        emit requestStateChanged(RequestState::Failed);
    if (success) {
        SortedList::insert(m_succeeded, m_currentEngine);
        emit succeededAdded(m_currentEngine, int(m_succeeded.size()));
    } else {
        const QString entry = Outcome::listEntry(kind, m_currentEngine);
        SortedList::insert(m_failed, entry);
        emit failedAdded(entry, int(m_failed.size()));
    }
    setGauges(m_done + 1, m_left - 1);
    emit doneCountChanged(m_done);
    emit leftCountChanged(m_left);
    if (!queuePopped)
        m_engines.dropQueueHead();
    showEngine(m_currentEngine);
    processMessagesUnlessRecent();
    if (success)
        playSound(m_options.flag(Options::Key::SoundAfterSubmission), m_options.text(Options::Key::SubmissionSound));
    else
        playSound(m_options.flag(Options::Key::SoundAfterFailure), m_options.text(Options::Key::FailureSound));
    return false;
}

void SubmissionRun::writeAutomaticReports()
{
    // Each report is stamped with the moment it is made; an error ends the run.
    using Format = SubmissionReport::Format;
    if (m_options.flag(Options::Key::AutoHtml)) {
        m_completedAt = Clock::longTime(Clock::now());
        SubmissionReport::writeAutomatic(m_workspace, Format::Html, summary());
    }
    if (m_options.flag(Options::Key::AutoText)) {
        m_completedAt = Clock::longTime(Clock::now());
        SubmissionReport::writeAutomatic(m_workspace, Format::Text, summary());
    }
    if (m_options.flag(Options::Key::AutoMail) && !m_closing) {
        m_completedAt = Clock::longTime(Clock::now());
        m_host.mailReport(summary());
    }
}

RunSummary SubmissionRun::summary() const
{
    RunSummary s;
    s.started = m_startedAt;
    s.completed = m_completedAt;
    s.currentEngine = m_currentEngine;
    s.successes = m_succeeded;
    s.failures = m_failed;
    s.site = m_site.record();
    s.fullUrl = m_site.fullUrl();
    s.descriptionLine = m_descriptionLine;
    s.reportName = m_options.text(Options::Key::ReportName);
    s.reportUrl = m_options.text(Options::Key::ReportUrl);
    return s;
}

void SubmissionRun::setGauges(int done, int left)
{
    m_done = done;
    m_left = left;
    emit gaugesChanged(done, left, m_gaugeMaximum);
}

void SubmissionRun::showCancelled()
{
    emit requestStateChanged(RequestState::None);
    emit statusAlertChanged(false);
    showIdle();
    emit statusChanged(QStringLiteral("Cancelled"));
    processMessages();
    setGauges(0, 0);
    emit leftCountChanged(0);
}

void SubmissionRun::cancelledEnd()
{
    m_requestTimer.stop();
    showCancelled();
    setRunning(false);
}

void SubmissionRun::earlyEnd()
{
    m_requestTimer.stop();
    emit requestStateChanged(RequestState::None);
    showIdle();
    setRunning(false);
}

void SubmissionRun::showEngine(const QString& text)
{
    // Each engine names itself on the panel at several steps; a text the
    // line already shows is not sent again.
    if (m_engineShown && text == m_shownEngine)
        return;
    m_engineShown = true;
    m_shownEngine = text;
    emit currentEngineChanged(text);
}

void SubmissionRun::showIdle()
{
    m_engineShown = false; // the next engine names itself again
    emit linesIdle();
}

void SubmissionRun::processMessages()
{
    QCoreApplication::processEvents();
    m_eventsHandled.start();
}

void SubmissionRun::processMessagesUnlessRecent()
{
    // The steps of an engine follow closely on one another and on the
    // request's own wait, so most of them would find nothing new, at the
    // cost of a pass over every event source.
    if (m_eventsHandled.isValid() && m_eventsHandled.nsecsElapsed() < RecentlyHandledNs)
        return;
    processMessages();
}

void SubmissionRun::setRunning(bool running)
{
    m_running = running;
    emit runningChanged(running);
}

void SubmissionRun::playSound(bool on, const QString& file)
{
    if (on && !m_closing && QFileInfo(file).isFile())
        m_host.playSound(file);
}

void SubmissionRun::tell(const QString& message)
{
    if (!m_closing)
        m_host.tell(message);
}

void SubmissionRun::loadProfile(const QString& name)
{
    // A profile that cannot be read reaches the run as an error instead of
    // leaving the last site's fields to be sent.
    const LoadedProfile p = m_profiles.load(name);
    m_site.setLastRun(p.lastRun);
    m_site.setRecord(p.record);
    m_site.setFullUrl(p.fullUrl);
}

void SubmissionRun::cancel()
{
    m_http->abort();
    m_cancelRequested = true;
    m_skipRequested = true;
    showCancelled();
    processMessages();
    tell(QStringLiteral("Current submission run is being cancelled.  This may take a moment."));
}

void SubmissionRun::cancelQuietly()
{
    m_closing = true;
    m_cancelRequested = true;
    m_skipRequested = true;
    m_http->abort();
}

void SubmissionRun::skip()
{
    m_http->abort();
    m_skipRequested = true;
    processMessages();
}

void SubmissionRun::onRequestTimeout()
{
    // Whatever the timer's accuracy, the request gets its whole time.
    const qint64 leftNs = m_requestDeadline.remainingTimeNSecs();
    if (leftNs > 0) {
        m_requestTimer.start(int((leftNs + 999'999) / 1'000'000));
        return;
    }
    m_timedOut = true;
    m_http->abort();
    m_requestTimer.stop();
}
