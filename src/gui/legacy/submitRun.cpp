// The submission run: "Submit!" and the handlers that steer it while it runs.
#include "gui/ResponseTraceWindow.h"
#include "gui/dialogs/PauseDialog.h"
#include "gui/legacy/submitUnit.h"
#include "gui/widgets/BlinkLabel.h"
#include "gui/widgets/BlockGauge.h"
#include "core/io/Clock.h"
#include "core/io/Convert.h"
#include "gui/Guarded.h"
#include "core/net/HttpClient.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/SortedListWidget.h"
#include "core/io/ListFile.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "core/io/TextFile.h"
#include "core/site/SiteProfileStore.h"
#include "gui/widgets/NamePicker.h"
#include "gui/dialogs/ProfileLoadDialog.h"
#include "core/submission/ErrorLog.h"
#include "core/submission/Outcome.h"
#include "core/submission/RequestBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace {
const QColor Green(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor Orange(255, 128, 64);

// Runs pending events, so the labels, gauges and lamp repaint during the run and the Cancel, Skip,
// Pause and Timer1 handlers can run between its steps. Any flag checked after this call may
// therefore hold a new value.
void processMessages()
{
    QCoreApplication::processEvents();
}
} // namespace

void TForm1::setRunControls(bool running)
{
    // While a run is going, only Cancel, Pause and Skip are enabled. The buttons that start a run,
    // make reports or change the engine selection are disabled, and the states reverse when the
    // run ends.
    for (QPushButton* b : {BitBtn2, pausebtn, skipbtn})
        b->setEnabled(running);
    for (QPushButton* b : {BitBtn1, BitBtn3, BitBtn13, BitBtn14, Button1, Button2, BitBtn5, Button3})
        b->setEnabled(!running);
}

void TForm1::restoreIdleLabels()
{
    beingsubmittedl->setText(dottedLine());
    currentenginel->setText(dottedLine());
}

void TForm1::BitBtn1Click()
{
    // The run pumps events, so a click can arrive while runSubmission is still on the stack; this
    // guard keeps a second run from starting inside the first.
    if (m_runActive)
        return;
    try {
        runSubmission();
    } catch (const std::exception& e) {
        // Any other error ends the run like an early end, so "Submit!" can be
        // pressed again.
        UiServices::instance().showError(this, errorText(e));
        // earlyEnd is called only while the run is still marked active; an error thrown after the
        // run ended needs no end handling.
        if (m_runActive)
            earlyEnd();
    }
    if (m_closeAfterRun && !m_runActive) {
        m_closeAfterRun = false;
        // The close asked for by closeEvent is queued instead of done here. It happens after this
        // handler has unwound, when closeEvent finds no active run.
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TForm1::runSubmission()
{
    // The box holds seconds, and appending three zeros gives milliseconds; "30", for example,
    // becomes "30000".
    const int interval = Convert::toInt(timeoutcb->currentText() + QStringLiteral("000"));
    m_timeoutMs = interval;
    Timer1->setInterval(interval);

    // When Sites to Submit is empty, nothing is started and the controls stay as they are.
    if (ListBox4->count() == 0) {
        UiServices::instance().showMessage(this,
            QStringLiteral("You don't have any websites listed in the Sites To Submit Box.  Select a saved site to "
                           "submit and try again."));
        return;
    }
    if (BatchMode == 1)
        BatchMode = 0;
    UiServices::instance().showMessage(
        this, QStringLiteral("Make sure you have an internet connection established and then hit OK"));

    CancelRequested = 0;
    SkipRequested = 0;
    SubmissionStarted = Clock::longTime(Clock::now());
    setRunControls(true);
    m_runActive = true;
    statusl->setText(QString());
    beingsubmittedl->setText(QString());
    currentenginel->setText(QString());
    successlist->clear();
    failedlist->clear();

    // The site and engine counts are taken once, but each turn checks the list again, because
    // handlers that run during the loop may remove entries.
    const int siteCount = ListBox4->count();
    for (int i = 0; i < siteCount; ++i) {
        // Sites removed during the run are not waited for.
        if (i >= ListBox4->count())
            break;
        // Each site starts with empty result lists and with gauges set from ListBox3, the queue of
        // engines still to do. With 5 queued, for example, the completed gauge shows 0 of 5 and
        // the remaining gauge 5 of 5.
        successlist->clear();
        failedlist->clear();
        const int queued = ListBox3->count();
        ProgressBar1->setMaximum(queued);
        ProgressBar2->setMaximum(queued);
        ProgressBar2->setValue(queued);
        ProgressBar1->setValue(0);
        ledn6->setValue(0);
        ledn7->setValue(queued);
        SkipRequested = 0;
        const QString siteText = ListBox4->itemText(i);
        beingsubmittedl->setText(siteText);

        // A site with a saved profile first has that profile loaded into the Site Data fields, so
        // its engines are sent the profile's data. A site without one is sent whatever the fields
        // hold.
        const QString profile = SiteProfileStore(BaseDir).profileForUrl(siteText.left(255));
        if (!profile.isEmpty())
            loadProfileHidden(profile);

        const int engineCount = ListBox2->count();
        for (int j = 0; j < engineCount; ++j) {
            if (j >= ListBox2->count())
                break;
            // A cancel or an early end from any engine ends the whole run; a plain failure or skip
            // only moves on to the next engine.
            const RunEnd end = submitToEngine(j);
            if (end == RunEnd::Cancelled)
                return cancelledEnd();
            if (end == RunEnd::Early)
                return earlyEnd();
        }

        // After the site.
        if (sitewavchk->isChecked()) {
            playEventSound(sitewavchk, sitewav);
            processMessages();
        }
        processMessages();
        ProgressBar1->setValue(0);
        ProgressBar2->setValue(0);
        // Each engine popped one entry from ListBox3, so the queue is refilled from Engines to
        // Submit for the next site.
        ListBox3->setItems(ListBox2->items());
        ledn7->setValue(0);
        Led->setLit(false);
        if (CancelRequested == 1)
            return cancelledEnd();
        // Each ticked automatic report stamps the completion time and marks itself as automatic
        // before its writer is called through the member pointer.
        const std::pair<QCheckBox*, void (TForm1::*)()> reports[] = {
            {htmlcheck, &TForm1::savehtm}, {textcheck, &TForm1::savetext}, {emailcheck, &TForm1::sendmail}};
        for (const auto& [box, writer] : reports) {
            if (!box->isChecked())
                continue;
            SubmissionCompleted = Clock::longTime(Clock::now());
            AutoReport = 1;
            (this->*writer)();
        }
        // Only sites loaded from a profile have their last-run time stamped.
        if (!profile.isEmpty())
            SiteProfileStore(BaseDir).stampLastRun(profile);
    }

    // Normal end.
    sitestosubmitl->setText(QStringLiteral("Sites to submit:"));
    sitestosubmitl->setPalette(QPalette());
    statusl->setText(QStringLiteral("Complete"));
    restoreIdleLabels();
    playEventSound(completewavchk, completewav);
    processMessages();
    Led->setLit(false);
    UiServices::instance().showMessage(this, QStringLiteral("Submission Complete."));
    SubmissionCompleted = Clock::longTime(Clock::now());
    setRunControls(false);
    m_runActive = false;
    // A cancel raised after the last engine was done still leaves the panel in its cancelled look.
    if (CancelRequested == 1)
        cancelledEnd();
}

TForm1::RunEnd TForm1::submitToEngine(int engineIndex)
{
    SkipRequested = 0;
    CurrentEngine = ListBox2->itemText(engineIndex);
    currentenginel->setText(CurrentEngine);

    // The site record is handed to the builder and written back to the fields afterwards, even
    // when the builder throws. Any change made to it while building reaches the Site Data tab
    // before the error travels on to BitBtn1Click.
    SiteRecord site = siteRecord();
    SubmissionRequest request;
    try {
        request = RequestBuilder(BaseDir).build(CurrentEngine, url->text(), site, DescriptionLine);
    } catch (...) {
        setSiteRecord(site);
        throw;
    }
    setSiteRecord(site);
    // A missing data file is reported and ends the run early; a request with no address ends it
    // early without a message.
    if (request.kind == SubmissionRequest::Kind::DataFileMissing) {
        UiServices::instance().showMessage(this, request.message);
        return RunEnd::Early;
    }
    if (request.kind == SubmissionRequest::Kind::NoAddress)
        return RunEnd::Early;
    if (CancelRequested == 1)
        return RunEnd::Cancelled;

    // Send.
    Led->setColor(Green);
    Led->setLit(true);
    // Headers are reset for each engine so none carry over from the previous request; the proxy
    // values come from HTTP1.
    HTTP1Client->resetHeaders();
    HTTP1Client->setProxyServer(HTTP1.server);
    HTTP1Client->setProxyPort(HTTP1.port);
    HTTP1Client->setUrl(request.requestUrl);
    HTTP1Client->setContentType(QStringLiteral("application/x-www-form-urlencoded"));
    // The method is compared exactly, so only upper-case POST and GET are sent.
    const bool post = request.method == QLatin1String("POST");
    const bool get = request.method == QLatin1String("GET");
    if (post)
        HTTP1Client->setPostData(request.body.toUtf8());
    currentenginel->setText(CurrentEngine);
    statusl->setText(QStringLiteral("Attempting to Post Site"));
    statusl->setBlinking(true);
    processMessages();
    // TimedOut is cleared before the timer starts; Timer1Timer sets it and aborts the request,
    // which is how a slow engine ends. A timeout of zero starts no timer.
    TimedOut = 0;
    if (m_timeoutMs > 0)
        Timer1->start();
    bool errored = false;
    QString message;
    try {
        if (post)
            HTTP1Client->post();
        else if (get)
            HTTP1Client->get();
        else
            // Sending nothing is no submission: it is recorded as a failure
            // with a message in the client's own form.
            throw HttpError(HttpClient::UnsupportedMethod, QStringLiteral("Unsupported METHOD '%1'").arg(request.method));
    } catch (const HttpError& e) {
        errored = true;
        message = e.message();
    }
    Timer1->stop();
    processMessages();

    Outcome::Kind kind;
    if (!errored) {
        bool skip = SkipRequested == 1;
        kind = Outcome::judgeNormalEnd(TimedOut == 1, skip);
        SkipRequested = skip ? 1 : 0;
    } else {
        // On an error the queue head is popped at once, and queuePopped tells recordOutcome not to
        // pop it a second time.
        deleteindex();
        ledn1->setValue(ListBox3->count());
        kind = Outcome::judgeError(message, SkipRequested == 1);
    }
    if (recordOutcome(kind, message, request, errored))
        return RunEnd::Cancelled;
    // The cancel flag is checked again because recordOutcome pumped events, and Cancel may have
    // been pressed meanwhile.
    return CancelRequested == 1 ? RunEnd::Cancelled : RunEnd::Continue;
}

bool TForm1::recordOutcome(
    Outcome::Kind kind, const QString& message, const SubmissionRequest& request, bool queuePopped)
{
    using Outcome::Kind;
    const bool success = kind == Kind::Success;
    // Skips and timeouts go to the error log as skip entries, and failures go with the engine
    // page, method and request address; a success writes nothing.
    if (kind == Kind::Skipped || kind == Kind::TimedOut)
        ErrorLog::append(ErrorLog::skipEntry(CurrentEngine, kind == Kind::TimedOut));
    else if (kind == Kind::Failure)
        ErrorLog::append(
            ErrorLog::errorEntry(message, CurrentEngine, request.enginePageUrl, request.method, request.requestUrl));
    if (!success || queuePopped)
        processMessages();
    statusl->setText(Outcome::statusText(kind));
    statusl->setBlinking(Outcome::blinks(kind));
    // Cancel sets both flags, so its aborted request is judged a skip or a timeout. The method
    // returns here before anything is counted, so the cancelled engine appears in neither list.
    if ((kind == Kind::Skipped || kind == Kind::TimedOut) && CancelRequested == 1)
        return true;
    if (!success) {
        Led->setColor(Red);
        Led->setLit(true);
    }
    if (success) {
        successlist->add(CurrentEngine);
        ledn2->setValue(successlist->count());
        ledn4->setValue(successlist->count());
    } else {
        failedlist->add(Outcome::listEntry(kind, CurrentEngine));
        ledn3->setValue(failedlist->count());
        ledn5->setValue(failedlist->count());
    }
    // Each recorded engine moves completed up by one and remaining down by one. With 5 queued, for
    // example, the gauges read 2 and 3 after the second engine.
    ProgressBar1->setValue(ProgressBar1->value() + 1);
    ledn6->setValue(ProgressBar1->value());
    ProgressBar2->setValue(ProgressBar2->value() - 1);
    ledn7->setValue(ProgressBar2->value());
    // Each recorded engine pops ListBox3 once, either here or earlier in submitToEngine's error
    // path.
    if (!queuePopped) {
        deleteindex();
        ledn1->setValue(ListBox3->count());
    }
    currentenginel->setText(CurrentEngine);
    processMessages();
    if (success)
        playEventSound(subwavchk, subwav);
    else
        playEventSound(failwavchk, failwav);
    return false;
}

void TForm1::showCancelled()
{
    Led->setLit(false);
    statusl->setBlinking(false);
    restoreIdleLabels();
    statusl->setText(QStringLiteral("Cancelled"));
    processMessages();
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    ledn7->setValue(0);
}

void TForm1::cancelledEnd()
{
    // Stopping the timer first keeps a pending timeout from aborting anything after the run has
    // ended.
    Timer1->stop();
    showCancelled();
    setRunControls(false);
    m_runActive = false;
}

void TForm1::earlyEnd()
{
    Timer1->stop();
    // Unlike cancelledEnd, this leaves the status text and gauges as they were, so the reason for
    // the early end stays visible.
    Led->setLit(false);
    restoreIdleLabels();
    setRunControls(false);
    m_runActive = false;
}

void TForm1::playEventSound(QCheckBox* box, QLineEdit* file)
{
    // A sound plays only when its box is ticked and its path names an existing file; an empty or
    // wrong path is passed over without a message.
    if (box->isChecked() && QFileInfo(file->text()).isFile())
        UiServices::instance().playSound(file->text());
}

void TForm1::BitBtn2Click()
{
    // Aborting ends the request in flight. Setting both flags makes that engine be judged as
    // skipped and makes recordOutcome and the engine loop take the cancelled end.
    HTTP1Client->abort();
    CancelRequested = 1;
    SkipRequested = 1;
    showCancelled();
    processMessages();
    UiServices::instance().showMessage(
        this, QStringLiteral("Current submission run is being cancelled.  This may take a moment."));
}

void TForm1::skipbtnClick()
{
    // The aborted request is judged a skip for this engine only, because submitToEngine clears the
    // flag before the next one.
    HTTP1Client->abort();
    SkipRequested = 1;
    processMessages();
}

void TForm1::pausebtnClick()
{
    Led->setColor(Orange);
    statusl->setText(QStringLiteral("Paused"));
    TPause dialog(this);
    // Pause points at the dialog only while it is open, because the dialog lives in this stack
    // frame.
    Pause = &dialog;
    UiServices::instance().execDialog(&dialog);
    Pause = nullptr;
}

void TForm1::Timer1Timer()
{
    TimedOut = 1;
    HTTP1Client->abort();
    // Stopping the timer here makes each start of it fire at most once.
    Timer1->stop();
}

void TForm1::deleteindex()
{
    // An empty queue is left as it is, so an extra pop does no harm.
    if (ListBox3->count() > 0)
        delete ListBox3->takeItem(0);
}

void TForm1::beingsubmittedlMouseMove()
{
    // The tooltip shows the full site text, which may not fit in the label.
    beingsubmittedl->setToolTip(beingsubmittedl->text());
}

void TForm1::HTTP1StartTransfer()
{
    // The trace handlers do nothing unless debug mode is 1 and the trace window exists.
    if (DebugMode != 1 || !debugfrm)
        return;
    debugfrm->setWindowTitle(currentenginel->text());
    // One decoder per answer, so a character split between two pieces of the
    // body still decodes.
    m_traceDecoder = QStringDecoder(QStringDecoder::Utf8);
}

void TForm1::HTTP1Transfer(const QByteArray& text)
{
    if (DebugMode != 1 || !debugfrm)
        return;
    QString decoded = m_traceDecoder.decode(text);
    // A piece that is not valid UTF-8 is decoded again with TextFile::decode instead.
    if (m_traceDecoder.hasError())
        decoded = TextFile::decode(text);
    debugfrm->debuglist->appendLines(TextFile::splitLines(decoded));
}

void TForm1::HTTP1EndTransfer()
{
    if (DebugMode != 1 || !debugfrm)
        return;
    // The collected answer is saved as temp.htm in BaseDir and shown and reloaded in the trace
    // window, and then the lines are cleared for the next answer.
    const QString file = BaseDir + QStringLiteral("temp.htm");
    ListFile::save(file, debugfrm->debuglist->lines());
    debugfrm->HTML1->setSource(QUrl::fromLocalFile(file));
    debugfrm->HTML1->reload();
    debugfrm->debuglist->clearLines();
}

void TForm1::loadProfileHidden(const QString& profileName)
{
    // The load dialog does the work without being shown, as if the user had
    // typed the name and pressed OK; a profile that cannot be read reaches the
    // run as an error instead of leaving the last site's fields to be sent.
    Tsiteload dialog(this);
    dialog.toloadlist->setText(profileName);
    dialog.BitBtn1Click();
}

void TForm1::savehtm()
{
    // The HTML report comes with the reports feature.
}

void TForm1::savetext()
{
    // The text report comes with the reports feature.
}

void TForm1::sendmail()
{
    // The e-mail report comes with the reports feature.
}
