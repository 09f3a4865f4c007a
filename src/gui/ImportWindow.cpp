/*
 * The batch-import window: a list of the batch folder's files, a choice between all and major
 * engines, and Submit, Save, Delete and Cancel buttons. Each button's work runs through handle.
 * handle counts the handlers that are running, shows their errors, and deletes the window
 * afterwards when closeForRun was called while a handler was still on the stack. Submit imports
 * the selected files, queues their addresses, chooses the engines, then emits its signals in a
 * fixed order. The list is read afresh from the folder each time code shows the window.
 */
#include "gui/ImportWindow.h"

#include "core/catalogue/EngineSelection.h"
#include "core/site/CurrentSite.h"
#include "core/site/SiteQueue.h"
#include "core/submission/SubmissionRun.h"
#include "core/workspace/Workspace.h"
#include "gui/Guarded.h"
#include "gui/UiServices.h"
#include "gui/widgets/FormHelpers.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;
using FormHelpers::setHint;

ImportWindow::ImportWindow(const Workspace& workspace, const SiteProfileStore& profiles, CurrentSite& site,
    SiteQueue& sites, EngineSelection& engines, SubmissionRun& run, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_import(workspace, profiles)
    , m_site(site)
    , m_sites(sites)
    , m_engines(engines)
    , m_run(run)
{
    setObjectName(QStringLiteral("importWindow"));
    setWindowTitle(QString(BatchImport::Caption));
    build();
    // The window is never smaller than 420 by 320, even when its contents ask for less.
    resize(sizeHint().expandedTo(QSize(420, 320)));
}

void ImportWindow::build()
{
    auto* layout = new QVBoxLayout(this);

    m_fileList = named(new QListWidget(this), "importFileList");
    m_fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FormHelpers::markFocusAlways(m_fileList);
    layout->addWidget(labelFor(QString(BatchImport::FolderLabel), m_fileList, this));
    layout->addWidget(m_fileList, 1);

    auto radio = [&](const char* objectName, QLatin1String caption, QLatin1String hint) {
        auto* r = named(new QRadioButton(QString(caption), this), objectName, QString(caption));
        setHint(r, QString(hint));
        layout->addWidget(r);
        return r;
    };
    m_allEnginesButton = radio("importAllEnginesButton", BatchImport::AllEnginesCaption, BatchImport::AllEnginesHint);
    m_majorEnginesButton
        = radio("importMajorEnginesButton", BatchImport::MajorEnginesCaption, BatchImport::MajorEnginesHint);
    // Major engines is chosen until the user picks otherwise.
    m_majorEnginesButton->setChecked(true);

    auto* row = new QHBoxLayout;
    auto button = [&](const char* objectName, QLatin1String caption, QLatin1String hint, QStyle::StandardPixmap glyph,
                      void (ImportWindow::*work)()) {
        auto* b
            = named(new QPushButton(style()->standardIcon(glyph), QString(caption), this), objectName, QString(caption));
        setHint(b, QString(hint));
        row->addWidget(b);
        // Cancel passes no work, so it gets no handler; its click only hides the window, as
        // connected below.
        if (work)
            connect(b, &QPushButton::clicked, this, [this, work] { handle(work); });
        return b;
    };
    m_submitButton = button("importSubmitButton", BatchImport::SubmitCaption, BatchImport::SubmitHint,
        QStyle::SP_DialogApplyButton, &ImportWindow::submitSelected);
    m_saveButton = button("importSaveButton", BatchImport::SaveCaption, BatchImport::SaveHint,
        QStyle::SP_DialogSaveButton, &ImportWindow::saveSelected);
    m_deleteButton = button("importDeleteButton", BatchImport::DeleteCaption, BatchImport::DeleteHint,
        QStyle::SP_TrashIcon, &ImportWindow::deleteSelected);
    m_cancelButton = button("importCancelButton", BatchImport::CancelCaption, BatchImport::CancelHint,
        QStyle::SP_DialogCancelButton, nullptr);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::hide);
    FormHelpers::closeOnEscape(this, m_cancelButton);
    layout->addLayout(row);
}

void ImportWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as a restore; only shows from code
    // refill the list, so the user's selection survives the others.
    if (e->spontaneous())
        return;
    // Centred only on the first show, so later shows keep the position the user gave it.
    if (!m_placed) {
        m_placed = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    // The folder is read again on each show, so files added or removed since the last show appear.
    refillFiles(m_import.fileNames());
}

void ImportWindow::refillFiles(const QStringList& names)
{
    m_fileList->clear();
    m_fileList->addItems(names);
}

QStringList ImportWindow::selectedFiles() const
{
    QStringList names;
    // Rows are walked in list order, so the result follows the list and not the order the user
    // clicked.
    for (int row = 0; row < m_fileList->count(); ++row)
        if (m_fileList->item(row)->isSelected())
            names << m_fileList->item(row)->text();
    return names;
}

void ImportWindow::handle(void (ImportWindow::*work)())
{
    // A counter rather than a flag, so deletion waits until the outermost handler has returned.
    ++m_handlersRunning;
    guarded(this, [&] { (this->*work)(); });
    // A run this handler started may have closed the window; it goes only now
    // that nothing of it is on the stack any more.
    if (--m_handlersRunning == 0 && m_destroyAfterHandler)
        deleteLater();
}

void ImportWindow::closeForRun()
{
    close();
    // When called while a handler runs, deletion is left to handle, which deletes the window once
    // the count reaches zero.
    if (m_handlersRunning > 0)
        m_destroyAfterHandler = true;
    else
        deleteLater();
}

bool ImportWindow::import(QStringList& queued)
{
    const ImportOutcome outcome = m_import.importFiles(selectedFiles());
    if (outcome.lastRead) {
        // The Site Data fields show the last file read; its last-run caption
        // stays as it was.
        m_site.setRecord(outcome.lastRead->record);
        m_site.setFullUrl(outcome.lastRead->record.fullUrl());
    }
    // Each refusal gets its own message, even when an error follows.
    for (const QString& refusal : outcome.refusals)
        UiServices::instance().showMessage(this, refusal);
    // On error, queued is left as the caller passed it, and the caller goes no further.
    if (!outcome.error.isEmpty()) {
        UiServices::instance().showError(this, outcome.error);
        return false;
    }
    queued = outcome.queued;
    return true;
}

void ImportWindow::saveSelected()
{
    QStringList queued;
    // The queued addresses are ignored here: saving only writes the profiles.
    if (import(queued))
        UiServices::instance().showMessage(this, QString(BatchImport::SavedMessage));
}

void ImportWindow::submitSelected()
{
    // One run at a time: neither the import nor the engine choice may change
    // what a running submission is working through.
    if (m_run.isRunning()) {
        UiServices::instance().showMessage(this, QString(BatchImport::RunGoingOnMessage));
        return;
    }
    QStringList queued;
    // A failed import stops before the site queue or the engine choice changes.
    if (!import(queued))
        return;
    for (const QString& address : queued)
        m_sites.add(address);
    if (m_majorEnginesButton->isChecked())
        m_engines.chooseMajor();
    else
        m_engines.chooseAll();
    // The queue caption is refreshed and the Submit tab shown before the run; batch mode is set
    // before submitRequested, so the run starts in it.
    emit queueAnnounced();
    emit submitTabWanted();
    m_run.setBatchMode(true);
    emit submitRequested();
}

void ImportWindow::deleteSelected()
{
    const DeleteOutcome outcome = m_import.deleteFiles(selectedFiles());
    // The list is refilled from the remaining names the delete reports, not by reading the folder
    // again.
    refillFiles(outcome.remaining);
    UiServices::instance().showMessage(this, outcome.message);
}
