#include "core/net/HttpClient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <curl/curl.h>
#include <deque>
#include <map>
#include <optional>

namespace {

// Body bytes waiting to be emitted beyond which libcurl is told to hold the
// rest of the answer: it may arrive faster than the handlers take it, above
// all while a modal dialog runs inside the request.
constexpr qsizetype QueueLimit = 1024 * 1024;

void initCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

} // namespace

QString singleLineText(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return out;
}

// The libcurl handles of one client. A running request shares them, so they
// outlive a client that a handler deletes.
struct HttpClient::Handles {
    CURL* easy = nullptr;
    CURLM* multi = nullptr;

    Handles()
    {
        initCurlOnce();
        easy = curl_easy_init();
        multi = curl_multi_init();
    }
    ~Handles()
    {
        if (multi)
            curl_multi_cleanup(multi);
        if (easy)
            curl_easy_cleanup(easy);
    }
    Handles(const Handles&) = delete;
    Handles& operator=(const Handles&) = delete;
};

// One request: what libcurl's callbacks have seen, and the socket notifiers
// and the timer through which Qt's event loop drives libcurl. It lives on the
// stack of the waiting call.
struct HttpClient::Request {
    enum class Kind { Connected, Status, Header, Start, Chunk };
    struct Event {
        Kind kind;
        QByteArray first;
        QByteArray second;
    };
    struct Watch {
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
    };

    std::shared_ptr<Handles> handles;
    CURL* easy;
    CURLM* multi;
    bool added = false; // the easy handle is in the multi handle
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QString url;
    QString proxyServer;
    QString localFile;
    bool keepBody = true;

    // The waiting call sleeps in this loop; anything it must see wakes it.
    QEventLoop loop;
    bool waiting = false;
    bool woken = false;
    QTimer curlTimer;
    std::map<curl_socket_t, Watch> sockets;
    CURLMcode multiFailure = CURLM_OK;

    // Filled by libcurl's callbacks, emptied by dispatch().
    std::deque<Event> events;
    qsizetype queuedBytes = 0;
    bool paused = false; // libcurl holds the rest of the body until the queue is emptied
    // What the network has delivered so far.
    bool connected = false;
    bool interim = false; // inside a "1xx" header block, which is not the answer
    bool headersEnded = false;
    QByteArray reply;     // the final status line after the protocol version

    // What has been emitted.
    bool connectedEmitted = false;
    bool started = false;
    qint64 total = 0;
    std::unique_ptr<QFile> file;

    bool done = false;
    CURLcode result = CURLE_OK;
    bool aborted = false;
    bool abandoned = false; // the client was destroyed
    std::optional<HttpError> failure;

    explicit Request(std::shared_ptr<Handles> h)
        : handles(std::move(h)), easy(handles->easy), multi(handles->multi)
    {
        curlTimer.setSingleShot(true);
        curlTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&curlTimer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &Request::onSocket);
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &Request::onTimer);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }
    ~Request() { close(); }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Closes the connection; the handles stay for the next request.
    void close()
    {
        if (added)
            curl_multi_remove_handle(multi, easy);
        added = false;
        curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, nullptr);
        curl_multi_setopt(multi, CURLMOPT_TIMERDATA, nullptr);
        halt();
        curl_slist_free_all(headers);
        headers = nullptr;
    }

    // Stops watching the network, so that nothing more happens for this
    // request while it ends (a dialog opened inside it may still run).
    void halt()
    {
        curlTimer.stop();
        for (auto& [fd, w] : sockets) {
            if (w.read)
                w.read->setEnabled(false);
            if (w.write)
                w.write->setEnabled(false);
        }
    }

    void abort()
    {
        aborted = true;
        halt();
        wake();
    }

    void wake()
    {
        woken = true;
        if (waiting)
            loop.quit();
    }

    // Lets libcurl act on a socket or on its timer, then wakes the waiting
    // call when there is something for it.
    void act(curl_socket_t socket, int what)
    {
        if (aborted || done)
            return;
        int running = 0;
        const CURLMcode mc = curl_multi_socket_action(multi, socket, what, &running);
        if (mc != CURLM_OK && mc != CURLM_BAD_SOCKET) // a notifier of a socket just closed
            multiFailure = mc;
        collectEnd();
        if (done || multiFailure != CURLM_OK || !events.empty())
            wake();
    }

    void collectEnd()
    {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                done = true;
                result = msg->data.result;
            }
        }
    }

    void watch(curl_socket_t socket, int what)
    {
        Watch& w = sockets[socket];
        const bool in = !aborted && (what == CURL_POLL_IN || what == CURL_POLL_INOUT);
        const bool out = !aborted && (what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
        const auto notifier = [&](std::unique_ptr<QSocketNotifier>& n, QSocketNotifier::Type type, int event,
                                  bool wanted) {
            if (!n && wanted) {
                n = std::make_unique<QSocketNotifier>(qintptr(socket), type);
                QObject::connect(n.get(), &QSocketNotifier::activated, [this, socket, event] { act(socket, event); });
            }
            if (n)
                n->setEnabled(wanted);
        };
        notifier(w.read, QSocketNotifier::Read, CURL_CSELECT_IN, in);
        notifier(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT, out);
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*)
    {
        if (auto* r = static_cast<Request*>(user))
            r->watch(socket, what);
        return 0;
    }

    static int onTimer(CURLM*, long ms, void* user)
    {
        auto* r = static_cast<Request*>(user);
        if (!r)
            return 0;
        if (ms < 0)
            r->curlTimer.stop();
        else if (!r->aborted)
            r->curlTimer.start(int(std::min<long>(ms, INT_MAX)));
        return 0;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* r = static_cast<Request*>(user);
        QByteArray line(data, qsizetype(size * count));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("HTTP/")) {
            const qsizetype blank = line.indexOf(' ');
            const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
            r->interim = rest.startsWith('1');
            if (!r->interim) {
                r->reply = rest;
                r->events.push_back({Kind::Status, line, rest});
            }
        } else if (line.isEmpty()) {
            if (!r->interim) {
                r->headersEnded = true;
                r->events.push_back({Kind::Start, {}, {}});
            }
            r->interim = false;
        } else if (!r->interim) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                r->events.push_back({Kind::Header, line, {}});
            else
                r->events.push_back({Kind::Header, line.left(colon), line.mid(colon + 1).trimmed()});
        }
        return size * count;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* r = static_cast<Request*>(user);
        const qsizetype length = qsizetype(size * count);
        if (r->queuedBytes >= QueueLimit) {
            r->paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        r->events.push_back({Kind::Chunk, QByteArray(data, length), {}});
        r->queuedBytes += length;
        return size * count;
    }

    // Called once the connection is made, before the request goes out.
    static int onConnected(void* user, char*, char*, int, int)
    {
        auto* r = static_cast<Request*>(user);
        r->connected = true;
        r->events.push_back({Kind::Connected, {}, {}});
        return CURL_PREREQFUNC_OK;
    }

    QString curlDetail() const
    {
        QString detail = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                        : QString::fromLatin1(curl_easy_strerror(result));
        return detail.trimmed();
    }

    HttpError invalidAnswer() const
    {
        return {InvalidAnswer, QStringLiteral("Invalid answer from the server (%1)").arg(curlDetail())};
    }

    // The error for a request that libcurl ended with a failure.
    HttpError transportError() const
    {
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        switch (result) {
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Once connected the URL has been used: what libcurl could not
            // take is the answer (an HTTP/0.9 body, an unknown version).
            if (connected)
                return invalidAnswer();
            return {InvalidUrl, QStringLiteral("Invalid URL: ") + url};
        case CURLE_COULDNT_RESOLVE_HOST:
            return {HostNotFound, QStringLiteral("Host not found: ") + QUrl(url).host()};
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {HostNotFound, QStringLiteral("Proxy host not found: ") + proxyServer};
        case CURLE_COULDNT_CONNECT:
            switch (osError) {
            case ECONNREFUSED:
                return {ConnectionRefused, QStringLiteral("Connection refused")};
            case ENETUNREACH:
                return {NetworkUnreachable, QStringLiteral("Network is unreachable")};
            case EHOSTUNREACH:
                return {HostUnreachable, QStringLiteral("No route to host")};
            case ETIMEDOUT:
                return {ConnectTimedOut, QStringLiteral("Connection timed out")};
            default:
                break;
            }
            break;
        case CURLE_OPERATION_TIMEDOUT:
            if (connected)
                return {AnswerTimedOut, QStringLiteral("Timed out waiting for the answer")};
            return {ConnectTimedOut, QStringLiteral("Connection timed out")};
        case CURLE_GOT_NOTHING:
            return {ClosedBeforeAnswer, QStringLiteral("Connection closed before an answer arrived")};
        case CURLE_PARTIAL_FILE:
            return {ClosedDuringAnswer, QStringLiteral("Connection closed before the answer was complete")};
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
            if (osError == ECONNRESET || osError == EPIPE)
                return {ConnectionReset, QStringLiteral("Connection reset by peer")};
            break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return invalidAnswer();
        case CURLE_OUT_OF_MEMORY:
            // libcurl refuses a header line over its size limit this way,
            // often without a word of its own.
            if (connected && !headersEnded) {
                if (errorBuffer[0])
                    return invalidAnswer();
                return {InvalidAnswer, QStringLiteral("Invalid answer from the server (a header line is longer "
                                                      "than %1 bytes)").arg(CURL_MAX_HTTP_HEADER)};
            }
            break;
        default:
            break;
        }
        return {OtherFailure, curlDetail()};
    }
};

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
{
}

HttpClient::~HttpClient()
{
    // A handler running inside a request deleted us: the waiting call owns
    // the request and ends it without touching this object again.
    if (m_running) {
        m_running->abandoned = true;
        m_running->abort();
    }
}

void HttpClient::resetHeaders()
{
    m_contentType.clear();
    m_postData.clear();
}

void HttpClient::setAction(Action action)
{
    switch (action) {
    case Action::Idle:
        abort();
        break;
    case Action::Get:
        get();
        break;
    case Action::Post:
        post();
        break;
    }
}

void HttpClient::get()
{
    perform(false);
}

void HttpClient::post()
{
    perform(true);
}

void HttpClient::abort()
{
    if (m_running)
        m_running->abort();
}

void HttpClient::perform(bool post)
{
    if (m_running)
        throw HttpError(Busy, QStringLiteral("A request is already in progress"));
    if (!m_handles) {
        auto handles = std::make_shared<Handles>();
        if (!handles->easy || !handles->multi)
            throw HttpError(OtherFailure, QStringLiteral("Out of memory"));
        m_handles = std::move(handles);
    }

    Request r(m_handles);
    r.url = m_url;
    r.proxyServer = m_proxyServer;
    r.localFile = m_localFile;
    r.keepBody = m_keepBody;

    // Every option is set anew, so nothing of the last request carries over.
    CURL* e = r.easy;
    curl_easy_reset(e);
    curl_easy_setopt(e, CURLOPT_URL, m_url.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r.errorBuffer);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Request::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Request::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Request::onConnected);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, &r);
    if (!m_userAgent.isEmpty())
        curl_easy_setopt(e, CURLOPT_USERAGENT, m_userAgent.toUtf8().constData());

    // An empty proxy text also keeps libcurl from taking one from the
    // environment: the settings alone decide.
    curl_easy_setopt(e, CURLOPT_PROXY, m_proxyServer.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_PROXYPORT, long(m_proxyPort));

    if (m_timeout > 0) {
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(m_timeout));
        curl_easy_setopt(e, CURLOPT_TIMEOUT, long(m_timeout));
    }

    if (post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_postData.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, m_postData.constData());
        // "Content-Type:" with nothing after it removes libcurl's default.
        r.headers = curl_slist_append(r.headers, ("Content-Type: " + m_contentType.toUtf8()).trimmed().constData());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.headers);

    m_statusLine.clear();
    m_statusCode = 0;
    m_body.clear();
    m_bodyTruncated = false;
    m_running = &r;
    const auto release = qScopeGuard([&] {
        if (!r.abandoned)
            m_running = nullptr;
    });

    const CURLMcode added = curl_multi_add_handle(r.multi, e);
    if (added != CURLM_OK)
        throw HttpError(OtherFailure, QString::fromLatin1(curl_multi_strerror(added)));
    r.added = true;

    run(r);
    if (r.abandoned)
        throw HttpError(Interrupted, QStringLiteral("Interrupted"));
    finish(r);
}

void HttpClient::run(Request& r)
{
    for (;;) {
        // An aborted request may have lost its client: this object is not
        // touched again.
        if (r.aborted || !dispatch(r))
            return;
        if (r.multiFailure != CURLM_OK)
            throw HttpError(OtherFailure, QString::fromLatin1(curl_multi_strerror(r.multiFailure)));
        if (r.done)
            return;
        if (r.paused) {
            // The queue is empty again: libcurl may hand over what it held
            // (at once, from inside the call).
            r.paused = false;
            curl_easy_pause(r.easy, CURLPAUSE_CONT);
            continue;
        }
        // Timers, buttons and dialogs run here; any of them may abort.
        r.woken = false;
        r.waiting = true;
        r.loop.exec();
        r.waiting = false;
        // Only an application that is quitting ends the loop without waking
        // it, and then refuses to run it again: wait on its events directly,
        // so the request still ends.
        if (!r.woken)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Emits what libcurl has delivered, in order. Returns false once the request
// has been aborted (by a handler, or by a failure of its own).
bool HttpClient::dispatch(Request& r)
{
    while (!r.events.empty()) {
        if (r.aborted)
            return false;
        Request::Event ev = std::move(r.events.front());
        r.events.pop_front();
        switch (ev.kind) {
        case Request::Kind::Connected:
            r.connectedEmitted = true;
            emit connected(0, QStringLiteral("OK"));
            break;
        case Request::Kind::Status:
            m_statusLine = QString::fromLatin1(ev.first);
            m_statusCode = ev.second.left(3).toInt();
            break;
        case Request::Kind::Header:
            emit header(QString::fromLatin1(ev.first), QString::fromLatin1(ev.second));
            break;
        case Request::Kind::Start:
            if (!r.localFile.isEmpty()) {
                r.file = std::make_unique<QFile>(r.localFile);
                if (!r.file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    r.failure = HttpError(LocalFileError, QStringLiteral("Cannot write ") + r.localFile);
                    r.abort();
                    return false;
                }
            }
            r.started = true;
            emit startTransfer();
            break;
        case Request::Kind::Chunk:
            r.total += ev.first.size();
            r.queuedBytes -= ev.first.size();
            if (r.file) {
                if (r.file->write(ev.first) != ev.first.size()) {
                    r.failure = HttpError(LocalFileError, QStringLiteral("Cannot write ") + r.localFile);
                    r.abort();
                    return false;
                }
            } else if (r.keepBody && !m_bodyTruncated) {
                const qsizetype room = BodyLimit - m_body.size();
                if (ev.first.size() > room) {
                    m_body.append(ev.first.constData(), room);
                    m_bodyTruncated = true;
                } else {
                    m_body += ev.first;
                }
            }
            emit transfer(r.total, ev.first);
            break;
        }
    }
    return !r.aborted;
}

void HttpClient::finish(Request& r)
{
    const bool statusOk = r.reply.startsWith('2');
    const auto statusError = [&] { return HttpError(StatusError, QString::fromLatin1(r.reply)); };

    std::optional<HttpError> failure;
    int endCode = 0;
    QString endText = QStringLiteral("OK");
    if (r.failure) {
        failure = r.failure;
        endCode = failure->code();
        endText = failure->text();
    } else if (!r.done) { // aborted
        if (!r.connected)
            throw HttpError(Interrupted, QStringLiteral("Interrupted"));
        endCode = Interrupted;
        endText = QStringLiteral("Interrupted");
        if (!r.reply.isEmpty() && !statusOk)
            failure = statusError();
    } else {
        if (r.result != CURLE_OK) {
            const HttpError error = r.transportError();
            endCode = error.code();
            endText = error.text();
            // Once a status line beginning with "2" has arrived the request
            // has succeeded, whatever becomes of the rest of the answer.
            if (!statusOk)
                failure = error;
        }
        // A status line not beginning with "2" decides the ending even when
        // the rest of the answer was lost.
        if (!r.reply.isEmpty() && !statusOk)
            failure = statusError();
    }
    if (r.file && !r.file->flush() && !failure) {
        failure = HttpError(LocalFileError, QStringLiteral("Cannot write ") + r.localFile);
        endCode = failure->code();
        endText = failure->text();
    }
    r.file.reset();
    r.close();

    if (r.started)
        emit endTransfer();
    if (r.connectedEmitted && !r.abandoned)
        emit disconnected(endCode, endText);
    if (failure)
        throw *failure;
}
