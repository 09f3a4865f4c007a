#pragma once

#include "core/site/BatchImport.h"

#include <QStringList>
#include <QWidget>

class CurrentSite;
class EngineSelection;
class QListWidget;
class QPushButton;
class QRadioButton;
class SiteQueue;
class SubmissionRun;
class SiteProfileStore;
class Workspace;

// "Import and AutoRun": the files of the batch folder, saved as site
// profiles, submitted at once in one run, or deleted. A new window is made
// for each use of the menu item; Cancel only hides it. A run started from
// here closes the newest such window (closeForRun).
class ImportWindow : public QWidget {
    Q_OBJECT
public:
    ImportWindow(const Workspace& workspace, const SiteProfileStore& profiles, CurrentSite& site, SiteQueue& sites,
        EngineSelection& engines, SubmissionRun& run, QWidget* parent = nullptr);

    // The selected file names, in the list's order.
    QStringList selectedFiles() const;

    void submitSelected();
    void saveSelected();
    void deleteSelected();

    // A run started in batch mode: the window closes at once and is destroyed
    // once the button handler that started the run (if one is running) has
    // returned.
    void closeForRun();

signals:
    // The Submit tab's queue caption and count are to be shown afresh.
    void queueAnnounced();
    // The Submit tab is to be shown, as a switch from code.
    void submitTabWanted();
    // "Submit!" is to be pressed; returns when the run has ended.
    void submitRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void refillFiles(const QStringList& names);
    // Runs a button's work; the window is destroyed afterwards when a run
    // closed it meanwhile.
    void handle(void (ImportWindow::*work)());
    // The import of Save Selected and Submit Selected, Site Data filled from
    // the last file read and each refusal shown; false when an error stopped
    // it (shown in the error box).
    bool import(QStringList& queued);

    BatchImport m_import;
    CurrentSite& m_site;
    SiteQueue& m_sites;
    EngineSelection& m_engines;
    SubmissionRun& m_run;

    QListWidget* m_fileList = nullptr;
    QRadioButton* m_allEnginesButton = nullptr;
    QRadioButton* m_majorEnginesButton = nullptr;
    QPushButton* m_submitButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_cancelButton = nullptr;

    int m_handlersRunning = 0;
    bool m_destroyAfterHandler = false;
    bool m_placed = false;
};
