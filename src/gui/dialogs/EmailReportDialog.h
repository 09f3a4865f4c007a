#pragma once

#include "core/reports/EmailReport.h"

#include <QDialog>
#include <QStringList>

class LinesEdit;
class Options;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Morvex E-Mail Report": a submission or a ranking report as the text of a
// mail, which the user checks and may edit (recipient, subject, text) and
// sends to one recipient through the SMTP server of the Options tab, with the
// send's status text and progress shown below.
//
// One dialog serves one report and is thrown away after it; the options and
// the custom message are read when it is made, so make it when the button is
// pressed. A page's button handler (run inside guarded) does no more than:
//
//     EmailReportDialog dialog(options, customMessage, window());
//     dialog.showRankingReport(ranking); // or showSubmissionReport(run, listedSites)
//
// The show functions make the button's settings checks first and give the
// failing check's message instead of opening; the dialog is shown modally
// through UiServices::execDialog. Whatever happens inside it (a missing
// recipient, a failed send) is told inside it; nothing is thrown.
class EmailReportDialog : public QDialog {
    Q_OBJECT
public:
    // customMessage: the Options tab's "Custom Message for E-Mail Reports:"
    // lines (Options::customMessage()), placed at the top of the mail.
    EmailReportDialog(const Options& options, const QStringList& customMessage, QWidget* parent = nullptr);

    // The mail values of the options with the custom message's lines.
    static MailSettings mailSettings(const Options& options, const QStringList& customMessage);

    // The Submit tab's "E-Mail": the settings checks, then the notice that a
    // report covers the last site when more than one site is listed, then
    // the dialog with the submission report. Gives back whether it opened.
    bool showSubmissionReport(const RunSummary& run, int listedSites);
    // The Ranking tab's "EMAIL Report": the same checks, then the dialog with
    // the ranking report, headed and signed with the options' name and URL
    // on reports. Gives back whether it opened.
    bool showRankingReport(const RankingSummary& ranking);

    // The automatic mail after a site, with the dialog never shown: the
    // submission report to the site's e-mail address. The outcome tells the
    // caller what to show (the red warning for missing settings, the message
    // for a site without an address); an SMTP failure is thrown as
    // MorvexError, for the run to handle.
    AutoMailOutcome sendAutomatically(const RunSummary& run);

    // "Send": sends what the fields hold, telling a missing server or
    // recipient or a failed send in a message box, then closes the dialog
    // (accepted) in every case. Pressed while a mail goes out, it does
    // nothing.
    void send();
    // "Close" (and Escape): empties the text, sets the progress to 0 and
    // closes. During a send the dialog closes when the send has returned.
    void reject() override;
    // The program is closing: a send under way ends at once, its connection
    // cut, and its failure is not told (an automatic one gives Abandoned); a
    // shown dialog then closes.
    void abandon();
    bool isAbandoned() const { return m_abandoned; }
    bool isSending() const { return m_report.isSending(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // Shows the dialog with the current report loaded.
    bool present();

    EmailReport m_report;
    bool m_abandoned = false;
    QString m_reportName;
    QString m_reportUrl;

    QLineEdit* m_recipientEdit = nullptr;
    QLineEdit* m_subjectEdit = nullptr;
    LinesEdit* m_bodyEdit = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_sendButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};
