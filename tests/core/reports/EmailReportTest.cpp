/*
 * Tests EmailReport, which checks mail settings, builds a subject and body from a submission or
 * ranking summary, and sends them through its MailClient to a local SmtpTestServer. Shown listens
 * to the report's status, progress and beep signals, so each test can compare what a window would
 * have displayed, in order. The tests set the settings and a summary, then call loadData, which
 * fills subject and body, before send. Failures come out as MorvexError, with the status and
 * progress left at the step that failed.
 */
#include "support/SmtpTestServer.h"
#include "core/io/MorvexError.h"
#include "core/reports/EmailReport.h"
#include "core/reports/ReportMail.h"
#include "ReportFixtures.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Every field is filled. The default server address is swapped for the test server's address
// whenever a test really sends. The last field holds the custom lines that open each mail body.
MailSettings completeSettings(const QString& server = "127.0.0.1:25")
{
    // The field order is server, from address, from name, subject and custom message, as the
    // blank-one-field cases below rely on.
    return {server, "ann@brennmoor.example", "Ann Webmaster", "Your submission report", {"Dear webmaster,"}};
}

// The status texts and progress values a window would have shown, in order.
struct Shown {
    QStringList statuses;
    QList<int> progress;
    int beeps = 0;

    explicit Shown(EmailReport& r)
    {
        QObject::connect(&r, &EmailReport::statusChanged, [this](const QString& s) { statuses << s; });
        QObject::connect(&r, &EmailReport::progressChanged, [this](int p) {
            // Only a change of value is recorded, so repeated progress values count once. The
            // first value, 0, is always kept because the list starts empty.
            if (progress.isEmpty() || progress.last() != p)
                progress << p;
        });
        QObject::connect(&r, &EmailReport::beepRequested, [this] { ++beeps; });
    }
};

TEST(EmailReport, ButtonChecksComeInOrderWithTheirMessages)
{
    const QString noServer = "You must specify an SMTP server on the options tab before you can use EMAIL reports";
    const QString noName = "You must specify a FROM NAME on the options tab before you can use EMAIL reports";
    const QString noAddress = "You must specify a return address on the options tab before you can use EMAIL reports";
    // The checks run server, then from name, then return address: with both name and address
    // empty, the name message wins. Fields of spaces pass, and an empty subject is not checked
    // here, so nullopt means Send may go ahead.
    const struct {
        MailSettings settings;
        std::optional<QString> message;
    } cases[] = {
        {{}, noServer},
        {{"", "a@b", "Ann", "S", {}}, noServer},
        {{"smtp", "", "", "S", {}}, noName},
        {{"smtp", "", "Ann", "S", {}}, noAddress},
        {{"smtp", "a@b", "Ann", "", {}}, std::nullopt},
        {{" ", " ", " ", "", {}}, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EmailReport::missingSettingsMessage(c.settings), c.message);
}

// Automatic mail is stricter than the Send button's check: the subject must be filled as well.
TEST(EmailReport, AutomaticMailNeedsEveryFieldIncludingTheSubject)
{
    const MailSettings full = completeSettings();
    EXPECT_TRUE(EmailReport::canSendAutomatically(full));
    // A pointer to each member blanks the four fields one at a time on a copy of the full
    // settings.
    for (QString MailSettings::*field :
        {&MailSettings::smtpServer, &MailSettings::fromAddress, &MailSettings::fromName, &MailSettings::subject}) {
        MailSettings s = full;
        s.*field = "";
        EXPECT_FALSE(EmailReport::canSendAutomatically(s));
        EmailReport report;
        report.setSettings(s);
        // With a blank field, sendAutomatically reports Blocked with its text instead of throwing.
        const AutoMailOutcome outcome = report.sendAutomatically(threeSuccessesTwoFailures(), reportTime());
        EXPECT_EQ(outcome.end, AutoMailOutcome::End::Blocked);
        EXPECT_EQ(outcome.text, "Cannot Auto-Mail - Settings not filled in");
    }
    // A subject of one space counts as filled, so only an empty field blocks.
    MailSettings blanks = full;
    blanks.subject = " ";
    EXPECT_TRUE(EmailReport::canSendAutomatically(blanks));
}

TEST(EmailReport, LoadDataFillsSubjectAndBodyOfTheCurrentKind)
{
    EmailReport report;
    EXPECT_EQ(report.recipient(), "");
    EXPECT_EQ(report.status(), "");
    EXPECT_EQ(report.progress(), 0);
    report.setSettings(completeSettings());
    report.setSubmission(threeSuccessesTwoFailures());
    // The old text shows that loadData replaces the body rather than adding to it.
    report.setBody({"old text"});
    report.loadData(reportTime());
    EXPECT_EQ(report.subject(), "Your submission report");
    EXPECT_EQ(report.body(), ReportMail::submissionBody({"Dear webmaster,"}, threeSuccessesTwoFailures(), reportTime()));
    // loadData leaves the recipient alone; the user must type it.
    EXPECT_EQ(report.recipient(), "");

    RankingSummary ranking;
    ranking.rows[0].ticked = true;
    // setRanking switches the kind to Ranking, so the next loadData builds the ranking body from
    // the name and address given here.
    report.setRanking(ranking, "Name", "http://url.example");
    EXPECT_EQ(report.kind(), EmailReport::Kind::Ranking);
    report.loadData(reportTime());
    EXPECT_EQ(report.body(),
        ReportMail::rankingBody({"Dear webmaster,"}, "Name", "http://url.example", ranking, reportTime()));

    // close clears the body and puts progress back to 0.
    report.close();
    EXPECT_EQ(report.body(), QStringList());
    EXPECT_EQ(report.progress(), 0);
}

// Each missing item gives its own message as the return value. A refused send shows no status and
// reaches no server.
TEST(EmailReport, SendRefusesWithoutServerOrRecipient)
{
    SmtpTestServer server;
    EmailReport report;
    Shown shown(report);
    MailSettings settings = completeSettings(server.server());
    report.setSettings(settings);
    report.loadData(reportTime());
    EXPECT_EQ(report.send(), "You must specify an E-Mail Address to mail this report to.");

    settings.smtpServer.clear();
    report.setSettings(settings);
    report.setRecipient("bob@garden.example");
    EXPECT_EQ(report.send(), "You have not defined an SMTP Server on the Options tab of the main form.");
    EXPECT_EQ(shown.statuses, QStringList());
    EXPECT_FALSE(server.hasReceivedMail());
}

// What goes out is what the window holds after the user's edits, not what loadData built.
TEST(EmailReport, SendsWhatTheWindowHoldsAndShowsEachStep)
{
    SmtpTestServer server;
    EmailReport report;
    Shown shown(report);
    report.setSettings(completeSettings(server.server()));
    report.setSubmission(threeSuccessesTwoFailures());
    report.loadData(reportTime());
    // The user edits the window before pressing Send.
    report.setRecipient("bob@garden.example");
    report.setSubject("Edited subject");
    QStringList body = report.body();
    body.prepend("Added by hand");
    report.setBody(body);

    // Send pressed again while the mail goes out changes nothing.
    std::optional<QString> secondPress = "not pressed";
    QObject::connect(&report.client(), &MailClient::sending, [&] { secondPress = report.send(); });
    EXPECT_EQ(report.send(), std::nullopt);
    EXPECT_EQ(secondPress, std::nullopt);
    const std::optional<ReceivedMail> got = server.nextMail();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->recipients, QStringList{"bob@garden.example"});
    EXPECT_EQ(got->mailFrom, "ann@brennmoor.example");
    EXPECT_EQ(got->fromName, "Ann Webmaster");
    EXPECT_EQ(got->headers.value("subject"), "Edited subject");
    // The server records the body lines joined with LF, plus a final newline.
    EXPECT_EQ(got->body, body.join('\n') + '\n');

    EXPECT_EQ(shown.statuses,
        QStringList({"Opening Connection", "Preparing Message", "Sending Mail", "Mail Sent", "Closing Connection",
            "Connection Closed"}));
    // Progress rises to 100 when the mail is sent, drops to 40 while the connection closes, and
    // ends at 100.
    EXPECT_EQ(shown.progress, QList<int>({0, 10, 20, 30, 100, 40, 100}));
    EXPECT_EQ(report.status(), "Connection Closed");
    EXPECT_EQ(report.progress(), 100);
    // A successful send beeps once; the failure cases expect no beep.
    EXPECT_EQ(shown.beeps, 1);
    EXPECT_FALSE(server.hasReceivedMail()) << "one mail only";
}

// Three failures: the server rejects the recipient with 550, the port refuses the connection, and
// an address holding a carriage return is refused before any connection is opened. The message
// shows that carriage return as a printable symbol.
TEST(EmailReport, FailuresShowTheirStatusAndThrow)
{
    SmtpTestServer server;
    const struct {
        QString server, recipient, status, message;
        QStringList statuses;
        int progress;
    } cases[] = {
        {server.server(), "refused@garden.example", "Address Rejected",
            "550 5.1.1 <refused@garden.example>: Recipient address rejected",
            {"Opening Connection", "Preparing Message", "Address Rejected"}, 20},
        {QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()), "bob@garden.example", "Error Sending Mail",
            "Connection refused", {"Opening Connection", "Preparing Message", "Error Sending Mail"}, 20},
        // Refused before anything connects: the refusal is all there is to show.
        {server.server(), "a\rb@x.example", "Address Rejected",
            "Cannot send to \"a\u240Db@x.example\": an e-mail address may not hold \"<\", \">\" or control "
            "characters",
            {"Address Rejected"}, 10},
    };
    for (const auto& c : cases) {
        EmailReport report;
        Shown shown(report);
        report.setSettings(completeSettings(c.server));
        report.loadData(reportTime());
        report.setRecipient(c.recipient);
        try {
            report.send();
            ADD_FAILURE() << "no error for " << c.recipient.toStdString();
        } catch (const MorvexError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(report.status(), c.status);
        EXPECT_EQ(shown.statuses, c.statuses);
        EXPECT_EQ(report.progress(), c.progress);
        EXPECT_EQ(shown.beeps, 0);
        // After a failure the report is no longer sending, so Send can be pressed again.
        EXPECT_FALSE(report.isSending());
    }
    EXPECT_FALSE(server.hasReceivedMail());
}

// The automatic mail goes to the site's own address with the submission body, whatever kind the
// window last held.
TEST(EmailReport, AutomaticMailGoesToTheSitesAddressWithTheSubmissionBody)
{
    SmtpTestServer server;
    EmailReport report;
    report.setSettings(completeSettings(server.server()));
    // A ranking mail made before does not change what the automatic mail holds.
    report.setRanking(RankingSummary{}, "Name", "Url");
    const AutoMailOutcome sent = report.sendAutomatically(threeSuccessesTwoFailures(), reportTime());
    EXPECT_EQ(sent.end, AutoMailOutcome::End::Sent);
    const std::optional<ReceivedMail> got = server.nextMail();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->recipients, QStringList{"bob@garden.example"});
    EXPECT_EQ(got->headers.value("subject"), "Your submission report");
    EXPECT_EQ(got->body,
        ReportMail::submissionBody({"Dear webmaster,"}, threeSuccessesTwoFailures(), reportTime()).join('\n') + '\n');

    // A site without an address: the message to show, and no mail.
    RunSummary noAddress = threeSuccessesTwoFailures();
    // An empty site address gives Refused, with the same message the Send button shows.
    noAddress.site.email.clear();
    const AutoMailOutcome refused = report.sendAutomatically(noAddress, reportTime());
    EXPECT_EQ(refused.end, AutoMailOutcome::End::Refused);
    EXPECT_EQ(refused.text, "You must specify an E-Mail Address to mail this report to.");
    EXPECT_FALSE(server.hasReceivedMail());
}

} // namespace
