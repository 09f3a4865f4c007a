/*
 * Drives the e-mail report. It checks the Options tab's mail settings, builds the body for a
 * submission run or a ranking check through ReportMail, and sends the mail with a MailClient. The
 * client's stage signals become status texts and a progress percentage, which reach the view
 * through statusChanged and progressChanged. setSubmission or setRanking picks the kind of report.
 * loadData must follow to fill the subject and body, and send then uses the recipient and body
 * held at that moment.
 */
#include "core/reports/EmailReport.h"

#include "core/reports/ReportMail.h"

// Checks the server, then the from-name, then the return address, and returns the message for the
// first one missing. nullopt means all three are set. Unlike canSendAutomatically, it does not
// require a subject.
std::optional<QString> EmailReport::missingSettingsMessage(const MailSettings& s)
{
    if (s.smtpServer.isEmpty())
        return QStringLiteral("You must specify an SMTP server on the options tab before you can use EMAIL reports");
    if (s.fromName.isEmpty())
        return QStringLiteral("You must specify a FROM NAME on the options tab before you can use EMAIL reports");
    if (s.fromAddress.isEmpty())
        return QStringLiteral("You must specify a return address on the options tab before you can use EMAIL reports");
    return std::nullopt;
}

bool EmailReport::canSendAutomatically(const MailSettings& s)
{
    return !s.smtpServer.isEmpty() && !s.fromAddress.isEmpty() && !s.fromName.isEmpty() && !s.subject.isEmpty();
}

QString EmailReport::autoMailBlockedText()
{
    return QStringLiteral("Cannot Auto-Mail - Settings not filled in");
}

QString EmailReport::caption()
{
    return QStringLiteral("Morvex E-Mail Report");
}

EmailReport::EmailReport(QObject* parent)
    : QObject(parent)
{
    connect(&m_client, &MailClient::opening, this, [this] {
        setStatus(QStringLiteral("Opening Connection"));
        // The fixed progress steps are 10 when send starts, 20 while opening, 30 while sending, 40
        // while closing and 100 once closed. The client's own progress signal may set any value in
        // between.
        setProgress(20);
    });
    connect(&m_client, &MailClient::preparing, this, [this] { setStatus(QStringLiteral("Preparing Message")); });
    connect(&m_client, &MailClient::sending, this, [this] {
        setStatus(QStringLiteral("Sending Mail"));
        setProgress(30);
    });
    connect(&m_client, &MailClient::progress, this, [this](int percent) { setProgress(percent); });
    connect(&m_client, &MailClient::mailSent, this, [this] { setStatus(QStringLiteral("Mail Sent")); });
    connect(&m_client, &MailClient::closing, this, [this] {
        setStatus(QStringLiteral("Closing Connection"));
        setProgress(40);
    });
    connect(&m_client, &MailClient::closed, this, [this] {
        setStatus(QStringLiteral("Connection Closed"));
        setProgress(100);
        emit beepRequested();
    });
    connect(&m_client, &MailClient::failed, this, [this] { setStatus(QStringLiteral("Error Sending Mail")); });
    connect(&m_client, &MailClient::addressRejected, this, [this] { setStatus(QStringLiteral("Address Rejected")); });
}

void EmailReport::setSubmission(const RunSummary& summary)
{
    m_run = summary;
    m_kind = Kind::Submission;
}

void EmailReport::setRanking(const RankingSummary& ranking, const QString& reportName, const QString& reportUrl)
{
    m_ranking = ranking;
    m_reportName = reportName;
    m_reportUrl = reportUrl;
    m_kind = Kind::Ranking;
}

void EmailReport::loadData(const QDateTime& now)
{
    // The body and progress are cleared before the new body is set. The subject is reset from the
    // settings, so any edit made since the last load is dropped.
    setBodyLines({});
    setProgress(0);
    m_subject = m_settings.subject;
    emit subjectChanged(m_subject);
    if (m_kind == Kind::Submission)
        setBodyLines(ReportMail::submissionBody(m_settings.customMessage, m_run, now));
    else
        setBodyLines(ReportMail::rankingBody(m_settings.customMessage, m_reportName, m_reportUrl, m_ranking, now));
}

std::optional<QString> EmailReport::send()
{
    // A second press while the mail goes out starts nothing.
    if (m_client.isBusy())
        return std::nullopt;
    // A busy client also gives nullopt, so the caller cannot tell an ignored press from a send
    // that has started.
    if (m_settings.smtpServer.isEmpty())
        return QStringLiteral("You have not defined an SMTP Server on the Options tab of the main form.");
    if (m_recipient.isEmpty())
        return QStringLiteral("You must specify an E-Mail Address to mail this report to.");
    m_client.setServer(m_settings.smtpServer);
    const MailMessage message{m_recipient, m_subject, m_settings.fromAddress, m_settings.fromName, m_body};
    setProgress(10);
    m_client.send(message);
    return std::nullopt;
}

void EmailReport::close()
{
    setBodyLines({});
    setProgress(0);
}

AutoMailOutcome EmailReport::sendAutomatically(const RunSummary& summary, const QDateTime& now)
{
    if (!canSendAutomatically(m_settings))
        return {AutoMailOutcome::End::Blocked, autoMailBlockedText()};
    setSubmission(summary);
    loadData(now);
    // The recipient is the submitted site's own e-mail address. An empty address makes send()
    // return its refusal message, which becomes a Refused outcome.
    m_recipient = summary.site.email;
    if (const auto message = send())
        return {AutoMailOutcome::End::Refused, *message};
    return {AutoMailOutcome::End::Sent, {}};
}

void EmailReport::setStatus(const QString& status)
{
    m_status = status;
    emit statusChanged(status);
}

void EmailReport::setProgress(int progress)
{
    m_progress = progress;
    emit progressChanged(progress);
}

void EmailReport::setBodyLines(const QStringList& body)
{
    m_body = body;
    emit bodyChanged(body);
}
