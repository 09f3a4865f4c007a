#pragma once

#include "core/reports/SubmissionReport.h"
#include "core/reports/RunSummary.h"
#include "core/submission/SubmissionRun.h"

#include <QPointer>
#include <QStringDecoder>
#include <QStringList>
#include <QWidget>
#include <functional>

class CurrentSite;
class EngineSelection;
class FramePacer;
class Options;
class QComboBox;
class QLabel;
class QPushButton;
class ResponseTraceWindow;
class SevenSegmentCounter;
class SiteQueue;
class SortedListWidget;
class StatusPanel;
class SiteProfileStore;
class Workspace;

// The Submit tab: the run queue, the Sites to Submit list, the status panel,
// the success and failure lists and the run's buttons. It stands in for the
// person in front of a run: it shows the run's messages and plays its sounds.
class SubmitPage : public QWidget, public RunHost {
    Q_OBJECT
public:
    SubmitPage(const Workspace& workspace, const SiteProfileStore& profiles, Options& options, EngineSelection& engines,
        SiteQueue& sites, CurrentSite& site, QWidget* parent = nullptr);

    // The run this page starts and shows; set once, before the page is used.
    void attachRun(SubmissionRun& run);

    // The queue's caption and count, shown afresh.
    void announceQueue();
    // The site box offers an address (the Site Data address, on a tab change).
    void offerSite(const QString& address);
    // Focus entered the page from another control of the window.
    void onEntered();

    void submit();
    void cancel();
    void pause();
    void skip();
    void addSite();
    void removeSite();
    void loadSiteList();
    void saveSiteList();
    // The report buttons: the last site's report into a file the user picks,
    // or into a mail.
    void saveTextReport();
    void saveHtmlReport();
    void mailReport();

    // Opens another trace window; the newest one shows the engines' answers
    // from now on.
    void openTraceWindow();

    // RunHost
    void tell(const QString& message) override;
    void showError(const QString& message) override;
    void playSound(const QString& path) override;
    void mailReport(const RunSummary& summary) override;

private:
    void build();
    void buildSiteListControls(QWidget* column);
    void setRunning(bool running);
    void refillSiteBox();
    void dropQueueHead();
    // Shows what the run changed in the queue, the lists and their counts
    // since the last frame; the status panel does the same for its part.
    void showRunChanges();
    // Both at once: before a person is asked anything, and at the run's end.
    void showRunNow();
    void saveReport(SubmissionReport::Format format);
    void warnAutoMailBlocked(const QString& text);

    const Workspace& m_workspace;
    const SiteProfileStore& m_profiles;
    Options& m_options;
    EngineSelection& m_engines;
    SiteQueue& m_sites;
    CurrentSite& m_site;
    SubmissionRun* m_run = nullptr;

    QLabel* m_queueCaption = nullptr;
    SevenSegmentCounter* m_queueCount = nullptr;
    SortedListWidget* m_engineQueue = nullptr;
    QLabel* m_siteListCaption = nullptr;
    SortedListWidget* m_siteList = nullptr;
    QComboBox* m_siteBox = nullptr;
    StatusPanel* m_statusPanel = nullptr;
    SortedListWidget* m_successList = nullptr;
    SortedListWidget* m_failureList = nullptr;
    SevenSegmentCounter* m_successListCount = nullptr;
    SevenSegmentCounter* m_failureListCount = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
    QPushButton* m_loadListButton = nullptr;
    QPushButton* m_saveListButton = nullptr;
    QPushButton* m_submitButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_pauseButton = nullptr;
    QPushButton* m_skipButton = nullptr;
    QPushButton* m_mailButton = nullptr;
    QPushButton* m_textButton = nullptr;
    QPushButton* m_htmlButton = nullptr;

    QPointer<ResponseTraceWindow> m_traceWindow; // the newest, the one fed

    // What the run changed in the lists since they were last shown.
    FramePacer* m_pacer = nullptr;
    bool m_outcomeListsCleared = false;
    QStringList m_newSuccesses;
    QStringList m_newFailures;
    int m_queueHeadsDropped = 0;
    int m_queueCountToShow = -1; // -1: unchanged
};
