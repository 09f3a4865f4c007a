#pragma once

#include "core/site/SiteRecord.h"
#include "core/submission/Outcome.h"

#include <QMainWindow>
#include <QStringDecoder>
#include <array>
#include <cstdint>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class BlinkLabel;
class BlockGauge;
class HttpClient;
struct SubmissionRequest;
class LampWidget;
class SortedListWidget;
class LinesEdit;
class SevenSegmentCounter;

// What an HTTP client holds of the proxy: an empty server connects directly.
struct ProxyValues {
    QString server;
    std::uint16_t port = 80;
};

// The main window: seven tabs, the menu, and the run state the features
// share.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Run state.
    QString BaseDir;
    int BatchMode = 0;
    int TimedOut = 0;
    int CancelRequested = 0;
    int SkipRequested = 0;
    int DebugMode = 0;
    int AutoReport = 0;
    int MailSubmissionReport = 0;
    int MailRankingReport = 0;
    QString SubmissionStarted;
    QString SubmissionCompleted;
    QString DescriptionLine;
    QString CurrentEngine;

    // Whether the first-use flag was on at start.
    bool FirstTime = true;
    // Whether start-up opens the first-use dialog: the flag is on and was
    // actually read (a settings error before it leaves it unread).
    bool firstUseDue() const { return FirstTime && m_firstTimeRead; }

    // Proxy values held by the submission and ranking HTTP clients.
    ProxyValues HTTP1;
    ProxyValues HTTP2;

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr; // Site Data
    QWidget* TabSheet2 = nullptr; // Engines
    QWidget* TabSheet3 = nullptr; // Submit
    QWidget* TabSheet4 = nullptr; // Page Builder
    QWidget* TabSheet6 = nullptr; // Search
    QWidget* TabSheet7 = nullptr; // Ranking
    QWidget* TabSheet5 = nullptr; // Options

    // Menu.
    QAction* updatefiles = nullptr;
    QAction* BatchRun1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* MorvexHomePage1 = nullptr;
    QAction* BrennmoorHomePage1 = nullptr;
    QAction* AboutMorvex1 = nullptr;

    // Site Data.
    QLineEdit* url = nullptr; // hidden: the full address
    QComboBox* url1 = nullptr;
    QLineEdit* url2 = nullptr;
    QLineEdit* title = nullptr;
    LinesEdit* desc = nullptr;
    QComboBox* category = nullptr;
    std::array<QLineEdit*, 18> keys{}; // key1 to key18
    QLineEdit* name = nullptr;
    QLineEdit* email = nullptr;
    QLineEdit* company = nullptr;
    QLineEdit* address = nullptr;
    QLineEdit* city = nullptr;
    QLineEdit* state = nullptr;
    QLineEdit* zip = nullptr;
    QLineEdit* country = nullptr;
    QLineEdit* phone = nullptr;
    QLineEdit* fax = nullptr;
    QLabel* lastruntext = nullptr;
    QPushButton* cleardbb = nullptr;
    QPushButton* loaddbb = nullptr;
    QPushButton* savedbb = nullptr;

    // Engines.
    QLabel* label1 = nullptr;
    SortedListWidget* ListBox1 = nullptr;
    QLabel* Label3 = nullptr;
    SortedListWidget* ListBox2 = nullptr;
    QWidget* enginesButtonRow = nullptr;

    // Submit.
    QLabel* sitestosubmitl = nullptr;
    SortedListWidget* ListBox4 = nullptr;
    QComboBox* sitestosubmitcb = nullptr;
    QLabel* Label2 = nullptr;
    SortedListWidget* ListBox3 = nullptr;
    SevenSegmentCounter* ledn1 = nullptr;
    LampWidget* Led = nullptr;
    QWidget* submitButtonColumn = nullptr;

    // Page Builder.
    QCheckBox* forwardcheck = nullptr;

    // Search.
    QComboBox* search = nullptr;
    QRadioButton* isradio = nullptr;

    // Options.
    QLineEdit* tarnname = nullptr;
    QLineEdit* tarnurl = nullptr;
    QCheckBox* proxycheck = nullptr;
    QLineEdit* proxyserver = nullptr;
    QLineEdit* proxyport = nullptr;
    QLineEdit* smtpserv = nullptr;
    QLineEdit* fromaddr = nullptr;
    QLineEdit* emailfrom = nullptr;
    QLineEdit* emailsubj = nullptr;
    QPushButton* BitBtn12 = nullptr;
    QLineEdit* subwav = nullptr;
    QCheckBox* subwavchk = nullptr;
    QPushButton* TransparentButton2 = nullptr;
    QLineEdit* sitewav = nullptr;
    QCheckBox* sitewavchk = nullptr;
    QPushButton* BitBtn16 = nullptr;
    QLineEdit* completewav = nullptr;
    QCheckBox* completewavchk = nullptr;
    QPushButton* BitBtn17 = nullptr;
    QLineEdit* failwav = nullptr;
    QCheckBox* failwavchk = nullptr;
    QCheckBox* emailcheck = nullptr;
    QCheckBox* htmlcheck = nullptr;
    QCheckBox* textcheck = nullptr;
    LinesEdit* custmemo = nullptr;
    QComboBox* timeoutcb = nullptr;
    QPushButton* Updatebtn = nullptr;
    QPushButton* BitBtn8 = nullptr;
    QPushButton* BitBtn4 = nullptr;

    QTimer* Timer1 = nullptr;

    // ---- The submission run ----
    HttpClient* HTTP1Client = nullptr; // the run's HTTP client, proxy from HTTP1
    QWidget* statuspanel = nullptr;
    BlinkLabel* statusl = nullptr;
    QLabel* beingsubmittedl = nullptr;
    QLabel* currentenginel = nullptr;
    BlockGauge* ProgressBar1 = nullptr; // engines completed
    BlockGauge* ProgressBar2 = nullptr; // engines remaining
    SevenSegmentCounter* ledn2 = nullptr; // entries of successlist
    SevenSegmentCounter* ledn3 = nullptr; // entries of failedlist
    SevenSegmentCounter* ledn4 = nullptr; // success count on the panel
    SevenSegmentCounter* ledn5 = nullptr; // failure count on the panel
    SevenSegmentCounter* ledn6 = nullptr; // follows ProgressBar1
    SevenSegmentCounter* ledn7 = nullptr; // follows ProgressBar2
    SortedListWidget* successlist = nullptr;
    SortedListWidget* failedlist = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Submit!"
    QPushButton* BitBtn2 = nullptr;  // "Cancel"
    QPushButton* pausebtn = nullptr; // "Pause"
    QPushButton* skipbtn = nullptr;  // "Skip"
    QPushButton* BitBtn3 = nullptr;  // "E-Mail" report
    QPushButton* BitBtn13 = nullptr; // "Text" report
    QPushButton* BitBtn14 = nullptr; // "HTML" report

    // The idle text of the panel's labels: 50 full stops.
    static QString dottedLine();
    // Whether a run is under way.
    bool runActive() const { return m_runActive; }

    void BitBtn1Click();
    void BitBtn2Click();
    void skipbtnClick();
    void pausebtnClick();
    void Timer1Timer();
    void deleteindex();
    void beingsubmittedlMouseMove();
    void HTTP1StartTransfer();
    void HTTP1Transfer(const QByteArray& text);
    void HTTP1EndTransfer();

    // Loads a profile into the Site Data fields through a hidden profile-load
    // dialog (the run uses it for each listed site).
    void loadProfileHidden(const QString& profileName);
    // The automatic reports after each site.
    void savehtm();
    void savetext();
    void sendmail();
    // ---- end of the submission run ----

    // The Site Data fields as a record, and back (the hidden url untouched).
    SiteRecord siteRecord() const;
    void setSiteRecord(const SiteRecord& site);
    // url := url1 followed by url2.
    void recomputeUrl();

    // Handlers.
    void FormCreate();
    void FormShow();
    // Gives back whether the window may close (false when a step failed).
    bool FormClose();
    void PageControl1Change();
    void PageControl1Enter();
    // Whether a key typed into a pick-only box is dropped.
    bool NoKeyPress(QKeyEvent* key);
    void updatefilesClick();
    void Exit1Click();
    void Help2Click();
    void MorvexHomePage1Click();
    void BrennmoorHomePage1Click();
    void AboutMorvex1Click();

    void url2Exit();
    void savedbbClick();
    void loaddbbClick();
    void cleardbbClick();
    void proxycheckClick();
    void proxyserverChange();
    void proxyportChange();
    void BitBtn12Click();
    void BitBtn15Click();
    void BitBtn16Click();
    void BitBtn17Click();
    void BitBtn4Click(); // "View Error Log"
    void BitBtn8Click(); // "Clear Error Log"

    // Opens the help file at a topic; 0 opens it at its start.
    void openHelp(int topic);
    // The help topic of a control or of its nearest enclosing control.
    static int helpTopicOf(const QWidget* w);

    // Seams filled by other features. Each opens a dialog of its own.
    void openProfileSaveDialog();
    void openProfileLoadDialog();
    void openFirstUseDialog();

    // Switches tabs from code: unlike a switch by the user, it runs no
    // tab-change handler.
    void switchTabByProgram(QWidget* page);

    // ---- Engine selection and the Sites to Submit list ----
    // Engines tab buttons, left to right.
    QPushButton* TransparentButton4 = nullptr; // Save
    QPushButton* TransparentButton3 = nullptr; // Load
    QPushButton* Button1 = nullptr;            // Move Selected
    QPushButton* Button2 = nullptr;            // Select All Engines
    QPushButton* BitBtn5 = nullptr;            // Major Engines
    QPushButton* Button3 = nullptr;            // Clear All
    // Submit tab buttons beside the Sites to Submit list, top to bottom.
    QPushButton* siestosubmitaddb = nullptr;   // Add
    QPushButton* TransparentButton1 = nullptr; // Remove
    QPushButton* BitBtn9 = nullptr;            // Load List
    QPushButton* BitBtn10 = nullptr;           // Save List

    // Whether Engines to Submit holds the name, letter case counted.
    bool EngineSelected(const QString& engine) const;
    // ListBox3 := a copy of ListBox2; Label3 := the count of ListBox2.
    void refreshEngineQueue();
    void Button1Click();
    void ListBox1DblClick();
    void Button2Click();
    void BitBtn5Click();
    void Button3Click();
    void ListBox2DblClick();
    void ListBox1Click();
    // Drag and drop between ListBox1 and ListBox2. A press arms a drag that
    // begins once the mouse moves with the button held.
    void ListBoxMouseDown(SortedListWidget* sender, const QPoint& pos);
    // Gives back whether the drop would be accepted.
    bool ListBoxDragOver(SortedListWidget* sender, SortedListWidget* source, const QPoint& pos);
    void ListBoxDragDrop(SortedListWidget* sender, SortedListWidget* source);
    void TransparentButton4Click();
    void TransparentButton3Click();

    // Whether Sites to Submit holds the address, letter case counted.
    bool SiteListed(const QString& address) const;
    void TabSheet3Enter();
    void siestosubmitaddbClick();
    void sitestosubmitRemovebClick();
    void sitestosubmitcbEnter();
    void BitBtn9Click();
    void BitBtn10Click();

    // Seams filled by the saved-lists feature; each opens its dialog.
    void openEngineListSaveDialog();
    void openEngineListLoadDialog();
    void openBatchListSaveDialog();
    void openBatchListLoadDialog();
    // ---- end of engine selection and Sites to Submit ----

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- The submission run ----
    void buildStatusPanel();
    void setRunControls(bool running);
    void restoreIdleLabels();
    // Runs the whole submission; the public handler guards it.
    void runSubmission();
    enum class RunEnd { Continue, Cancelled, Early };
    RunEnd submitToEngine(int engineIndex);
    // Records one outcome; gives back whether the run is to take the cancelled end.
    bool recordOutcome(Outcome::Kind kind, const QString& message, const SubmissionRequest& request, bool queuePopped);
    // The panel's look after a cancel: lamp off, "Cancelled", gauges empty.
    void showCancelled();
    void cancelledEnd();
    void earlyEnd();
    void playEventSound(QCheckBox* box, QLineEdit* file);
    bool m_runActive = false;
    int m_timeoutMs = 0;
    QStringDecoder m_traceDecoder{QStringDecoder::Utf8};
    bool m_closeAfterRun = false;
    // ---- end of the submission run ----

    void buildMenu();
    void buildSiteDataTab();
    void buildEnginesTab();
    void buildSubmitTab();
    void buildPageBuilderTab();
    void buildSearchTab();
    void buildRankingTab();
    void buildOptionsTab();
    void readSettings();
    void applyTimeOutAndProxy();
    void writeSettings();
    QWidget* settingControl(const QString& name) const;
    void pickWaveFile(QLineEdit* target);
    QComboBox* makePickOnly(QComboBox* box);

    void focusChanged(QWidget* old, QWidget* now);

    bool m_shown = false;
    bool m_programSwitch = false;
    bool m_tabsEntered = false;
    bool m_firstTimeRead = false; // the first-use flag was reached when reading settings
    QString m_lastWaveFile;
    bool m_created = false;

    // ---- Engine selection and the Sites to Submit list ----
    friend class EngineListEvents;
    void buildEngineButtons();
    void buildSiteListControls();
    // A push button added to the holder's layout, wired to its handler.
    QPushButton* addButton(QWidget* holder, const char* objectName, const QString& caption, const QString& hint,
        const QString& accessibleName, int helpTopic, void (TForm1::*handler)());
    void startEngineDrag(SortedListWidget* source);
    void showDropFrame(int row);
    SortedListWidget* m_dragFrom = nullptr; // armed by a press, not yet dragging
    QPoint m_dragPressPos;
    QWidget* m_dropFrame = nullptr;
    // ---- end of engine selection and Sites to Submit ----
};

// The one main window of the program.
extern TForm1* Form1;

// Sets a control's help topic.
void setHelpTopic(QWidget* w, int topic);
