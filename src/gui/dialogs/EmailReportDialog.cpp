/*
 * Builds the e-mail report window around one EmailReport, whose signals fill the subject, body,
 * status text and progress bar. A caller makes the dialog, then calls showSubmissionReport or
 * showRankingReport, which check the mail settings, load the report and run the dialog modally.
 * sendAutomatically uses the same report without ever showing the dialog. Send copies the three
 * fields into the report, sends inside guarded and then accepts. m_abandoned, set by abandon,
 * decides whether a MorvexError from a send is rethrown or swallowed.
 */
#include "gui/dialogs/EmailReportDialog.h"

#include "core/io/MorvexError.h"
#include "core/reports/SubmissionReport.h"
#include "core/settings/Options.h"
#include "gui/Guarded.h"
#include "gui/UiServices.h"
#include "gui/widgets/FormHelpers.h"
#include "gui/widgets/LinesEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;
using FormHelpers::setHint;

EmailReportDialog::EmailReportDialog(const Options& options, const QStringList& customMessage, QWidget* parent)
    : QDialog(parent)
    , m_reportName(options.text(Options::Key::ReportName))
    , m_reportUrl(options.text(Options::Key::ReportUrl))
{
    setObjectName(QStringLiteral("emailReportDialog"));
    setWindowTitle(EmailReport::caption());
    m_report.setSettings(mailSettings(options, customMessage));
    // The connections below use the widgets that build creates, so build must run first.
    build();

    connect(&m_report, &EmailReport::statusChanged, m_statusLabel, &QLabel::setText);
    connect(&m_report, &EmailReport::progressChanged, m_progressBar, &QProgressBar::setValue);
    connect(&m_report, &EmailReport::subjectChanged, m_subjectEdit, &QLineEdit::setText);
    connect(&m_report, &EmailReport::bodyChanged, m_bodyEdit, &LinesEdit::setLines);
    connect(&m_report, &EmailReport::beepRequested, this, [] { QApplication::beep(); });
    connect(m_sendButton, &QPushButton::clicked, this, &EmailReportDialog::send);
    connect(m_closeButton, &QPushButton::clicked, this, &EmailReportDialog::reject);
}

void EmailReportDialog::build()
{
    m_recipientEdit = named(new QLineEdit(this), "recipientEdit");
    setHint(m_recipientEdit, QStringLiteral("The e-mail address this report is sent to."));
    m_subjectEdit = named(new QLineEdit(this), "subjectEdit");
    setHint(m_subjectEdit, QStringLiteral("The subject of the mail."));
    auto* head = new QGridLayout;
    head->addWidget(labelFor(QStringLiteral("To:"), m_recipientEdit, this), 0, 0);
    head->addWidget(m_recipientEdit, 0, 1);
    head->addWidget(labelFor(QStringLiteral("Subject:"), m_subjectEdit, this), 1, 0);
    head->addWidget(m_subjectEdit, 1, 1);

    // The report's columns line up only in a fixed-width font, so lines are
    // never wrapped.
    m_bodyEdit = named(new LinesEdit(this), "bodyEdit", QStringLiteral("Report text"));
    setHint(m_bodyEdit, QStringLiteral("The text of the mail. You may change it before sending."));
    QFont courier(QStringLiteral("Courier New"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    m_bodyEdit->setFont(courier);
    m_bodyEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    // With both scroll bars always shown, the text area keeps its width and height as lines come
    // and go.
    m_bodyEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_bodyEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    m_statusLabel = named(new QLabel(this), "mailStatusLabel", QStringLiteral("Mail status"));
    m_progressBar = named(new QProgressBar(this), "mailProgressBar", QStringLiteral("Mail progress"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    setHint(m_progressBar, QStringLiteral("How far the mail has gone out."));
    m_sendButton = named(new QPushButton(QStringLiteral("Send"), this), "sendButton");
    setHint(m_sendButton, QStringLiteral("Send this report."));
    // Enter in the edits sends.
    m_sendButton->setDefault(true);
    m_closeButton = named(new QPushButton(QStringLiteral("Close"), this), "closeButton");
    setHint(m_closeButton, QStringLiteral("Close without sending."));
    // Not auto-default, so focusing Close with Tab leaves Enter to Send.
    m_closeButton->setAutoDefault(false);

    auto* foot = new QHBoxLayout;
    auto* progress = new QVBoxLayout;
    progress->addWidget(m_statusLabel);
    progress->addWidget(m_progressBar);
    foot->addLayout(progress, 1);
    foot->addWidget(m_sendButton);
    foot->addWidget(m_closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(m_bodyEdit, 1);
    layout->addLayout(foot);
    // 584 by 468 is only the starting size; it grows to the layout's minimum if the fonts need
    // more room.
    resize(QSize(584, 468).expandedTo(minimumSizeHint()));
}

// The values fill MailSettings' members in their declaration order, so this order must match that
// declaration.
MailSettings EmailReportDialog::mailSettings(const Options& options, const QStringList& customMessage)
{
    return {options.text(Options::Key::SmtpServer), options.text(Options::Key::MailFromAddress),
        options.text(Options::Key::MailFromName), options.text(Options::Key::MailSubject), customMessage};
}

bool EmailReportDialog::showSubmissionReport(const RunSummary& run, int listedSites)
{
    // The dialog is not shown yet, so the message goes over the parent window, and the dialog is
    // not opened.
    if (const auto missing = EmailReport::missingSettingsMessage(m_report.settings())) {
        UiServices::instance().showMessage(parentWidget(), *missing);
        return false;
    }
    // The notice only informs; the report still opens after it.
    if (const auto notice = SubmissionReport::multipleSiteNotice(listedSites))
        UiServices::instance().showMessage(parentWidget(), *notice);
    m_report.setSubmission(run);
    return present();
}

bool EmailReportDialog::showRankingReport(const RankingSummary& ranking)
{
    if (const auto missing = EmailReport::missingSettingsMessage(m_report.settings())) {
        UiServices::instance().showMessage(parentWidget(), *missing);
        return false;
    }
    m_report.setRanking(ranking, m_reportName, m_reportUrl);
    return present();
}

bool EmailReportDialog::present()
{
    // The recipient starts empty each time the dialog is shown; the report's data is then loaded.
    m_recipientEdit->clear();
    m_report.loadData();
    // Left editable, so the user can change the text before sending.
    m_bodyEdit->setReadOnly(false);
    UiServices::instance().execDialog(this);
    // Gives true whatever the dialog's result, since the return only tells that the dialog opened.
    return true;
}

AutoMailOutcome EmailReportDialog::sendAutomatically(const RunSummary& run)
{
    // Only the field is set here; the report itself works from the run.
    m_recipientEdit->setText(run.site.email);
    try {
        return m_report.sendAutomatically(run);
    } catch (const MorvexError&) {
        // Not abandoned: the error goes on to the caller's run. Abandoned: the failure comes from
        // the cut connection, so it becomes an Abandoned outcome with an empty second part.
        if (!m_abandoned)
            throw;
        return {AutoMailOutcome::End::Abandoned, {}};
    }
}

void EmailReportDialog::send()
{
    // A second press during a send would start another send on the same report, so it is ignored.
    if (m_report.isSending())
        return;
    m_report.setRecipient(m_recipientEdit->text());
    m_report.setSubject(m_subjectEdit->text());
    m_report.setBody(m_bodyEdit->lines());
    // guarded shows any other error in the standard error box.
    guarded(this, [this] {
        try {
            if (const auto message = m_report.send())
                UiServices::instance().showMessage(this, *message);
        } catch (const MorvexError&) {
            // An error box would hold the closing program up.
            if (!m_abandoned)
                throw;
        }
    });
    // The button closes the dialog whatever came of the send.
    accept();
}

void EmailReportDialog::reject()
{
    // The report is closed first in every case, even when the dialog stays open because a send is
    // still running.
    m_report.close();
    // Closing under a running send would leave it without its window; the
    // send's own end closes the dialog.
    if (m_report.isSending())
        return;
    QDialog::reject();
}

void EmailReportDialog::abandon()
{
    // The flag is set before the abort, so a MorvexError that ends the cut send is swallowed by
    // send and sendAutomatically.
    m_abandoned = true;
    m_report.client().abort();
}

// Centres the dialog in its screen's available area. Example: an available area of 1920 by 1040 at
// 0,0 has its centre at 959,519. A 584 by 468 dialog has its rect centre at 291,233, so it moves
// to 668,286.
void EmailReportDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}
