#pragma once

#include "core/site/SiteProfileStore.h"
#include "core/workspace/Workspace.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

class CurrentSite;
class DataUpdateDialog;
class EngineSelection;
class EnginesPage;
class ImportWindow;
class Options;
class OptionsPage;
class PageBuilderPage;
class QAction;
class QScrollArea;
class QTabWidget;
class RankingCheck;
class RankingPage;
class SearchPage;
class SiteDataPage;
class SiteQueue;
class SubmissionRun;
class SubmitPage;

// The main window: the menu, the seven tabs, and the order of start-up and
// shutdown. What the tabs share lives in the models it owns; each tab's
// controls live in its page.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    const Workspace& workspace() const { return m_workspace; }
    const SiteProfileStore& profiles() const { return m_profiles; }

    // Switches tabs from code: unlike a switch by the user, it runs no
    // tab-change work.
    void switchTabByProgram(QWidget* page);

    // Fits the window into a screen's available area: a window larger than
    // the area shrinks to it, centred, and its tabs scroll; a window that
    // fits keeps its size and place.
    void fitInto(const QRect& available);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenu();
    void start();
    // Saves what start-up loaded; gives back whether the window may close.
    bool shutdown();
    // A close waiting for the long operations to stop closes once they have.
    void closeWhenStopped();
    // Closes once the handler under way has returned, not inside the signal
    // that let the close go ahead.
    void closeSoon();
    void onTabChanged();
    void onTabsEntered();
    void focusChanged(QWidget* old, QWidget* now);
    void showAbout();
    void openDataUpdate();
    void openFirstUseDialog();
    void openImportWindow();
    // Available Engines from the engine index; false when the index is missing.
    bool loadEngineIndex();
    // The custom engines added to Available Engines, each at its place.
    void addCustomEngines();
    // Available Engines afresh from the data files, as start-up loads them.
    void reloadAvailableEngines();

    Workspace m_workspace;
    // The one profile store: it keeps the profile files parsed between uses.
    SiteProfileStore m_profiles{m_workspace};
    Options* m_options;
    EngineSelection* m_engines;
    SiteQueue* m_sites;
    CurrentSite* m_site;

    QTabWidget* m_tabs = nullptr;
    QSize m_fullSize; // the window with nothing cut
    QScrollArea* m_scroller = nullptr; // around the tabs while they scroll
    SiteDataPage* m_siteDataPage = nullptr;
    EnginesPage* m_enginesPage = nullptr;
    SubmitPage* m_submitPage = nullptr;
    PageBuilderPage* m_pageBuilderPage = nullptr;
    SearchPage* m_searchPage = nullptr;
    RankingPage* m_rankingPage = nullptr;
    OptionsPage* m_optionsPage = nullptr;
    SubmissionRun* m_run = nullptr;
    RankingCheck* m_rankingCheck = nullptr;
    QPointer<ImportWindow> m_newestImport; // the one a batch run closes

    // What start-up actually read, so shutdown writes back nothing else.
    QStringList m_settingsRead;
    bool m_lastSiteLoaded = false;
    bool m_customMessageLoaded = false;

    bool m_shown = false;
    bool m_programSwitch = false;
    bool m_tabsEntered = false;
    bool m_closeAfterRun = false;
    QPointer<DataUpdateDialog> m_dataUpdateDialog; // while it is open
    bool m_closeAfterUpdate = false;
};
