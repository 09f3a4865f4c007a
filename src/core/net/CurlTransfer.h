#pragma once

#include "core/net/ConnectionFailure.h"

#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <curl/curl.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

class CurlTransfer;

// libcurl's global set-up, done once, on the calling thread; for handles made
// outside CurlHandles.
void ensureCurlInitialised();

// A libcurl easy handle and the multi handle that drives it, with what Qt
// needs to wait on them: the socket notifiers, libcurl's timer and the event
// loop the waiting call sleeps in. A client may keep them from one transfer
// to the next, so that a request makes none of them again; a running
// transfer shares them, so they outlive a client that an event handler
// deletes. The last owner cleans them up, which also closes the connections
// libcurl keeps.
class CurlHandles {
public:
    CurlHandles();
    ~CurlHandles();
    CurlHandles(const CurlHandles&) = delete;
    CurlHandles& operator=(const CurlHandles&) = delete;

    // False when libcurl could not make them (out of memory).
    bool isValid() const { return m_easy && m_multi; }
    CURL* easy() const { return m_easy; }
    CURLM* multi() const { return m_multi; }

private:
    friend class CurlTransfer;

    // The notifiers of one socket that libcurl uses. They are made once and
    // then only switched on and off, or pointed at another socket while
    // switched off: libcurl may give up a socket from inside that socket's
    // own handler, and a new connection mostly gets the number of the one
    // just closed.
    struct Watch {
        curl_socket_t socket = CURL_SOCKET_BAD;
        std::unique_ptr<QSocketNotifier> read;
        std::unique_ptr<QSocketNotifier> write;
        bool live = false; // libcurl uses the socket (it may be closed once not)
    };

    Watch& watchFor(curl_socket_t socket);
    void enable(Watch& w, bool in, bool out);
    void act(curl_socket_t socket, int what);

    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;

    CurlTransfer* m_transfer = nullptr; // the transfer running on them
    // The waiting call sleeps in this loop; anything it must see wakes it.
    QEventLoop m_loop;
    QTimer m_timer;
    std::vector<std::unique_ptr<Watch>> m_watches;
};

// One libcurl transfer driven by Qt's event loop: libcurl's sockets are
// watched by socket notifiers and its timer is a single-shot QTimer, and the
// waiting call sleeps in a nested QEventLoop until one of them has something
// for it. Timers, buttons and modal dialogs thus run inside the transfer at
// once, and nothing wakes the thread while the network is quiet.
//
// libcurl's callbacks only record what they see and call wake(); the client
// emits its events from the deliver function that run() calls, so an event
// handler may abort, run a nested event loop, throw (the exception leaves
// run()) or delete the client (whose destructor aborts the transfer; run()
// then returns without calling deliver again).
//
// It lives on the stack of the waiting call. Usage: set the easy handle's
// options, start(), run(deliver), then read isDone(), result() and the
// failure texts.
class CurlTransfer {
public:
    explicit CurlTransfer(std::shared_ptr<CurlHandles> handles);
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer&) = delete;
    CurlTransfer& operator=(const CurlTransfer&) = delete;

    bool isValid() const { return m_handles && m_handles->isValid(); }
    CURL* easy() const { return m_easy; }

    // Hands the easy handle, with its options set, to the multi handle. It
    // adds its own error buffer and keeps libcurl from using signals.
    CURLMcode start();

    // Calls deliver(), then waits for the next wake-up, until the transfer
    // has ended, failed in libcurl's multi interface, or been aborted.
    // deliver() is called first thing and after every wake-up; it must leave
    // nothing recorded behind unless it calls deliverAfterEvents(), and is
    // not called again once it aborts.
    void run(const std::function<void()>& deliver);
    // Called by deliver() when it stops with records left, so that the
    // thread's events run: run() handles the events waiting now and calls
    // deliver() again at once, whatever the network does meanwhile.
    void deliverAfterEvents() { m_deliverAfterEvents = true; }

    // Called by the libcurl callbacks once they have recorded something the
    // waiting call must see.
    void wake();
    // Called by a write callback that returned CURL_WRITEFUNC_PAUSE because
    // the recorded data has piled up: run() lets libcurl go on once deliver()
    // has taken it.
    void resumeAfterDelivery() { m_resume = true; }

    // Ends the transfer as soon as control returns to run(); nothing more is
    // read or written for it.
    void abort();
    bool isAborted() const { return m_aborted; }
    bool isDone() const { return m_done; }
    CURLcode result() const { return m_result; } // once done
    CURLMcode multiFailure() const { return m_multiFailure; }

    // Lets go of the transfer: the easy handle leaves the multi handle and
    // this transfer's reference to the handles is dropped. A transfer that has
    // not ended has its connection cut first, so that no protocol's goodbye
    // (SMTP's QUIT) waits on a server that may never answer, with the thread
    // blocked. Called by the destructor too.
    void close();

    // What libcurl wrote in its error buffer; often empty.
    QString errorMessage() const;
    // libcurl's description of the failure: its error buffer, else the
    // text of the result.
    QString detail() const;
    // The failure of the connection itself, when the result is one: the host
    // not found, the connection refused or otherwise not made, the connection
    // reset. A time-out counts as the connection's only while the server has
    // not been reached; after that the client names it.
    std::optional<ConnectionFailure> connectionFailure(const QString& host, bool serverReached) const;
    // The same for a result and system error read from a transfer run
    // elsewhere.
    static std::optional<ConnectionFailure> connectionFailure(CURLcode result, long osError, const QString& host,
        bool serverReached);

private:
    friend class CurlHandles;

    void halt();
    void act(curl_socket_t socket, int what);
    void watch(curl_socket_t socket, int what);
    static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void*);
    static int onTimer(CURLM*, long ms, void* user);

    std::shared_ptr<CurlHandles> m_handles;
    CURL* m_easy = nullptr;
    CURLM* m_multi = nullptr;
    bool m_added = false; // the easy handle is in the multi handle
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    bool m_waiting = false; // in the handles' event loop
    bool m_woken = false;

    bool m_resume = false;
    bool m_deliverAfterEvents = false;
    bool m_aborted = false;
    bool m_done = false;
    CURLcode m_result = CURLE_OK;
    CURLMcode m_multiFailure = CURLM_OK;
};
