#include "gui/TerminationSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler may do next to nothing: it writes one byte, which the event
// loop reads when it next runs.
int signalSockets[2] = {-1, -1};
struct sigaction previousInterrupt;
struct sigaction previousTerminate;

void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    // Non-blocking: a full socket already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(signalSockets[1], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return; // the signals keep their default action
    m_notifier = new QSocketNotifier(signalSockets[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

TerminationSignals::~TerminationSignals()
{
    if (!m_notifier)
        return;
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
    delete m_notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

void TerminationSignals::onReadable()
{
    char bytes[64];
    while (::read(signalSockets[0], bytes, sizeof bytes) > 0) { }
    m_received = true;
    emit received();

    // Nested dialogs are dismissed from the innermost out; one that refuses
    // to close stays, and the window then closes once it is answered.
    for (int i = 0; i < 16; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == m_window || !modal->close())
            break;
    }
    // Queued, so the dismissed dialogs' loops have ended first.
    if (m_window)
        QTimer::singleShot(0, m_window, [window = m_window] {
            if (window)
                window->close();
        });
}
