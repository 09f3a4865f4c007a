#pragma once

#include "core/update/ZipExtractor.h"
#include "core/workspace/Workspace.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class HttpClient;

// One showing of the "Update Data Files" dialog, without its widgets: the
// download of the engine data archive from the maker's server into the base
// folder, its extraction into data/, and the log, status line, percentage and
// progress bar that the dialog shows meanwhile. The dialog mirrors the values
// below through the signals, which run inside start(), and shows the texts.
//
// The working folder stays the current folder throughout: whatever the
// program opens by a bare name (the error log) is found where it was.
class DataUpdate : public QObject {
    Q_OBJECT
public:
    // The dialog's fixed texts.
    static inline const QString Caption = QStringLiteral("Update Data Files");
    static inline const QString StatusCaption = QStringLiteral("Status:"); // the status line before a start
    static inline const QString PercentCaption = QStringLiteral("% Complete");
    static inline const QString StartCaption = QStringLiteral("Start Update");
    // Shown in a message box when start() ends Completed; the dialog then closes.
    static inline const QString CompletionMessage = QStringLiteral("Data File Update Complete");
    // Put before an extraction error's text in the box extractionError() asks for.
    static inline const QString ExtractionErrorPrefix = QStringLiteral("Error Msg from DLL: ");

    // The announced size (expectedSize()) before a Content-Length header has been seen.
    static constexpr int UnknownSize = 2147483647;
    // The largest archive taken: the engine data are far smaller.
    static constexpr qint64 DefaultArchiveLimit = qint64{32} * 1024 * 1024;

    enum class Outcome {
        Completed, // extracted, archive deleted, update.log saved: show CompletionMessage and close
        DownloadFailed, // error() holds the HTTP client's message for the error box; the dialog stays open
        ArchiveMissing, // the archive was gone after the download: nothing else happened, the dialog stays open
        Aborted, // abort() ended the download: nothing was extracted
        AlreadyRunning, // start() was called while an update runs: nothing changed
    };
    struct Result {
        Outcome outcome = Outcome::Completed;
        QString error; // for DownloadFailed: "<code>: <text>"
        bool closesDialog() const { return outcome == Outcome::Completed; }
    };

    // The archive, the data folder and the log are the working folder's. The
    // proxy is the submission client's at the moment the dialog opens; an
    // empty server connects directly. The archive's address is taken from
    // the maker's address now.
    DataUpdate(const Workspace& workspace, const QString& proxyServer, std::uint16_t proxyPort,
        QObject* parent = nullptr);
    ~DataUpdate() override;

    QString archiveUrl() const { return m_archiveUrl; } // <maker>/morvex/engines/mveng.zip
    QString archivePath() const { return m_archivePath; } // <base>/mveng.zip
    QString dataFolder() const { return m_dataFolder; } // <base>/data
    QString logPath() const { return m_logPath; } // <base>/update.log

    // The most bytes the archive may have, and its extracted files one by
    // one and together (ZipExtractor); the defaults leave a wide margin.
    qint64 archiveLimit() const { return m_archiveLimit; }
    void setArchiveLimit(qint64 bytes) { m_archiveLimit = bytes; }
    void setExtractionLimits(qint64 fileLimit, qint64 totalLimit);

    // Seconds the download may take, as the Options tab's time-out holds
    // them: a server that stalls or sends a byte now and then fails it with
    // the HTTP client's time-out error. No number, or 0, waits for as long
    // as the server takes.
    void setTimeout(const QString& seconds);

    // "Start Update": downloads the archive, then runs extract(). Only a
    // whole answer beginning with "2" and within the archive limit is an
    // archive; on any other ending no archive is left in the base folder.
    // Returns
    // when the update has ended; events keep being processed meanwhile, so
    // abort() and the dialog's own handlers run inside it. Throws
    // MorvexError only when update.log cannot be written, after the data
    // have been extracted and the archive deleted.
    Result start();
    // The extraction step alone, as start() runs it after the download.
    Result extract();
    // Ends a running download as soon as control returns to it (for a dialog
    // closed meanwhile); start() then reports Aborted. The object itself must
    // outlive a running start(): abort, and let start() return first.
    void abort();
    bool isRunning() const { return m_running; }

    // What the dialog shows, at any moment.
    QStringList log() const { return m_log; }
    QString status() const { return m_status; }
    int percent() const { return m_percent; } // 0 to 100; the counter shows 0 blank
    int expectedSize() const { return m_expectedSize; }
    int progressMinimum() const { return m_barMinimum; }
    int progressMaximum() const { return m_barMaximum; }
    int progressValue() const { return m_barValue; }

    // The status line during the download, and the percentage for the counter.
    static QString receivedText(qint64 received, int expectedSize);
    static int percentOf(qint64 received, int expectedSize);

signals:
    void runningChanged(bool running);
    void logCleared();
    void logLineAdded(const QString& line);
    // The log's last line was replaced: the transfer counting up in place.
    void lastLogLineReplaced(const QString& line);
    void statusChanged(const QString& text);
    void percentChanged(int percent);
    void progressChanged(int minimum, int maximum, int value);
    // An extraction error to show in a message box (ExtractionErrorPrefix + text).
    void extractionError(const QString& message);

private:
    void download();
    void clearLog();
    void addLine(const QString& line);
    void replaceLastLine(const QString& line);
    void setStatus(const QString& text);
    void setPercent(int percent);
    void setBarRange(int minimum, int maximum);
    void setBarValue(qint64 value);
    void stepBar();
    void emitBar();
    bool answerSucceeded() const;
    void onHeader(const QString& field, const QString& value);
    void onTransfer(qint64 received);
    void onExtractionMessage(int code, const QString& text);
    void onExtractionProgress(ZipExtractor::Progress kind, qint64 size);

    QString m_archiveUrl;
    QString m_archivePath;
    QString m_dataFolder;
    QString m_logPath;
    HttpClient* m_http;
    ZipExtractor* m_extractor;

    qint64 m_archiveLimit = DefaultArchiveLimit;
    bool m_running = false;
    bool m_abortRequested = false;
    QStringList m_log;
    QString m_status = StatusCaption;
    int m_percent = 0;
    int m_expectedSize = UnknownSize;
    int m_barMinimum = 0;
    int m_barMaximum = 100;
    int m_barValue = 0;
};
