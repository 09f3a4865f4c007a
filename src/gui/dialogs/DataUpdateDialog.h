#pragma once

#include <QDialog>
#include <QString>

class DataUpdate;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class SevenSegmentCounter;
struct ProxyValues;
class Workspace;

// "Update Data Files": downloads the engine data archive from the maker's
// server and unpacks it into the data folder, showing the status line, the
// percentage and the progress bar while it works. Completes with a message
// and closes itself; a failed download shows its error and leaves the dialog
// open for another try.
class DataUpdateDialog : public QDialog {
    Q_OBJECT
public:
    // The proxy is the submission client's at the moment the dialog opens;
    // the time-out is the Options tab's text, which bounds the download.
    DataUpdateDialog(const Workspace& workspace, const ProxyValues& proxy, const QString& timeOut, QWidget* owner);
    ~DataUpdateDialog() override;

    bool isUpdating() const;

    // "Start Update". Returns when the update has ended.
    void startUpdate();

public slots:
    // Every way of closing the dialog comes here. A running download is
    // stopped first and the dialog closes once the update has returned, so
    // nothing of it runs on after the dialog is gone.
    void reject() override;

private:
    void showProgress(int minimum, int maximum, int value);
    void showLogLine(const QString& line);
    void replaceLastLogLine(const QString& line);

    DataUpdate* m_update;
    QLabel* m_status = nullptr;
    SevenSegmentCounter* m_percent = nullptr;
    QLabel* m_percentCaption = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_startButton = nullptr;
    QListWidget* m_logList = nullptr;
    bool m_closeWhenStopped = false;
};
