#pragma once

// The server of the HTTP benchmarks: a child process with one thread that
// takes one connection at a time on 127.0.0.1, reads the request whole and
// answers at once with the same HTTP/1.0 reply, then closes. No thread is
// started per connection and nothing is recorded but a count, so both sides
// of a benchmark meet the same small, steady cost per request.
//
// Make it first in main(), before the Qt application and before any thread:
// the process is forked.
#include "LoopbackServerProcess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <arpa/inet.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class FastLoopbackServer : public LoopbackServerProcess {
public:
    // What the server saw of one request.
    struct Request {
        QByteArray head; // request line and headers, CRLF-separated
        QByteArray body;

        QByteArray requestLine() const { return head.left(head.indexOf("\r\n")); }
        // A header's value, its name matched without regard to case.
        QByteArray header(const QByteArray& name) const
        {
            for (const QByteArray& line : head.split('\n')) {
                const int colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                    return line.mid(colon + 1).trimmed();
            }
            return {};
        }
    };

    // Every request is answered "200 OK" with body; asExpected tells whether a
    // request is the one the benchmark meant to send, and the count of those
    // that are not is printed when the server stops.
    FastLoopbackServer(const QByteArray& body, const std::function<bool(const Request&)>& asExpected)
        : LoopbackServerProcess([&](const std::function<void(std::uint16_t)>& announce, int stopFd) {
            serve(body, asExpected, announce, stopFd);
        })
    {
    }

private:
    [[noreturn]] static void fail(const char* what)
    {
        std::perror(what);
        std::exit(1);
    }

    static void serve(const QByteArray& body, const std::function<bool(const Request&)>& asExpected,
        const std::function<void(std::uint16_t)>& announce, int stopFd)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int yes = 1;
        ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 128) != 0
            || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            fail("server socket");
        announce(ntohs(address.sin_port));

        const QByteArray reply = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        long seen = 0;
        long unexpected = 0;
        pollfd fds[2] = {{listener, POLLIN, 0}, {stopFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents) // the parent closed its end
                break;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0)
                continue;
            ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            Request request;
            if (readRequest(connection, request)) {
                ++seen;
                unexpected += !asExpected(request);
                writeAll(connection, reply);
            }
            ::close(connection);
        }
        std::printf("server (own process, one thread): %ld requests answered, %ld not as expected\n", seen, unexpected);
        std::fflush(stdout);
    }

    // The head up to its blank line, then as many body bytes as it announces.
    static bool readRequest(int fd, Request& request)
    {
        QByteArray data;
        char buffer[16384];
        qsizetype headEnd = -1;
        qsizetype wanted = -1;
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            data.append(buffer, n);
            if (headEnd < 0 && (headEnd = data.indexOf("\r\n\r\n")) >= 0) {
                request.head = data.left(headEnd);
                wanted = headEnd + 4 + request.header("Content-Length").toLongLong();
            }
            if (headEnd >= 0 && data.size() >= wanted) {
                request.body = data.mid(headEnd + 4);
                return true;
            }
        }
    }

    static void writeAll(int fd, const QByteArray& bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return;
            done += n;
        }
    }
};
