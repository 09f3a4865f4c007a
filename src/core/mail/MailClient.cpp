#include "core/mail/MailClient.h"

#include "core/io/Clock.h"
#include "core/io/MorvexError.h"
#include "core/net/CurlTransfer.h"

#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <deque>

namespace {

bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

// One send: the transfer that Qt's event loop drives, and what libcurl's
// callbacks have seen. It lives on the stack of the waiting call, so the
// client may be destroyed by a handler without taking the handles with it.
struct MailClient::Transfer {
    struct Event {
        bool start = false; // the transfer starts; else a piece went out
        qint64 bytes = 0;
    };

    // Handles of its own: closing them ends the session with QUIT on a
    // connection still open.
    CurlTransfer curl{std::make_shared<CurlHandles>()};
    curl_slist* recipients = nullptr;
    QString host;

    QByteArray payload;
    qsizetype offset = 0;
    std::deque<Event> events;

    // The protocol as seen so far: the command last sent, the reply being
    // read, and the last complete reply with the command it answered.
    QByteArray command;
    QList<QByteArray> replyTexts;
    int lastCode = 0;
    QString lastReply;
    QByteArray answeredCommand;

    bool abandoned = false; // the client was destroyed

    Transfer() = default;
    ~Transfer() { close(); }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void close()
    {
        curl.close();
        curl_slist_free_all(recipients);
        recipients = nullptr;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        if (t->offset == 0 && !t->payload.isEmpty())
            t->events.push_back({true, 0});
        const qsizetype n = std::min<qsizetype>(qsizetype(size * count), t->payload.size() - t->offset);
        if (n > 0) {
            std::memcpy(buffer, t->payload.constData() + t->offset, size_t(n));
            t->offset += n;
            t->events.push_back({false, t->offset});
        }
        if (!t->events.empty())
            t->curl.wake();
        return size_t(n);
    }

    void onReplyLine(const QByteArray& line)
    {
        // The goodbye after a failure must not hide the reply that caused it.
        if (command.toUpper().startsWith("QUIT"))
            return;
        if (line.size() < 3 || !isDigits(QString::fromLatin1(line.left(3))))
            return;
        const QByteArray text = line.mid(4).trimmed();
        if (!text.isEmpty())
            replyTexts << text;
        if (line.size() > 3 && line.at(3) == '-')
            return; // more lines of the same reply follow
        lastCode = line.left(3).toInt();
        lastReply = QString::fromLatin1(line.left(3));
        for (const QByteArray& t : std::as_const(replyTexts))
            lastReply += u' ' + QString::fromUtf8(t);
        replyTexts.clear();
        answeredCommand = command;
    }

    static int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const QByteArray text(data, qsizetype(size));
        if (type == CURLINFO_HEADER_OUT) {
            t->command = text.trimmed();
        } else if (type == CURLINFO_HEADER_IN) {
            for (const QByteArray& line : text.split('\n')) {
                const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
                if (!l.isEmpty())
                    t->onReplyLine(l);
            }
        }
        return 0;
    }

    bool recipientRefused() const { return answeredCommand.toUpper().startsWith("RCPT TO"); }

    // The text of a failure: the server's reply when it refused something,
    // else the client's own description.
    QString failureText() const
    {
        if (lastCode >= 400)
            return lastReply;
        switch (curl.result()) {
        case CURLE_OPERATION_TIMEDOUT:
            if (lastCode)
                return QStringLiteral("Timed out waiting for the server");
            break;
        case CURLE_GOT_NOTHING:
            return QStringLiteral("Connection closed by the server");
        default:
            break;
        }
        if (const auto lost = curl.connectionFailure(host, lastCode != 0))
            return lost->text;
        return curl.detail();
    }
};

std::optional<MailClient::Endpoint> MailClient::endpoint(const QString& server)
{
    Endpoint e;
    QString portText;
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        e.host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
            if (portText.isEmpty())
                return std::nullopt;
        }
    } else {
        const qsizetype colon = server.lastIndexOf(u':');
        // One colon followed by digits names the port; more colons make a
        // bare IPv6 address.
        if (colon >= 0 && server.indexOf(u':') == colon && isDigits(QStringView(server).mid(colon + 1))) {
            e.host = server.left(colon);
            portText = server.mid(colon + 1);
        } else {
            e.host = server;
        }
    }
    if (!portText.isEmpty()) {
        bool ok = false;
        const uint port = portText.toUInt(&ok);
        if (!ok || port == 0 || port > 65535 || !isDigits(portText))
            return std::nullopt;
        e.port = quint16(port);
    }
    // Only a host: nothing that would add a user, a path or a query.
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(e.host, QUrl::StrictMode);
    if (e.host.isEmpty() || !url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return e;
}

MailClient::MailClient(QObject* parent)
    : QObject(parent)
{
}

MailClient::~MailClient()
{
    // A handler running inside a send deleted us: the waiting call owns the
    // handles and ends the send without touching this object again.
    if (m_running) {
        m_running->abandoned = true;
        m_running->curl.abort();
    }
}

void MailClient::abort()
{
    if (m_running)
        m_running->curl.abort();
}

void MailClient::send(const MailMessage& message)
{
    if (m_running)
        throw MorvexError(QStringLiteral("A mail is already being sent"));

    Transfer t;
    m_running = &t;
    const auto release = qScopeGuard([&] {
        if (!t.abandoned)
            m_running = nullptr;
    });
    // Every ending after the first event goes through here, so the window
    // hears of it before send() throws.
    const auto fail = [&](const QString& text, bool recipientRefused = false) {
        if (!t.abandoned) {
            if (recipientRefused)
                emit addressRejected(MailFormat::prepared(message).recipient, text);
            else
                emit failed(text);
        }
        throw MorvexError(text);
    };

    emit opening();
    if (t.abandoned)
        throw MorvexError(QStringLiteral("Interrupted"));
    const MailMessage m = MailFormat::prepared(message);
    const std::optional<Endpoint> where = endpoint(m_server);
    if (!where)
        fail(QStringLiteral("Invalid SMTP server: ") + m_server);
    t.host = where->host;
    t.payload = MailFormat::compose(m, Clock::now());

    if (!t.curl.isValid())
        fail(QStringLiteral("Out of memory"));
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(where->host);
    url.setPort(where->port);
    CURL* e = t.curl.easy();
    curl_easy_setopt(e, CURLOPT_URL, url.toEncoded().constData());
    // The settings alone decide: no proxy from the environment.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, m.senderAddress.toUtf8().constData());
    t.recipients = curl_slist_append(nullptr, m.recipient.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, t.recipients);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.payload.size()));
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &Transfer::onRead);
    curl_easy_setopt(e, CURLOPT_READDATA, &t);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Transfer::onTrace);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &t);
    if (m_timeout > 0) {
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_timeout));
        curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeout));
    }
    const CURLMcode added = t.curl.start();
    if (added != CURLM_OK)
        fail(QString::fromLatin1(curl_multi_strerror(added)));

    emit preparing();
    // Once aborted the send may have lost its client: this object is not
    // touched again.
    t.curl.run([&] { dispatch(t); });
    if (t.abandoned)
        throw MorvexError(QStringLiteral("Interrupted"));
    if (!t.curl.isDone()) {
        if (!t.curl.isAborted())
            fail(QString::fromLatin1(curl_multi_strerror(t.curl.multiFailure())));
        fail(QStringLiteral("Interrupted"));
    }
    if (t.curl.result() != CURLE_OK)
        fail(t.failureText(), t.lastCode >= 400 && t.recipientRefused());

    emit mailSent();
    if (t.abandoned)
        return;
    emit closing();
    if (t.abandoned)
        return;
    t.close();
    emit closed();
}

// Emits what libcurl has reported, in order, until the send is aborted.
void MailClient::dispatch(Transfer& t)
{
    while (!t.events.empty()) {
        if (t.curl.isAborted())
            return;
        const Transfer::Event ev = t.events.front();
        t.events.pop_front();
        if (ev.start)
            emit sending();
        else
            emit progress(int(ev.bytes * 100 / t.payload.size()), ev.bytes);
    }
}
