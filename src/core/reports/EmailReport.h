#pragma once

#include "core/io/Clock.h"
#include "core/mail/MailClient.h"
#include "core/ranking/RankingSummary.h"
#include "core/reports/RunSummary.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

// The Options tab's mail values, read anew for every mail.
struct MailSettings {
    QString smtpServer; // "SMTP Server:"
    QString fromAddress; // "Mail From Address:"
    QString fromName; // "Mail From Name:"
    QString subject; // "Subject:"
    QStringList customMessage; // "Custom Message for E-Mail Reports:", its lines

    bool operator==(const MailSettings&) const = default;
};

// What the automatic mail after a site came to.
struct AutoMailOutcome {
    enum class End {
        Blocked, // settings missing: text is the warning for the "Sites to Submit:" label, shown in red
        Refused, // nothing sent: text is the message box to show (the site has no e-mail address)
        Sent, // delivered; text is empty
        Abandoned, // ended unsent because the window is closing: nothing to show
    };
    End end = End::Sent;
    QString text;
};

// What the e-mail report window works on: the report kind, the recipient,
// subject and text the user may edit, and the status text and progress of
// the send. The window shows status() and progress() (and follows the
// signals), and sounds the beep when asked. An empty text counts as missing;
// a text of blanks counts as filled.
class EmailReport : public QObject {
    Q_OBJECT
public:
    enum class Kind { Submission, Ranking };

    // The checks the "E-Mail" and "EMAIL Report" buttons make before the
    // window opens, in order: the first failing one's message, or nothing.
    static std::optional<QString> missingSettingsMessage(const MailSettings& settings);
    // Whether the automatic mail has every setting it needs (subject too).
    static bool canSendAutomatically(const MailSettings& settings);
    // "Cannot Auto-Mail - Settings not filled in".
    static QString autoMailBlockedText();
    // The window's caption.
    static QString caption();

    explicit EmailReport(QObject* parent = nullptr);

    void setSettings(const MailSettings& settings) { m_settings = settings; }
    const MailSettings& settings() const { return m_settings; }
    // The report to mail; each also makes its kind the current one.
    void setSubmission(const RunSummary& summary);
    void setRanking(const RankingSummary& ranking, const QString& reportName, const QString& reportUrl);
    Kind kind() const { return m_kind; }

    // The window's fields. The recipient starts empty.
    QString recipient() const { return m_recipient; }
    void setRecipient(const QString& recipient) { m_recipient = recipient; }
    QString subject() const { return m_subject; }
    void setSubject(const QString& subject) { m_subject = subject; }
    QStringList body() const { return m_body; }
    void setBody(const QStringList& body) { m_body = body; }
    QString status() const { return m_status; } // starts empty
    int progress() const { return m_progress; } // 0 to 100

    // Fills the window for showing: progress 0, the subject from the
    // settings, the body from the current kind.
    void loadData(const QDateTime& now = Clock::now());

    // "Send": the message to show when the server or the recipient is
    // missing (nothing is sent), else sends the fields as they stand and
    // returns nothing. SMTP failures are thrown as MorvexError, with the
    // status already showing them. Pressed again while a mail is being
    // sent, it does nothing and returns nothing.
    std::optional<QString> send();
    bool isSending() const { return m_client.isBusy(); }

    // "Close": empties the body and sets the progress to 0. A send under way
    // goes on; the window closes once it has returned.
    void close();

    // The automatic mail after a site: the submission body sent to the
    // site's e-mail address, when the settings allow.
    AutoMailOutcome sendAutomatically(const RunSummary& summary, const QDateTime& now = Clock::now());

    // The client, for aborting or following the send.
    MailClient& client() { return m_client; }

signals:
    void statusChanged(const QString& status);
    void progressChanged(int progress);
    void bodyChanged(const QStringList& body);
    void subjectChanged(const QString& subject);
    // The mail went out and the connection closed: the system's asterisk beep.
    void beepRequested();

private:
    void setStatus(const QString& status);
    void setProgress(int progress);
    void setBodyLines(const QStringList& body);

    MailSettings m_settings;
    Kind m_kind = Kind::Submission;
    RunSummary m_run;
    RankingSummary m_ranking;
    QString m_reportName;
    QString m_reportUrl;

    QString m_recipient;
    QString m_subject;
    QStringList m_body;
    QString m_status;
    int m_progress = 0;
    MailClient m_client;
};
