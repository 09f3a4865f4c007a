/*
 * Implements the loopback HTTP test server, the stalled listener and the free-port helper on raw
 * POSIX sockets. The constructor binds a kernel-chosen port and starts an accept thread, which
 * starts one worker thread per connection to run serve. serve parses each request, records it, and
 * takes the next scripted reply (or the default) under the shared mutex. It then writes the head
 * and body pieces, or ends the connection as the reply's Ending says. Every wait polls in SliceMs
 * slices and checks m_stop, so the destructor's join of the accept thread, which joins the
 * workers, finishes promptly.
 */
#include "support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int SliceMs = 50; // how often a waiting thread looks at the stop flag

int loopbackSocket(int backlog, std::uint16_t& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket() failed");
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || (backlog >= 0 && ::listen(fd, backlog) != 0)
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    port = ntohs(addr.sin_port);
    return fd;
}

QString loopbackUrl(std::uint16_t port, const QString& pathAndQuery)
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port) + pathAndQuery;
}

// Blocking send of the whole buffer, retrying after EINTR. MSG_NOSIGNAL makes a peer that has gone
// return an error instead of raising SIGPIPE.
bool sendAll(int fd, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// A linger of zero seconds makes the later close send a reset instead of an orderly FIN. Nothing
// is sent here; it takes effect when the worker closes fd after serve returns.
void resetConnection(int fd)
{
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

} // namespace

ScriptedReply ScriptedReply::withStatus(const QByteArray& status, const QByteArray& body)
{
    ScriptedReply r;
    r.status = status;
    r.headers = {{"Content-Type", "text/html"}};
    if (!body.isEmpty())
        r.chunks = {body};
    return r;
}

ScriptedReply ScriptedReply::slowBody(const QList<QByteArray>& chunks, int delayMs)
{
    ScriptedReply r = ok();
    r.chunks = chunks;
    r.chunkDelayMs = delayMs;
    return r;
}

ScriptedReply ScriptedReply::resetAfter(const QByteArray& status, const QList<QByteArray>& chunks, int delayMs)
{
    ScriptedReply r = withStatus(status);
    r.resetAtEnd = true;
    r.chunks = QList<QByteArray>{QByteArray()} + chunks; // the pause comes after the head
    r.chunkDelayMs = delayMs;
    // Announces far more than the pieces hold, so the client is still waiting for body bytes when
    // the reset arrives.
    r.contentLength = 1000000;
    return r;
}

ScriptedReply ScriptedReply::endlessBody(const QByteArray& piece)
{
    ScriptedReply r = ok(piece);
    r.ending = Ending::EndlessBody;
    // -2 leaves out Content-Length, so the client can only find the body's end by the connection
    // closing.
    r.contentLength = -2;
    return r;
}

ScriptedReply ScriptedReply::raw(const QByteArray& bytes)
{
    ScriptedReply r;
    r.ending = Ending::RawBytes;
    r.chunks = {bytes};
    return r;
}

ScriptedReply ScriptedReply::rawThenReset(const QByteArray& bytes)
{
    ScriptedReply r = raw(bytes);
    r.resetAtEnd = true;
    return r;
}

ScriptedReply ScriptedReply::withEnding(Ending e)
{
    ScriptedReply r;
    r.ending = e;
    return r;
}

QByteArray ScriptedReply::body() const
{
    QByteArray all;
    for (const QByteArray& c : chunks)
        all += c;
    return all;
}

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

ScriptedHttpServer::ScriptedHttpServer()
{
    m_listenFd = loopbackSocket(64, m_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

// The flag is set under the mutex so that a waitFor between its predicate check and its sleep
// cannot miss the notify. The listening socket is closed only after the accept thread, which still
// polls it, has been joined.
ScriptedHttpServer::~ScriptedHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_stopped.notify_all();
    m_acceptThread.join();
    ::close(m_listenFd);
}

QString ScriptedHttpServer::url(const QString& pathAndQuery) const
{
    return loopbackUrl(m_port, pathAndQuery);
}

void ScriptedHttpServer::script(const ScriptedReply& reply)
{
    std::lock_guard lock(m_mutex);
    m_script.push_back(reply);
}

void ScriptedHttpServer::setDefaultReply(const ScriptedReply& reply)
{
    std::lock_guard lock(m_mutex);
    m_default = reply;
}

QList<RecordedRequest> ScriptedHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

int ScriptedHttpServer::requestCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_requests.size());
}

bool ScriptedHttpServer::waitFor(int ms)
{
    std::unique_lock lock(m_mutex);
    // True when the full delay passed; false as soon as the stop flag is seen.
    return !m_stopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
}

void ScriptedHttpServer::acceptLoop()
{
    while (!m_stop) {
        // Joins and drops the workers that have finished, so a long test with many connections
        // does not keep a thread object per closed connection.
        m_workers.remove_if([](Worker& w) {
            if (!*w.finished)
                return false;
            w.thread.join();
            return true;
        });
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, SliceMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Shared between the worker, which sets it last, and the list entry, so reaping can tell
        // without blocking whether join would return at once.
        auto finished = std::make_shared<std::atomic<bool>>(false);
        const int connection = ++m_connections;
        m_workers.push_back({std::thread([this, fd, connection, finished] {
                                 serve(fd, connection);
                                 ::close(fd);
                                 *finished = true;
                             }),
            finished});
    }
    // After stop, each worker leaves its poll loop within one slice, so these joins end.
    for (Worker& w : m_workers)
        w.thread.join();
    m_workers.clear();
}

void ScriptedHttpServer::serve(int fd, int connection)
{
    // Reads more of the request; false when the client has gone or the server stops.
    QByteArray in;
    const auto readSome = [&] {
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, SliceMs) <= 0)
                continue;
            char buf[16384];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            in.append(buf, n);
            return true;
        }
        return false;
    };
    // Sends unless the server stops meanwhile, so that a client which no
    // longer reads cannot hold the server's threads.
    const auto sendUnlessStopped = [&](const QByteArray& data) {
        qsizetype sent = 0;
        while (sent < data.size() && !m_stop) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, SliceMs) <= 0)
                continue;
            const ssize_t n
                = ::send(fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return sent == data.size();
    };

    for (;;) {
        qsizetype headerEnd;
        // Reads until the blank line ending the head; anything after it stays in the buffer.
        while ((headerEnd = in.indexOf("\r\n\r\n")) < 0)
            if (!readSome())
                return;
        RecordedRequest req;
        req.connection = connection;
        // Splitting on '\n' and trimming each line removes the '\r' as well.
        const QList<QByteArray> lines = in.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        req.version = first.value(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            // A colon at position 0, or none at all, means no header name, and the line is
            // skipped.
            if (colon > 0)
                req.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
        }
        const qsizetype bodyStart = headerEnd + 4;
        // Without a Content-Length, toLongLong of the empty value gives 0, so the body is empty.
        const qint64 length = req.header("Content-Length").toLongLong();
        while (in.size() - bodyStart < length)
            if (!readSome())
                return;
        req.body = in.mid(bodyStart, length);
        // Only this request's bytes are removed; bytes of a pipelined next request stay for the
        // next pass of the keep-alive loop.
        in.remove(0, bodyStart + length);

        ScriptedReply reply;
        {
            // The request is recorded before any reply byte is sent, so a client that has received
            // an answer always finds its request counted.
            std::lock_guard lock(m_mutex);
            m_requests.append(req);
            if (m_script.empty()) {
                reply = m_default;
            } else {
                reply = m_script.front();
                m_script.pop_front();
            }
        }

        switch (reply.ending) {
        case ScriptedReply::Ending::NeverAnswer:
            // Keeps the connection open, draining input, until the client closes or the server
            // stops.
            while (readSome()) { }
            return;
        case ScriptedReply::Ending::CloseWithoutAnswer:
            return;
        case ScriptedReply::Ending::Reset:
            resetConnection(fd);
            return;
        case ScriptedReply::Ending::Answer:
        case ScriptedReply::Ending::EndlessBody:
        case ScriptedReply::Ending::RawBytes:
            break;
        }

        if (reply.ending != ScriptedReply::Ending::RawBytes) {
            QByteArray head = reply.version + ' ' + reply.status + "\r\n";
            for (const auto& h : reply.headers)
                head += h.first + ": " + h.second + "\r\n";
            if (reply.contentLength != -2) {
                // With the default -1 and pieces "ab" and "cde", the head announces
                // Content-Length: 5; any other value is sent as it stands.
                const qint64 announced = reply.contentLength == -1 ? reply.body().size() : reply.contentLength;
                head += "Content-Length: " + QByteArray::number(announced) + "\r\n";
            }
            head += "\r\n";
            if (!sendAll(fd, head))
                return;
        }
        if (reply.ending == ScriptedReply::Ending::EndlessBody) {
            const QByteArray piece = reply.body();
            // An empty piece would count as fully sent on every pass and loop without end, so it
            // ends the answer at once.
            while (!piece.isEmpty() && sendUnlessStopped(piece)) { }
            return;
        }
        for (qsizetype i = 0; i < reply.chunks.size(); ++i) {
            const QByteArray& chunk = reply.chunks[i];
            // The delay is waited only before the second and later pieces. resetAfter's empty
            // first piece moves that pause to just after the head.
            if (i > 0 && reply.chunkDelayMs > 0 && !waitFor(reply.chunkDelayMs))
                return;
            if (!sendAll(fd, chunk))
                return;
        }
        if (reply.resetAtEnd) {
            resetConnection(fd);
            return;
        }
        // Half-closing sends FIN so the client sees the body end; the worker closes the socket
        // after serve returns.
        if (!reply.keepAlive) {
            ::shutdown(fd, SHUT_WR);
            return;
        }
    }
}

StalledListener::StalledListener()
{
    // With a backlog of 0 the kernel queues one connection and drops the
    // handshakes of every later one, so they never complete.
    m_listenFd = loopbackSocket(0, m_port);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(m_port);
    // Two non-blocking connects, whose results are not checked, are left pending to fill the queue
    // before any client arrives.
    for (int i = 0; i < 2; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        m_fillers.append(fd);
    }
}

StalledListener::~StalledListener()
{
    for (int fd : m_fillers)
        ::close(fd);
    ::close(m_listenFd);
}

QString StalledListener::url(const QString& pathAndQuery) const
{
    return loopbackUrl(m_port, pathAndQuery);
}

// Binds without listening, reads the chosen port and closes the socket, so a connect to the port
// finds nothing listening on it.
std::uint16_t unusedPort()
{
    std::uint16_t port = 0;
    ::close(loopbackSocket(-1, port));
    return port;
}
