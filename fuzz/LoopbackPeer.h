#pragma once

#include <QByteArray>
#include <QList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Fuzz {

// A peer on 127.0.0.1 for the network harnesses, on a thread of its own: it
// accepts one connection at a time and plays the script set for it, each
// step waiting for what the client sends up to the step's end mark (unless
// it is the first step and greetsFirst; at most a moment, so a client that
// waits for the rest of a cut reply gets the next step) and then writing its
// bytes as they are, in pieces of the given size. After the last step it
// closes the connection.
class LoopbackPeer {
public:
    struct Step {
        QByteArray bytes;
        QByteArray after = "\n"; // the end of what the client sends before
    };

    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    std::uint16_t port() const { return m_port; }
    // The script for the next connection; pieceSize 0 writes each step at once.
    void setScript(QList<Step> steps, bool greetsFirst, int pieceSize);

private:
    void serve();
    void play(int socket);

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::mutex m_lock;
    QList<Step> m_steps;
    bool m_greetsFirst = false;
    int m_pieceSize = 0;
    std::atomic<bool> m_stopping = false;
    std::thread m_thread;
};

} // namespace Fuzz
