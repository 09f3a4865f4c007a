/*
 * Wraps a DataUpdate that the dialog owns as a Qt child. The constructor lays out the status line,
 * the seven-segment percentage, the progress bar, the start button and a hidden log list, and
 * connects the update's signals to them so each change shows at once. Start runs startUpdate,
 * which waits in DataUpdate::start until the update ends and then reacts to its outcome. reject
 * and startUpdate share m_closeWhenStopped: a close during a run only aborts the update, and the
 * scope guard in startUpdate finishes the close once start has returned.
 */
#include "gui/dialogs/DataUpdateDialog.h"

#include "core/settings/Options.h"
#include "core/update/DataUpdate.h"
#include "gui/Guarded.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/SevenSegmentCounter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using FormHelpers::named;

DataUpdateDialog::DataUpdateDialog(const Workspace& workspace, const ProxyValues& proxy, const QString& timeOut,
    QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_update(new DataUpdate(workspace, proxy.server, proxy.port, this))
{
    setObjectName(QStringLiteral("dataUpdateDialog"));
    setWindowTitle(DataUpdate::Caption);
    m_update->setObjectName(QStringLiteral("dataUpdate"));
    m_update->setTimeout(timeOut);

    auto* layout = new QVBoxLayout(this);
    m_status = named(new QLabel(m_update->status(), this), "updateStatusLabel");
    m_status->setMinimumWidth(260);
    layout->addWidget(m_status);

    auto* percentRow = new QHBoxLayout;
    m_percent = named(new SevenSegmentCounter(this), "percentCounter", DataUpdate::PercentCaption);
    m_percentCaption = named(new QLabel(DataUpdate::PercentCaption, this), "percentCaption");
    percentRow->addWidget(m_percent);
    percentRow->addWidget(m_percentCaption);
    percentRow->addStretch(1);
    layout->addLayout(percentRow);

    m_progress = named(new QProgressBar(this), "updateProgressBar", QStringLiteral("Progress"));
    m_progress->setTextVisible(false);
    // Range and value are taken from the update before any progressChanged arrives, so the bar
    // matches the update's state when the dialog opens.
    m_progress->setRange(m_update->progressMinimum(), m_update->progressMaximum());
    m_progress->setValue(m_update->progressValue());
    layout->addWidget(m_progress);

    m_startButton = named(new QPushButton(DataUpdate::StartCaption, this), "startUpdateButton");
    m_startButton->setDefault(true);
    layout->addWidget(m_startButton, 0, Qt::AlignHCenter);

    // The log is saved as update.log; the dialog keeps it out of sight.
    m_logList = named(new QListWidget(this), "updateLogList", QStringLiteral("Update log"));
    m_logList->hide();
    FormHelpers::markFocusAlways(m_logList);

    // The log list is in no layout and is hidden, so it has no part in this fixed size.
    setFixedSize(sizeHint());

    connect(m_update, &DataUpdate::logCleared, m_logList, &QListWidget::clear);
    connect(m_update, &DataUpdate::logLineAdded, this, &DataUpdateDialog::showLogLine);
    connect(m_update, &DataUpdate::lastLogLineReplaced, this, &DataUpdateDialog::replaceLastLogLine);
    connect(m_update, &DataUpdate::statusChanged, m_status, &QLabel::setText);
    connect(m_update, &DataUpdate::percentChanged, m_percent, &SevenSegmentCounter::setValue);
    connect(m_update, &DataUpdate::progressChanged, this, &DataUpdateDialog::showProgress);
    // The button is the context object, so this connection ends if the button is destroyed first.
    connect(m_update, &DataUpdate::runningChanged, m_startButton, [this](bool running) {
        // A second start would only be refused: say so by the button.
        m_startButton->setEnabled(!running);
    });
    connect(m_update, &DataUpdate::extractionError, this,
        [this](const QString& message) { UiServices::instance().showMessage(this, message); });
    // guarded turns an error thrown during the update into the standard error box instead of
    // letting it leave the click handler.
    connect(m_startButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { startUpdate(); }); });
}

DataUpdateDialog::~DataUpdateDialog() = default;

bool DataUpdateDialog::isUpdating() const
{
    return m_update->isRunning();
}

void DataUpdateDialog::startUpdate()
{
    // Whatever start() ends with, even an error, a close asked for meanwhile
    // is carried out once it has returned.
    const auto closeIfAsked = qScopeGuard([this] {
        // Example: Close is pressed mid-download, so reject sets the flag and aborts. start then
        // returns, the early return below skips the outcome switch, and this guard clears the flag
        // and closes through the base reject, not the override.
        if (m_closeWhenStopped && !m_update->isRunning()) {
            m_closeWhenStopped = false;
            QDialog::reject();
        }
    });
    const DataUpdate::Result result = m_update->start();
    // A close was asked for, so no message or accept is shown; the guard does the closing.
    if (m_closeWhenStopped)
        return;
    switch (result.outcome) {
    case DataUpdate::Outcome::Completed:
        UiServices::instance().showMessage(this, DataUpdate::CompletionMessage);
        // The dialog closes with an accepted result only after the user has dismissed the
        // completion message.
        accept();
        break;
    case DataUpdate::Outcome::DownloadFailed:
        // The dialog stays open, so Start can be pressed again.
        UiServices::instance().showError(this, result.error);
        break;
    case DataUpdate::Outcome::ArchiveMissing:
    // The dialog shows no message of its own for these outcomes.
    case DataUpdate::Outcome::Aborted:
    case DataUpdate::Outcome::AlreadyRunning:
        break;
    }
}

void DataUpdateDialog::reject()
{
    // While a run is on, closing only sets the flag and asks the update to abort; startUpdate's
    // guard closes the dialog once start has returned.
    if (m_update->isRunning()) {
        m_closeWhenStopped = true;
        m_update->abort();
        return;
    }
    QDialog::reject();
}

void DataUpdateDialog::showProgress(int minimum, int maximum, int value)
{
    m_progress->setRange(minimum, maximum);
    m_progress->setValue(value);
}

void DataUpdateDialog::showLogLine(const QString& line)
{
    m_logList->addItem(line);
}

void DataUpdateDialog::replaceLastLogLine(const QString& line)
{
    // With an empty list there is no last line to replace, so the line is added instead.
    if (m_logList->count() == 0)
        m_logList->addItem(line);
    else
        m_logList->item(m_logList->count() - 1)->setText(line);
}
