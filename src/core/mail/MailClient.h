#pragma once

#include "core/mail/MailMessage.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

// Sends one plain-text mail over SMTP through libcurl. send() returns only
// when the mail has been delivered and the connection closed. libcurl waits
// for some answers (the one to the end of the text, the one to QUIT) without
// returning to its caller, so the exchange runs on a thread of its own while
// send() waits in a nested Qt event loop that the exchange wakes for each
// thing it reports: the window stays live in every wait, the thread sleeps
// while the network is quiet, and abort() can be called from a handler. The
// events are emitted from the waiting call itself, so a handler may process
// events, abort, delete the client or throw: an exception thrown by a
// handler leaves send(), the connection cut.
//
// A delivered mail emits, in this order: opening, preparing, sending,
// progress (one or more), mailSent, closing, closed. A failure emits opening
// and whatever of the rest had happened, then either addressRejected (the
// server refused the recipient, or cannot take an address outside ASCII) or
// failed, and send() throws MorvexError with the server's reply ("550 5.1.1
// ... rejected") or the client's own text ("Connection refused"). An address
// that can never be sent is refused before anything connects: then
// addressRejected is the only event. closing and closed follow a delivered
// mail only. A failed exchange is cut without a goodbye, so a send ends
// within the time-out of the answer it waited for, whatever the server holds.
class MailClient : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 DefaultPort = 25;
    static constexpr int DefaultTimeout = 60;

    // The host and port a server text names.
    struct Endpoint {
        QString host;
        quint16 port = DefaultPort;
        bool operator==(const Endpoint&) const = default;
    };
    // "host" (port 25) or "host:port"; an IPv6 address in brackets, with or
    // without a port, or bare. Nothing for a text that names no usable host
    // or port.
    static std::optional<Endpoint> endpoint(const QString& server);

    explicit MailClient(QObject* parent = nullptr);
    ~MailClient() override;

    // The SMTP server: "host" or "host:port".
    QString server() const { return m_server; }
    void setServer(const QString& server) { m_server = server; }
    // Seconds allowed for the connection and for each answer of the server
    // (DefaultTimeout unless set; 0 waits as long as the system does).
    int timeout() const { return m_timeout; }
    void setTimeout(int seconds) { m_timeout = seconds; }

    // Delivers the message, prepared as MailFormat::prepared() says, to its
    // one recipient. Throws MorvexError on any failure, on an address that
    // MailFormat::isUsableAddress() refuses (before anything is sent), on an
    // address outside ASCII when the server does not offer SMTPUTF8 (before
    // any address is sent), and when a mail is already being sent by this
    // client (nothing is emitted then).
    void send(const MailMessage& message);
    // Ends the running send as soon as control returns to it, cutting the
    // connection: it fails with "Interrupted", or, once the mail has been
    // accepted, ends without waiting for the goodbye. With no send running it
    // does nothing.
    void abort();
    bool isBusy() const { return m_running != nullptr; }

signals:
    void opening(); // the connection is being opened
    void preparing(); // the message is being prepared
    void sending(); // the message's transfer starts
    void progress(int percent, qint64 bytes);
    void mailSent();
    void closing();
    void closed();
    void failed(const QString& message);
    void addressRejected(const QString& address, const QString& reply);

private:
    struct Transfer;
    void dispatch(Transfer& t);
    // Waits, delivering the exchange's events, until done() holds or the
    // send was aborted.
    void waitFor(Transfer& t, const std::function<bool()>& done);

    QString m_server;
    int m_timeout = DefaultTimeout;
    Transfer* m_running = nullptr;
};
