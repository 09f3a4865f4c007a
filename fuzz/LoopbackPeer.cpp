#include "LoopbackPeer.h"

#include "FuzzSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Fuzz {

namespace {

    // How long the client may stay silent before the next step is played.
    constexpr int SilenceMs = 100;

} // namespace

LoopbackPeer::LoopbackPeer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listener, 16) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail("the loopback peer cannot listen");
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackPeer::~LoopbackPeer()
{
    m_stopping = true;
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
}

void LoopbackPeer::setScript(QList<Step> steps, bool greetsFirst, int pieceSize)
{
    const std::lock_guard guard(m_lock);
    m_steps = std::move(steps);
    m_greetsFirst = greetsFirst;
    m_pieceSize = pieceSize;
}

void LoopbackPeer::serve()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int socket = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (socket < 0)
            continue;
        const int one = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        play(socket);
        ::close(socket);
    }
}

void LoopbackPeer::play(int socket)
{
    QList<Step> steps;
    bool greetsFirst;
    int pieceSize;
    {
        const std::lock_guard guard(m_lock);
        steps = m_steps;
        greetsFirst = m_greetsFirst;
        pieceSize = m_pieceSize;
    }
    QByteArray received;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (i > 0 || !greetsFirst) {
            // Wait for the client's next line (or the end of its request). A
            // client that has gone ends the play; one that stays silent,
            // still waiting for the end of a reply the input cut short, gets
            // the next step anyway, as from a server that talks on.
            const QByteArray& end = steps[i].after;
            qsizetype at;
            while ((at = received.indexOf(end)) < 0) {
                pollfd readable{socket, POLLIN, 0};
                if (::poll(&readable, 1, SilenceMs) <= 0)
                    break;
                char buffer[4096];
                const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                received.append(buffer, n);
            }
            received.remove(0, at < 0 ? received.size() : at + end.size());
        }
        const QByteArray& bytes = steps[i].bytes;
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype n = pieceSize > 0 ? std::min<qsizetype>(pieceSize, bytes.size() - at) : bytes.size() - at;
            if (::send(socket, bytes.constData() + at, size_t(n), MSG_NOSIGNAL) != n)
                return;
            at += n;
        }
    }
    ::shutdown(socket, SHUT_WR);
    // Closed with bytes unread, the connection would be reset and the
    // client might lose the end of the answer: read until it closes.
    for (;;) {
        pollfd readable{socket, POLLIN, 0};
        char buffer[4096];
        if (::poll(&readable, 1, SilenceMs) <= 0 || ::recv(socket, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

} // namespace Fuzz
