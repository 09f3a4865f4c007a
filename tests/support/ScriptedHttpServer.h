#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// What the server does with one request.
struct ScriptedReply {
    enum class Ending {
        Answer, // status line, headers, body, then the connection closes
        NeverAnswer, // reads the request and waits until the client or the server goes
        CloseWithoutAnswer, // reads the request and closes the connection
        Reset, // reads the request and resets the connection
        EndlessBody, // status line and headers, then the pieces over and over until the client goes
        RawBytes, // the pieces as they stand, no status line or headers added, then closes
    };

    Ending ending = Ending::Answer;
    QByteArray version = "HTTP/1.0";
    QByteArray status = "200 OK"; // the status line after the protocol version
    QList<QPair<QByteArray, QByteArray>> headers;
    QList<QByteArray> chunks; // the body, sent piece by piece
    int chunkDelayMs = 0; // waited between two pieces
    // Content-Length sent: -1 the body's real length, -2 none; a larger
    // number than the body makes the answer end early.
    qint64 contentLength = -1;
    // After the answer the connection stays open and its next request is
    // served too (with the next reply), as a keep-alive server does.
    bool keepAlive = false;
    // The answer (Answer or RawBytes) ends with a reset instead of a close.
    bool resetAtEnd = false;

    static ScriptedReply withStatus(const QByteArray& status, const QByteArray& body = {});
    static ScriptedReply ok(const QByteArray& body = {}) { return withStatus("200 OK", body); }
    static ScriptedReply slowBody(const QList<QByteArray>& chunks, int delayMs);
    static ScriptedReply withEnding(Ending e);
    static ScriptedReply neverAnswer() { return withEnding(Ending::NeverAnswer); }
    static ScriptedReply closeWithoutAnswer() { return withEnding(Ending::CloseWithoutAnswer); }
    static ScriptedReply reset() { return withEnding(Ending::Reset); }
    // The status line and headers (announcing more than follows), after a
    // pause each piece, then a reset.
    static ScriptedReply resetAfter(const QByteArray& status, const QList<QByteArray>& chunks, int delayMs);
    // "200 OK" without a Content-Length, then the piece repeated without end.
    static ScriptedReply endlessBody(const QByteArray& piece);
    // The bytes as the whole answer: for answers no real server would send.
    static ScriptedReply raw(const QByteArray& bytes);
    static ScriptedReply rawThenReset(const QByteArray& bytes);
    QByteArray body() const;
};

// One request as the server received it.
struct RecordedRequest {
    QByteArray method; // "POST"
    QByteArray target; // "/path?query", or the absolute URI a proxy is sent
    QByteArray version; // "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    int connection = 0; // which accepted connection it came on, counting from 1

    // The first header of that name (letter case ignored); empty when absent.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
};

// An HTTP server on 127.0.0.1 for tests, on a free port, serving from
// background threads so that a synchronous client on the main thread can talk
// to it. Each request takes the next scripted reply, or the default reply when
// the script has run out. Destroying it closes every connection and waits for
// its threads.
class ScriptedHttpServer {
public:
    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    std::uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path and query.
    QString url(const QString& pathAndQuery = QStringLiteral("/")) const;

    void script(const ScriptedReply& reply);
    void setDefaultReply(const ScriptedReply& reply);

    QList<RecordedRequest> requests() const;
    int requestCount() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void acceptLoop();
    void serve(int fd, int connection);
    bool waitFor(int ms); // false when the server stops meanwhile

    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    std::condition_variable m_stopped;
    std::deque<ScriptedReply> m_script;
    ScriptedReply m_default;
    QList<RecordedRequest> m_requests;
    std::list<Worker> m_workers; // touched by the accept thread only
    int m_connections = 0; // touched by the accept thread only
    std::thread m_acceptThread;
};

// A port on 127.0.0.1 whose connections are never completed: its listen queue
// is full, so a client stays in "connecting" until it gives up or aborts.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    std::uint16_t port() const { return m_port; }
    QString url(const QString& pathAndQuery = QStringLiteral("/")) const;

private:
    int m_listenFd = -1;
    QList<int> m_fillers;
    std::uint16_t m_port = 0;
};

// A port on 127.0.0.1 on which nothing listens.
std::uint16_t unusedPort();
