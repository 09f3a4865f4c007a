#pragma once

#include "core/io/MorvexError.h"
#include "core/net/ConnectionFailure.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>

class CurlHandles;

// The text with every control character (U+0000 to U+001F and U+007F)
// replaced by a blank. Texts from outside, such as a server's reason phrase,
// go through it before they reach the error log, the failure list or a
// message box, so they cannot add lines there.
QString singleLineText(const QString& text);

// A failed request. Its message is the code, ": " and the text, which is
// what the error box, the error log and the redirect checks compare. The
// text is kept to one line (singleLineText).
class HttpError : public MorvexError {
public:
    HttpError(int code, const QString& text)
        : MorvexError(QString::number(code) + QStringLiteral(": ") + singleLineText(text))
        , m_code(code)
        , m_text(singleLineText(text))
    {
    }
    int code() const { return m_code; }
    const QString& text() const { return m_text; }

private:
    int m_code;
    QString m_text;
};

// Synchronous HTTP/1.0 GET and POST over libcurl. get() and post() return only
// when the request has ended; meanwhile they wait in a nested Qt event loop
// that libcurl's sockets and timers drive (CurlTransfer), so timers, buttons and modal
// dialogs run inside the request at once, and abort() from such a handler
// ends it. The events are emitted from the waiting call itself (never from
// inside libcurl), so a handler may abort, process events, delete the client
// or throw: an exception thrown by a handler leaves get()/post().
//
// Each request opens a connection of its own; the libcurl handles are made
// once per client and every option is set anew for each request.
//
// Endings:
//   - an answer whose status code begins with "2": get()/post() return, also
//     when the rest of the answer is then lost (closed early, reset, timed
//     out); disconnected() then tells what ended it. With wholeBodyRequired()
//     set, such a loss fails with the error that ended the answer instead;
//   - a body longer than bodySizeLimit(): 160 (the limit, in the text);
//   - any other answer (redirects are not followed): HttpError 151 with the
//     status line after the protocol version, e.g. "151: 302 Found";
//   - abort() while the connection is still being made: 301 "Interrupted";
//     abort() once it is made: a normal return, or 151 when a status line not
//     beginning with "2" had already arrived;
//   - every other failure: one of the codes below.
class HttpClient : public QObject {
    Q_OBJECT
public:
    // Error codes.
    enum ErrorCode {
        StatusError = 151, // "<status code> <reason phrase>"
        ClosedBeforeAnswer = 152, // "Connection closed before an answer arrived"
        ClosedDuringAnswer = 153, // "Connection closed before the answer was complete"
        AnswerTimedOut = 154, // "Timed out waiting for the answer"
        InvalidAnswer = 155, // "Invalid answer from the server (<libcurl's detail>)"
        InvalidUrl = 156, // "Invalid URL: <url>"
        LocalFileError = 157, // "Cannot write <file>"
        Busy = 158, // "A request is already in progress"
        UnsupportedMethod = 159, // "Unsupported METHOD '<method>'": nothing was sent
        BodyTooLarge = 160, // "The answer is larger than <limit> bytes"
        OtherFailure = 199, // libcurl's own description
        Interrupted = 301, // "Interrupted"
        // The connection's own failures carry the codes of
        // ConnectionFailure::Code ("10061: Connection refused"); its
        // HostNotFound also gives "Proxy host not found: <host>".
    };
    enum class Action { Idle, Get, Post };

    // The most of an answer's body that is kept in transferredData().
    static constexpr qsizetype BodyLimit = qsizetype{4} * 1024 * 1024;
    // The line that stands where a shown answer is cut at BodyLimit.
    static QString bodyCutNote();

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // Request settings; each request copies them when it starts.
    QString url() const { return m_url; }
    void setUrl(const QString& url) { setUrl(url, url.toUtf8()); }
    // The URL with the bytes its request line carries, for a URL that holds
    // text of a file written in another encoding than UTF-8.
    void setUrl(const QString& url, const QByteArray& asSent)
    {
        m_url = url;
        m_urlAsSent = asSent;
    }
    QString userAgent() const { return m_userAgent; } // "Morvex" unless set; empty sends none
    void setUserAgent(const QString& agent) { m_userAgent = agent; }
    QString contentType() const { return m_contentType; } // sent with a POST only
    void setContentType(const QString& type) { m_contentType = type; }
    QByteArray postData() const { return m_postData; } // the POST body, byte for byte
    void setPostData(const QByteArray& data) { m_postData = data; }
    QString proxyServer() const { return m_proxyServer; } // empty: connect directly
    void setProxyServer(const QString& server) { m_proxyServer = server; }
    std::uint16_t proxyPort() const { return m_proxyPort; } // 80 unless set
    void setProxyPort(std::uint16_t port) { m_proxyPort = port; }
    // Seconds allowed for the whole request: making the connection and
    // receiving the whole answer. 0 (unless set) waits until the answer has
    // ended or the caller aborts (a connection only as long as the system
    // keeps trying), so a caller's own time-out timer decides.
    int timeout() const { return m_timeout; }
    void setTimeout(int seconds) { m_timeout = seconds; }
    // When set, the answer's body is written to this file (replacing it) when
    // its transfer starts, instead of being kept in transferredData().
    QString localFile() const { return m_localFile; }
    void setLocalFile(const QString& path) { m_localFile = path; }
    // Whether the answer's body is kept in transferredData(), at most its
    // first BodyLimit bytes; on unless set. Off, each piece of the body is
    // handed to transfer() and then dropped, so a long answer costs no memory.
    bool keepBody() const { return m_keepBody; }
    void setKeepBody(bool keep) { m_keepBody = keep; }
    // Whether an answer beginning with "2" must also arrive whole: for a body
    // that is used (a file to unpack), not just a reply that is looked at.
    // Off unless set.
    bool wholeBodyRequired() const { return m_wholeBodyRequired; }
    void setWholeBodyRequired(bool required) { m_wholeBodyRequired = required; }
    // The most bytes an answer's body may have, 0 (unless set) for no limit.
    // A body announced or found to be longer ends the request with
    // BodyTooLarge before more than the limit has been handed over.
    qint64 bodySizeLimit() const { return m_bodySizeLimit; }
    void setBodySizeLimit(qint64 bytes) { m_bodySizeLimit = bytes; }
    // The most bytes taken from the network at a time, and so the largest
    // piece transfer() hands over; 0 (unless set) for libcurl's own. A
    // client that reads long answers takes them in fewer, larger pieces.
    int receiveBufferSize() const { return m_receiveBufferSize; }
    void setReceiveBufferSize(int bytes) { m_receiveBufferSize = bytes; }
    // Clears the content type and the post data.
    void resetHeaders();

    // Get and Post perform the request, Idle aborts the running one.
    void setAction(Action action);
    void get();
    void post();
    // Ends the running request as soon as control returns to it; with no
    // request running it does nothing.
    void abort();
    bool isBusy() const { return m_running != nullptr; }

    // The last answer: its status line as received (without the line end,
    // e.g. "HTTP/1.0 302 Found"), the status code and the body received
    // (empty with keepBody() off or a local file). Updated while the request
    // runs, so event handlers may read them.
    QString statusLine() const { return m_statusLine; }
    int statusCode() const { return m_statusCode; }
    QByteArray transferredData() const { return m_body; }
    // Whether the body kept went past BodyLimit, so that transferredData()
    // holds only its beginning. Set before the transfer() of the piece that
    // went past it.
    bool bodyTruncated() const { return m_bodyTruncated; }

signals:
    // Per request, in this order: connected, one header per answer header,
    // startTransfer once the headers have ended, transfer per body piece (with
    // the running byte total), endTransfer, disconnected. endTransfer and
    // disconnected follow every startTransfer and connected, also when the
    // request fails or is aborted, unless a handler threw. disconnected
    // carries 0 "OK", or the code and text of what ended the connection.
    // transfer hands over every piece whole, kept or not: a handler that
    // collects the pieces bounds itself, e.g. by stopping once
    // bodyTruncated() is set.
    void connected(int statusCode, const QString& description);
    void header(const QString& field, const QString& value);
    void startTransfer();
    void transfer(qint64 bytesTransferred, const QByteArray& text);
    void endTransfer();
    void disconnected(int statusCode, const QString& description);

private:
    struct Request;
    void perform(bool post);
    void dispatch(Request& r);
    void finish(Request& r);

    QString m_url;
    QByteArray m_urlAsSent;
    QString m_userAgent = QStringLiteral("Morvex");
    QString m_contentType;
    QByteArray m_postData;
    QString m_proxyServer;
    std::uint16_t m_proxyPort = 80;
    int m_timeout = 0;
    QString m_localFile;
    bool m_keepBody = true;
    bool m_wholeBodyRequired = false;
    qint64 m_bodySizeLimit = 0;
    int m_receiveBufferSize = 0;

    QString m_statusLine;
    int m_statusCode = 0;
    QByteArray m_body;
    bool m_bodyTruncated = false;

    std::shared_ptr<CurlHandles> m_handles; // made by the first request
    Request* m_running = nullptr;
};
