#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

// What an HTTP client holds of the proxy: an empty server connects directly.
struct ProxyValues {
    static constexpr std::uint16_t DefaultPort = 80;
    QString server;
    std::uint16_t port = DefaultPort;
};

// The user's options as the Options tab (and the Page Builder's forward box)
// show them: read from the settings at start, written back at close, and
// read by every feature at the moment it needs them. Texts are kept as typed;
// flags are ticked or not.
class Options : public QObject {
    Q_OBJECT
public:
    enum class Key {
        ReportName, // "Name on Reports:"
        ReportUrl, // "URL on Reports:"
        UseProxy, // flag "Proxy Server"
        ProxyServer,
        ProxyPort, // text; see proxy()
        TimeOut, // seconds, as typed
        AutoMail, // flags: automatic reports after each site
        AutoHtml,
        AutoText,
        PageForward, // flag "Auto-Forward to Home Page"
        SmtpServer,
        MailFromAddress,
        MailFromName,
        MailSubject,
        SoundAfterSubmission, // flags: which sounds play
        SoundAfterSite,
        SoundAfterCompletion,
        SoundAfterFailure,
        SubmissionSound, // the sounds' files
        SiteRunSound,
        CompletionSound,
        FailureSound,
    };
    static constexpr int KeyCount = 22;

    // The proxy port and the time-out the controls hold before any setting is
    // read, and what the settings give when the value is missing.
    static inline const QString DefaultProxyPort = QString::number(ProxyValues::DefaultPort);
    static inline const QString DefaultTimeOut = QStringLiteral("60");

    explicit Options(QObject* parent = nullptr);

    QString text(Key key) const { return m_texts[index(key)]; }
    bool flag(Key key) const { return m_flags[index(key)]; }
    // Setting a value it already holds does nothing; a change is announced.
    void setText(Key key, const QString& value);
    void setFlag(Key key, bool on);

    // The proxy the HTTP clients use: the server as typed, whether or not the
    // box is ticked, and the port last typed as a whole number (a text that is
    // no number leaves the port as it was).
    ProxyValues proxy() const { return m_proxy; }

    // Whether the first-use offer is still due, and whether that flag was
    // actually read at start (an error before it leaves it unread).
    bool firstTime() const { return m_firstTime; }
    bool firstTimeRead() const { return m_firstTimeRead; }
    void setFirstTime(bool on, bool read);

    // The "Custom Message for E-Mail Reports:" lines, put at the top of every
    // mailed report; kept in the working folder between sessions.
    const QStringList& customMessage() const { return m_customMessage; }
    // Setting the lines it already holds does nothing; a change is announced.
    void setCustomMessage(const QStringList& lines);

signals:
    void changed(Options::Key key);
    void customMessageChanged();

private:
    static int index(Key key) { return static_cast<int>(key); }

    std::array<QString, KeyCount> m_texts;
    std::array<bool, KeyCount> m_flags{};
    ProxyValues m_proxy;
    bool m_firstTime = true;
    bool m_firstTimeRead = false;
    QStringList m_customMessage;
};
