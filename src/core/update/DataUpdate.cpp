/*
 * Downloads the engine data archive and unpacks it into the data folder, keeping a log, a status
 * line, a percentage and a progress bar in step through signals. start() drives the flow.
 * download() sets up the HTTP client and calls get(), whose header and transfer signals feed
 * onHeader() and onTransfer(). extract() then hands the archive to the extractor, whose message
 * and progress signals feed onExtractionMessage() and onExtractionProgress(). Download and
 * extraction share one bar state (minimum, maximum, value), which is reset between them.
 */
#include "core/update/DataUpdate.h"

#include "core/io/Convert.h"
#include "core/io/ListFile.h"
#include "core/net/HttpClient.h"
#include "core/settings/BuiltinSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <limits>

namespace {

// An extracted file gets one bar step for each this many bytes.
constexpr qint64 ProgressPiece = 32768;

// Narrows a 64-bit count into int range, so a huge file size gives the int maximum instead of
// wrapping.
int clampToInt(qint64 v)
{
    return int(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

DataUpdate::DataUpdate(const Workspace& workspace, const QString& proxyServer, std::uint16_t proxyPort, QObject* parent)
    : QObject(parent)
    , m_archiveUrl(BuiltinSettings::makerUrl() + QStringLiteral("/morvex/engines/mveng.zip"))
    , m_archivePath(workspace.updateArchiveFile())
    , m_dataFolder(workspace.dataFolder().chopped(1))
    , m_logPath(workspace.updateLogFile())
    , m_http(new HttpClient(this))
    , m_extractor(new ZipExtractor(this))
{
    m_http->setProxyServer(proxyServer);
    m_http->setProxyPort(proxyPort);
    // Connect and disconnect are only logged; headers and transfer counts also drive the bar,
    // status and percentage.
    connect(m_http, &HttpClient::connected, this,
        [this](int, const QString& description) { addLine(QStringLiteral("Connected: ") + description); });
    connect(m_http, &HttpClient::header, this, &DataUpdate::onHeader);
    connect(m_http, &HttpClient::transfer, this, [this](qint64 received, const QByteArray&) { onTransfer(received); });
    connect(m_http, &HttpClient::disconnected, this,
        [this](int, const QString& description) { addLine(QStringLiteral("Disconnected: ") + description); });

    connect(m_extractor, &ZipExtractor::message, this, &DataUpdate::onExtractionMessage);
    connect(m_extractor, &ZipExtractor::folderUpdated, this, [this] { addLine(QStringLiteral("Dir Update")); });
    connect(m_extractor, &ZipExtractor::progress, this,
        [this](ZipExtractor::Progress kind, const QString&, qint64 size) { onExtractionProgress(kind, size); });
}

DataUpdate::~DataUpdate() = default;

void DataUpdate::setTimeout(const QString& seconds)
{
    m_http->setTimeout(Convert::secondsOrNone(seconds));
}

void DataUpdate::setExtractionLimits(qint64 fileLimit, qint64 totalLimit)
{
    m_extractor->setLimits(fileLimit, totalLimit);
}

QString DataUpdate::receivedText(qint64 received, int expectedSize)
{
    // Example: 51200 received of 102400 announced gives "Received 50K of 100K". While the size is
    // still UnknownSize, the second figure reads 2097151K.
    return QStringLiteral("Received %1K of %2K").arg(received / 1024).arg(expectedSize / 1024);
}

int DataUpdate::percentOf(qint64 received, int expectedSize)
{
    // Nothing can be a share of an announced size of 0.
    if (expectedSize <= 0)
        return 0;
    // Example: 51200 of 102400 gives 50. The clamp caps the result at 100 when more arrives than
    // was announced. Against UnknownSize the result stays near 0.
    return int(std::clamp<qint64>(received * 100 / expectedSize, 0, 100));
}

DataUpdate::Result DataUpdate::start()
{
    // Events run inside start(), so the dialog could call it again; the flag refuses that
    // re-entry.
    if (m_running)
        return {Outcome::AlreadyRunning, {}};
    m_running = true;
    m_abortRequested = false;
    emit runningChanged(true);
    const auto stop = [this] {
        m_running = false;
        emit runningChanged(false);
    };
    // Whatever ended a download short, what came of it is no archive.
    bool downloaded = false;
    // Runs on every way out, exceptions included, so an aborted, failed or cut download leaves no
    // file at the archive path.
    const auto dropPartialArchive = qScopeGuard([&] {
        if (!downloaded)
            QFile::remove(m_archivePath);
    });
    Result result;
    try {
        download();
        // An abort can let get() return without throwing; downloaded stays false, so the guard
        // deletes the partial file.
        if (m_abortRequested) {
            result = {Outcome::Aborted, {}};
        } else {
            downloaded = true;
            addLine(QStringLiteral("Got File"));
            // The range is still the download's 0 to expected size, so 0 is accepted and the bar
            // empties before extraction.
            setBarValue(0);
            emitBar();
            addLine(QStringLiteral("About to Unzip"));
            setStatus(QStringLiteral("Unzipping Data Files..."));
            result = extract();
        }
    } catch (const HttpError& e) {
        stop();
        // An abort can also surface as an HTTP error; the flag reports it as Aborted rather than
        // as a failure.
        if (m_abortRequested)
            return {Outcome::Aborted, {}};
        return {Outcome::DownloadFailed, e.message()};
    } catch (...) {
        stop();
        // Other exceptions pass on after the running state is cleared; the guard still runs.
        throw;
    }
    stop();
    return result;
}

void DataUpdate::abort()
{
    if (!m_running)
        return;
    m_abortRequested = true;
    m_http->abort();
}

void DataUpdate::download()
{
    clearLog();
    addLine(QStringLiteral("Starting Update"));
    // Resets the size so a previous run's Content-Length does not carry over.
    m_expectedSize = UnknownSize;
    m_http->setUrl(m_archiveUrl);
    m_http->setLocalFile(m_archivePath);
    // The body is the archive: a cut one is no success here.
    m_http->setWholeBodyRequired(true);
    // An archive larger than this limit is not taken.
    m_http->setBodySizeLimit(m_archiveLimit);
    setStatus(QStringLiteral("Logging in to Brennmoor Server"));
    addLine(QStringLiteral("About to Get file"));
    m_http->get();
}

DataUpdate::Result DataUpdate::extract()
{
    if (!QFileInfo::exists(m_archivePath))
        return {Outcome::ArchiveMissing, {}};
    // The outcome of the extraction is not weighed: its messages have told
    // the user what went wrong, and the archive is of no further use.
    m_extractor->extractAll(m_archivePath, m_dataFolder);
    setStatus(QStringLiteral("Deleting Archive..."));
    QFile::remove(m_archivePath);
    setStatus(QStringLiteral("Data Update Complete"));
    ListFile::save(m_logPath, m_log);
    return {Outcome::Completed, {}};
}

void DataUpdate::clearLog()
{
    m_log.clear();
    emit logCleared();
}

void DataUpdate::addLine(const QString& line)
{
    m_log << line;
    emit logLineAdded(line);
}

void DataUpdate::replaceLastLine(const QString& line)
{
    if (m_log.isEmpty()) {
        // With an empty log there is no line to replace, so the text is appended instead.
        addLine(line);
        return;
    }
    // The transfer count overwrites whatever line was added last, so successive transfers share
    // one line.
    m_log.last() = line;
    emit lastLogLineReplaced(line);
}

void DataUpdate::setStatus(const QString& text)
{
    m_status = text;
    emit statusChanged(text);
}

void DataUpdate::setPercent(int percent)
{
    m_percent = percent;
    emit percentChanged(percent);
}

// The bar behaves as a progress bar control does: a range whose top is below
// its bottom holds just the bottom, a value outside the range is refused and
// the value is kept inside the range.
void DataUpdate::setBarRange(int minimum, int maximum)
{
    m_barMinimum = minimum;
    // Example: setBarRange(5, 3) gives the range 5 to 5, and the value is pulled to 5.
    m_barMaximum = std::max(minimum, maximum);
    m_barValue = std::clamp(m_barValue, m_barMinimum, m_barMaximum);
}

void DataUpdate::setBarValue(qint64 value)
{
    // A value outside the range is ignored, e.g. more bytes than the announced size leave the bar
    // where it was.
    if (value >= m_barMinimum && value <= m_barMaximum)
        m_barValue = int(value);
}

void DataUpdate::stepBar()
{
    m_barValue = std::min(m_barValue + 1, m_barMaximum);
}

void DataUpdate::emitBar()
{
    emit progressChanged(m_barMinimum, m_barMaximum, m_barValue);
}

bool DataUpdate::answerSucceeded() const
{
    // Any status from 200 to 299 counts as success.
    return m_http->statusCode() / 100 == 2;
}

void DataUpdate::onHeader(const QString& field, const QString& value)
{
    addLine(QStringLiteral("Header: ") + field + u':' + value);
    int size = 0;
    // A length beyond a 32-bit size leaves the size unknown; an error
    // page's length is not the archive's.
    if (answerSucceeded() && field.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0
        && Convert::tryToInt(value, size))
        m_expectedSize = size;
    setBarRange(0, m_expectedSize);
    emitBar();
}

void DataUpdate::onTransfer(qint64 received)
{
    // An error page is no part of the archive: it counts for nothing.
    if (!answerSucceeded())
        return;
    replaceLastLine(QString::number(received) + QStringLiteral(" bytes written"));
    setBarValue(received);
    emitBar();
    setStatus(receivedText(received, m_expectedSize));
    setPercent(percentOf(received, m_expectedSize));
}

void DataUpdate::onExtractionMessage(int code, const QString& text)
{
    addLine(text);
    setStatus(text);
    // Each extractor message advances the bar by one, but only while that stays inside the range.
    setBarValue(qint64(m_barValue) + 1);
    emitBar();
    if (code > ZipExtractor::Information)
        emit extractionError(ExtractionErrorPrefix + text);
}

void DataUpdate::onExtractionProgress(ZipExtractor::Progress kind, qint64 size)
{
    switch (kind) {
    case ZipExtractor::Progress::NewFile:
        // One step per 32 KiB read; a smaller file fills the bar at once.
        setBarRange(1, 10);
        setBarValue(1);
        setBarRange(1, clampToInt(std::max<qint64>(size / ProgressPiece, 1)));
        if (size < ProgressPiece)
            stepBar();
        break;
    case ZipExtractor::Progress::Update:
        if (m_barValue < m_barMaximum)
            stepBar();
        break;
    case ZipExtractor::Progress::EndOfBatch:
        // The bar goes back to 1 of 1 to 10 between batches.
        setBarRange(1, 10);
        setBarValue(1);
        break;
    }
    emitBar();
    // Lets the dialog repaint and run its handlers while extraction runs inside start().
    QCoreApplication::processEvents();
}
