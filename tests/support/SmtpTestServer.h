#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

// A mail as the test server received it.
struct ReceivedMail {
    QString mailFrom; // MAIL FROM
    QStringList mailOptions; // MAIL FROM's parameters ("SMTPUTF8")
    QStringList recipients; // RCPT TO
    QByteArray raw; // the message as it arrived after DATA
    QMap<QString, QString> headers; // lower-case name: decoded value
    QString fromName; // From: display name, decoded
    QString fromAddress; // From: address
    QString body; // the text, decoded, with "\n" line ends
};

// A real SMTP server on 127.0.0.1 for one test: Debian's aiosmtpd run by the
// script beside this file. Addresses starting with "refused" are turned away;
// a recipient starting with "dropped" has the connection closed on it. A
// server that holds its replies sends each only once the test releases it.
// SMTPUTF8 is offered only when asked for.
class SmtpTestServer {
public:
    enum Replies { AnswerAtOnce, HoldEachReply };
    enum Addresses { AsciiOnly, OfferSmtpUtf8 };

    explicit SmtpTestServer(Replies replies = AnswerAtOnce, Addresses addresses = AsciiOnly)
    {
        m_process.setProgram(QStringLiteral("/usr/bin/python3"));
        QStringList arguments{QStringLiteral(MORVEX_SOURCE_DIR "/tests/support/smtp_test_server.py")};
        if (replies == HoldEachReply)
            arguments << QStringLiteral("--hold");
        if (addresses == OfferSmtpUtf8)
            arguments << QStringLiteral("--smtputf8");
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            ADD_FAILURE() << "the SMTP test server did not start";
            return;
        }
        const std::optional<QJsonObject> first = nextRecord(20000);
        if (!first || !first->contains(QStringLiteral("port"))) {
            ADD_FAILURE() << "the SMTP test server did not announce its port";
            return;
        }
        m_port = quint16(first->value(QStringLiteral("port")).toInt());
    }

    ~SmtpTestServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    quint16 port() const { return m_port; }
    // The server text the program's settings would hold.
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // The next mail received, waiting for it up to the time given.
    std::optional<ReceivedMail> nextMail(int timeoutMs = 10000)
    {
        const std::optional<QJsonObject> r = nextRecord(timeoutMs);
        if (!r)
            return std::nullopt;
        ReceivedMail m;
        m.mailFrom = r->value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue& v : r->value(QStringLiteral("mail_options")).toArray())
            m.mailOptions << v.toString();
        for (const QJsonValue& v : r->value(QStringLiteral("rcpt_tos")).toArray())
            m.recipients << v.toString();
        m.raw = QByteArray::fromBase64(r->value(QStringLiteral("raw")).toString().toLatin1());
        const QJsonObject headers = r->value(QStringLiteral("headers")).toObject();
        for (auto it = headers.begin(); it != headers.end(); ++it)
            m.headers.insert(it.key(), it.value().toString());
        m.fromName = r->value(QStringLiteral("from_name")).toString();
        m.fromAddress = r->value(QStringLiteral("from_address")).toString();
        m.body = r->value(QStringLiteral("body")).toString();
        return m;
    }

    // Whether a mail has been received and not taken yet (one that has is
    // consumed). The server records a mail before it accepts it, so once the
    // client under test has finished sending, its record is already here:
    // this reads what the pipe holds and waits for nothing.
    bool hasReceivedMail()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(0)) { }
        if (!m_process.canReadLine())
            return false;
        m_process.readLine();
        return true;
    }

    // A server that holds its replies: the reply it holds now, if any has
    // been announced, without waiting (one that is returned is consumed).
    std::optional<QString> takeHeld()
    {
        readAvailable();
        if (m_held.isEmpty())
            return std::nullopt;
        return m_held.takeFirst();
    }
    // Lets the oldest held reply go out.
    void release() { m_process.write("release\n"); }

private:
    // Held replies are kept aside, so that mails and the port are read in
    // order whatever is held in between.
    void readAvailable()
    {
        while (m_process.canReadLine()) {
            const QJsonObject record = QJsonDocument::fromJson(m_process.readLine()).object();
            if (record.contains(QStringLiteral("held")))
                m_held << record.value(QStringLiteral("held")).toString();
            else
                m_records << record;
        }
    }

    std::optional<QJsonObject> nextRecord(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        // Lines may already sit in the buffer: the client under test lets
        // Qt's events run, which reads the pipe.
        for (readAvailable(); m_records.isEmpty(); readAvailable()) {
            if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return std::nullopt;
        }
        return m_records.takeFirst();
    }

    QList<QJsonObject> m_records;
    QStringList m_held;

    QProcess m_process;
    quint16 m_port = 0;
};

// Lets a server that holds its replies go on from a timer on the client's
// thread: each held reply is released only after the timer has fired a few
// times while it was held, so a send that gets through proves that Qt's
// events ran in every wait. A reply starting with `keep` is held for good;
// whileKept runs on every tick then.
struct HeldReplyReleaser {
    SmtpTestServer& server;
    QString keep;
    std::function<void()> whileKept;
    QStringList held; // every reply held, in order
    int ticksWhileKept = 0;
    std::optional<QString> current;
    int ticksHeld = 0;
    QTimer timer;

    explicit HeldReplyReleaser(SmtpTestServer& s, const QString& keepHeld = {})
        : server(s)
        , keep(keepHeld)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] { tick(); });
        timer.start();
    }

    void tick()
    {
        if (!current) {
            current = server.takeHeld();
            ticksHeld = 0;
            if (current)
                held << *current;
            return;
        }
        if (!keep.isEmpty() && current->startsWith(keep)) {
            ++ticksWhileKept;
            if (whileKept)
                whileKept();
            return;
        }
        if (++ticksHeld >= 3) {
            server.release();
            current.reset();
        }
    }
};

// A loopback port where nothing listens: bound, then released.
inline quint16 closedLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}
