/*
 * Builds the main window and runs its frame. The constructor creates the hidden full-address
 * field, the timeout timer, the menu and seven tabs, then FormCreate fills them from the settings
 * store and the start-up data files. One table maps setting names to controls; it is used to read
 * settings at start and to write them on close, when the custom message and last site are saved
 * too. Tab changes made by code are hidden from the tab-change handler, and the tab-entry handler
 * runs only for focus that enters the tabs from another control of this window or for the first
 * focus. A close during a run becomes a cancel, and the window closes once the run has ended.
 */
#include "gui/legacy/submitUnit.h"

#include "core/settings/RegistrySettings.h"
#include "core/workspace/StartupData.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/ErrorLogWindow.h"
#include "core/settings/BuiltinSettings.h"
#include "core/io/Convert.h"
#include "gui/Guarded.h"
#include "core/net/HttpClient.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/SortedListWidget.h"
#include "gui/widgets/LinesEdit.h"
#include "core/settings/SettingsStore.h"
#include "gui/widgets/SevenSegmentCounter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Set by the constructor, and cleared by the destructor only while it still points at that window.
TForm1* Form1 = nullptr;

namespace {
// Name of the dynamic property in which setHelpTopic stores a control's topic number.
const char* const kHelpTopic = "helpTopic";
}

void setHelpTopic(QWidget* w, int topic)
{
    w->setProperty(kHelpTopic, topic);
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    // Set first, so the global already points here while the tabs are built and FormCreate runs.
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Morvex(tm) 2.42"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    // Holds url1 followed by url2, as kept by recomputeUrl; the run reads the address to send from
    // this field.
    url = new QLineEdit(this);
    url->setObjectName(QStringLiteral("url"));
    url->setAccessibleName(QStringLiteral("Full site address"));
    url->hide();

    // Its interval is set from the timeout box at start-up and again before each run.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));

    buildMenu();
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);
    buildSiteDataTab();
    buildEnginesTab();
    buildSubmitTab();
    buildPageBuilderTab();
    buildSearchTab();
    buildRankingTab();
    buildOptionsTab();
    PageControl1->setCurrentWidget(TabSheet1);
    // Changes made through switchTabByProgram are ignored here, so only the user's switches reach
    // PageControl1Change.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (!m_programSwitch)
            guarded(this, [this] { PageControl1Change(); });
    });
    // Disconnected in the destructor, because focus moves while the controls are being destroyed.
    connect(qApp, &QApplication::focusChanged, this, &TForm1::focusChanged);

    // F1 works in every window of the application and opens the help at the topic of whichever
    // control has focus.
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::ApplicationShortcut);
    connect(f1, &QShortcut::activated, this, [this] { openHelp(helpTopicOf(QApplication::focusWidget())); });

    // Never smaller than the original's client area, and never clipped.
    const QSize hint = sizeHint().expandedTo(QSize(601, 411 + menuBar()->sizeHint().height()));
    setFixedSize(hint);

    // FormCreate fills the controls, so it runs only after every tab is built; m_created marks the
    // end of construction.
    FormCreate();
    m_created = true;
}

TForm1::~TForm1()
{
    // The windows it owns go with it; nothing may point at them afterwards.
    logview = nullptr;
    debugfrm = nullptr;
    // Destroying the controls moves the focus; this window must not hear of
    // it once its own part is gone.
    QObject::disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Another window may have taken over the global, so only this window's own entry is cleared.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    updatefiles = file->addAction(QStringLiteral("&Update Data Files"));
    updatefiles->setObjectName(QStringLiteral("updatefiles"));
    BatchRun1 = file->addAction(QStringLiteral("&Import and AutoRun"));
    BatchRun1->setObjectName(QStringLiteral("BatchRun1"));
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    Help2 = help->addAction(QStringLiteral("&Help"));
    Help2->setObjectName(QStringLiteral("Help2"));
    MorvexHomePage1 = help->addAction(QStringLiteral("&Morvex Home Page"));
    MorvexHomePage1->setObjectName(QStringLiteral("MorvexHomePage1"));
    BrennmoorHomePage1 = help->addAction(QStringLiteral("&Brennmoor Home Page"));
    BrennmoorHomePage1->setObjectName(QStringLiteral("BrennmoorHomePage1"));
    help->addSeparator();
    AboutMorvex1 = help->addAction(QStringLiteral("&About Morvex"));
    AboutMorvex1->setObjectName(QStringLiteral("AboutMorvex1"));

    // Handlers that can throw are wrapped in guarded, so their errors are shown in the error box
    // instead of leaving the slot.
    connect(updatefiles, &QAction::triggered, this, [this] { guarded(this, [this] { updatefilesClick(); }); });
    connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    connect(Help2, &QAction::triggered, this, [this] { Help2Click(); });
    connect(MorvexHomePage1, &QAction::triggered, this, [this] { guarded(this, [this] { MorvexHomePage1Click(); }); });
    connect(BrennmoorHomePage1, &QAction::triggered, this,
        [this] { guarded(this, [this] { BrennmoorHomePage1Click(); }); });
    connect(AboutMorvex1, &QAction::triggered, this, [this] { guarded(this, [this] { AboutMorvex1Click(); }); });
}

QComboBox* TForm1::makePickOnly(QComboBox* box)
{
    // Editable so any text can stand in the box, NoInsert so Enter adds nothing to the list, and
    // no completer so typing offers no suggestions; NoKeyPress then drops typed characters.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    // Keys reach the box first (it is its edit line's focus proxy).
    box->installEventFilter(this);
    return box;
}

bool TForm1::NoKeyPress(QKeyEvent* key)
{
    // Pick-only boxes: a typed character (Backspace too) is dropped, so the
    // text changes only by picking a choice; keys that type nothing, Delete
    // and the context menu still work.
    switch (key->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        // A key counts as typing when it produces text. "a" or Backspace is dropped, while arrows
        // and Home produce no text and still move the cursor.
        return !key->text().isEmpty();
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == beingsubmittedl && event->type() == QEvent::MouseMove)
        beingsubmittedlMouseMove();
    // url2Exit runs when url2 loses focus, but only when focus goes to another control.
    if (watched == url2 && event->type() == QEvent::FocusOut) {
        // Leaving the field for another control, not a window switch.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            guarded(this, [this] { url2Exit(); });
    }
    if (event->type() == QEvent::KeyPress) {
        // The boxes are compared by pointer, and a box not yet created is passed over.
        for (QComboBox* box : {category, url1, sitestosubmitcb})
            if (box && watched == box)
                return NoKeyPress(static_cast<QKeyEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::switchTabByProgram(QWidget* page)
{
    // currentChanged is emitted inside setCurrentWidget, so the flag is raised exactly while the
    // tab-change handler would run.
    m_programSwitch = true;
    PageControl1->setCurrentWidget(page);
    m_programSwitch = false;
}

void TForm1::focusChanged(QWidget* old, QWidget* now)
{
    // Entering from another control of this window, or the window's very
    // first focus; coming back from a dialog or another program is no entry.
    auto inside = [](QWidget* w, QWidget* container) { return w && container && container->isAncestorOf(w); };
    // Nothing happens unless focus has just moved from outside the tabs to a control inside them.
    if (!inside(now, PageControl1) || inside(old, PageControl1))
        return;
    const bool fromThisWindow = old && old->window() == window();
    // Focus that arrives from another window counts only as the very first entry, such as the
    // window's first focus at start.
    if (fromThisWindow || !m_tabsEntered) {
        m_tabsEntered = true;
        guarded(this, [this] { PageControl1Enter(); });
    }
}

// ---- Start-up and shutdown ----

void TForm1::FormCreate()
{
    // The working directory becomes the base for every data file, and always ends in a slash so
    // file names can be appended directly.
    BaseDir = QDir::currentPath();
    if (!BaseDir.endsWith(u'/'))
        BaseDir += u'/';
    BatchMode = 0;

    // Each step's failure is shown in the error box; a missing category or
    // engine index ends the sequence, any other error lets the later steps
    // still run, so a bad setting does not cost the user the catalogue.
    guarded(this, [this] { readSettings(); });
    guarded(this, [this] { applyTimeOutAndProxy(); });

    bool ended = false;
    guarded(this, [&] {
        const auto categories = StartupData::readListIfPresent(StartupData::categoryFile(BaseDir));
        if (!categories) {
            UiServices::instance().showMessage(this, QStringLiteral("Category Data Missing - Please Re-Install Morvex"));
            ended = true;
            return;
        }
        category->clear();
        QStringList sortedCategories = *categories;
        // The sort uses the list widget's own order and is stable, so equal entries keep their
        // order from the file.
        std::stable_sort(sortedCategories.begin(), sortedCategories.end(), SortedListWidget::lessThan);
        const QString keep = category->currentText();
        category->addItems(sortedCategories);
        // Adding items to an empty combo box selects its first item, so the edit text captured
        // before is put back.
        category->setEditText(keep);
    });
    if (ended)
        return;
    guarded(this, [&] {
        const auto engines = StartupData::readListIfPresent(StartupData::engineIndexFile(BaseDir));
        if (!engines) {
            UiServices::instance().showMessage(
                this, QStringLiteral("Search Engine Index Missing - Please Re-Install or update datafiles."));
            ended = true;
            return;
        }
        ListBox1->setItems(*engines);
    });
    if (ended)
        return;

    // Sorting is turned on after the index is loaded; custom engines are added later through add.
    ListBox1->setSorted(true);
    isradio->setChecked(true);
    Led->setLit(false);

    guarded(this, [this] {
        // The last site is loaded, and the hidden full address is rebuilt from its two parts.
        setSiteRecord(StartupData::loadLastSite(BaseDir));
        recomputeUrl();
    });
    guarded(this, [this] {
        const QString announced = StartupData::announcedVersion(BaseDir);
        // A notice is shown only when versionNotice returns one; the version is stamped on every
        // start either way.
        if (const auto notice = StartupData::versionNotice(announced, BuiltinSettings::makerUrl()))
            UiServices::instance().showMessage(this, *notice);
        StartupData::stampVersion(BaseDir);
    });
    // The first-use dialog opens only when the flag was both on and actually read.
    if (firstUseDue())
        guarded(this, [this] { openFirstUseDialog(); });
    guarded(this, [this] {
        if (const auto lines = StartupData::readListIfPresent(StartupData::customMessageFile(BaseDir)))
            custmemo->setLines(*lines);
    });
    guarded(this, [this] {
        if (const auto lines = StartupData::readListIfPresent(StartupData::customEngineFile(BaseDir)))
            for (const QString& e : *lines)
                ListBox1->add(e);
    });
}

void TForm1::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // Only the first show runs FormShow; later shows, such as after a minimize, do not.
    if (!m_shown) {
        m_shown = true;
        guarded(this, [this] { FormShow(); });
    }
}

void TForm1::FormShow()
{
    // An empty address box gets the scheme prefix, and the engine list gets a current row without
    // its selection changing.
    if (url1->currentText().isEmpty())
        url1->setEditText(QStringLiteral("http://"));
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

void TForm1::closeEvent(QCloseEvent* e)
{
    if (m_runActive) {
        // Never close under a running submission: stop it, and close once it
        // has ended.
        m_closeAfterRun = true;
        CancelRequested = 1;
        SkipRequested = 1;
        HTTP1Client->abort();
        e->ignore();
        return;
    }
    // A failed save keeps the window open, so the error stays in view and the close can be tried
    // again.
    if (!FormClose()) {
        e->ignore();
        return;
    }
    e->accept();
    // Closing this window quits the whole application.
    QCoreApplication::quit();
}

bool TForm1::FormClose()
{
    bool ok = false;
    guarded(this, [&] {
        // The sites directory is made first. If that fails, nothing is saved and ok stays false,
        // so the close is refused.
        if (!QDir().mkpath(BaseDir + QStringLiteral("sites")))
            throw MorvexError(QStringLiteral("Unable to create directory %1").arg(BaseDir + QStringLiteral("sites")));
        StartupData::saveCustomMessage(BaseDir, custmemo->lines());
        writeSettings();
        StartupData::saveLastSite(BaseDir, siteRecord());
        ok = true;
    });
    return ok;
}

QWidget* TForm1::settingControl(const QString& name) const
{
    // Maps setting names to their controls, matched without regard to case; "HTTPTimeout", for
    // example, finds timeoutcb. An unknown name gives nullptr.
    const std::pair<const char*, QWidget*> table[] = {
        {"tarnname", tarnname}, {"tarnurl", tarnurl}, {"proxy", proxycheck}, {"proxyserver", proxyserver},
        {"proxyport", proxyport}, {"httptimeout", timeoutcb}, {"automail", emailcheck}, {"autohtml", htmlcheck},
        {"autotext", textcheck}, {"pbforward", forwardcheck}, {"smtpserver", smtpserv}, {"emailaddr", fromaddr},
        {"emailfrom", emailfrom}, {"emailsubject", emailsubj}, {"wavsubmission", subwavchk},
        {"wavsiterun", sitewavchk}, {"wavcomplete", completewavchk}, {"wavfailure", failwavchk},
        {"submissionwav", subwav}, {"siterunwav", sitewav}, {"completewav", completewav}, {"failurewav", failwav},
    };
    for (const auto& [key, widget] : table)
        if (name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
            return widget;
    return nullptr;
}

void TForm1::readSettings()
{
    using namespace RegistrySettings;
    SettingsStore store;
    // Settings are read in readOrder. A value of any type other than text throws and stops the
    // reading, so later settings keep their defaults and the first-use flag may stay unread.
    for (const Value& v : readOrder()) {
        const SettingsStore::Kind kind = store.kind(v.readName);
        if (kind == SettingsStore::Kind::Other)
            throw MorvexError(QStringLiteral("Invalid data type for '%1'").arg(v.readName));
        // An absent setting is read as empty text, and the default or the flag rule decides its
        // value.
        const bool present = kind == SettingsStore::Kind::Text;
        const QString text = present ? store.readText(v.readName, QString()) : QString();
        QWidget* control = settingControl(v.readName);
        switch (v.form) {
        case Form::Text: {
            const QString value = present ? text : v.defaultText;
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                edit->setText(value); // runs the edit's change handler when the text differs
            else if (auto* box = qobject_cast<QComboBox*>(control))
                box->setEditText(value);
            break;
        }
        case Form::Flag:
            qobject_cast<QCheckBox*>(control)->setChecked(flagTicked(text, present));
            // The proxy box's click handler is called directly after the value is set, so the
            // proxy fields follow it.
            if (control == proxycheck)
                proxycheckClick();
            break;
        case Form::FirstUse:
            FirstTime = firstUseOn(text, present);
            m_firstTimeRead = true;
            break;
        }
    }
}

void TForm1::applyTimeOutAndProxy()
{
    // runSubmission sets the interval again from the same box before each run.
    Timer1->setInterval(Convert::toInt(timeoutcb->currentText()));
    if (proxycheck->isChecked()) {
        proxyserver->setEnabled(true);
        proxyport->setEnabled(true);
    }
    // Both clients take the same proxy server, and they take the port only when its text is a
    // number.
    HTTP1.server = proxyserver->text();
    HTTP2.server = proxyserver->text();
    // A port that is no number was reported by the edit's change handler as it
    // received it; the clients keep their port.
    int port = 0;
    if (Convert::tryToInt(proxyport->text(), port)) {
        HTTP1.port = Convert::toPort(port);
        HTTP2.port = Convert::toPort(port);
    }
}

void TForm1::writeSettings()
{
    SettingsStore store;
    // Each setting is written in writeOrder: a check box as "1" or "0", an edit as its text, a
    // combo box as its current text, and a name with no control as empty text.
    for (const QString& name : RegistrySettings::writeOrder()) {
        QString value;
        // The first-use flag is always written as off, so the first-use dialog does not come back
        // after a clean close.
        if (name == QLatin1String("FirstTime"))
            value = QStringLiteral("0");
        else if (auto* box = qobject_cast<QCheckBox*>(settingControl(name)))
            value = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        else if (auto* edit = qobject_cast<QLineEdit*>(settingControl(name)))
            value = edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(settingControl(name)))
            value = combo->currentText();
        store.writeText(name, value);
    }
}

SiteRecord TForm1::siteRecord() const
{
    // The record carries both address parts, all 18 keywords and the contact fields, but not the
    // hidden full address.
    SiteRecord s;
    s.forward = url1->currentText();
    s.url = url2->text();
    s.title = title->text();
    s.desc = desc->lines();
    s.category = category->currentText();
    for (int i = 0; i < 18; ++i)
        s.keys[i] = keys[i]->text();
    s.name = name->text();
    s.company = company->text();
    s.city = city->text();
    s.country = country->text();
    s.email = email->text();
    s.address = address->text();
    s.state = state->text();
    s.zip = zip->text();
    s.phone = phone->text();
    s.fax = fax->text();
    return s;
}

void TForm1::setSiteRecord(const SiteRecord& s)
{
    // Only what differs is set: the run hands the record back after every
    // engine, and an unchanged field keeps its cursor and costs nothing.
    auto set = [](QLineEdit* e, const QString& text) {
        if (e->text() != text)
            e->setText(text);
    };
    auto setBox = [](QComboBox* b, const QString& text) {
        if (b->currentText() != text)
            b->setEditText(text);
    };
    setBox(url1, s.forward);
    set(url2, s.url);
    set(title, s.title);
    setBox(category, s.category);
    for (int i = 0; i < 18; ++i)
        set(keys[i], s.keys[i]);
    set(name, s.name);
    set(company, s.company);
    set(city, s.city);
    set(country, s.country);
    set(email, s.email);
    set(address, s.address);
    set(state, s.state);
    set(zip, s.zip);
    set(phone, s.phone);
    set(fax, s.fax);
    // The description is compared line by line and replaced only if it differs.
    if (desc->lines() != s.desc)
        desc->setLines(s.desc);
}

void TForm1::recomputeUrl()
{
    url->setText(url1->currentText() + url2->text());
}
