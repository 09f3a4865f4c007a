#pragma once

#include "core/reports/RunSummary.h"
#include "core/submission/Outcome.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <memory>

class CurrentSite;
class EngineSelection;
class HttpClient;
class Options;
class SiteProfileStore;
class SiteQueue;
class Workspace;
class RequestBuilder;
struct SubmissionRequest;

// What a run needs from the person in front of it. Each call returns only
// when it is done (a message acknowledged, a sound played), while events keep
// flowing, so the run's buttons stay live meanwhile.
class RunHost {
public:
    virtual ~RunHost() = default;
    // A plain message.
    virtual void tell(const QString& message) = 0;
    // The standard error box.
    virtual void showError(const QString& message) = 0;
    // Plays a sound file to its end.
    virtual void playSound(const QString& path) = 0;
    // Mails the automatic report of the site just done.
    virtual void mailReport(const RunSummary& summary) = 0;
};

// The submission run: every listed site to every chosen engine, one request
// after another. start() returns when the run has ended; meanwhile events
// flow, so cancel(), skip() and the window's pause run inside it. The run
// shows the site it submits in the current site (profile loaded, then the
// placeholders written into its empty fields) and tells what it does through
// the signals below.
class SubmissionRun : public QObject {
    Q_OBJECT
public:
    // How one engine's step leaves the run.
    enum class End { Continue, Cancelled, Early };
    // Where the request to the engine at hand stands: none under way (or it
    // went well), being sent, or failed.
    enum class RequestState { None, Sending, Failed };

    SubmissionRun(const Workspace& workspace, const SiteProfileStore& profiles, Options& options,
        EngineSelection& engines, SiteQueue& sites, CurrentSite& site, RunHost& host, QObject* parent = nullptr);
    ~SubmissionRun() override;

    bool isRunning() const { return m_running; }

    // What the run tells when a site has no address to submit (its entry in
    // Sites to Submit is empty, or the profile found for it has none): the
    // run then ends early, having sent nothing for it.
    static QString noAddressMessage(const QString& listedSite);

    // Runs the whole submission. Refused while a run is under way. An error
    // shows the error box and ends the run like an early end.
    void start();
    // Cancel: the request is aborted, the run takes the cancelled end at its
    // next step, and the user is told.
    void cancel();
    // The same without a word, for a window that is closing: from then on the
    // run asks nobody anything (no message, error box, sound or automatic
    // mail), so the close never waits for an answer nobody gives.
    void cancelQuietly();
    // Gives up the engine being submitted.
    void skip();

    // Whether the engines' answers are passed on by the answer signals.
    bool isTracing() const { return m_tracing; }
    void setTracing(bool on) { m_tracing = on; }

    // The run started from an import: the flag is cleared as the run starts.
    bool batchMode() const { return m_batchMode; }
    void setBatchMode(bool on) { m_batchMode = on; }

    // Whether a request's time-out is counting now.
    bool isTimeoutArmed() const { return m_requestTimer.isActive(); }

    // What the reports are made from: the run's times and lists, the site
    // and the report branding, as they stand now.
    RunSummary summary() const;
    // What the reports read of the run.
    QString startedAt() const { return m_startedAt; }
    QString completedAt() const { return m_completedAt; }
    QString currentEngine() const { return m_currentEngine; }
    QString descriptionLine() const { return m_descriptionLine; }
    const QStringList& succeeded() const { return m_succeeded; }
    const QStringList& failed() const { return m_failed; }

    HttpClient& httpClient() { return *m_http; }

signals:
    void runningChanged(bool running);
    // start() is about to return.
    void finished();
    // A run started from an import has begun: the import window closes.
    void batchRunStarted();
    // Every listed site has been done: the normal end begins.
    void allSitesDone();

    // What the run is doing, for the status panel.
    void statusChanged(const QString& text);
    // Whether the status calls for attention (a request under way, a failure).
    void statusAlertChanged(bool alert);
    void submittingSiteChanged(const QString& text);
    void currentEngineChanged(const QString& text);
    // The run has no site and no engine at hand any more.
    void linesIdle();
    void requestStateChanged(SubmissionRun::RequestState state);
    // Both gauges' values and their common maximum.
    void gaugesChanged(int done, int left, int maximum);
    void doneCountChanged(int count);
    void leftCountChanged(int count);

    // The success and failure lists: emptied at each site, then an entry per
    // outcome with the list's new length.
    void outcomeListsCleared();
    void succeededAdded(const QString& engine, int count);
    void failedAdded(const QString& entry, int count);

    // The engines' answers, while tracing: one begin, the pieces, one end
    // per answer.
    void answerStarted(const QString& engine);
    void answerReceived(const QByteArray& piece);
    // The answer is longer than the client keeps: no more of it is passed on.
    void answerCut();
    void answerEnded();

private:
    void run();
    End submitToEngine(int engineIndex);
    // Records one outcome; gives back whether the run is to take the cancelled end.
    bool recordOutcome(Outcome::Kind kind, const QString& message, const SubmissionRequest& request, bool queuePopped);
    void showCancelled();
    void cancelledEnd();
    void earlyEnd();
    void setRunning(bool running);
    void setGauges(int done, int left);
    void showEngine(const QString& text);
    void showIdle();
    // Handles pending events, as the run does at its fixed points.
    void processMessages();
    // The same at an engine's steps, unless events were handled just now.
    void processMessagesUnlessRecent();
    void playSound(bool on, const QString& file);
    // A message the run shows, unless the window is closing.
    void tell(const QString& message);
    void writeAutomaticReports();
    void loadProfile(const QString& name);
    void onRequestTimeout();

    const Workspace& m_workspace;
    const SiteProfileStore& m_profiles;
    Options& m_options;
    EngineSelection& m_engines;
    SiteQueue& m_sites;
    CurrentSite& m_site;
    RunHost& m_host;
    HttpClient* m_http;
    QTimer m_requestTimer;
    QDeadlineTimer m_requestDeadline; // when the running request's time is up
    // Made by the first run and kept, so a definition file is read once and
    // again only when it changed.
    std::unique_ptr<RequestBuilder> m_builder;

    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_closing = false; // cancelled quietly: nobody is asked anything more
    bool m_skipRequested = false;
    bool m_timedOut = false;
    bool m_tracing = false;
    bool m_answerCut = false;
    bool m_batchMode = false;
    int m_timeoutMs = 0;
    int m_gaugeMaximum = 0;
    int m_done = 0;
    int m_left = 0;
    QString m_startedAt;
    QString m_completedAt;
    QString m_currentEngine;
    QString m_siteText; // the site's entry in Sites to Submit
    QString m_shownEngine; // what the panel's engine line was last given
    bool m_engineShown = false;
    QElapsedTimer m_eventsHandled; // since events were last handled; invalid at the start of a run
    QString m_descriptionLine;
    QStringList m_succeeded;
    QStringList m_failed;
};
