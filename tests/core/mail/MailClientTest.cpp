/*
 * Tests a mail client that sends one message over SMTP, run against local test servers that record
 * each mail or hold, refuse or drop chosen replies. The fixture pins the clock to one UTC instant
 * and points a fresh client at a fresh test server. EventLog turns the client's signals into
 * words, so a test can compare the whole order of events at once. A failed send throws
 * MorvexError, which sendFailure turns into text for comparison. Other tests call the static
 * helpers for message ids, prepared fields and server text directly, and the last ones check that
 * every wait keeps the event loop running, honours the time-out and ends soon after an abort.
 */
#include "core/io/Clock.h"
#include "core/io/MorvexError.h"
#include "core/mail/MailClient.h"
#include "support/QtPrinters.h"
#include "support/ScriptedHttpServer.h"
#include "support/SmtpTestServer.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScopeGuard>
#include <QTimeZone>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The fixture makes Clock return this instant, so the Date header and the first part of the
// message id can be checked exactly.
const QDateTime SentAt(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::utc());

// Every event of a client, in order, as short words.
struct EventLog {
    // One word per signal in the order emitted, except that a run of progress signals leaves a
    // single "progress".
    QStringList events;
    // Every percent received, including those whose signal added no word to events.
    QList<int> percents;
    // The address from the latest addressRejected signal.
    QString rejectedAddress;
    // The text of the latest failed or addressRejected signal; a later one overwrites an earlier
    // one.
    QString message;

    // The lambdas capture this and have no context object, so the connections last as long as the
    // client, and a log must not end while its client can still emit.
    explicit EventLog(MailClient& c)
    {
        QObject::connect(&c, &MailClient::opening, [this] { events << "opening"; });
        QObject::connect(&c, &MailClient::preparing, [this] { events << "preparing"; });
        QObject::connect(&c, &MailClient::sending, [this] { events << "sending"; });
        QObject::connect(&c, &MailClient::progress, [this](int percent) {
            // For example, percents 10, 50 and 100 in a row add one "progress" word, while
            // percents becomes [10, 50, 100].
            if (events.isEmpty() || events.last() != "progress")
                events << "progress";
            percents << percent;
        });
        QObject::connect(&c, &MailClient::mailSent, [this] { events << "mailSent"; });
        QObject::connect(&c, &MailClient::closing, [this] { events << "closing"; });
        QObject::connect(&c, &MailClient::closed, [this] { events << "closed"; });
        QObject::connect(&c, &MailClient::failed, [this](const QString& m) {
            events << "failed";
            message = m;
        });
        QObject::connect(&c, &MailClient::addressRejected, [this](const QString& address, const QString& reply) {
            events << "addressRejected";
            rejectedAddress = address;
            message = reply;
        });
    }
};

// The default message: recipient, subject, sender address, sender name and body lines, in the
// order the tests read them back.
MailMessage sampleMessage()
{
    return {"bob@garden.example", "Your submission report", "ann@brennmoor.example", "Ann Webmaster",
        {"Dear Bob,", "", "Engine Total         : 5"}};
}

// The text of the MorvexError a send throws; empty when it succeeds.
QString sendFailure(MailClient& client, const MailMessage& message)
{
    // Only MorvexError is caught, so any other exception, such as one thrown by a signal handler,
    // leaves this function and reaches the test.
    try {
        client.send(message);
        return {};
    } catch (const MorvexError& e) {
        return e.message();
    }
}

// The server is declared before the client, so the client is destroyed first and never outlives
// the server it points at.
class MailClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any send so every Date header and message id in a fixture test comes from
        // SentAt.
        Clock::setSource([] { return SentAt; });
        client.setServer(server.server());
    }
    // An empty source is set back after each test, so the fixed time does not leak into tests that
    // run later.
    void TearDown() override { Clock::setSource({}); }

    SmtpTestServer server;
    MailClient client;
};

TEST_F(MailClientTest, DeliversEnvelopeHeadersAndBodyWithTheEventsInOrder)
{
    EventLog log(client);
    MailMessage m = sampleMessage();
    // Thirty copies of an 11-character piece make a 330-character line, far past 78, so the raw
    // lines can only stay short if the body is wrapped and then decoded back.
    const QString longLine = QString("0123456789 ").repeated(30);
    m.body = {"Dear Bob,", "", ".a line starting with a dot", ".", "trailing blanks   ", "a = b & <c>",
        "Grüße aus Köln", longLine, "", "last"};
    client.send(m);

    const std::optional<ReceivedMail> got = server.nextMail();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->mailFrom, "ann@brennmoor.example");
    EXPECT_EQ(got->recipients, QStringList{"bob@garden.example"});
    EXPECT_EQ(got->headers.value("to"), "bob@garden.example");
    EXPECT_EQ(got->headers.value("subject"), "Your submission report");
    EXPECT_EQ(got->fromName, "Ann Webmaster");
    EXPECT_EQ(got->fromAddress, "ann@brennmoor.example");
    // 5 March 2024 is a Tuesday, and the UTC time zone gives the +0000 offset.
    EXPECT_EQ(got->headers.value("date"), "Tue, 05 Mar 2024 14:07:09 +0000");
    EXPECT_EQ(got->headers.value("mime-version"), "1.0");
    EXPECT_TRUE(got->raw.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n"));
    // Naming exactly these eight keys shows that no other header was added.
    EXPECT_EQ(got->headers.keys(),
        QStringList({"content-transfer-encoding", "content-type", "date", "from", "message-id", "mime-version",
            "subject", "to"}));
    // Two lowercase base-36 parts joined by a dot, then the sender's domain.
    const QRegularExpression messageId(R"(^<[0-9a-z]+\.[0-9a-z]+@brennmoor\.example>$)");
    EXPECT_TRUE(messageId.match(got->headers.value("message-id")).hasMatch())
        << got->headers.value("message-id").toStdString();
    // Every line ended in CR LF, dots and all came through, nothing was lost.
    EXPECT_EQ(got->body, m.body.join('\n') + '\n');
    // Once every CR LF is removed, no bare LF may remain anywhere in the raw text.
    EXPECT_FALSE(QByteArray(got->raw).replace("\r\n", "").contains('\n'));
    // Splitting on LF keeps the CR at the end of each piece, so the 78-byte limit counts it.
    for (const QByteArray& line : got->raw.split('\n'))
        EXPECT_LE(line.size(), 78) << line.constData();

    // A single "progress" word stands for all the percents of this send.
    EXPECT_EQ(log.events, QStringList({"opening", "preparing", "sending", "progress", "mailSent", "closing", "closed"}));
    ASSERT_FALSE(log.percents.isEmpty());
    EXPECT_EQ(log.percents.last(), 100);
    // The percents must never go down from one signal to the next.
    EXPECT_TRUE(std::is_sorted(log.percents.begin(), log.percents.end()));
    EXPECT_FALSE(client.isBusy());

    // The same mail again, in the same millisecond, is another message.
    client.send(m);
    const std::optional<ReceivedMail> again = server.nextMail();
    ASSERT_TRUE(again);
    EXPECT_TRUE(messageId.match(again->headers.value("message-id")).hasMatch());
    EXPECT_NE(again->headers.value("message-id"), got->headers.value("message-id"));
}

// Tests the message id without a client: the domain after the last "@" is kept as written, case
// and hyphen included, while a missing, empty, bracketed, non-ASCII, empty-label or trailing-dot
// domain becomes localhost.
TEST(MailFormat, MessageIdNamesTheSendersDomainOrLocalhost)
{
    const struct {
        QString sender;
        QString domain;
    } cases[] = {
        {"ann@brennmoor.example", "@brennmoor.example>"},
        {"ann@mail-1.Brennmoor.example", "@mail-1.Brennmoor.example>"},
        {"\"a@b\"@brennmoor.example", "@brennmoor.example>"},
        {"ann", "@localhost>"},
        {"ann@", "@localhost>"},
        {"ann@[127.0.0.1]", "@localhost>"},
        {"ann@x..example", "@localhost>"},
        {"ann@bränd.example", "@localhost>"},
        {"ann@brennmoor.example.", "@localhost>"},
    };
    for (const auto& c : cases) {
        const QByteArray id = MailFormat::messageId(c.sender, SentAt);
        // The first part is SentAt in milliseconds since the epoch, written in base 36.
        EXPECT_TRUE(id.startsWith('<' + QByteArray::number(SentAt.toMSecsSinceEpoch(), 36) + '.')) << id.constData();
        EXPECT_TRUE(id.endsWith(c.domain.toLatin1())) << c.sender.toStdString() << " " << id.constData();
        // The "@" inside a quoted local part never reaches the id; the id keeps exactly one.
        EXPECT_EQ(id.count('@'), 1) << id.constData();
    }
}

TEST_F(MailClientTest, HeadersThatAreNotAsciiArriveIntact)
{
    MailMessage m = sampleMessage();
    // Umlauts, a dash, a check mark and an emoji lying outside the 16-bit range all have to
    // survive the header encoding.
    m.subject = "Bericht für Jürgen: Übermittlung an 18 Suchmaschinen – alles erledigt ✓ 🌱";
    m.senderName = "Jürgen \"JJ\" Müller";
    client.send(m);
    const std::optional<ReceivedMail> got = server.nextMail();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->headers.value("subject"), m.subject);
    EXPECT_EQ(got->fromName, m.senderName);
    // The header block is everything before the first empty line, CR LF CR LF.
    const QByteArray headers = got->raw.left(got->raw.indexOf("\r\n\r\n"));
    for (const char c : headers)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "header bytes stay ASCII";

    // A plain name with quotes and a backslash is quoted, not encoded.
    m.senderName = R"(Ann "the \ webmaster")";
    client.send(m);
    const std::optional<ReceivedMail> plain = server.nextMail();
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->fromName, m.senderName);
}

// CR and LF are removed from the subject and the sender name rather than replaced, so "Report" and
// "Bcc: ..." join into one line and no header line is made.
TEST_F(MailClientTest, LineBreaksInTheSubjectAndNameAddNoHeader)
{
    MailMessage m = sampleMessage();
    m.subject = "Report\r\nBcc: eve@garden.example";
    m.senderName = "Ann\nX-Injected: yes";
    client.send(m);
    const std::optional<ReceivedMail> got = server.nextMail();
    ASSERT_TRUE(got);
    // The Bcc text adds no recipient to the envelope either.
    EXPECT_EQ(got->recipients, QStringList{"bob@garden.example"});
    EXPECT_EQ(got->headers.value("subject"), "ReportBcc: eve@garden.example");
    EXPECT_EQ(got->fromName, "AnnX-Injected: yes");
    EXPECT_FALSE(got->headers.contains("bcc"));
    EXPECT_FALSE(got->headers.contains("x-injected"));
}

TEST_F(MailClientTest, LongFieldsAreCutTo255Characters)
{
    MailMessage m = sampleMessage();
    m.subject = QString(300, 's');
    // 254 units plus a surrogate pair makes 256; a cut at 255 would split the pair, so the high
    // half is dropped as well.
    m.senderName = QString(254, 'n') + "🌱"; // a pair of UTF-16 units across the cut
    client.send(m);
    const std::optional<ReceivedMail> got = server.nextMail();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->headers.value("subject"), QString(255, 's'));
    EXPECT_EQ(got->fromName, QString(254, 'n')) << "half a character is not sent";
}

// Tests the field preparation alone: line breaks leave the subject and name, every field except
// the body is cut to 255 UTF-16 units, and the body is not touched.
TEST(MailFormat, PreparedRemovesLineBreaksFromSubjectAndNameAndCutsEveryField)
{
    // The addresses keep their line breaks, for the send to refuse: taken
    // out, they would make another address.
    const struct {
        QString in, text, address;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"a\r\nb\rc\nd", "abcd", "a\r\nb\rc\nd"},
        {"  blanks stay  ", "  blanks stay  ", "  blanks stay  "},
        {QString(255, 'x'), QString(255, 'x'), QString(255, 'x')},
        {QString(256, 'x'), QString(255, 'x'), QString(255, 'x')},
        {QString(200, 'x') + QString(100, '\n') + "yz", QString(200, 'x') + "yz", QString(200, 'x') + QString(55, '\n')},
    };
    for (const auto& c : cases) {
        // The same text fills all five parts, so each field can be compared with its expected
        // form.
        const MailMessage m = MailFormat::prepared({c.in, c.in, c.in, c.in, {c.in}});
        EXPECT_EQ(m.recipient, c.address);
        EXPECT_EQ(m.subject, c.text);
        EXPECT_EQ(m.senderAddress, c.address);
        EXPECT_EQ(m.senderName, c.text);
        EXPECT_EQ(m.body, QStringList{c.in}) << "the body is left to the transfer encoding";
    }
}

// A bare host gets port 25; brackets mark an IPv6 host that may be followed by a port; a bare
// "::1" is read as a host with port 25, not as a host and a port.
TEST(MailClient, ServerTextNamesHostAndPort)
{
    using E = MailClient::Endpoint;
    const struct {
        QString text;
        std::optional<E> endpoint;
    } cases[] = {
        {"mail.example.com", E{"mail.example.com", 25}},
        {"mail.example.com:2525", E{"mail.example.com", 2525}},
        {"127.0.0.1:1", E{"127.0.0.1", 1}},
        {"[::1]", E{"::1", 25}},
        {"[::1]:587", E{"::1", 587}},
        {"::1", E{"::1", 25}},
        {"mail.example.com:65535", E{"mail.example.com", 65535}},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"mail.example.com:", std::nullopt},
        {"mail.example.com:smtp", std::nullopt},
        {"mail.example.com:0", std::nullopt},
        {"mail.example.com:65536", std::nullopt},
        {"mail.example.com/path", std::nullopt},
        {"user@mail.example.com", std::nullopt},
        {"[::1]x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MailClient::endpoint(c.text), c.endpoint) << c.text.toStdString();
}

// The test server answers 550 for this recipient; the failure text is that reply, and the events
// stop at addressRejected, with no failed, closing or closed.
TEST_F(MailClientTest, RefusedRecipientEndsWithTheServersReply)
{
    EventLog log(client);
    MailMessage m = sampleMessage();
    m.recipient = "refused@garden.example";
    EXPECT_EQ(sendFailure(client, m), "550 5.1.1 <refused@garden.example>: Recipient address rejected");
    EXPECT_EQ(log.events, QStringList({"opening", "preparing", "addressRejected"}));
    EXPECT_EQ(log.rejectedAddress, "refused@garden.example");
    EXPECT_EQ(log.message, "550 5.1.1 <refused@garden.example>: Recipient address rejected");
    EXPECT_FALSE(server.hasReceivedMail());

    // The client is free again and the next mail goes through.
    client.send(sampleMessage());
    EXPECT_TRUE(server.nextMail());
}

// A reply whose line holds a lone CR or another control character still
// gives a failure of one line, as the status panel and the error box show it.
TEST_F(MailClientTest, AReplyWithControlCharactersGivesAOneLineFailure)
{
    EventLog log(client);
    MailMessage m = sampleMessage();
    // This recipient makes the test server reply with such characters; the exception and the
    // signal both carry the same one-line text.
    m.recipient = "carriage@garden.example";
    EXPECT_EQ(sendFailure(client, m), "550 5.1.1 <carriage@garden.example>: Recipient rejected");
    EXPECT_EQ(log.message, "550 5.1.1 <carriage@garden.example>: Recipient rejected");
}

// These addresses are refused before any connection, so addressRejected is the only event; each
// control character is shown as its control picture, U+2400 plus its code for C0 characters and
// U+2421 for DEL.
TEST_F(MailClientTest, AddressesThatWouldAddParametersOrControlCharactersAreRefusedBeforeConnecting)
{
    // Refused as given, never changed into another address; the message
    // shows each control character as its picture.
    const QString rule = QStringLiteral("an e-mail address may not hold \"<\", \">\" or control characters");
    const struct {
        QString recipient;
        QString sender;
        QString shown;
        QString failure;
    } cases[] = {
        {"bob@garden.example> SIZE=1", "ann@brennmoor.example", "bob@garden.example> SIZE=1",
            "Cannot send to \"bob@garden.example> SIZE=1\": " + rule},
        {"<bob@garden.example>", "ann@brennmoor.example", "<bob@garden.example>",
            "Cannot send to \"<bob@garden.example>\": " + rule},
        {QStringLiteral("bob@garden.example") + QChar(0) + "eve", "ann@brennmoor.example",
            "bob@garden.example\u2400eve", "Cannot send to \"bob@garden.example\u2400eve\": " + rule},
        {"bob@garden.example\t", "ann@brennmoor.example", "bob@garden.example\u2409",
            "Cannot send to \"bob@garden.example\u2409\": " + rule},
        {"a\rb@x.example", "ann@brennmoor.example", "a\u240Db@x.example",
            "Cannot send to \"a\u240Db@x.example\": " + rule},
        {"bob@garden.example\n", "ann@brennmoor.example", "bob@garden.example\u240A",
            "Cannot send to \"bob@garden.example\u240A\": " + rule},
        {"bob@garden.example\r\nRCPT TO:eve@garden.example", "ann@brennmoor.example",
            "bob@garden.example\u240D\u240ARCPT TO:eve@garden.example",
            "Cannot send to \"bob@garden.example\u240D\u240ARCPT TO:eve@garden.example\": " + rule},
        {"bob@garden.example\x7f", "ann@brennmoor.example", "bob@garden.example\u2421",
            "Cannot send to \"bob@garden.example\u2421\": " + rule},
        {"bob@garden.example", "ann@brennmoor.example> BODY=8BITMIME", "ann@brennmoor.example> BODY=8BITMIME",
            "Cannot send from \"ann@brennmoor.example> BODY=8BITMIME\": " + rule},
        {"bob@garden.example", "f\nx@x.example", "f\u240Ax@x.example", "Cannot send from \"f\u240Ax@x.example\": " + rule},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        // A fresh client for each case, so one refusal cannot change the state seen by the next.
        MailClient fresh;
        fresh.setServer(server.server());
        EventLog log(fresh);
        MailMessage m = sampleMessage();
        m.recipient = c.recipient;
        m.senderAddress = c.sender;
        EXPECT_EQ(sendFailure(fresh, m), c.failure);
        // Nothing connects, so nothing says it opens a connection.
        EXPECT_EQ(log.events, QStringList({"addressRejected"}));
        EXPECT_EQ(log.rejectedAddress, c.shown);
        EXPECT_EQ(log.message, c.failure);
    }
    EXPECT_FALSE(server.hasReceivedMail());
}

// Whether a non-ASCII address is allowed depends on what the server offers, so the refusal comes
// after connecting, with opening and preparing before addressRejected.
TEST(MailClient, AnAddressOutsideAsciiGoesOnlyToAServerOfferingSmtpUtf8)
{
    const struct {
        QString recipient;
        QString sender;
        QString failure; // against a server without SMTPUTF8
    } cases[] = {
        {"j\u00f6rg@garden.example", "ann@brennmoor.example",
            "Cannot send to \"j\u00f6rg@garden.example\": the SMTP server does not accept e-mail addresses with "
            "characters outside ASCII (it does not offer SMTPUTF8)"},
        {"bob@garden.example", "j\u00fcrgen@brennmoor.example",
            "Cannot send from \"j\u00fcrgen@brennmoor.example\": the SMTP server does not accept e-mail addresses "
            "with characters outside ASCII (it does not offer SMTPUTF8)"},
    };
    SmtpTestServer plain;
    // This server offers SMTPUTF8, and the client must then add that option to its MAIL command.
    SmtpTestServer utf8(SmtpTestServer::AnswerAtOnce, SmtpTestServer::OfferSmtpUtf8);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure.toStdString());
        MailMessage m = sampleMessage();
        m.recipient = c.recipient;
        m.senderAddress = c.sender;

        MailClient refusing;
        refusing.setServer(plain.server());
        EventLog refused(refusing);
        EXPECT_EQ(sendFailure(refusing, m), c.failure);
        EXPECT_EQ(refused.events, QStringList({"opening", "preparing", "addressRejected"}));
        EXPECT_EQ(refused.message, c.failure);
        EXPECT_FALSE(plain.hasReceivedMail());

        MailClient offering;
        offering.setServer(utf8.server());
        EXPECT_EQ(sendFailure(offering, m), "");
        const std::optional<ReceivedMail> got = utf8.nextMail();
        ASSERT_TRUE(got);
        EXPECT_EQ(got->mailFrom, c.sender);
        EXPECT_EQ(got->recipients, QStringList{c.recipient});
        EXPECT_TRUE(got->mailOptions.contains("SMTPUTF8")) << got->mailOptions.join(' ').toStdString();
    }
    // Plain addresses still go to the server that offers nothing.
    MailClient client;
    client.setServer(plain.server());
    EXPECT_EQ(sendFailure(client, sampleMessage()), "");
    EXPECT_TRUE(plain.nextMail());
}

// The test server hangs up on this recipient, and the client reports that in words; only the last
// event is checked here.
TEST_F(MailClientTest, AServerThatHangsUpIsSaidInWords)
{
    EventLog log(client);
    MailMessage m = sampleMessage();
    m.recipient = "dropped@garden.example";
    EXPECT_EQ(sendFailure(client, m), "Connection closed by the server");
    EXPECT_EQ(log.events.last(), "failed");
}

// Unlike a refused recipient, a refused sender ends in failed, not addressRejected.
TEST_F(MailClientTest, RefusedSenderIsAnError)
{
    EventLog log(client);
    MailMessage m = sampleMessage();
    m.senderAddress = "refused@brennmoor.example";
    EXPECT_EQ(sendFailure(client, m), "553 5.7.1 <refused@brennmoor.example>: Sender address rejected");
    EXPECT_EQ(log.events, QStringList({"opening", "preparing", "failed"}));
    EXPECT_EQ(log.message, "553 5.7.1 <refused@brennmoor.example>: Sender address rejected");
}

// A refused connection gets as far as preparing, while server text that endpoint cannot read fails
// right after opening; an empty text leaves nothing after the colon.
TEST(MailClient, UnreachableOrInvalidServerFailsWithTheClientsMessage)
{
    const struct {
        QString server;
        QString message;
        QStringList events;
    } cases[] = {
        {QStringLiteral("127.0.0.1:%1").arg(closedLoopbackPort()), "Connection refused",
            {"opening", "preparing", "failed"}},
        {"mail.example.com/x", "Invalid SMTP server: mail.example.com/x", {"opening", "failed"}},
        {"", "Invalid SMTP server: ", {"opening", "failed"}},
    };
    for (const auto& c : cases) {
        MailClient client;
        EventLog log(client);
        // Set after the log is built, so every event of the send is recorded.
        client.setServer(c.server);
        EXPECT_EQ(sendFailure(client, sampleMessage()), c.message) << c.server.toStdString();
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(log.message, c.message);
        EXPECT_FALSE(client.isBusy());
    }
}

TEST_F(MailClientTest, EventsFlowDuringTheSendAndAbortEndsIt)
{
    // A timer set before the send fires inside it.
    EventLog log(client);
    bool timerRan = false;
    // The zero-delay timer is queued before send starts and fires inside it, which shows that send
    // runs the event loop; aborting from there ends the send as "Interrupted".
    QTimer::singleShot(0, &client, [&] {
        timerRan = true;
        client.abort();
    });
    EXPECT_EQ(sendFailure(client, sampleMessage()), "Interrupted");
    EXPECT_TRUE(timerRan);
    EXPECT_EQ(log.events.last(), "failed");
    EXPECT_EQ(log.message, "Interrupted");
    EXPECT_FALSE(client.isBusy());

    // With nothing running, abort does nothing.
    client.abort();
    client.send(sampleMessage());
    EXPECT_TRUE(server.nextMail());
}

TEST_F(MailClientTest, ASecondSendWhileBusyIsRefusedAndTheFirstGoesOn)
{
    QString second;
    // The handler calls send again from inside the first send; that call throws at once, and the
    // first send carries on.
    QObject::connect(&client, &MailClient::sending, [&] { second = sendFailure(client, sampleMessage()); });
    client.send(sampleMessage());
    EXPECT_EQ(second, "A mail is already being sent");
    EXPECT_TRUE(server.nextMail());
    // nextMail took the first mail; no second mail remains.
    EXPECT_FALSE(server.hasReceivedMail()) << "only one mail went out";
}

TEST_F(MailClientTest, AHandlerMayThrowOrDeleteTheClient)
{
    // An exception other than MorvexError leaves send as it is, and the client is not left busy.
    QObject::connect(&client, &MailClient::sending, [] { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(client.send(sampleMessage()), std::runtime_error);
    EXPECT_FALSE(client.isBusy());

    for (const char* signal : {"preparing", "sending", "closing"}) {
        // The client is deleted inside each handler in turn; kill sets the pointer to null, which
        // shows the handler ran and that send returned without the caller touching the deleted
        // client.
        auto* doomed = new MailClient;
        doomed->setServer(server.server());
        const auto kill = [&doomed] {
            delete doomed;
            doomed = nullptr;
        };
        if (QString(signal) == "preparing")
            QObject::connect(doomed, &MailClient::preparing, kill);
        else if (QString(signal) == "sending")
            QObject::connect(doomed, &MailClient::sending, kill);
        else
            QObject::connect(doomed, &MailClient::closing, kill);
        const QString failure = sendFailure(*doomed, sampleMessage());
        EXPECT_EQ(doomed, nullptr);
        // By closing the mail has already been accepted, so the send succeeds; a deletion in an
        // earlier handler ends it as "Interrupted".
        if (QString(signal) == "closing") {
            EXPECT_EQ(failure, "") << "the mail had gone out";
        } else {
            EXPECT_EQ(failure, "Interrupted") << signal;
        }
    }
}

// Each reply is held until the releaser lets it go, and the releaser works only while the event
// loop runs, so success shows that every wait ran the loop.
TEST(MailClient, EveryWaitForTheServerLeavesTheEventLoopRunning)
{
    // The answers to the end of the text and to QUIT are where libcurl
    // itself would wait, without returning.
    SmtpTestServer server(SmtpTestServer::HoldEachReply);
    MailClient client;
    client.setServer(server.server());
    client.setTimeout(5);
    EventLog log(client);
    HeldReplyReleaser releaser(server);
    EXPECT_EQ(sendFailure(client, sampleMessage()), "");
    QStringList codes;
    for (const QString& reply : std::as_const(releaser.held))
        codes << reply.left(3);
    // Greeting, EHLO, MAIL, RCPT, DATA, end of text and QUIT, in the order the server answered.
    EXPECT_EQ(codes, QStringList({"220", "250", "250", "250", "354", "250", "221"}))
        << releaser.held.join(" | ").toStdString();
    // The sixth reply, index 5, answers the end of the text.
    EXPECT_EQ(releaser.held.value(5), "250 Message accepted");
    EXPECT_TRUE(server.nextMail());
    EXPECT_EQ(log.events, QStringList({"opening", "preparing", "sending", "progress", "mailSent", "closing", "closed"}));
}

// One reply is held for good; a 1-second time-out ends the wait, while 60 seconds leaves only the
// abort after 20 releaser ticks to end it.
TEST(MailClient, AnAnswerHeldForGoodEndsWithTheTimeOutOrAnAbortWhileTheLoopRuns)
{
    const struct {
        const char* name;
        QString keep;
        int timeout;
        bool abort;
        QString failure;
        QString lastEvent;
    } cases[] = {
        {"end of the text, time-out", "250 Message accepted", 1, false, "Timed out waiting for the server", "failed"},
        {"end of the text, abort", "250 Message accepted", 60, true, "Interrupted", "failed"},
        // The mail has gone out: a server that never says goodbye costs the
        // time-out, not the mail.
        {"QUIT, time-out", "221", 1, false, "", "closed"},
        {"QUIT, abort", "221", 60, true, "", "closed"},
    };
    for (const auto& c : cases) {
        SmtpTestServer server(SmtpTestServer::HoldEachReply);
        MailClient client;
        client.setServer(server.server());
        client.setTimeout(c.timeout);
        EventLog log(client);
        HeldReplyReleaser releaser(server, c.keep);
        if (c.abort) {
            // The abort comes from a callback of the releaser, which needs the loop to keep
            // running while the reply is held.
            releaser.whileKept = [&] {
                if (releaser.ticksWhileKept == 20)
                    client.abort();
            };
        }
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(sendFailure(client, sampleMessage()), c.failure) << c.name;
        // Well below the 60-second cases, so only the abort can have ended them.
        EXPECT_LT(elapsed.elapsed(), 15000) << c.name;
        EXPECT_GE(releaser.ticksWhileKept, 20) << c.name << ": the timer ran during the held wait";
        // value returns an empty string when nothing was logged, instead of reading out of range.
        EXPECT_EQ(log.events.value(log.events.size() - 1), c.lastEvent) << c.name;
        EXPECT_FALSE(client.isBusy()) << c.name;
    }
}

// With a 3-second time-out the bound is (2 × 3 − 1) × 1000 = 5000 ms: one time-out fits, but a
// second wait for a goodbye would not.
TEST(MailClient, AnAnswerHeldPastTheTimeOutCostsOneTimeOutNotTwo)
{
    // After a failure the connection is cut, not closed with a goodbye
    // whose answer the same server would hold for another whole time-out.
    const int timeout = 3;
    const struct {
        const char* name;
        QString keep;
    } cases[] = {
        {"MAIL", "250 Sender OK"},
        {"RCPT", "250 Recipient OK"},
        {"DATA", "354"},
        {"end of the text", "250 Message accepted"},
    };
    for (const auto& c : cases) {
        SmtpTestServer server(SmtpTestServer::HoldEachReply);
        MailClient client;
        client.setServer(server.server());
        client.setTimeout(timeout);
        HeldReplyReleaser releaser(server, c.keep);
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(sendFailure(client, sampleMessage()), "Timed out waiting for the server") << c.name;
        // current holds the reply being kept, which shows the wait really was on that answer.
        EXPECT_TRUE(releaser.current && releaser.current->startsWith(c.keep)) << c.name << ": the answer was held";
        // Twice the time-out is what a goodbye after the failure costs.
        EXPECT_LT(elapsed.elapsed(), (2 * timeout - 1) * 1000) << c.name;
    }
}

TEST(MailClient, AWaitingSendLeavesTheThreadAsleepAndAbortEndsItAtOnce)
{
    // While the server keeps the client waiting nothing happens, so the
    // thread sleeps in the event loop until the caller's timer ends the
    // send; waiting in short polls would wake it every few milliseconds.
    // The abort cuts the connection: a goodbye to the silent server would
    // block the thread until the server's time-out.
    ScriptedHttpServer silent; // takes the connection and never greets
    silent.script(ScriptedReply::neverAnswer());
    StalledListener stalled; // never completes the connection
    const struct {
        const char* name;
        quint16 port;
    } cases[] = {{"waiting for the greeting", silent.port()}, {"waiting for the connection", stalled.port()}};
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    ASSERT_NE(dispatcher, nullptr);
    for (const auto& c : cases) {
        MailClient client;
        client.setServer(QStringLiteral("127.0.0.1:%1").arg(c.port));
        // -1 means not counting yet, so wake-ups before preparing, such as those of the connection
        // setup, are ignored.
        int wakeUps = -1;
        const auto counting = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] {
            if (wakeUps >= 0)
                ++wakeUps;
        });
        QElapsedTimer sinceAbort;
        QObject::connect(&client, &MailClient::preparing, [&] {
            wakeUps = 0;
            // 500 ms gives a sleeping thread a few wake-ups, well below 15, while polling every
            // few milliseconds would wake it far more often.
            QTimer::singleShot(500, &client, [&] {
                sinceAbort.start();
                client.abort();
            });
        });
        EXPECT_EQ(sendFailure(client, sampleMessage()), "Interrupted") << c.name;
        // Disconnected before the next case, because the lambda captures this case's local
        // wakeUps.
        QObject::disconnect(counting);
        EXPECT_GE(wakeUps, 1) << c.name << ": the timer woke it";
        EXPECT_LT(wakeUps, 15) << c.name;
        ASSERT_TRUE(sinceAbort.isValid()) << c.name;
        // The abort cuts the connection, so the send ends long before a 5-second bound instead of
        // waiting on a goodbye.
        EXPECT_LT(sinceAbort.elapsed(), 5000) << c.name;
    }
}

} // namespace
