#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

class HttpClient;

// What the user entered in the "First Time Use" dialog.
struct SignUpForm {
    QString firstName;
    QString lastName;
    QString email;
    bool morvexAnnouncements = true; // both boxes are ticked when the dialog opens
    bool otherAnnouncements = true;
    QString proxyServer; // empty: connect directly
    QString proxyPort = QStringLiteral("80"); // as the Port field opens; empty also means 80
};

// The mailing-list sign-up offered at the first start, without its widgets:
// one form POST to the maker's sign-up server.
class SignUp : public QObject {
    Q_OBJECT
public:
    // The dialog's texts, top to bottom.
    static inline const QString Caption = QStringLiteral("First Time Use");
    static inline const QString Welcome = QStringLiteral("Thank you for trying Morvex.");
    static inline const QString Privacy = QStringLiteral(
        "Please enter your name and e-mail in the spaces provided below.  This information will be kept by "
        "Brennmoor for internal use only, and will not be released.");
    static inline const QString MailPromise = QStringLiteral(
        "You will not receive any e-mail from us except for a confirmation mail unless you select one of the "
        "e-mail notification options below.");
    static inline const QString FirstNameLabel = QStringLiteral("First Name:");
    static inline const QString LastNameLabel = QStringLiteral("Last Name:");
    static inline const QString EmailLabel = QStringLiteral("E-Mail:");
    static inline const QString MorvexAnnouncementsBox
        = QStringLiteral("I would like to receive Morvex announcements via e-mail.");
    static inline const QString OtherAnnouncementsBox
        = QStringLiteral("I would like to receive other Brennmoor announcements via E-Mail.");
    // Replaced by the Server and Port fields once pressed.
    static inline const QString ProxyButton
        = QStringLiteral("Click here if you connect to the Internet thorugh a Proxy Server");
    static inline const QString ProxyServerLabel = QStringLiteral("Server:");
    static inline const QString ProxyPortLabel = QStringLiteral("Port:");
    static inline const QString SendButton
        = QStringLiteral("Make sure you are connected to the Internet and click to continue");
    // Shown when send() is Accepted; the dialog then closes.
    static inline const QString ThankYouMessage = QStringLiteral("Thank you for using Morvex");

    // The request. The user agent is the one the sign-up has always sent:
    // the maker's server knows this client by it, and the program's own
    // "Morvex" is for the submissions, the rankings and the data update.
    static inline const QString UserAgent = QStringLiteral("devSoft's ipwHTTP Component V1.0");
    static inline const QString ContentType = QStringLiteral("application/x-www-form-urlencoded");

    enum class Answer {
        Accepted, // a 2xx answer or one of the three accepted redirects
        Refused, // any other answer, or no answer at all
        Busy, // send() was called while a request runs: nothing was sent
    };
    struct Result {
        Answer answer = Answer::Refused;
        QString error; // the HTTP client's message when there was one; not shown to the user
        bool closesDialog() const { return answer == Answer::Accepted; }
    };

    explicit SignUp(QObject* parent = nullptr);
    ~SignUp() override;

    // "http://" + the sign-up host + "/cgi-win/polyform.exe/brnannounce".
    static QString url();
    // First, Last, E-Mail and the ticked announcements, in that order, each
    // value form-encoded, so a name with "&" or "=" stays one field.
    static QByteArray body(const SignUpForm& form);
    // 80 for an empty text, else the whole number's low 16 bits. Throws
    // MorvexError("'<text>' is not a valid integer value").
    static std::uint16_t proxyPort(const QString& text);

    // Posts the form and returns when the request has ended, processing
    // events meanwhile. Throws MorvexError for a port that is not a whole
    // number, before anything is sent (and before busyChanged); every other
    // failure is a Refused result.
    Result send(const SignUpForm& form);
    void abort();
    bool isBusy() const { return m_busy; }

signals:
    // true while a request runs: the busy cursor.
    void busyChanged(bool busy);

private:
    HttpClient* m_http;
    bool m_busy = false;
};
