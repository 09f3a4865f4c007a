/*
 * Builds the Submit tab's widgets and wires them to the engine queue, the site queue and one
 * submission run. Run signals that change the lists (queue heads dropped, successes, failures,
 * lists cleared) are only stored in members; the FramePacer later calls showRunChanges, which
 * applies everything stored since the last frame in one batch. showRunNow applies the pending
 * batch at once, together with the status panel; it runs when the run starts or stops, when it
 * finishes, and before any message, sound, mail or pause dialog. attachRun must be called before
 * any run button or report handler, since those dereference m_run. As the run's host, the page
 * shows its messages, plays its sounds and sends its automatic mail report.
 */
#include "gui/pages/SubmitPage.h"

#include "core/catalogue/EngineSelection.h"
#include "core/settings/Options.h"
#include "core/site/CurrentSite.h"
#include "core/site/SiteQueue.h"
#include "core/site/SiteProfileStore.h"
#include "core/workspace/Workspace.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/StatusPanel.h"
#include "gui/UiServices.h"
#include "gui/dialogs/EmailReportDialog.h"
#include "gui/dialogs/PauseDialog.h"
#include "gui/dialogs/SavedListDialog.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/FramePacer.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SiteChoices.h"
#include "gui/widgets/SortedListWidget.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using FormHelpers::labelFor;
using FormHelpers::named;
using FormHelpers::setHint;

namespace {

// Runs the site box's enter handler when the focus moves to it from another
// control of the window, not when the window or the box's own drop-down list
// hands the focus back.
class FocusArrival : public QObject {
public:
    // The parent owns the filter, so Qt deletes it with the page; the handler is kept and called
    // for every qualifying focus arrival.
    FocusArrival(QObject* parent, std::function<void()> handler)
        : QObject(parent)
        , m_handler(std::move(handler))
    {
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // FocusIn caused by the window becoming active, or by the box's popup closing, is ignored.
        // Any other reason, such as Tab or a mouse click from another control, runs the handler.
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_handler();
        }
        // Returning false lets the box still receive and handle its own focus event.
        return false;
    }

private:
    std::function<void()> m_handler;
};

} // namespace

// The page keeps references to these objects, so they must outlive it.
SubmitPage::SubmitPage(const Workspace& workspace, const SiteProfileStore& profiles, Options& options,
    EngineSelection& engines, SiteQueue& sites, CurrentSite& site, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_profiles(profiles)
    , m_options(options)
    , m_engines(engines)
    , m_sites(sites)
    , m_site(site)
{
    setObjectName(QStringLiteral("submitPage"));
    // The pacer must exist before the connections below, because dropQueueHead schedules a frame
    // on it.
    m_pacer = new FramePacer([this] { showRunChanges(); }, this);
    build();
    connect(&m_engines, &EngineSelection::queueReset, this, [this] {
        // The refilled queue replaces the entries still to be taken off.
        m_queueHeadsDropped = 0;
        // The widget is refilled at once rather than through the pacer, so it matches the new
        // queue right away.
        m_engineQueue->setItems(m_engines.queue());
    });
    connect(&m_engines, &EngineSelection::queueHeadDropped, this, &SubmitPage::dropQueueHead);
    connect(&m_sites, &SiteQueue::changed, this, [this] { m_siteList->setItems(m_sites.sites()); });
    // The signals only report later changes, so both lists are filled here from the current
    // contents.
    m_engineQueue->setItems(m_engines.queue());
    m_siteList->setItems(m_sites.sites());
}

// Column 0 holds the queue in rows 0–2 and the success and failure lists in rows 3–4. Column 1
// holds the site list and box in rows 0–2 and the status panel in rows 3–4. The button column
// spans rows 0–3 of column 2, and only columns 0 and 1 stretch.
void SubmitPage::build()
{
    auto* grid = new QGridLayout(this);

    m_engineQueue = named(new SortedListWidget(this), "engineQueue");
    m_engineQueue->setSorted(true);
    setHint(m_engineQueue, QStringLiteral("Listing of all engines that will be submitted."));
    HelpTopics::set(m_engineQueue, 1016);
    m_queueCaption = labelFor(QStringLiteral("Engines to Submit"), m_engineQueue, this);
    m_queueCaption->setObjectName(QStringLiteral("engineQueueCaption"));
    m_queueCount = named(new SevenSegmentCounter(this), "engineQueueCount", QStringLiteral("Engines to Submit count"));
    setHint(m_queueCount, QStringLiteral("Number of engines to be submitted."));
    HelpTopics::set(m_queueCount, 1016);
    auto* queueHead = new QHBoxLayout;
    queueHead->addWidget(m_queueCount);
    queueHead->addWidget(m_queueCaption, 1);
    grid->addLayout(queueHead, 0, 0);
    // The queue spans rows 1–2 so its height matches the site list plus the site box in column 1.
    grid->addWidget(m_engineQueue, 1, 0, 2, 1);

    m_siteList = named(new SortedListWidget(this), "siteList");
    m_siteList->setSorted(true);
    setHint(m_siteList, QStringLiteral("List of sites that will be submitted."));
    HelpTopics::set(m_siteList, 1045);
    m_siteListCaption = labelFor(QStringLiteral("Sites to Submit:"), m_siteList, this);
    m_siteListCaption->setObjectName(QStringLiteral("siteListCaption"));
    // The pick-only box is editable with no insert policy and no completer, and its filter
    // swallows printable keys. The user can only pick a choice, while offerSite can still set its
    // edit text.
    m_siteBox = FormHelpers::makePickOnly(named(new QComboBox(this), "siteBox", QStringLiteral("Site to add")));
    setHint(m_siteBox, QStringLiteral("Select an item to add to the site list"));
    HelpTopics::set(m_siteBox, 1045);
    grid->addWidget(m_siteListCaption, 0, 1);
    grid->addWidget(m_siteList, 1, 1);
    grid->addWidget(m_siteBox, 2, 1);

    auto* column = named(new QWidget(this), "submitButtonColumn");
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    // This column's layout is the QVBoxLayout made just above; buildSiteListControls relies on
    // that when it casts it.
    grid->addWidget(column, 0, 2, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    buildSiteListControls(column);

    m_statusPanel = new StatusPanel(this);

    // The success and failure lists, each under its caption with a counter.
    auto listWithCaption = [&](SortedListWidget*& list, const char* objectName, const char* text, const char* hint,
                               SevenSegmentCounter*& count, const char* counterName, int topic) {
        list = named(new SortedListWidget(this), objectName);
        list->setSorted(true);
        setHint(list, QString::fromUtf8(hint));
        HelpTopics::set(list, topic);
        auto* box = new QVBoxLayout;
        auto* head = new QHBoxLayout;
        // For example, "Failed Submissions:" becomes the accessible name "Failed Submissions
        // count".
        count = named(new SevenSegmentCounter(this), counterName,
            QString::fromUtf8(text).chopped(1) + QStringLiteral(" count")); // the caption less its colon
        head->addWidget(count);
        head->addWidget(labelFor(QString::fromUtf8(text), list, this), 1);
        box->addLayout(head);
        box->addWidget(list);
        return box;
    };
    QVBoxLayout* successBox = listWithCaption(m_successList, "successList",
        "Successful Submissions:", "Listing of engines that have been successfully submitted.", m_successListCount,
        "successListCount", 1051);
    QVBoxLayout* failedBox = listWithCaption(m_failureList, "failureList",
        "Failed Submissions:", "Listing of engines with unsuccessful submissions. See Error Log for more info.",
        m_failureListCount, "failureListCount", 1018);

    // The run and report buttons.
    auto button = [&](const char* objectName, const char* text, const char* hint, void (SubmitPage::*handler)()) {
        auto* b = named(new QPushButton(QString::fromUtf8(text), this), objectName);
        setHint(b, QString::fromUtf8(hint));
        // A null handler leaves the button unconnected; each call below passes one.
        if (handler)
            connect(b, &QPushButton::clicked, this,
                [this, handler] { guarded(this, [this, handler] { (this->*handler)(); }); });
        return b;
    };
    m_submitButton
        = button("submitButton", "Submit!", "Submit every listed site to every chosen engine.", &SubmitPage::submit);
    m_cancelButton = button("cancelButton", "Cancel", "Cancel the submission run.", &SubmitPage::cancel);
    m_pauseButton = button("pauseButton", "Pause", "Pause the submission run.", &SubmitPage::pause);
    m_skipButton = button("skipButton", "Skip", "Give up the engine being submitted.", &SubmitPage::skip);
    m_mailButton = button("mailReportButton", "E-Mail", "E-Mail a submission report.", &SubmitPage::mailReport);
    m_textButton = button("textReportButton", "Text", "Save a text submission report.", &SubmitPage::saveTextReport);
    m_htmlButton = button("htmlReportButton", "HTML", "Save an HTML submission report.", &SubmitPage::saveHtmlReport);
    // The order matters: setRunning(false) enables Submit and the report buttons, and the loop
    // then disables the report buttons again. Swapped, the report buttons would start enabled.
    setRunning(false);
    // The report buttons wait for a finished run.
    for (QPushButton* b : {m_mailButton, m_textButton, m_htmlButton})
        b->setEnabled(false);

    // Lists in the left column under the queue, the panel in the lower middle,
    // the buttons at the foot of the right-hand column.
    grid->addLayout(successBox, 3, 0);
    grid->addLayout(failedBox, 4, 0);
    grid->addWidget(m_statusPanel, 3, 1, 2, 1);
    // These buttons go below the stretch that buildSiteListControls added, top to bottom in this
    // order.
    for (QPushButton* b :
        {m_mailButton, m_textButton, m_htmlButton, m_submitButton, m_pauseButton, m_skipButton, m_cancelButton})
        columnLayout->addWidget(b);
}

// Must run after m_siteBox is created, because it installs the focus filter on that box.
void SubmitPage::buildSiteListControls(QWidget* column)
{
    auto button = [&](const char* objectName, const QString& caption, const QString& hint,
                      const QString& accessibleName, void (SubmitPage::*handler)()) {
        auto* b = named(new QPushButton(caption, column), objectName, accessibleName);
        setHint(b, hint);
        HelpTopics::set(b, 1045);
        column->layout()->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
        return b;
    };
    m_addButton = button("addSiteButton", QStringLiteral("Add"),
        QStringLiteral("Adds the selected site to the list of sites to submit."), QStringLiteral("Add site"),
        &SubmitPage::addSite);
    m_removeButton = button("removeSiteButton", QStringLiteral("Remove"),
        QStringLiteral("Removes the selected site from the list of sites to submit."), QStringLiteral("Remove site"),
        &SubmitPage::removeSite);
    m_loadListButton = button("loadSiteListButton", QStringLiteral("Load List"),
        QStringLiteral("Loads a batch list of sites you have saved."),
        QStringLiteral("Load List (batch list of sites)"), &SubmitPage::loadSiteList);
    m_saveListButton = button("saveSiteListButton", QStringLiteral("Save List"),
        QStringLiteral("Saves the list of sites to submit as a batch list."),
        QStringLiteral("Save List (batch list of sites)"), &SubmitPage::saveSiteList);
    // The run's own buttons go below these.
    static_cast<QVBoxLayout*>(column->layout())->addStretch(1);

    // The filter's parent is the page, not the box. Each arrival refills the choices from the
    // stored profiles, so the list reflects profiles saved since the last visit.
    m_siteBox->installEventFilter(new FocusArrival(this, [this] { guarded(this, [this] { refillSiteBox(); }); }));
    // The handler fires when focus moves from a widget of the same window outside the page to a
    // widget inside it.
    FormHelpers::onEntered(this, [this] { guarded(this, [this] { onEntered(); }); });
}

// The status panel follows the run directly. Outcome entries are buffered until the pacer's next
// frame, while a change of running state or the end of the run flushes everything at once.
void SubmitPage::attachRun(SubmissionRun& run)
{
    m_run = &run;
    m_statusPanel->follow(run);
    connect(&run, &SubmissionRun::runningChanged, this, [this](bool running) {
        // The flush comes before setRunning, so the lists already hold every buffered entry by the
        // time the report buttons become enabled.
        showRunNow();
        setRunning(running);
    });
    connect(&run, &SubmissionRun::finished, this, &SubmitPage::showRunNow);
    // Entries buffered before the clear belong to the lists being emptied, so they are dropped
    // rather than added on the next frame.
    connect(&run, &SubmissionRun::outcomeListsCleared, this, [this] {
        m_outcomeListsCleared = true;
        m_newSuccesses.clear();
        m_newFailures.clear();
        m_pacer->schedule();
    });
    // The int argument is ignored; only the engine name is buffered.
    connect(&run, &SubmissionRun::succeededAdded, this, [this](const QString& engine, int) {
        m_newSuccesses << engine;
        m_pacer->schedule();
    });
    connect(&run, &SubmissionRun::failedAdded, this, [this](const QString& entry, int) {
        m_newFailures << entry;
        m_pacer->schedule();
    });
    // Restores the caption's text and default palette, undoing the red warning that
    // warnAutoMailBlocked may have set.
    connect(&run, &SubmissionRun::allSitesDone, this, [this] {
        m_siteListCaption->setText(QStringLiteral("Sites to submit:"));
        m_siteListCaption->setPalette(QPalette());
    });
    connect(&run, &SubmissionRun::answerStarted, this, [this](const QString& engine) {
        // The QPointer becomes null when the trace window is deleted, so answers arriving with no
        // window open are dropped.
        if (m_traceWindow)
            m_traceWindow->beginAnswer(engine);
    });
    connect(&run, &SubmissionRun::answerReceived, this, [this](const QByteArray& piece) {
        if (m_traceWindow)
            m_traceWindow->appendAnswer(piece);
    });
    connect(&run, &SubmissionRun::answerCut, this, [this] {
        if (m_traceWindow)
            m_traceWindow->noteAnswerCut();
    });
    connect(&run, &SubmissionRun::answerEnded, this, [this] {
        // When an answer ends, the window loads the workspace's trace file rather than the pieces
        // passed in.
        if (m_traceWindow)
            m_traceWindow->showAnswer(m_workspace.traceFile());
    });
}

// Cancel, Pause and Skip work only during a run; Submit and the report buttons work only outside
// one.
void SubmitPage::setRunning(bool running)
{
    for (QPushButton* b : {m_cancelButton, m_pauseButton, m_skipButton})
        b->setEnabled(running);
    for (QPushButton* b : {m_submitButton, m_mailButton, m_textButton, m_htmlButton})
        b->setEnabled(!running);
}

void SubmitPage::announceQueue()
{
    m_queueCaption->setText(QStringLiteral("Engines to Submit:"));
    // The count is taken straight from the queue, bypassing the pacer.
    m_queueCount->setValue(int(m_engines.queue().size()));
}

// Row removal waits for the next frame, but the count is read now. Three drops within one frame
// give m_queueHeadsDropped 3 and a count already three lower.
void SubmitPage::dropQueueHead()
{
    ++m_queueHeadsDropped;
    m_queueCountToShow = int(m_engines.queue().size());
    m_pacer->schedule();
}

void SubmitPage::showRunChanges()
{
    // The entries of a frame go in (or out) together: the lists are laid out
    // once for them.
    if (const int dropped = std::min(std::exchange(m_queueHeadsDropped, 0), m_engineQueue->count()))
        m_engineQueue->model()->removeRows(0, dropped);
    if (m_queueCountToShow >= 0)
        m_queueCount->setValue(std::exchange(m_queueCountToShow, -1));
    // The lists are cleared before the new entries are added, so entries that arrived after a
    // clear land in the emptied lists.
    if (std::exchange(m_outcomeListsCleared, false)) {
        m_successList->clear();
        m_failureList->clear();
    }
    // With nothing new, the list and its counter are left alone. Otherwise the counter shows the
    // list's total after adding, not the number just added.
    const auto addAll = [](SortedListWidget* list, QStringList& entries, SevenSegmentCounter* count) {
        if (entries.isEmpty())
            return;
        for (const QString& entry : std::as_const(entries))
            list->add(entry);
        entries.clear();
        count->setValue(list->count());
    };
    addAll(m_successList, m_newSuccesses, m_successListCount);
    addAll(m_failureList, m_newFailures, m_failureListCount);
}

void SubmitPage::showRunNow()
{
    m_pacer->showNow();
    m_statusPanel->showNow();
}

void SubmitPage::offerSite(const QString& address)
{
    // Only the box's edit text changes; the address reaches the site list only through Add.
    m_siteBox->setEditText(address);
}

void SubmitPage::onEntered()
{
    const QString full = m_site.fullUrl();
    if (!full.isEmpty() && !m_sites.contains(full) && full != QLatin1String("http://"))
        m_sites.add(full);
}

void SubmitPage::refillSiteBox()
{
    SiteChoices::refill(m_siteBox, m_profiles);
}

void SubmitPage::addSite()
{
    // This is the box's edit text, so an address set by offerSite can be added too. Empty text and
    // duplicates are ignored.
    const QString address = m_siteBox->currentText();
    if (!address.isEmpty() && !m_sites.contains(address))
        m_sites.add(address);
}

void SubmitPage::removeSite()
{
    const QList<int> selected = m_siteList->selectedRows();
    if (selected.isEmpty()) {
        UiServices::instance().messageBox(this, QStringLiteral("Attention!"),
            QStringLiteral("You must first select an entry."), QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    // Only the first selected row is removed, even when several are selected.
    m_sites.removeAt(selected.first());
}

void SubmitPage::loadSiteList()
{
    // With no saved batch names, only a message is shown and no dialog opens.
    if (!SavedLists::batchLists(m_workspace).namesExist()) {
        UiServices::instance().showMessage(this, QStringLiteral("You cannot load a batch list until you save one."));
        return;
    }
    SavedListDialog dialog(SavedLists::Kind::Batch, SavedListDialog::Mode::Load, m_workspace, {}, window());
    UiServices::instance().execDialog(&dialog);
    // Holds a value only when the dialog loaded a list; otherwise the site queue stays as it was.
    if (const auto& items = dialog.loadedItems())
        m_sites.setSites(*items);
}

void SubmitPage::saveSiteList()
{
    // An empty queue only gets a message and no dialog.
    if (m_sites.count() == 0) {
        UiServices::instance().showMessage(this, QStringLiteral("Before saving a batch list, you must add items."));
        return;
    }
    SavedListDialog dialog(SavedLists::Kind::Batch, SavedListDialog::Mode::Save, m_workspace, m_sites.sites(), window());
    UiServices::instance().execDialog(&dialog);
}

void SubmitPage::submit()
{
    // Like cancel and skip, this needs attachRun to have set m_run first.
    m_run->start();
}

void SubmitPage::cancel()
{
    m_run->cancel();
}

void SubmitPage::skip()
{
    m_run->skip();
}

// The panel is flushed and marked paused while the modal dialog is open, then marked resumed once
// execDialog returns.
void SubmitPage::pause()
{
    showRunNow();
    m_statusPanel->showPaused();
    PauseDialog dialog(this);
    UiServices::instance().execDialog(&dialog);
    m_statusPanel->showResumed();
}

void SubmitPage::openTraceWindow()
{
    // Tracing is switched on before the window exists. Repointing m_traceWindow means older trace
    // windows stop receiving answers.
    m_run->setTracing(true);
    // Each press makes another window; the newest is the one the run feeds.
    // It lives until the main window goes.
    m_traceWindow = new ResponseTraceWindow(window());
    m_traceWindow->show();
}

// A person asked something sees the run as it stands.

void SubmitPage::tell(const QString& message)
{
    showRunNow();
    UiServices::instance().showMessage(this, message);
}

void SubmitPage::showError(const QString& message)
{
    showRunNow();
    UiServices::instance().showError(this, message);
}

void SubmitPage::playSound(const QString& path)
{
    // Flushing here lets the display match the moment the sound marks.
    showRunNow();
    UiServices::instance().playSound(path);
}

void SubmitPage::mailReport(const RunSummary& summary)
{
    showRunNow();
    // Errors are the run's to show: they end it.
    EmailReportDialog mail(m_options, m_options.customMessage(), window());
    // A blocked send shows its text as a red caption over the site list, and a refused send shows
    // a message. Any other outcome shows nothing here.
    const AutoMailOutcome outcome = mail.sendAutomatically(summary);
    if (outcome.end == AutoMailOutcome::End::Blocked)
        warnAutoMailBlocked(outcome.text);
    else if (outcome.end == AutoMailOutcome::End::Refused)
        tell(outcome.text);
}

void SubmitPage::warnAutoMailBlocked(const QString& text)
{
    // The run's normal end puts the caption back.
    QPalette red = m_siteListCaption->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_siteListCaption->setPalette(red);
    m_siteListCaption->setText(text);
}

// ---- Reports on demand ----

void SubmitPage::saveTextReport()
{
    saveReport(SubmissionReport::Format::Text);
}

void SubmitPage::saveHtmlReport()
{
    saveReport(SubmissionReport::Format::Html);
}

void SubmitPage::saveReport(SubmissionReport::Format format)
{
    const QString path = UiServices::instance().saveFileName(this, SubmissionReport::saveDialog(format));
    // An empty path means the file dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    // Each message returned by the write is shown in turn; the site count is passed along with the
    // last run's summary.
    for (const QString& message : SubmissionReport::writeChosen(path, format, m_run->summary(), m_sites.count()))
        UiServices::instance().showMessage(this, message);
}

void SubmitPage::mailReport()
{
    // Unlike the automatic mail, this neither flushes the display nor checks a send outcome. It
    // hands the dialog the summary and the site count.
    EmailReportDialog dialog(m_options, m_options.customMessage(), window());
    dialog.showSubmissionReport(m_run->summary(), m_sites.count());
}
