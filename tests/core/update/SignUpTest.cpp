/*
 * Tests the sign-up sender against a local scripted HTTP server. The fixture points the SignUpHost
 * setting at that server, so every send lands there and its recorded request can be checked. The
 * tests cover the form-encoded body and its headers, which status lines count as accepted, and how
 * the proxy fields pick the route or stop a send before it starts.
 */
#include "core/io/MorvexError.h"
#include "core/update/SignUp.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// The request target when sending directly; through a proxy the target becomes the full URL ending
// in this path, as the last test checks.
const QByteArray SignUpPath = "/cgi-win/polyform.exe/brnannounce";

class SignUpTest : public ::testing::Test {
protected:
    // Runs before each test body, so every send goes to this test's own server unless the test
    // overwrites SignUpHost itself.
    void SetUp() override { putSetting(QStringLiteral("SignUpHost"), "127.0.0.1:" + QString::number(server.port())); }

    TempBaseDir base;
    ScriptedHttpServer server;
};

// Sets only these five fields; the proxy fields keep SignUpForm's defaults, so these sends go
// direct.
SignUpForm form(const QString& first, const QString& last, const QString& email, bool morvex, bool other)
{
    SignUpForm f;
    f.firstName = first;
    f.lastName = last;
    f.email = email;
    f.morvexAnnouncements = morvex;
    f.otherAnnouncements = other;
    return f;
}

TEST_F(SignUpTest, PostsTheFieldsInOrderWithEachValueFormEncoded)
{
    // Fields keep the order First, Last, E-Mail, and each checkbox field appears only when ticked.
    // Spaces become '+', and '&', '=', '@', '+', the quote and '%' are percent-encoded: "Tom &
    // Jerry" gives "Tom+%26+Jerry", and the u-umlaut gives its UTF-8 bytes %C3%BC.
    const struct {
        SignUpForm form;
        QByteArray body;
    } cases[] = {
        {form("", "", "", true, true),
            "First=&Last=&E-Mail=&Morvex=Morvex+Announcements&Brennmoor=Other+Brennmoor+Announcements"},
        {form("Ann", "Lee", "ann@example.com", false, false), "First=Ann&Last=Lee&E-Mail=ann%40example.com"},
        {form("Tom & Jerry", "O'Neil=x", "a+b@x.de", true, false),
            "First=Tom+%26+Jerry&Last=O%27Neil%3Dx&E-Mail=a%2Bb%40x.de&Morvex=Morvex+Announcements"},
        {form(QString::fromUtf8("J\u00fcrgen"), "100%", "j@x.de", false, true),
            "First=J%C3%BCrgen&Last=100%25&E-Mail=j%40x.de&Brennmoor=Other+Brennmoor+Announcements"},
    };
    SignUp signUp;
    for (const auto& c : cases) {
        EXPECT_EQ(SignUp::body(c.form), c.body);
        // One reply is scripted per send, so requests().last() is this case's request.
        server.script(ScriptedReply::ok("thanks"));
        EXPECT_EQ(signUp.send(c.form).answer, SignUp::Answer::Accepted);
        const RecordedRequest r = server.requests().last();
        // Comparing the received body with SignUp::body above means send posts exactly those
        // bytes.
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, SignUpPath);
        EXPECT_EQ(r.version, "HTTP/1.0");
        EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.header("User-Agent"), "devSoft's ipwHTTP Component V1.0");
        EXPECT_EQ(r.header("Host"), "127.0.0.1:" + QByteArray::number(server.port()));
    }
}

TEST_F(SignUpTest, TwoHundredsAndThreeRedirectsAreAcceptedEverythingElseRefused)
{
    // The whole status line decides, not just the code: 302 with "Found", "Moved Temporarily" or
    // "Document Found" is accepted, but "Object Moved" is refused, and so is 301.
    const struct {
        QByteArray status;
        SignUp::Answer answer;
    } cases[] = {
        {"200 OK", SignUp::Answer::Accepted},
        {"204 No Content", SignUp::Answer::Accepted},
        {"302 Found", SignUp::Answer::Accepted},
        {"302 Moved Temporarily", SignUp::Answer::Accepted},
        {"302 Document Found", SignUp::Answer::Accepted},
        {"302 Object Moved", SignUp::Answer::Refused},
        {"301 Moved Permanently", SignUp::Answer::Refused},
        {"404 Not Found", SignUp::Answer::Refused},
        {"500 Server Error", SignUp::Answer::Refused},
    };
    SignUp signUp;
    QList<bool> busy;
    QObject::connect(&signUp, &SignUp::busyChanged, [&](bool b) { busy << b; });
    for (const auto& c : cases) {
        busy.clear();
        server.script(ScriptedReply::withStatus(c.status, "page"));
        const SignUp::Result result = signUp.send(SignUpForm{});
        EXPECT_EQ(result.answer, c.answer) << c.status.constData();
        EXPECT_EQ(result.closesDialog(), c.answer == SignUp::Answer::Accepted);
        // busyChanged fires true and then false once per send, whatever the answer.
        EXPECT_EQ(busy, (QList<bool>{true, false})) << "the busy cursor comes back every time";
    }

    // No server is expected on this port, so the connect fails; that is also a Refused answer,
    // with this exact error text.
    putSetting(QStringLiteral("SignUpHost"), "127.0.0.1:" + QString::number(unusedPort()));
    const SignUp::Result noServer = signUp.send(SignUpForm{});
    EXPECT_EQ(noServer.answer, SignUp::Answer::Refused);
    EXPECT_EQ(noServer.error, "10061: Connection refused");
}

TEST_F(SignUpTest, ProxyRowDecidesTheRouteAndABadPortStopsBeforeSending)
{
    const struct {
        QString text;
        int port;
    } ports[] = {{"", 80}, {"80", 80}, {"8080", 8080}, {"65616", 80}, {"0x1F90", 8080}};
    for (const auto& p : ports)
        EXPECT_EQ(SignUp::proxyPort(p.text), p.port) << p.text.toStdString();

    SignUp signUp;
    QList<bool> busy;
    QObject::connect(&signUp, &SignUp::busyChanged, [&](bool b) { busy << b; });
    SignUpForm f;
    f.proxyServer = QStringLiteral("127.0.0.1");
    f.proxyPort = QStringLiteral("8o8o");
    // A port that is not a number makes send throw before it connects or sets the busy cursor, so
    // the server records no request.
    try {
        signUp.send(f);
        ADD_FAILURE() << "a port that is no number was taken";
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), "'8o8o' is not a valid integer value");
    }
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(busy.isEmpty()) << "the cursor was never changed";

    // The .invalid host cannot resolve, yet the send succeeds: the request goes to the proxy at
    // the server's port, with the absolute URL as its target.
    putSetting(QStringLiteral("SignUpHost"), QStringLiteral("signup.invalid"));
    EXPECT_EQ(SignUp::url(), "http://signup.invalid/cgi-win/polyform.exe/brnannounce");
    f.proxyPort = QString::number(server.port());
    server.script(ScriptedReply::withStatus("302 Found"));
    EXPECT_EQ(signUp.send(f).answer, SignUp::Answer::Accepted);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.requests().first().target, "http://signup.invalid" + SignUpPath);
}

} // namespace
