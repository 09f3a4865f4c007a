/*
 * Builds the Options tab's grouped controls and binds each one to an Options key in both
 * directions. A user's edit goes into Options through setText or setFlag, and Options::changed
 * comes back through showOption, which writes the stored value into whichever control m_controls
 * holds for that key. Each sound row pairs a file button, a path edit and a flag box; the button's
 * dialog writes the chosen path into the row's edit, and that edit's own binding stores it. The
 * bottom buttons view or clear the error log or emit updateRequested, and every button handler
 * runs inside guarded().
 */
#include "gui/pages/OptionsPage.h"

#include "core/io/Convert.h"
#include "core/settings/BuiltinSettings.h"
#include "core/settings/Settings.h"
#include "core/submission/ErrorLog.h"
#include "gui/ErrorLogWindow.h"
#include "gui/Guarded.h"
#include "gui/HelpTopics.h"
#include "gui/UiServices.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/LinesEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;
using FormHelpers::setHint;
using Key = Options::Key;

OptionsPage::OptionsPage(Options& options, QWidget* parent)
    : QWidget(parent)
    , m_options(options)
{
    setObjectName(QStringLiteral("optionsPage"));
    build();
    // Connected only after build(), so showOption never runs before the proxy edits and m_controls
    // exist.
    connect(&m_options, &Options::changed, this, &OptionsPage::showOption);
}

void OptionsPage::bindText(QLineEdit* edit, Key key)
{
    // Registered before anything else so showOption can find the edit for this key.
    m_controls[key] = edit;
    // The text is set before the connection is made, so filling the edit from Options does not
    // write the same value straight back.
    edit->setText(m_options.text(key));
    connect(edit, &QLineEdit::textChanged, this, [this, key](const QString& text) { m_options.setText(key, text); });
}

void OptionsPage::bindFlag(QCheckBox* box, Key key)
{
    // Same order as bindText: register, fill, then connect, so the initial setChecked is not
    // passed back to Options.
    m_controls[key] = box;
    box->setChecked(m_options.flag(key));
    connect(box, &QCheckBox::toggled, this, [this, key](bool on) { m_options.setFlag(key, on); });
}

void OptionsPage::showOption(Key key)
{
    // Keys with no bound control, for example one changed elsewhere that this tab does not show,
    // fall through to the UseProxy check only.
    const auto found = m_controls.find(key);
    if (found != m_controls.end()) {
        if (auto* edit = qobject_cast<QLineEdit*>(found->second))
            edit->setText(m_options.text(key)); // runs the edit's change handler when the text differs
        else if (auto* box = qobject_cast<QCheckBox*>(found->second))
            box->setChecked(m_options.flag(key));
        else if (auto* combo = qobject_cast<QComboBox*>(found->second);
                 combo && combo->currentText() != m_options.text(key))
            combo->setEditText(m_options.text(key));
    }
    // Whether UseProxy was changed by the box or from elsewhere, the two proxy edits follow the
    // stored flag.
    if (key == Key::UseProxy)
        enableProxyEdits();
}

void OptionsPage::enableProxyEdits()
{
    // The server and port edits are enabled together, only while the proxy flag is on; their
    // stored text is kept either way.
    const bool on = m_options.flag(Key::UseProxy);
    m_proxyServerEdit->setEnabled(on);
    m_proxyPortEdit->setEnabled(on);
}

void OptionsPage::build()
{
    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);

    auto lineEdit = [&](const char* objectName, const char* hint, int topic) {
        auto* e = named(new QLineEdit(this), objectName);
        // An empty hint, as the report edits pass, leaves the control with no hint at all.
        if (*hint)
            setHint(e, QString::fromUtf8(hint));
        HelpTopics::set(e, topic);
        return e;
    };
    auto checkBox = [&](const char* objectName, const char* caption, const char* hint, int topic) {
        auto* c = named(new QCheckBox(QString::fromUtf8(caption), this), objectName);
        setHint(c, QString::fromUtf8(hint));
        HelpTopics::set(c, topic);
        return c;
    };

    // Report Data
    auto* report = named(new QGroupBox(QStringLiteral("Report Data"), this), "reportGroup");
    HelpTopics::set(report, 7001);
    auto* reportGrid = new QGridLayout(report);
    QLineEdit* reportName = lineEdit("reportNameEdit", "", 7001);
    QLineEdit* reportUrl = lineEdit("reportUrlEdit", "", 7001);
    FormHelpers::makeRoomFor(reportUrl, BuiltinSettings::makerUrl()); // the default address
    reportGrid->addWidget(labelFor(QStringLiteral("Name on Reports:"), reportName, report), 0, 0);
    reportGrid->addWidget(reportName, 0, 1);
    reportGrid->addWidget(labelFor(QStringLiteral("URL on Reports:"), reportUrl, report), 1, 0);
    reportGrid->addWidget(reportUrl, 1, 1);
    outer->addWidget(report, 0, 0);

    // Firewall / Proxy
    auto* proxy = named(new QGroupBox(QStringLiteral("Firewall / Proxy"), this), "proxyGroup");
    HelpTopics::set(proxy, 7002);
    auto* proxyGrid = new QGridLayout(proxy);
    QCheckBox* proxyBox = checkBox("proxyBox", "Proxy Server", "Click if you are using a proxy server.", 7002);
    m_proxyServerEdit = lineEdit("proxyServerEdit", "Enter your proxy server if you go through one.", 7002);
    m_proxyServerEdit->setAccessibleName(QStringLiteral("Proxy Server"));
    m_proxyPortEdit = lineEdit("proxyPortEdit", "The port your Proxy Server is on.", 7002);
    proxyGrid->addWidget(proxyBox, 0, 0, 1, 2);
    proxyGrid->addWidget(m_proxyServerEdit, 1, 0, 1, 2);
    proxyGrid->addWidget(labelFor(QStringLiteral("Port"), m_proxyPortEdit, proxy), 2, 0);
    proxyGrid->addWidget(m_proxyPortEdit, 2, 1);
    outer->addWidget(proxy, 1, 0);

    // E-Mail Reports
    auto* mail = named(new QGroupBox(QStringLiteral("E-Mail Reports"), this), "mailGroup");
    HelpTopics::set(mail, 7003);
    auto* mailGrid = new QGridLayout(mail);
    QLineEdit* smtpServer = lineEdit("smtpServerEdit", "The SMTP server you send mail through.", 7003);
    QLineEdit* fromAddress
        = lineEdit("mailFromAddressEdit", "Your e-mail address.  This is the reply to address for outgoing mail.", 7003);
    QLineEdit* fromName = lineEdit("mailFromNameEdit", "Outgoing mail will show as being from this name.", 7003);
    QLineEdit* subject = lineEdit("mailSubjectEdit", "Default subject of outgoing e-mail reports.", 7003);
    // The default sender name is shown whole.
    FormHelpers::makeRoomFor(fromName, Settings::defaultText(Options::Key::MailFromName));
    int row = 0;
    // The label goes in column 0 and the edit in column 1 of the same row; row is advanced after
    // the edit, so the SMTP row is 0 and the Subject row is 3.
    for (auto [caption, e] : {std::pair{"SMTP Server:", smtpServer}, {"Mail From Address:", fromAddress},
             {"Mail From Name:", fromName}, {"Subject:", subject}}) {
        mailGrid->addWidget(labelFor(QString::fromUtf8(caption), e, mail), row, 0);
        mailGrid->addWidget(e, row++, 1);
    }
    // The mail group spans grid rows 0 and 1 in the middle column, beside both the report and
    // proxy groups.
    outer->addWidget(mail, 0, 1, 2, 1);

    // Wav Sounds
    auto* sounds = named(new QGroupBox(QStringLiteral("Wav Sounds"), this), "wavGroup");
    HelpTopics::set(sounds, 7004);
    auto* soundGrid = new QGridLayout(sounds);
    struct SoundRow {
        SoundEvent event;
        const char* name; // objectName stem
        Key file;
        Key flag;
        const char* caption;
        const char* hint;
    };
    const SoundRow soundRows[] = {
        {SoundEvent::Submission, "submissionSound", Key::SubmissionSound, Key::SoundAfterSubmission,
            "After Each Submission", "Check to play a WAV sound after each engine submission."},
        {SoundEvent::SiteRun, "siteRunSound", Key::SiteRunSound, Key::SoundAfterSite, "After Each Site Run",
            "Check to play a WAV sound after each site is completed on batch runs."},
        {SoundEvent::Completion, "completionSound", Key::CompletionSound, Key::SoundAfterCompletion, "After Completion",
            "Check to play a WAV sound after a full run is completed."},
        {SoundEvent::Failure, "failureSound", Key::FailureSound, Key::SoundAfterFailure, "After Each Failure",
            "Check to play a WAV sound when an engine submission fails."},
    };
    std::vector<std::pair<QCheckBox*, Key>> soundBoxes;
    row = 0;
    for (const SoundRow& r : soundRows) {
        // The stem gives each row three object names, for example "submissionSoundButton",
        // "submissionSoundEdit" and "submissionSoundBox".
        const QByteArray stem(r.name);
        const QString caption = QString::fromUtf8(r.caption);
        auto* button = named(new QPushButton(sounds), (stem + "Button").constData(),
            QStringLiteral("Choose a WAV file: %1").arg(caption));
        button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        HelpTopics::set(button, 7004);
        QLineEdit* path = lineEdit((stem + "Edit").constData(), "Wav Filename and Path", 7004);
        path->setAccessibleName(QStringLiteral("WAV file: %1").arg(caption));
        QCheckBox* check = checkBox((stem + "Box").constData(), r.caption, r.hint, 7004);
        soundGrid->addWidget(button, row, 0);
        soundGrid->addWidget(path, row, 1);
        soundGrid->addWidget(check, row++, 2);
        // pickSound looks up the edit by event with at(), so every SoundEvent it is called with
        // must have a row here.
        m_soundEdits[r.event] = path;
        // Binding the path edit means that a file picked by the button, once written into the
        // edit, is stored in Options as if it had been typed.
        bindText(path, r.file);
        // The flag boxes are collected here and bound with the other controls further down.
        soundBoxes.emplace_back(check, r.flag);
        // The event is copied out of the row so the click handler keeps its own value after the
        // loop's reference goes away.
        const SoundEvent event = r.event;
        connect(button, &QPushButton::clicked, this, [this, event] { guarded(this, [&] { pickSound(event); }); });
    }
    outer->addWidget(sounds, 2, 0, 1, 2);

    // Auto Reports
    auto* autoReports = named(new QGroupBox(QStringLiteral("Auto Reports"), this), "autoGroup");
    HelpTopics::set(autoReports, 7005);
    auto* autoLayout = new QVBoxLayout(autoReports);
    auto* autoText = new QLabel(
        QStringLiteral("Check for each type of report to be auto-generated after each site run:"), autoReports);
    autoText->setWordWrap(true);
    autoLayout->addWidget(autoText);
    auto* autoRow = new QHBoxLayout;
    QCheckBox* autoMail = checkBox("autoMailBox", "E-Mail",
        "Click if you would like E-Mail reports auto-generated and sent after each site run", 7005);
    QCheckBox* autoHtml = checkBox("autoHtmlBox", "HTML",
        "Click if you would like HTML reports auto-generated after each site run", 7005);
    QCheckBox* autoText2 = checkBox("autoTextBox", "Text",
        "Click if you would like Text reports auto-generated after each site run", 7005);
    autoRow->addWidget(autoMail);
    autoRow->addWidget(autoHtml);
    autoRow->addWidget(autoText2);
    autoLayout->addLayout(autoRow);
    outer->addWidget(autoReports, 0, 2);

    // Custom message
    m_customMessageEdit = named(new LinesEdit(this), "customMessageEdit");
    m_customMessageEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHint(m_customMessageEdit, QStringLiteral("Enter a message to include at the top of E-Mail reports"));
    HelpTopics::set(m_customMessageEdit, 7006);
    auto* memoBox = new QVBoxLayout;
    memoBox->addWidget(labelFor(QStringLiteral("Custom Message for E-Mail Reports:"), m_customMessageEdit, this));
    memoBox->addWidget(m_customMessageEdit);
    m_customMessageEdit->setLines(m_options.customMessage());
    connect(m_customMessageEdit, &LinesEdit::linesChanged, this,
        [this] { m_options.setCustomMessage(m_customMessageEdit->lines()); });
    connect(&m_options, &Options::customMessageChanged, this, [this] {
        // The edit's own change comes back equal and is not set again.
        if (m_customMessageEdit->lines() != m_options.customMessage())
            m_customMessageEdit->setLines(m_options.customMessage());
    });
    outer->addLayout(memoBox, 1, 2, 2, 1);

    // Bottom row
    m_timeOutBox = named(new QComboBox(this), "timeOutBox");
    // Editable with NoInsert: any typed value, such as "45", is passed on as typed but is not
    // added to the list of choices.
    m_timeOutBox->setEditable(true);
    m_timeOutBox->setInsertPolicy(QComboBox::NoInsert);
    for (int s : {5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120})
        m_timeOutBox->addItem(QString::number(s));
    HelpTopics::set(m_timeOutBox, 7009);
    auto* updateButton = named(new QPushButton(QStringLiteral("Update Engine Data"), this), "updateEngineDataButton");
    setHint(updateButton, QStringLiteral("Connect to Brennmoor and retrieve updated engine data files."));
    auto* clearLogButton = named(new QPushButton(QStringLiteral("Clear Error Log"), this), "clearErrorLogButton");
    setHint(clearLogButton, QStringLiteral("Delete Morvex ErrorLog File."));
    auto* viewLogButton = named(new QPushButton(QStringLiteral("View Error Log"), this), "viewErrorLogButton");
    setHint(viewLogButton, QStringLiteral("View Morvex Error Log"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(labelFor(QStringLiteral("Time Out:"), m_timeOutBox, this));
    bottom->addWidget(m_timeOutBox);
    bottom->addWidget(new QLabel(QStringLiteral("seconds"), this));
    bottom->addStretch(1);
    bottom->addWidget(updateButton);
    bottom->addWidget(clearLogButton);
    bottom->addWidget(viewLogButton);
    outer->addLayout(bottom, 3, 0, 1, 3);
    // The sounds row takes the spare height when the page grows.
    outer->setRowStretch(2, 1);

    // Each control shows its option and passes the user's changes on.
    bindText(reportName, Key::ReportName);
    bindText(reportUrl, Key::ReportUrl);
    bindFlag(proxyBox, Key::UseProxy);
    bindText(m_proxyServerEdit, Key::ProxyServer);
    bindText(m_proxyPortEdit, Key::ProxyPort);
    bindText(smtpServer, Key::SmtpServer);
    bindText(fromAddress, Key::MailFromAddress);
    bindText(fromName, Key::MailFromName);
    bindText(subject, Key::MailSubject);
    for (const auto& [box, key] : soundBoxes)
        bindFlag(box, key);
    bindFlag(autoMail, Key::AutoMail);
    bindFlag(autoHtml, Key::AutoHtml);
    bindFlag(autoText2, Key::AutoText);
    // Registered by hand because bindText takes only line edits; showOption's combo branch keeps
    // it up to date.
    m_controls[Key::TimeOut] = m_timeOutBox;
    // Filled before the connection below, for the same reason as in bindText.
    m_timeOutBox->setEditText(m_options.text(Key::TimeOut));
    connect(m_timeOutBox, &QComboBox::editTextChanged, this,
        [this](const QString& text) { m_options.setText(Key::TimeOut, text); });
    // Called after UseProxy is bound, so the edits start enabled or disabled to match the stored
    // flag.
    enableProxyEdits();

    // A port that is no number is reported as it is typed (or read); the
    // clients keep the port they had.
    connect(m_proxyPortEdit, &QLineEdit::textChanged, this,
        [this](const QString& text) { guarded(this, [&] { Convert::toInt(text); }); });
    connect(viewLogButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { viewErrorLog(); }); });
    connect(clearLogButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { clearErrorLog(); }); });
    connect(updateButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { emit updateRequested(); }); });
}

void OptionsPage::pickSound(SoundEvent event)
{
    FileDialogRequest request;
    request.title = QStringLiteral("Select a WAV Sound");
    request.filter = QStringLiteral("WAV files|*.WAV *.wav");
    request.defaultSuffix = QStringLiteral("WAV");
    request.fileName = m_lastSoundFile;
    const QString chosen = UiServices::instance().openFileName(this, request);
    // An empty name means the dialog was cancelled, and both the edit and the remembered file stay
    // as they were.
    if (chosen.isEmpty())
        return;
    // The next dialog, from any of the four rows, opens on this file.
    m_lastSoundFile = chosen;
    // Setting the text goes through the path edit's binding, which stores the file under that
    // row's option.
    m_soundEdits.at(event)->setText(chosen);
}

void OptionsPage::viewErrorLog()
{
    // With no log file, only a message is shown and m_logWindow keeps whichever viewer it held.
    if (!ErrorLog::exists()) {
        UiServices::instance().showMessage(this, QStringLiteral("There is no error log to view"));
        return;
    }
    // Each press opens another viewer; the newest is the one this tab's
    // "Clear Error Log" empties.
    m_logWindow = new ErrorLogWindow(window());
    m_logWindow->show();
    m_logWindow->showLog();
}

void OptionsPage::clearErrorLog()
{
    // m_logWindow is a QPointer, so once the newest viewer has been deleted this passes null.
    ErrorLogWindow::clearLog(this, m_logWindow);
}
