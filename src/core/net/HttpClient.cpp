#include "core/net/HttpClient.h"

#include <QCoreApplication>
#include <QFile>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>
#include <curl/curl.h>
#include <deque>
#include <memory>
#include <optional>

namespace {

// How long one wait for network activity may keep Qt's events waiting.
constexpr int PollMs = 10;

void initCurlOnce()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

} // namespace

// One request's libcurl handles and what its callbacks have seen. It lives on
// the stack of the waiting call, so the client may be destroyed by a handler
// without taking the handles with it.
struct HttpClient::Request {
    enum class Kind { Connected, Status, Header, Start, Chunk };
    struct Event {
        Kind kind;
        QByteArray first;
        QByteArray second;
    };

    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QString url;
    QString proxyServer;
    QString localFile;

    // Filled by libcurl's callbacks, emptied by dispatch().
    std::deque<Event> events;
    // What the network has delivered so far.
    bool connected = false;
    bool interim = false; // inside a "1xx" header block, which is not the answer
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

    ~Request() { close(); }

    void close()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
        easy = nullptr;
        multi = nullptr;
        headers = nullptr;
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
            if (!r->interim)
                r->events.push_back({Kind::Start, {}, {}});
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
        r->events.push_back({Kind::Chunk, QByteArray(data, qsizetype(size * count)), {}});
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

    // The error for a request that libcurl ended with a failure.
    HttpError transportError() const
    {
        long osError = 0;
        curl_easy_getinfo(easy, CURLINFO_OS_ERRNO, &osError);
        switch (result) {
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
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
            return {InvalidAnswer, QStringLiteral("Invalid answer from the server")};
        default:
            break;
        }
        const QString detail = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer)
                                              : QString::fromLatin1(curl_easy_strerror(result));
        return {OtherFailure, detail};
    }
};

HttpClient::HttpClient(QObject* parent)
    : QObject(parent)
{
}

HttpClient::~HttpClient()
{
    // A handler running inside a request deleted us: the waiting call owns
    // the handles and ends the request without touching this object again.
    if (m_running) {
        m_running->aborted = true;
        m_running->abandoned = true;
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
        m_running->aborted = true;
}

void HttpClient::perform(bool post)
{
    if (m_running)
        throw HttpError(Busy, QStringLiteral("A request is already in progress"));
    initCurlOnce();

    Request r;
    r.url = m_url;
    r.proxyServer = m_proxyServer;
    r.localFile = m_localFile;
    r.easy = curl_easy_init();
    r.multi = curl_multi_init();
    if (!r.easy || !r.multi)
        throw HttpError(OtherFailure, QStringLiteral("Out of memory"));

    CURL* e = r.easy;
    curl_easy_setopt(e, CURLOPT_URL, m_url.toUtf8().constData());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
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
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(m_timeout));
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
    curl_multi_add_handle(r.multi, e);

    m_statusLine.clear();
    m_statusCode = 0;
    m_body.clear();
    m_running = &r;
    const auto release = qScopeGuard([&] {
        if (!r.abandoned)
            m_running = nullptr;
    });

    run(r);
    if (r.abandoned)
        throw HttpError(Interrupted, QStringLiteral("Interrupted"));
    finish(r);
}

void HttpClient::run(Request& r)
{
    for (;;) {
        int stillRunning = 0;
        const CURLMcode mc = curl_multi_perform(r.multi, &stillRunning);
        if (mc != CURLM_OK)
            throw HttpError(OtherFailure, QString::fromLatin1(curl_multi_strerror(mc)));
        if (!dispatch(r))
            return;
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(r.multi, &left)) {
            if (msg->msg == CURLMSG_DONE) {
                r.done = true;
                r.result = msg->data.result;
            }
        }
        if (r.done)
            return;
        // Timers, buttons and dialogs run here; any of them may abort.
        QCoreApplication::processEvents();
        if (r.aborted)
            return;
        curl_multi_poll(r.multi, nullptr, 0, PollMs, nullptr);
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
                    r.aborted = true;
                    return false;
                }
            }
            r.started = true;
            emit startTransfer();
            break;
        case Request::Kind::Chunk:
            r.total += ev.first.size();
            if (r.file) {
                if (r.file->write(ev.first) != ev.first.size()) {
                    r.failure = HttpError(LocalFileError, QStringLiteral("Cannot write ") + r.localFile);
                    r.aborted = true;
                    return false;
                }
            } else {
                m_body += ev.first;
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
