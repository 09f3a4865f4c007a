#include "core/net/CurlTransfer.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/socket.h>

void ensureCurlInitialised()
{
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

CurlHandles::CurlHandles()
{
    ensureCurlInitialised();
    m_easy = curl_easy_init();
    m_multi = curl_multi_init();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    if (m_multi) {
        // Each transfer points the callbacks' data at itself while it runs.
        curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlTransfer::onSocket);
        curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlTransfer::onTimer);
    }
}

CurlHandles::~CurlHandles()
{
    if (m_multi)
        curl_multi_cleanup(m_multi);
    if (m_easy)
        curl_easy_cleanup(m_easy);
}

void CurlHandles::act(curl_socket_t socket, int what)
{
    if (m_transfer)
        m_transfer->act(socket, what);
}

// The watch of a socket: its own when it has one, else one that no socket
// in use holds, pointed at it (its notifiers are off), else a new one.
CurlHandles::Watch& CurlHandles::watchFor(curl_socket_t socket)
{
    Watch* free = nullptr;
    for (const auto& w : m_watches) {
        if (w->socket == socket)
            return *w;
        if (!free && !w->live)
            free = w.get();
    }
    if (!free) {
        m_watches.push_back(std::make_unique<Watch>());
        free = m_watches.back().get();
    }
    free->socket = socket;
    if (free->read)
        free->read->setSocket(qintptr(socket));
    if (free->write)
        free->write->setSocket(qintptr(socket));
    return *free;
}

void CurlHandles::enable(Watch& w, bool in, bool out)
{
    const auto notifier = [&](std::unique_ptr<QSocketNotifier>& n, QSocketNotifier::Type type, int event, bool wanted) {
        if (!n && wanted) {
            n = std::make_unique<QSocketNotifier>(qintptr(w.socket), type);
            Watch* watch = &w;
            QObject::connect(n.get(), &QSocketNotifier::activated, [this, watch, event] { act(watch->socket, event); });
        }
        if (n)
            n->setEnabled(wanted);
    };
    notifier(w.read, QSocketNotifier::Read, CURL_CSELECT_IN, in);
    notifier(w.write, QSocketNotifier::Write, CURL_CSELECT_OUT, out);
}

CurlTransfer::CurlTransfer(std::shared_ptr<CurlHandles> handles)
    : m_handles(std::move(handles))
{
    if (!isValid())
        return;
    m_easy = m_handles->easy();
    m_multi = m_handles->multi();
    m_handles->m_transfer = this;
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
}

CurlTransfer::~CurlTransfer()
{
    close();
}

CURLMcode CurlTransfer::start()
{
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    const CURLMcode added = curl_multi_add_handle(m_multi, m_easy);
    m_added = added == CURLM_OK;
    return added;
}

void CurlTransfer::run(const std::function<void()>& deliver)
{
    for (;;) {
        // An aborted transfer may have lost its client: deliver() is not
        // called again.
        if (m_aborted)
            return;
        deliver();
        if (m_aborted || m_multiFailure != CURLM_OK)
            return;
        if (m_deliverAfterEvents) {
            // Records are left, perhaps of a transfer already done: they
            // are delivered once the events waiting now have run.
            m_deliverAfterEvents = false;
            QCoreApplication::processEvents();
            continue;
        }
        if (m_done)
            return;
        if (m_resume) {
            // What was recorded has been taken: libcurl may hand over what
            // it held (at once, from inside the call).
            m_resume = false;
            curl_easy_pause(m_easy, CURLPAUSE_CONT);
            continue;
        }
        // Timers, buttons and dialogs run here; any of them may abort.
        m_woken = false;
        m_waiting = true;
        m_handles->m_loop.exec();
        m_waiting = false;
        // Only an application that is quitting ends the loop without waking
        // it, and then refuses to run it again: wait on its events directly,
        // so the transfer still ends.
        if (!m_woken)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void CurlTransfer::wake()
{
    // One wake-up ends the wait: the loop is told to quit once, since each
    // telling also wakes the thread's event dispatcher again.
    if (m_woken)
        return;
    m_woken = true;
    if (m_waiting)
        m_handles->m_loop.quit();
}

void CurlTransfer::abort()
{
    m_aborted = true;
    halt();
    wake();
}

// Stops watching the network, so that nothing more happens for this
// transfer while it ends (a dialog opened inside it may still run).
void CurlTransfer::halt()
{
    if (!m_handles)
        return;
    m_handles->m_timer.stop();
    for (const auto& w : m_handles->m_watches)
        m_handles->enable(*w, false, false);
}

void CurlTransfer::close()
{
    if (!m_handles)
        return;
    if (m_added) {
        if (!m_done) {
            for (const auto& w : m_handles->m_watches)
                if (w->live)
                    ::shutdown(w->socket, SHUT_RDWR);
        }
        curl_multi_remove_handle(m_multi, m_easy);
    }
    m_added = false;
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, nullptr);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, nullptr);
    halt();
    // The next transfer learns of its sockets from libcurl afresh.
    for (const auto& w : m_handles->m_watches)
        w->live = false;
    if (m_handles->m_transfer == this)
        m_handles->m_transfer = nullptr;
    m_handles.reset();
}

// Lets libcurl act on a socket or on its timer, then wakes the waiting call
// when the transfer has ended (the callbacks wake it for what they record).
void CurlTransfer::act(curl_socket_t socket, int what)
{
    if (m_aborted || m_done || !m_handles)
        return;
    int running = 0;
    const CURLMcode mc = curl_multi_socket_action(m_multi, socket, what, &running);
    if (mc != CURLM_OK && mc != CURLM_BAD_SOCKET) // a notifier of a socket just closed
        m_multiFailure = mc;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_multi, &left)) {
        if (msg->msg == CURLMSG_DONE) {
            m_done = true;
            m_result = msg->data.result;
        }
    }
    if (m_done || m_multiFailure != CURLM_OK)
        wake();
}

void CurlTransfer::watch(curl_socket_t socket, int what)
{
    CurlHandles::Watch& w = m_handles->watchFor(socket);
    w.live = what != CURL_POLL_REMOVE;
    const bool in = !m_aborted && (what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    const bool out = !m_aborted && (what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    m_handles->enable(w, in, out);
}

int CurlTransfer::onSocket(CURL*, curl_socket_t socket, int what, void* user, void*)
{
    if (auto* t = static_cast<CurlTransfer*>(user))
        t->watch(socket, what);
    return 0;
}

int CurlTransfer::onTimer(CURLM*, long ms, void* user)
{
    auto* t = static_cast<CurlTransfer*>(user);
    if (!t)
        return 0;
    if (ms < 0)
        t->m_handles->m_timer.stop();
    else if (!t->m_aborted)
        t->m_handles->m_timer.start(int(std::min<long>(ms, INT_MAX)));
    return 0;
}

QString CurlTransfer::errorMessage() const
{
    return QString::fromLocal8Bit(m_errorBuffer).trimmed();
}

QString CurlTransfer::detail() const
{
    const QString message = errorMessage();
    return message.isEmpty() ? QString::fromLatin1(curl_easy_strerror(m_result)) : message;
}

std::optional<ConnectionFailure> CurlTransfer::connectionFailure(const QString& host, bool serverReached) const
{
    long osError = 0;
    if (m_easy)
        curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &osError);
    return connectionFailure(m_result, osError, host, serverReached);
}

std::optional<ConnectionFailure> CurlTransfer::connectionFailure(CURLcode result, long osError, const QString& host,
    bool serverReached)
{
    using F = ConnectionFailure;
    switch (result) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return F{F::HostNotFound, QStringLiteral("Host not found: ") + host};
    case CURLE_COULDNT_CONNECT:
        switch (osError) {
        case ECONNREFUSED:
            return F{F::ConnectionRefused, QStringLiteral("Connection refused")};
        case ENETUNREACH:
            return F{F::NetworkUnreachable, QStringLiteral("Network is unreachable")};
        case EHOSTUNREACH:
            return F{F::HostUnreachable, QStringLiteral("No route to host")};
        case ETIMEDOUT:
            return F{F::ConnectTimedOut, QStringLiteral("Connection timed out")};
        default:
            break;
        }
        break;
    case CURLE_OPERATION_TIMEDOUT:
        if (!serverReached)
            return F{F::ConnectTimedOut, QStringLiteral("Connection timed out")};
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        if (osError == ECONNRESET || osError == EPIPE)
            return F{F::ConnectionReset, QStringLiteral("Connection reset by peer")};
        break;
    default:
        break;
    }
    return std::nullopt;
}
