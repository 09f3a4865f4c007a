/*
 * Builds and sends the first-start sign-up as one form-encoded POST. url() and body() make the
 * request, and proxyPort() turns the Port text into a number. send() configures the one HttpClient
 * this object owns, runs it while m_busy refuses a second call, and maps the outcome to an Answer.
 */
#include "core/update/SignUp.h"

#include "core/io/Convert.h"
#include "core/net/HttpClient.h"
#include "core/settings/BuiltinSettings.h"
#include "core/submission/FormEncoding.h"
#include "core/submission/Outcome.h"

#include <QStringList>

SignUp::SignUp(QObject* parent)
    : QObject(parent)
    , m_http(new HttpClient(this))
{
    m_http->setUserAgent(UserAgent);
}

SignUp::~SignUp() = default;

QString SignUp::url()
{
    return QStringLiteral("http://") + BuiltinSettings::signUpHost()
        + QStringLiteral("/cgi-win/polyform.exe/brnannounce");
}

QByteArray SignUp::body(const SignUpForm& form)
{
    QStringList fields{
        QStringLiteral("First=") + FormEncoding::encode(form.firstName),
        QStringLiteral("Last=") + FormEncoding::encode(form.lastName),
        QStringLiteral("E-Mail=") + FormEncoding::encode(form.email),
    };
    if (form.morvexAnnouncements)
        fields << QStringLiteral("Morvex=") + FormEncoding::encode(QStringLiteral("Morvex Announcements"));
    if (form.otherAnnouncements)
        fields << QStringLiteral("Brennmoor=") + FormEncoding::encode(QStringLiteral("Other Brennmoor Announcements"));
    return fields.join(u'&').toLatin1();
}

std::uint16_t SignUp::proxyPort(const QString& text)
{
    // An empty text gives 80 and "8080" gives 8080, while "70000" keeps only its low 16 bits,
    // which is 4464.
    return text.isEmpty() ? 80 : Convert::toPort(Convert::toInt(text));
}

SignUp::Result SignUp::send(const SignUpForm& form)
{
    if (m_busy)
        return {Answer::Busy, {}};
    const QByteArray data = body(form);
    m_http->setProxyServer(form.proxyServer);
    // The port is converted before m_busy is set, so its exception leaves the object idle and
    // emits no busyChanged.
    m_http->setProxyPort(proxyPort(form.proxyPort));
    m_http->setUrl(url());
    m_http->setContentType(ContentType);
    m_http->setPostData(data);

    m_busy = true;
    emit busyChanged(true);
    Result result;
    try {
        m_http->post();
        result = {Answer::Accepted, {}};
    } catch (const HttpError& e) {
        // A failure whose message Outcome names an accepted redirect still counts as Accepted; the
        // client's message is kept in both cases.
        result = {::Outcome::isAcceptedRedirect(e.message()) ? Answer::Accepted : Answer::Refused, e.message()};
    }
    m_busy = false;
    emit busyChanged(false);
    return result;
}

void SignUp::abort()
{
    m_http->abort();
}
