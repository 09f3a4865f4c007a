/*
 * Builds the Options tab and handles its controls: group boxes for report data, proxy, e-mail, WAV
 * sounds and auto reports, a custom message field and a bottom row with the timeout and error log
 * buttons, each widget kept in a form member. Signal connections are made only after every widget
 * exists, so default texts set during construction run no handler. Proxy edits are copied into
 * both HTTP1 and HTTP2, the four sound rows share one file picker that remembers the last file
 * chosen, and the error log buttons open a viewer or clear the log together with the newest
 * viewer's list.
 */
#include "gui/widgets/FormHelpers.h"
#include "gui/ErrorLogWindow.h"
#include "core/submission/ErrorLog.h"
#include "core/io/Convert.h"
#include "gui/Guarded.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/legacy/submitUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;

void TForm1::buildOptionsTab()
{
    TabSheet5 = named(new QWidget, "TabSheet5");
    PageControl1->addTab(TabSheet5, QStringLiteral("Options"));
    // Grid cells: report at row 0 column 0, proxy below it, e-mail spanning rows 0 and 1 of column
    // 1, sounds across columns 0 and 1 of row 2, auto reports at row 0 column 2, the message
    // spanning rows 1 and 2 of column 2, and the bottom row across all three columns of row 3.
    auto* outer = new QGridLayout(TabSheet5);
    outer->setContentsMargins(6, 6, 6, 6);

    // Writes the new editor into the member passed by reference, so the caller's field is set; an
    // empty hint leaves the editor without a tooltip.
    auto lineEdit = [&](QLineEdit*& e, const char* objectName, const char* hint, int topic) {
        e = named(new QLineEdit(TabSheet5), objectName);
        if (*hint)
            e->setToolTip(QString::fromUtf8(hint));
        setHelpTopic(e, topic);
        return e;
    };
    // Unlike lineEdit, every check box gets a tooltip, even an empty one.
    auto checkBox = [&](QCheckBox*& c, const char* objectName, const char* caption, const char* hint, int topic) {
        c = named(new QCheckBox(QString::fromUtf8(caption), TabSheet5), objectName);
        c->setToolTip(QString::fromUtf8(hint));
        setHelpTopic(c, topic);
        return c;
    };

    // Report Data
    auto* report = named(new QGroupBox(QStringLiteral("Report Data"), TabSheet5), "reportgroup");
    setHelpTopic(report, 7001);
    auto* reportGrid = new QGridLayout(report);
    lineEdit(tarnname, "tarnname", "", 7001);
    lineEdit(tarnurl, "tarnurl", "", 7001);
    // The report URL starts with a scheme prefix for the user to complete.
    tarnurl->setText(QStringLiteral("http://"));
    reportGrid->addWidget(labelFor(QStringLiteral("Name on Reports:"), tarnname, report), 0, 0);
    reportGrid->addWidget(tarnname, 0, 1);
    reportGrid->addWidget(labelFor(QStringLiteral("URL on Reports:"), tarnurl, report), 1, 0);
    reportGrid->addWidget(tarnurl, 1, 1);
    outer->addWidget(report, 0, 0);

    // Firewall / Proxy
    auto* proxy = named(new QGroupBox(QStringLiteral("Firewall / Proxy"), TabSheet5), "proxygroup");
    setHelpTopic(proxy, 7002);
    auto* proxyGrid = new QGridLayout(proxy);
    checkBox(proxycheck, "proxycheck", "Proxy Server", "Click if you are using a proxy server.", 7002);
    lineEdit(proxyserver, "proxyserver", "Enter your proxy server if you go through one.", 7002);
    proxyserver->setAccessibleName(QStringLiteral("Proxy Server"));
    lineEdit(proxyport, "proxyport", "The port your Proxy Server is on.", 7002);
    // These texts are set before any connection exists, so proxyportChange does not run and HTTP1
    // and HTTP2 get no port from this default until the field is edited. Both proxy fields stay
    // disabled until the check box is clicked.
    proxyport->setText(QStringLiteral("80"));
    proxyserver->setEnabled(false);
    proxyport->setEnabled(false);
    proxyGrid->addWidget(proxycheck, 0, 0, 1, 2);
    proxyGrid->addWidget(proxyserver, 1, 0, 1, 2);
    proxyGrid->addWidget(labelFor(QStringLiteral("Port"), proxyport, proxy), 2, 0);
    proxyGrid->addWidget(proxyport, 2, 1);
    outer->addWidget(proxy, 1, 0);

    // E-Mail Reports
    auto* mail = named(new QGroupBox(QStringLiteral("E-Mail Reports"), TabSheet5), "mailgroup");
    setHelpTopic(mail, 7003);
    auto* mailGrid = new QGridLayout(mail);
    lineEdit(smtpserv, "smtpserv", "The SMTP server you send mail through.", 7003);
    lineEdit(fromaddr, "fromaddr", "Your e-mail address.  This is the reply to address for outgoing mail.", 7003);
    lineEdit(emailfrom, "emailfrom", "Outgoing mail will show as being from this name.", 7003);
    lineEdit(emailsubj, "emailsubj", "Default subject of outgoing e-mail reports.", 7003);
    int row = 0;
    // Label and editor pairs fill the grid one row each, in the order listed.
    for (auto [caption, e] : {std::pair{"SMTP Server:", smtpserv}, {"Mail From Address:", fromaddr},
             {"Mail From Name:", emailfrom}, {"Subject:", emailsubj}}) {
        mailGrid->addWidget(labelFor(QString::fromUtf8(caption), e, mail), row, 0);
        mailGrid->addWidget(e, row++, 1);
    }
    outer->addWidget(mail, 0, 1, 2, 1);

    // Wav Sounds
    auto* sounds = named(new QGroupBox(QStringLiteral("Wav Sounds"), TabSheet5), "wavgroup");
    setHelpTopic(sounds, 7004);
    auto* soundGrid = new QGridLayout(sounds);
    // Holds references to the form's member pointers, so the loop below assigns the members
    // themselves rather than copies.
    struct SoundRow {
        QPushButton*& button;
        const char* buttonName;
        QLineEdit*& path;
        const char* pathName;
        QCheckBox*& check;
        const char* checkName;
        const char* caption;
        const char* hint;
    };
    const SoundRow soundRows[] = {
        {BitBtn12, "BitBtn12", subwav, "subwav", subwavchk, "subwavchk", "After Each Submission",
            "Check to play a WAV sound after each engine submission."},
        {TransparentButton2, "TransparentButton2", sitewav, "sitewav", sitewavchk, "sitewavchk",
            "After Each Site Run", "Check to play a WAV sound after each site is completed on batch runs."},
        {BitBtn16, "BitBtn16", completewav, "completewav", completewavchk, "completewavchk", "After Completion",
            "Check to play a WAV sound after a full run is completed."},
        {BitBtn17, "BitBtn17", failwav, "failwav", failwavchk, "failwavchk", "After Each Failure",
            "Check to play a WAV sound when an engine submission fails."},
    };
    row = 0;
    for (const SoundRow& r : soundRows) {
        // The button shows only an icon; its accessible name carries the row's caption, for
        // example "Choose a WAV file: After Completion".
        r.button = named(new QPushButton(sounds), r.buttonName, QStringLiteral("Choose a WAV file: %1").arg(QString::fromUtf8(r.caption)));
        r.button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        setHelpTopic(r.button, 7004);
        lineEdit(r.path, r.pathName, "Wav Filename and Path", 7004);
        r.path->setAccessibleName(QStringLiteral("WAV file: %1").arg(QString::fromUtf8(r.caption)));
        checkBox(r.check, r.checkName, r.caption, r.hint, 7004);
        soundGrid->addWidget(r.button, row, 0);
        soundGrid->addWidget(r.path, row, 1);
        soundGrid->addWidget(r.check, row++, 2);
    }
    outer->addWidget(sounds, 2, 0, 1, 2);

    // Auto Reports
    auto* autoReports = named(new QGroupBox(QStringLiteral("Auto Reports"), TabSheet5), "autogroup");
    setHelpTopic(autoReports, 7005);
    auto* autoLayout = new QVBoxLayout(autoReports);
    auto* autoText = new QLabel(
        QStringLiteral("Check for each type of report to be auto-generated after each site run:"), autoReports);
    autoText->setWordWrap(true);
    autoLayout->addWidget(autoText);
    auto* autoRow = new QHBoxLayout;
    checkBox(emailcheck, "emailcheck", "E-Mail", "Click if you would like E-Mail reports auto-generated and sent after each site run", 7005);
    checkBox(htmlcheck, "htmlcheck", "HTML", "Click if you would like HTML reports auto-generated after each site run", 7005);
    checkBox(textcheck, "textcheck", "Text", "Click if you would like Text reports auto-generated after each site run", 7005);
    autoRow->addWidget(emailcheck);
    autoRow->addWidget(htmlcheck);
    autoRow->addWidget(textcheck);
    autoLayout->addLayout(autoRow);
    outer->addWidget(autoReports, 0, 2);

    // Custom message
    custmemo = named(new LinesEdit(TabSheet5), "custmemo");
    custmemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    custmemo->setToolTip(QStringLiteral("Enter a message to include at the top of E-Mail reports"));
    setHelpTopic(custmemo, 7006);
    auto* memoBox = new QVBoxLayout;
    memoBox->addWidget(labelFor(QStringLiteral("Custom Message for E-Mail Reports:"), custmemo, TabSheet5));
    memoBox->addWidget(custmemo);
    outer->addLayout(memoBox, 1, 2, 2, 1);

    // Bottom row
    timeoutcb = named(new QComboBox(TabSheet5), "timeoutcb");
    // Editable without insertion: a typed value stays as edit text and is not added to the list.
    // The default of 60 is one of the listed values.
    timeoutcb->setEditable(true);
    timeoutcb->setInsertPolicy(QComboBox::NoInsert);
    for (int s : {5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120})
        timeoutcb->addItem(QString::number(s));
    timeoutcb->setEditText(QStringLiteral("60"));
    setHelpTopic(timeoutcb, 7009);
    Updatebtn = named(new QPushButton(QStringLiteral("Update Engine Data"), TabSheet5), "Updatebtn");
    Updatebtn->setToolTip(QStringLiteral("Connect to Brennmoor and retrieve updated engine data files."));
    BitBtn8 = named(new QPushButton(QStringLiteral("Clear Error Log"), TabSheet5), "BitBtn8");
    BitBtn8->setToolTip(QStringLiteral("Delete Morvex ErrorLog File."));
    BitBtn4 = named(new QPushButton(QStringLiteral("View Error Log"), TabSheet5), "BitBtn4");
    BitBtn4->setToolTip(QStringLiteral("View Morvex Error Log"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(labelFor(QStringLiteral("Time Out:"), timeoutcb, TabSheet5));
    bottom->addWidget(timeoutcb);
    bottom->addWidget(new QLabel(QStringLiteral("seconds"), TabSheet5));
    bottom->addStretch(1);
    bottom->addWidget(Updatebtn);
    bottom->addWidget(BitBtn8);
    bottom->addWidget(BitBtn4);
    outer->addLayout(bottom, 3, 0, 1, 3);
    // Row 2 takes the spare height, growing the sound box and the lower part of the message
    // editor.
    outer->setRowStretch(2, 1);

    connect(BitBtn4, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn4Click(); }); });
    connect(BitBtn8, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn8Click(); }); });
    // clicked, not toggled, is connected, so only a user click runs proxycheckClick; setChecked
    // from code leaves the fields' enabled state as it is.
    connect(proxycheck, &QCheckBox::clicked, this, [this] { guarded(this, [this] { proxycheckClick(); }); });
    connect(proxyserver, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { proxyserverChange(); }); });
    connect(proxyport, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { proxyportChange(); }); });
    connect(BitBtn12, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn12Click(); }); });
    // The site-run sound button is handled by BitBtn15Click, which fills sitewav.
    connect(TransparentButton2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn15Click(); }); });
    connect(BitBtn16, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn16Click(); }); });
    connect(BitBtn17, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn17Click(); }); });
}

void TForm1::proxycheckClick()
{
    // Both proxy fields follow the check box together.
    const bool on = proxycheck->isChecked();
    proxyserver->setEnabled(on);
    proxyport->setEnabled(on);
}

void TForm1::proxyserverChange()
{
    // Runs on every text change, so both HTTP clients always carry the server text as typed so
    // far.
    HTTP1.server = proxyserver->text();
    HTTP2.server = proxyserver->text();
}

void TForm1::proxyportChange()
{
    // The text is converted on each change and the same port goes to both HTTP clients.
    const std::uint16_t port = Convert::toPort(Convert::toInt(proxyport->text()));
    HTTP1.port = port;
    HTTP2.port = port;
}

void TForm1::pickWaveFile(QLineEdit* target)
{
    // One dialog serves all four rows and is never reset, so it opens on the
    // file chosen last in any row.
    FileDialogRequest request;
    request.title = QStringLiteral("Select a WAV Sound");
    request.filter = QStringLiteral("WAV files|*.WAV *.wav");
    request.defaultExt = QStringLiteral("WAV");
    request.initialFile = m_lastWaveFile;
    const QString chosen = UiServices::instance().openFileName(this, request);
    // A cancelled dialog leaves the field and the remembered file unchanged.
    if (chosen.isEmpty())
        return;
    m_lastWaveFile = chosen;
    target->setText(chosen);
}

// Each sound row's button fills its own path field through the shared picker.
void TForm1::BitBtn12Click() { pickWaveFile(subwav); }
void TForm1::BitBtn15Click() { pickWaveFile(sitewav); }
void TForm1::BitBtn16Click() { pickWaveFile(completewav); }
void TForm1::BitBtn17Click() { pickWaveFile(failwav); }

// Shows a message instead of a viewer when no error log exists.
void TForm1::BitBtn4Click()
{
    if (!ErrorLog::exists()) {
        UiServices::instance().showMessage(this, QStringLiteral("There is no error log to view"));
        return;
    }
    // Each press opens another viewer; the newest is the one the Options
    // tab's "Clear Error Log" empties.
    logview = new Tlogview(this);
    logview->show();
    // The log lines are added after the window is shown, into its lTrace list.
    logview->lTrace->addItems(ErrorLog::lines());
}

void TForm1::BitBtn8Click()
{
    // The newest viewer's list is passed, or null when no viewer has been opened.
    clearErrorLog(this, logview ? logview->lTrace : nullptr);
}
