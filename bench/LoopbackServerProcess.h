#pragma once

// A ScriptedHttpServer in a child process of its own, so that its threads
// take no processor time from the process being measured. Make it first in
// main(), before the Qt application and before any thread: the process is
// forked.
#include "support/ScriptedHttpServer.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

class LoopbackServerProcess {
public:
    // Runs in the child: tells the port it listens on through announce, then
    // serves until stopFd can be read (the parent closed its end).
    using ChildMain = std::function<void(const std::function<void(std::uint16_t)>& announce, int stopFd)>;

    // setUp scripts the server; report runs when the server is told to stop,
    // in the child, and may print what the server saw.
    LoopbackServerProcess(const std::function<void(ScriptedHttpServer&)>& setUp,
        const std::function<void(const ScriptedHttpServer&)>& report = {})
        : LoopbackServerProcess([&](const std::function<void(std::uint16_t)>& announce, int stopFd) {
            ScriptedHttpServer server;
            setUp(server);
            announce(server.port());
            char byte;
            while (::read(stopFd, &byte, 1) > 0) { } // until the parent closes its end
            if (report)
                report(server);
            std::fflush(stdout);
        })
    {
    }

    explicit LoopbackServerProcess(const ChildMain& childMain)
    {
        int portPipe[2];
        int stopPipe[2];
        if (::pipe(portPipe) != 0 || ::pipe(stopPipe) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        std::fflush(nullptr); // nothing buffered may be written twice
        m_pid = ::fork();
        if (m_pid < 0) {
            std::perror("fork");
            std::exit(1);
        }
        if (m_pid == 0) {
            ::close(portPipe[0]);
            ::close(stopPipe[1]);
            int status = 0;
            childMain(
                [&](std::uint16_t port) {
                    if (::write(portPipe[1], &port, sizeof port) != sizeof port)
                        status = 1;
                    ::close(portPipe[1]);
                },
                stopPipe[0]);
            std::fflush(stdout);
            ::_exit(status);
        }
        ::close(portPipe[1]);
        ::close(stopPipe[0]);
        m_stopFd = stopPipe[1];
        if (::read(portPipe[0], &m_port, sizeof m_port) != sizeof m_port) {
            std::fprintf(stderr, "the server process did not start\n");
            std::exit(1);
        }
        ::close(portPipe[0]);
    }

    ~LoopbackServerProcess() { stop(); }
    LoopbackServerProcess(const LoopbackServerProcess&) = delete;
    LoopbackServerProcess& operator=(const LoopbackServerProcess&) = delete;

    // Ends the server (after its report) and waits for its process.
    void stop()
    {
        if (m_stopFd < 0)
            return;
        std::fflush(stdout); // our figures before the server's report
        ::close(m_stopFd);
        m_stopFd = -1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

    QString url(const QString& pathAndQuery = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(m_port) + pathAndQuery;
    }

private:
    pid_t m_pid = -1;
    int m_stopFd = -1;
    std::uint16_t m_port = 0;
};
