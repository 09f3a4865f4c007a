#include "core/mail/MailClient.h"

#include "core/io/Clock.h"
#include "core/io/MorvexError.h"
#include "core/net/CurlTransfer.h"
#include "core/net/HttpClient.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <curl/curl.h>
#include <deque>
#include <mutex>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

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

// One send. libcurl runs on the exchange thread, with handles of its own;
// the waiting call (on the client's thread) sleeps in its event loop until
// the exchange reports something. It lives on the stack of the waiting call,
// so the client may be destroyed by a handler without taking it along; its
// destructor cuts the connection and joins the thread.
struct MailClient::Transfer {
    struct Event {
        enum Kind {
            Start, // the message's transfer starts
            Piece, // a piece of it went out
            Performed, // the exchange has ended: see the outcome
            Closed, // the connection is closed
        };
        Kind kind;
        qint64 bytes = 0;
    };

    // How the exchange ended, as the waiting call needs it.
    struct Outcome {
        bool done = false; // libcurl finished the transfer (else it was stopped or failed itself)
        CURLcode result = CURLE_OK;
        CURLMcode multiFailure = CURLM_OK;
        long osError = 0;
        QString detail; // libcurl's error buffer, else the text of the result
        int lastCode = 0;
        QString lastReply;
        bool recipientRefused = false;
        // An address the server cannot take, refused before it was sent.
        QString refusal;
        QString refusedAddress;
    };

    // Shared by both threads, under the lock.
    std::mutex lock;
    std::deque<Event> events;
    Outcome outcome; // complete once Performed is among the events
    bool wakePosted = false;
    std::vector<curl_socket_t> sockets; // open connections, for cutting
    CURLM* wakeable = nullptr; // the multi handle while it may be polling
    std::atomic<bool> stopping = false;

    // The exchange thread's own once it runs; set up before.
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* recipients = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray payload;
    qsizetype offset = 0;
    // The protocol as seen so far: the command last sent, the reply being
    // read, and the last complete reply with the command it answered.
    QByteArray command;
    QList<QByteArray> replyTexts;
    int lastCode = 0;
    QString lastReply;
    QByteArray answeredCommand;
    bool utf8Offered = false; // the greeting's reply offered SMTPUTF8
    bool accepted = false; // the server took the mail's text
    // The addresses as sent, and what the exchange refused of them.
    QString sender;
    QString recipient;
    QString refusal;
    QString refusedAddress;
    std::thread thread;

    // The waiting call's own.
    QString host;
    bool performed = false;
    bool closedSeen = false;
    bool aborted = false;
    bool abandoned = false; // the client was destroyed
    QEventLoop loop;
    bool waiting = false;
    bool woken = false;
    QObject waker; // receives the exchange's wake-ups on the waiting thread; destroyed first

    Transfer()
    {
        ensureCurlInitialised();
        easy = curl_easy_init();
        multi = curl_multi_init();
    }

    ~Transfer()
    {
        if (thread.joinable()) {
            stop();
            thread.join();
        } else {
            release();
        }
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    void release()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        {
            const std::lock_guard guard(lock);
            wakeable = nullptr;
        }
        // Closes what libcurl keeps open: QUIT on a connection not cut.
        if (multi)
            curl_multi_cleanup(multi);
        if (easy)
            curl_easy_cleanup(easy);
        curl_slist_free_all(recipients);
        multi = nullptr;
        easy = nullptr;
        recipients = nullptr;
    }

    // Ends the exchange wherever it waits: the connection is cut, so no
    // answer is waited for, and a poll for the next step returns.
    void stop()
    {
        stopping = true;
        cutConnections();
        const std::lock_guard guard(lock);
        if (wakeable)
            curl_multi_wakeup(wakeable);
    }

    void cutConnections()
    {
        const std::lock_guard guard(lock);
        for (const curl_socket_t s : sockets)
            ::shutdown(s, SHUT_RDWR);
    }

    // On the exchange thread: records an event and wakes the waiting call
    // once until it has taken what was recorded.
    void report(Event event)
    {
        const std::lock_guard guard(lock);
        events.push_back(event);
        if (wakePosted)
            return;
        wakePosted = true;
        QMetaObject::invokeMethod(
            &waker, [this] { wake(); }, Qt::QueuedConnection);
    }

    // On the waiting thread.
    void wake()
    {
        if (woken)
            return;
        woken = true;
        if (waiting)
            loop.quit();
    }

    std::deque<Event> takeEvents()
    {
        const std::lock_guard guard(lock);
        wakePosted = false;
        return std::exchange(events, {});
    }

    void exchange()
    {
        Outcome o;
        o.multiFailure = curl_multi_add_handle(multi, easy);
        while (!stopping && o.multiFailure == CURLM_OK) {
            int running = 0;
            o.multiFailure = curl_multi_perform(multi, &running);
            if (o.multiFailure != CURLM_OK)
                break;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg == CURLMSG_DONE) {
                    o.done = true;
                    o.result = msg->data.result;
                }
            }
            if (o.done)
                break;
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &o.osError);
        o.detail = QString::fromLocal8Bit(errorBuffer).trimmed();
        if (o.detail.isEmpty())
            o.detail = QString::fromLatin1(curl_easy_strerror(o.result));
        o.lastCode = lastCode;
        o.lastReply = lastReply;
        o.recipientRefused = answeredCommand.toUpper().startsWith("RCPT TO");
        o.refusal = refusal;
        o.refusedAddress = refusedAddress;
        const bool delivered = o.done && o.result == CURLE_OK;
        {
            const std::lock_guard guard(lock);
            outcome = o;
        }
        report({Event::Performed});
        // A failed exchange says no goodbye: its server may never answer.
        if (!delivered || stopping)
            cutConnections();
        release();
        report({Event::Closed});
    }

    static curl_socket_t onOpenSocket(void* user, curlsocktype, curl_sockaddr* address)
    {
        auto* t = static_cast<Transfer*>(user);
        const std::lock_guard guard(t->lock);
        if (t->stopping)
            return CURL_SOCKET_BAD;
        const curl_socket_t s = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (s != CURL_SOCKET_BAD)
            t->sockets.push_back(s);
        return s;
    }

    // Under the lock, so that a cut never reaches a number the system has
    // given to another file meanwhile.
    static int onCloseSocket(void* user, curl_socket_t socket)
    {
        auto* t = static_cast<Transfer*>(user);
        const std::lock_guard guard(t->lock);
        std::erase(t->sockets, socket);
        return ::close(socket);
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        if (t->offset == 0 && !t->payload.isEmpty())
            t->report({Event::Start});
        const qsizetype n = std::min<qsizetype>(qsizetype(size * count), t->payload.size() - t->offset);
        if (n > 0) {
            std::memcpy(buffer, t->payload.constData() + t->offset, size_t(n));
            t->offset += n;
            t->report({Event::Piece, t->offset});
        }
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
        const QByteArray upperCommand = command.toUpper();
        const bool greeting = upperCommand.startsWith("EHLO") || upperCommand.startsWith("HELO");
        if (greeting && (text.toUpper() == "SMTPUTF8" || text.toUpper().startsWith("SMTPUTF8 ")))
            utf8Offered = true;
        if (line.size() > 3 && line.at(3) == '-')
            return; // more lines of the same reply follow
        lastCode = line.left(3).toInt();
        lastReply = QString::fromLatin1(line.left(3));
        // A control character inside a line (a lone CR) would break the
        // one-line failure text into several.
        for (const QByteArray& t : std::as_const(replyTexts))
            lastReply += u' ' + singleLineText(QString::fromUtf8(t));
        replyTexts.clear();
        answeredCommand = command;
        const bool positive = lastCode >= 200 && lastCode < 300;
        // The reply to the end of the text still answers DATA.
        if (positive && upperCommand.startsWith("DATA"))
            accepted = true;
        if (positive && greeting)
            refuseUnsendableAddress();
    }

    // Once the server has said what it offers, and before libcurl names an
    // address to it: an address outside ASCII, which only a server offering
    // SMTPUTF8 takes, ends the exchange with the connection cut, so the
    // address never goes out.
    void refuseUnsendableAddress()
    {
        if (utf8Offered)
            return;
        for (const auto& [address, direction] : {std::pair{sender, "from"}, std::pair{recipient, "to"}}) {
            if (!MailFormat::needsUtf8(address))
                continue;
            refusedAddress = address;
            refusal = QStringLiteral("Cannot send %1 \"%2\": the SMTP server does not accept e-mail addresses "
                                     "with characters outside ASCII (it does not offer SMTPUTF8)")
                          .arg(QLatin1String(direction), address);
            cutConnections();
            return;
        }
    }

    static int onTrace(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto* t = static_cast<Transfer*>(user);
        const QByteArray text(data, qsizetype(size));
        if (type == CURLINFO_HEADER_OUT) {
            t->command = text.trimmed();
            // libcurl says goodbye after a failure too, and waits a whole
            // time-out more for a server that holds its answer: a failed
            // exchange is cut instead (QUIT has just been written).
            if (t->command.toUpper().startsWith("QUIT") && !t->accepted)
                t->cutConnections();
        } else if (type == CURLINFO_HEADER_IN) {
            for (const QByteArray& line : text.split('\n')) {
                const QByteArray l = line.endsWith('\r') ? line.chopped(1) : line;
                if (!l.isEmpty())
                    t->onReplyLine(l);
            }
        }
        return 0;
    }

    // The text of a failure once the exchange has ended (an address refused
    // before it has been told already): the server's reply when it refused
    // something, else what happened to the connection, in words.
    QString failureText() const
    {
        const Outcome& o = outcome;
        if (!o.done)
            return QString::fromLatin1(curl_multi_strerror(o.multiFailure));
        if (o.lastCode >= 400)
            return o.lastReply;
        switch (o.result) {
        case CURLE_OPERATION_TIMEDOUT:
            if (o.lastCode)
                return QStringLiteral("Timed out waiting for the server");
            break;
        case CURLE_GOT_NOTHING:
            return ClosedByServer;
        case CURLE_OUT_OF_MEMORY:
            return QStringLiteral("Out of memory");
        default:
            break;
        }
        if (const auto lost = CurlTransfer::connectionFailure(o.result, o.osError, host, o.lastCode != 0))
            return lost->text;
        // libcurl tells of a server that hung up as a failed read or write,
        // with a stale system error.
        if (o.lastCode && (o.result == CURLE_RECV_ERROR || o.result == CURLE_SEND_ERROR))
            return ClosedByServer;
        return o.detail;
    }

    static inline const QString ClosedByServer = QStringLiteral("Connection closed by the server");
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
        abort();
    }
}

void MailClient::abort()
{
    if (!m_running)
        return;
    m_running->aborted = true;
    m_running->stop();
    m_running->wake();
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
    // hears of it before send() throws. A refused address is told as such.
    const auto fail = [&](const QString& text, const std::optional<QString>& rejectedAddress = std::nullopt) {
        if (!t.abandoned) {
            if (rejectedAddress)
                emit addressRejected(*rejectedAddress, text);
            else
                emit failed(text);
        }
        throw MorvexError(text);
    };

    const MailMessage m = MailFormat::prepared(message);
    // Refused before anything connects, so the refusal is the only news;
    // the address is named as given, what makes it unusable made visible.
    for (const auto& [address, direction] : {std::pair{m.recipient, "to"}, std::pair{m.senderAddress, "from"}}) {
        if (MailFormat::isUsableAddress(address))
            continue;
        const QString shown = MailFormat::visible(address);
        fail(QStringLiteral("Cannot send %1 \"%2\": an e-mail address may not hold \"<\", \">\" or control "
                            "characters")
                 .arg(QLatin1String(direction), shown),
            shown);
    }
    emit opening();
    if (t.abandoned)
        throw MorvexError(QStringLiteral("Interrupted"));
    const std::optional<Endpoint> where = endpoint(m_server);
    if (!where)
        fail(QStringLiteral("Invalid SMTP server: ") + m_server);
    t.host = where->host;
    t.sender = m.senderAddress;
    t.recipient = m.recipient;
    const QDateTime now = Clock::now();
    t.payload = MailFormat::compose(m, now, MailFormat::messageId(m.senderAddress, now));

    if (!t.easy || !t.multi)
        fail(QStringLiteral("Out of memory"));
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(where->host);
    url.setPort(where->port);
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, url.toEncoded().constData());
    // The settings alone decide: no proxy from the environment.
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, m.senderAddress.toUtf8().constData());
    t.recipients = curl_slist_append(nullptr, m.recipient.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, t.recipients);
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(t.payload.size()));
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &Transfer::onRead);
    curl_easy_setopt(e, CURLOPT_READDATA, &t);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Transfer::onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &t);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Transfer::onCloseSocket);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, &t);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &Transfer::onTrace);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &t);
    if (m_timeout > 0) {
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_timeout));
        curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_timeout));
    }
    t.wakeable = t.multi;
    try {
        t.thread = std::thread([&t] { t.exchange(); });
    } catch (const std::system_error& error) {
        fail(QString::fromLocal8Bit(error.what()));
    }

    emit preparing();
    // Once aborted the send may have lost its client: this object is not
    // touched again.
    waitFor(t, [&] { return t.performed; });
    if (t.abandoned)
        throw MorvexError(QStringLiteral("Interrupted"));
    if (t.aborted)
        fail(QStringLiteral("Interrupted"));
    const Transfer::Outcome& o = t.outcome;
    if (!o.refusal.isEmpty())
        fail(o.refusal, o.refusedAddress);
    if (!o.done || o.result != CURLE_OK) {
        std::optional<QString> rejected;
        if (o.done && o.lastCode >= 400 && o.recipientRefused)
            rejected = m.recipient;
        fail(t.failureText(), rejected);
    }

    emit mailSent();
    if (t.abandoned)
        return;
    emit closing();
    if (t.abandoned)
        return;
    // The answer to QUIT is waited for with the window live too; an abort
    // meanwhile cuts the connection, the mail having gone out.
    waitFor(t, [&] { return t.closedSeen; });
    if (t.abandoned)
        return;
    emit closed();
}

void MailClient::waitFor(Transfer& t, const std::function<bool()>& done)
{
    for (;;) {
        t.woken = false;
        dispatch(t);
        if (t.abandoned || t.aborted || done())
            return;
        // A wake-up that came while the events were being emitted has
        // nothing more to wait for.
        if (t.woken)
            continue;
        // Timers, buttons and dialogs run here; any of them may abort.
        t.waiting = true;
        t.loop.exec();
        t.waiting = false;
        // Only an application that is quitting ends the loop without waking
        // it, and then refuses to run it again: wait on its events directly,
        // so the send still ends.
        if (!t.woken)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Emits what the exchange has reported, in order, until the send is aborted.
void MailClient::dispatch(Transfer& t)
{
    std::deque<Transfer::Event> events = t.takeEvents();
    while (!events.empty()) {
        if (t.aborted || t.abandoned)
            return;
        const Transfer::Event ev = events.front();
        events.pop_front();
        switch (ev.kind) {
        case Transfer::Event::Start:
            emit sending();
            break;
        case Transfer::Event::Piece:
            emit progress(int(ev.bytes * 100 / t.payload.size()), ev.bytes);
            break;
        case Transfer::Event::Performed:
            t.performed = true;
            break;
        case Transfer::Event::Closed:
            t.closedSeen = true;
            break;
        }
    }
}
