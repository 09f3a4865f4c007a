#include "core/net/HttpClient.h"

#include "core/net/CurlTransfer.h"

#include <QByteArrayView>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaMethod>
#include <QScopeGuard>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <curl/curl.h>
#include <optional>
#include <utility>

namespace {

// Body bytes waiting to be emitted beyond which libcurl is told to hold the
// rest of the answer: it may arrive faster than the handlers take it, above
// all while a modal dialog runs inside the request.
constexpr qsizetype QueueLimit = qsizetype{1024} * 1024;

// The longest that emitting what libcurl delivered holds the thread's events
// before they run: a fast peer hands over a megabyte at once, and the
// handlers of its pieces would hold the window for frames on end.
constexpr qint64 DispatchSliceNs = 5'000'000;

} // namespace

QString singleLineText(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    return out;
}

// One request: the transfer that Qt's event loop drives, and what libcurl's
// callbacks have seen. It lives on the stack of the waiting call.
struct HttpClient::Request {
    enum class Kind { Connected, Status, Header, Start, Chunk };
    struct Event {
        Kind kind;
        QByteArray first;
        QByteArray second;
    };

    CurlTransfer curl;
    curl_slist* headers = nullptr;
    QString url;
    QString proxyServer;
    QString localFile;
    bool keepBody = true;
    bool wholeBodyRequired = false;
    qint64 bodySizeLimit = 0;

    // Filled by libcurl's callbacks, emptied by dispatch() from the front
    // (firstEvent onwards). An answer's connection, status, headers and first
    // body piece fit in without a heap allocation.
    QVarLengthArray<Event, 8> events;
    qsizetype firstEvent = 0;
    qsizetype queuedBytes = 0;
    // What the network has delivered so far.
    bool connected = false;
    bool headStart = true; // the next header line begins a head
    bool interim = false; // inside a "1xx" header block, which is not the answer
    bool headersEnded = false;
    QByteArray reply; // the final status line after the protocol version

    // What has been emitted.
    bool connectedEmitted = false;
    bool started = false;
    qint64 total = 0;
    std::unique_ptr<QFile> file;

    bool abandoned = false; // the client was destroyed
    std::optional<HttpError> failure;

    explicit Request(std::shared_ptr<CurlHandles> handles)
        : curl(std::move(handles))
    {
    }
    ~Request() { close(); }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Closes the connection; the handles stay for the next request.
    void close()
    {
        curl.close();
        curl_slist_free_all(headers);
        headers = nullptr;
    }

    void record(Event event)
    {
        events.append(std::move(event));
        curl.wake();
    }

    bool hasEvents() const { return firstEvent < events.size(); }

    // The next event to emit, taken out of the queue: a handler may add to
    // the queue (through a nested event loop) while it is being emitted.
    Event takeEvent()
    {
        Event ev = std::move(events[firstEvent]);
        if (++firstEvent == events.size()) {
            events.clear();
            firstEvent = 0;
        }
        return ev;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user)
    {
        auto* r = static_cast<Request*>(user);
        // The trailer of a chunked body comes after the body: it is no part
        // of the answer's head, and its empty line starts no second body.
        if (r->headersEnded)
            return size * count;
        QByteArrayView line(data, qsizetype(size * count));
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // The first line of each head is its status line, whatever its
        // letter case ("HTtP/1.0 302 Found" is a redirect all the same).
        if (std::exchange(r->headStart, false)) {
            const qsizetype blank = line.indexOf(' ');
            const QByteArray rest = blank < 0 ? QByteArray() : line.sliced(blank + 1).toByteArray();
            r->interim = rest.startsWith('1');
            if (!r->interim) {
                r->reply = rest;
                r->record({Kind::Status, line.toByteArray(), rest});
            }
        } else if (line.isEmpty()) {
            if (!r->interim) {
                r->headersEnded = true;
                r->record({Kind::Start, {}, {}});
            }
            r->interim = false;
            r->headStart = true;
        } else if (!r->interim) {
            r->record({Kind::Header, line.toByteArray(), {}}); // split when emitted
        }
        return size * count;
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user)
    {
        auto* r = static_cast<Request*>(user);
        // libcurl ends a head at a line that begins with a CR, where no
        // empty line stands: the body begins all the same.
        if (!r->headersEnded) {
            r->headersEnded = true;
            r->record({Kind::Start, {}, {}});
        }
        const size_t bytes = size * count;
        const auto length = qsizetype(bytes);
        if (r->queuedBytes >= QueueLimit) {
            r->curl.resumeAfterDelivery();
            return CURL_WRITEFUNC_PAUSE;
        }
        r->queuedBytes += length;
        r->record({Kind::Chunk, QByteArray(data, length), {}});
        return size * count;
    }

    // Called once the connection is made, before the request goes out.
    static int onConnected(void* user, char*, char*, int, int)
    {
        auto* r = static_cast<Request*>(user);
        r->connected = true;
        r->record({Kind::Connected, {}, {}});
        return CURL_PREREQFUNC_OK;
    }

    HttpError bodyTooLarge() const
    {
        return {BodyTooLarge, QStringLiteral("The answer is larger than %1 bytes").arg(bodySizeLimit)};
    }

    HttpError invalidAnswer() const
    {
        return {InvalidAnswer, QStringLiteral("Invalid answer from the server (%1)").arg(curl.detail())};
    }

    // The error for a request that libcurl ended with a failure.
    HttpError transportError() const
    {
        switch (curl.result()) {
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            // Once connected the URL has been used: what libcurl could not
            // take is the answer (an HTTP/0.9 body, an unknown version).
            if (connected)
                return invalidAnswer();
            return {InvalidUrl, QStringLiteral("Invalid URL: ") + url};
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {ConnectionFailure::HostNotFound, QStringLiteral("Proxy host not found: ") + proxyServer};
        case CURLE_OPERATION_TIMEDOUT:
            if (connected)
                return {AnswerTimedOut, QStringLiteral("Timed out waiting for the answer")};
            break;
        case CURLE_GOT_NOTHING:
            return {ClosedBeforeAnswer, QStringLiteral("Connection closed before an answer arrived")};
        case CURLE_PARTIAL_FILE:
            return {ClosedDuringAnswer, QStringLiteral("Connection closed before the answer was complete")};
        case CURLE_FILESIZE_EXCEEDED:
            return bodyTooLarge();
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return invalidAnswer();
        case CURLE_OUT_OF_MEMORY:
            // libcurl refuses a header line over its size limit this way,
            // often without a word of its own.
            if (connected && !headersEnded) {
                if (!curl.errorMessage().isEmpty())
                    return invalidAnswer();
                return {InvalidAnswer,
                    QStringLiteral("Invalid answer from the server (a header line is longer "
                                   "than %1 bytes)")
                        .arg(CURL_MAX_HTTP_HEADER)};
            }
            break;
        default:
            break;
        }
        if (const auto lost = curl.connectionFailure(QUrl(url).host(), connected))
            return {lost->code, lost->text};
        return {OtherFailure, curl.detail()};
    }
};

QString HttpClient::bodyCutNote()
{
    return QStringLiteral("[The answer goes on beyond 4 MB; the rest of it is not shown.]");
}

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
        m_running->curl.abort();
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
        m_running->curl.abort();
}

void HttpClient::perform(bool post)
{
    if (m_running)
        throw HttpError(Busy, QStringLiteral("A request is already in progress"));
    if (!m_handles) {
        auto handles = std::make_shared<CurlHandles>();
        if (!handles->isValid())
            throw HttpError(OtherFailure, QStringLiteral("Out of memory"));
        m_handles = std::move(handles);
    }

    Request r(m_handles);
    r.url = m_url;
    r.proxyServer = m_proxyServer;
    r.localFile = m_localFile;
    r.keepBody = m_keepBody;
    r.wholeBodyRequired = m_wholeBodyRequired;
    r.bodySizeLimit = m_bodySizeLimit;

    // Every option is set anew, so nothing of the last request carries over.
    CURL* e = r.curl.easy();
    curl_easy_reset(e);
    curl_easy_setopt(e, CURLOPT_URL, m_urlAsSent.constData());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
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

    // libcurl refuses an announced length over the limit before any of the
    // body comes; dispatch() counts what comes without one.
    if (m_bodySizeLimit > 0)
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_bodySizeLimit));
    if (m_receiveBufferSize > 0)
        curl_easy_setopt(e, CURLOPT_BUFFERSIZE, long(m_receiveBufferSize));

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

    const CURLMcode added = r.curl.start();
    if (added != CURLM_OK)
        throw HttpError(OtherFailure, QString::fromLatin1(curl_multi_strerror(added)));

    // Once aborted the request may have lost its client: this object is not
    // touched again.
    r.curl.run([&] { dispatch(r); });
    if (r.abandoned)
        throw HttpError(Interrupted, QStringLiteral("Interrupted"));
    if (!r.curl.isAborted() && r.curl.multiFailure() != CURLM_OK)
        throw HttpError(OtherFailure, QString::fromLatin1(curl_multi_strerror(r.curl.multiFailure())));
    finish(r);
}

// Emits what libcurl has delivered, in order, until the request is aborted
// (by a handler, or by a failure of its own).
void HttpClient::dispatch(Request& r)
{
    static const QMetaMethod headerSignal = QMetaMethod::fromSignal(&HttpClient::header);
    QElapsedTimer slice;
    slice.start();
    while (r.hasEvents()) {
        if (r.curl.isAborted())
            return;
        if (slice.nsecsElapsed() > DispatchSliceNs) {
            r.curl.deliverAfterEvents();
            return;
        }
        Request::Event ev = r.takeEvent();
        switch (ev.kind) {
        case Request::Kind::Connected:
            r.connectedEmitted = true;
            emit connected(0, QStringLiteral("OK"));
            break;
        case Request::Kind::Status:
            m_statusLine = QString::fromLatin1(ev.first);
            m_statusCode = QByteArrayView(ev.second).first(std::min<qsizetype>(3, ev.second.size())).toInt();
            break;
        case Request::Kind::Header:
            // Most users of the client take no headers: they cost no texts then.
            if (isSignalConnected(headerSignal)) {
                const QByteArrayView line(ev.first);
                const qsizetype colon = line.indexOf(':');
                if (colon < 0)
                    emit header(QString::fromLatin1(line), QString());
                else
                    emit header(QString::fromLatin1(line.first(colon)),
                        QString::fromLatin1(line.sliced(colon + 1).trimmed()));
            }
            break;
        case Request::Kind::Start:
            if (!r.localFile.isEmpty()) {
                r.file = std::make_unique<QFile>(r.localFile);
                if (!r.file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    r.failure = HttpError(LocalFileError, QStringLiteral("Cannot write ") + r.localFile);
                    r.curl.abort();
                    return;
                }
            }
            r.started = true;
            emit startTransfer();
            break;
        case Request::Kind::Chunk:
            if (r.bodySizeLimit > 0 && r.total + ev.first.size() > r.bodySizeLimit) {
                r.failure = r.bodyTooLarge();
                r.curl.abort();
                return;
            }
            r.total += ev.first.size();
            r.queuedBytes -= ev.first.size();
            if (r.file) {
                if (r.file->write(ev.first) != ev.first.size()) {
                    r.failure = HttpError(LocalFileError, QStringLiteral("Cannot write ") + r.localFile);
                    r.curl.abort();
                    return;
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
        // An error page says more by its status than by its size.
        if (failure->code() == BodyTooLarge && !statusOk)
            failure = statusError();
    } else if (!r.curl.isDone()) { // aborted
        if (!r.connected)
            throw HttpError(Interrupted, QStringLiteral("Interrupted"));
        endCode = Interrupted;
        endText = QStringLiteral("Interrupted");
        if (!r.reply.isEmpty() && !statusOk)
            failure = statusError();
    } else {
        if (r.curl.result() != CURLE_OK) {
            const HttpError error = r.transportError();
            endCode = error.code();
            endText = error.text();
            // Once a status line beginning with "2" has arrived the request
            // has succeeded, whatever becomes of the rest of the answer,
            // unless the answer is needed whole or was too large to take.
            if (!statusOk || r.wholeBodyRequired || error.code() == BodyTooLarge)
                failure = error;
        } else if (r.reply.isEmpty()) {
            // libcurl lets some lines pass for a status line that hold no
            // status code at all: no answer to count as a success.
            failure = HttpError(InvalidAnswer, QStringLiteral("Invalid answer from the server (no status code)"));
            endCode = failure->code();
            endText = failure->text();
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
