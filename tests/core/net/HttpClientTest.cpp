/*
 * Drives HttpClient against a ScriptedHttpServer, which plays scripted or raw answers and records
 * each request it receives. The tests check what is sent, how each kind of answer, failure and
 * abort ends, and in which order the client's signals arrive. get and post block until the request
 * ends and throw HttpError on failure; send turns this into an Ending. Handlers on the client's
 * signals and timers started inside the request run while it is in progress. Tests use this to
 * abort, open nested event loops, start a second request or delete the client. EventLog records
 * the signals as text for comparison.
 */
#include "core/net/HttpClient.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestEnv.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The ending of a request: an empty message for a normal end.
struct Ending {
    // Zero together with an empty message means the request ended normally.
    int code = 0;
    QString message;
};

// Runs one blocking request and returns the caught HttpError's code and message. Exceptions of any
// other type are not caught and leave the test.
Ending send(HttpClient& client, bool post = false)
{
    try {
        post ? client.post() : client.get();
        return {};
    } catch (const HttpError& e) {
        return {e.code(), e.message()};
    }
}

TEST(HttpClient, TwoHundredAnswersEndNormallyWithStatusAndBody)
{
    ScriptedHttpServer server;
    HttpClient client;
    client.setUrl(server.url("/page"));
    // Every status starting with 2 counts as success. statusLine keeps the version and the whole
    // status as sent, and statusCode is its leading number, for example 201 from "201 Created".
    for (const QByteArray status : {"200 OK", "201 Created", "299 Whatever"}) {
        server.script(ScriptedReply::withStatus(status, "<p>" + status + "</p>"));
        const Ending end = send(client);
        EXPECT_EQ(end.message, "") << status.constData();
        // The scripted server answers as HTTP/1.0 unless the reply's version is changed.
        EXPECT_EQ(client.statusLine(), "HTTP/1.0 " + QString::fromLatin1(status));
        EXPECT_EQ(client.statusCode(), status.left(3).toInt());
        EXPECT_EQ(client.transferredData(), "<p>" + status + "</p>");
    }
}

TEST(HttpClient, EveryOtherStatusFailsWith151AndTheServersOwnStatusText)
{
    // Redirects and errors alike fail with code 151 and the status text exactly as the server sent
    // it. This includes the double blank in "internal  error" and a bare "302" with no reason
    // phrase.
    const struct {
        QByteArray version, status;
        QString message;
    } cases[] = {
        {"HTTP/1.0", "302 Found", "151: 302 Found"}, {"HTTP/1.0", "302 Document Found", "151: 302 Document Found"},
        {"HTTP/1.0", "302 Object Moved", "151: 302 Object Moved"},
        {"HTTP/1.1", "302 Moved Temporarily", "151: 302 Moved Temporarily"},
        {"HTTP/1.0", "301 Moved Permanently", "151: 301 Moved Permanently"},
        {"HTTP/1.0", "404 Not Found", "151: 404 Not Found"},
        {"HTTP/1.0", "500 internal  error", "151: 500 internal  error"}, {"HTTP/1.0", "302", "151: 302"},
        {"HTtP/1.0", "302 Found", "151: 302 Found"}, // the version's letter case does not matter
    };
    ScriptedHttpServer server;
    HttpClient client;
    client.setUrl(server.url("/form"));
    for (const auto& c : cases) {
        ScriptedReply reply = ScriptedReply::withStatus(c.status, "moved");
        reply.version = c.version;
        // A Location header is sent so that a followed redirect would show up as an extra request
        // to /elsewhere.
        reply.headers.append({"Location", server.url("/elsewhere").toLatin1()});
        server.script(reply);
        const Ending end = send(client, true);
        EXPECT_EQ(end.code, 151) << c.status.constData();
        EXPECT_EQ(end.message, c.message);
        EXPECT_EQ(client.transferredData(), "moved") << "the body of a failed answer is still received";
    }
    // No redirect was followed: one request per answer, all to the same path.
    const QList<RecordedRequest> requests = server.requests();
    // Exactly one recorded request per case, so no redirect was followed.
    EXPECT_EQ(requests.size(), std::size(cases));
    for (const RecordedRequest& r : requests)
        EXPECT_EQ(r.target, "/form");
}

TEST(HttpClient, SendsThePostAndTheGetAsSet)
{
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::ok());
    HttpClient client;
    // The form holds a NUL, a 0xff byte and CR LF, so its length is passed explicitly. The post
    // body must arrive byte for byte and its Content-Length must match that size.
    const QByteArray form("URL=http%3A%2F%2Fa.b&T=x+y&raw=\0\xff\r\n=&", 36);
    client.setUrl(server.url("/cgi-bin/add.cgi?lang=en&q=a%20b"));
    client.setContentType("application/x-www-form-urlencoded");
    client.setPostData(form);

    ASSERT_EQ(send(client, true).message, "");
    // A user agent set between requests applies from the next request on.
    client.setUserAgent("Another Agent");
    ASSERT_EQ(send(client, false).message, "");

    const QList<RecordedRequest> got = server.requests();
    ASSERT_EQ(got.size(), 2);
    const RecordedRequest& post = got[0];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.target, "/cgi-bin/add.cgi?lang=en&q=a%20b");
    EXPECT_EQ(post.version, "HTTP/1.0");
    // The first request was sent before any user agent was set, so it carries the client's default
    // one.
    EXPECT_EQ(post.header("User-Agent"), "Morvex");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.header("Content-Length"), QByteArray::number(form.size()));
    EXPECT_EQ(post.body, form);

    // A GET sends the URL alone: no body and no content type, whatever is set.
    const RecordedRequest& get = got[1];
    EXPECT_EQ(get.method, "GET");
    EXPECT_EQ(get.target, "/cgi-bin/add.cgi?lang=en&q=a%20b");
    EXPECT_EQ(get.version, "HTTP/1.0");
    EXPECT_EQ(get.header("User-Agent"), "Another Agent");
    EXPECT_FALSE(get.hasHeader("Content-Type"));
    EXPECT_TRUE(get.body.isEmpty());
}

TEST(HttpClient, PostWithoutContentTypeSendsNone)
{
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::ok());
    HttpClient client;
    client.setUrl(server.url());
    client.setContentType("text/plain");
    client.setPostData("a=1");
    // After resetHeaders the post goes out with no Content-Type and a Content-Length of 0, so both
    // the content type and the post data set before it are dropped.
    client.resetHeaders();
    ASSERT_EQ(send(client, true).message, "");
    const RecordedRequest r = server.requests().value(0);
    EXPECT_FALSE(r.hasHeader("Content-Type"));
    EXPECT_EQ(r.header("Content-Length"), "0");
}

// Sets the proxy variables libcurl reads from the environment for the object's lifetime and
// removes them on destruction.
class EnvironmentProxy {
public:
    explicit EnvironmentProxy(const QByteArray& proxy)
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qputenv(name, proxy);
    }
    ~EnvironmentProxy()
    {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"})
            qunsetenv(name);
    }
};

TEST(HttpClient, ProxyGetsTheAbsoluteUriAndOnlyTheSettingsChooseIt)
{
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::ok("fine"));
    // The environment proxy points at an unused port, so any request routed through it would be
    // refused. Success therefore shows the environment is ignored.
    const EnvironmentProxy env("http://127.0.0.1:" + QByteArray::number(unusedPort()));
    HttpClient client;

    client.setUrl(server.url("/direct"));
    EXPECT_EQ(send(client).message, "") << "an empty proxy server connects directly";

    // The proxy set in the client's settings is the scripted server itself. The request line then
    // carries the absolute URI, and the Host header carries the URL's host.
    client.setProxyServer("127.0.0.1");
    client.setProxyPort(server.port());
    client.setUrl("http://engine.example/add.cgi?a=1&b=2");
    client.setPostData("x=1");
    EXPECT_EQ(send(client, true).message, "");
    EXPECT_EQ(client.transferredData(), "fine");

    const QList<RecordedRequest> got = server.requests();
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].target, "/direct");
    EXPECT_EQ(got[1].method, "POST");
    EXPECT_EQ(got[1].target, "http://engine.example/add.cgi?a=1&b=2");
    EXPECT_EQ(got[1].header("Host"), "engine.example");
    EXPECT_EQ(got[1].body, "x=1");
}

// Aborts from a timer that fires inside the request; the case decides when
// the timer is started.
struct AbortCase {
    const char* name;
    ScriptedReply reply;
    // BeforeConnection points the client at a StalledListener and aborts after 100 ms. OnConnected
    // and OnFirstPiece abort from a zero-delay timer started in the connected handler or the first
    // transfer handler.
    enum { BeforeConnection, OnConnected, OnFirstPiece } when;
    QString message;
    QByteArray body;
};

// Lets gtest print a case by its name.
void PrintTo(const AbortCase& c, std::ostream* os)
{
    *os << c.name;
}

class HttpAbort : public ::testing::TestWithParam<AbortCase> { };

TEST_P(HttpAbort, EndsAsTheConnectionStateDecides)
{
    const AbortCase& c = GetParam();
    ScriptedHttpServer server;
    server.script(c.reply);
    StalledListener stalled;
    HttpClient client;
    // Aborting an idle client must leave no state that would end the next request early.
    client.abort(); // no request running: nothing happens, nothing is kept
    client.setUrl(c.when == AbortCase::BeforeConnection ? stalled.url() : server.url());
    // Setting the action to Idle serves as the abort here. The zero-delay timer makes it run from
    // the event loop after the handler has returned, not inside the handler.
    const auto abortSoon = [&] { QTimer::singleShot(0, &client, [&] { client.setAction(HttpClient::Action::Idle); }); };
    int connects = 0, disconnects = 0;
    QObject::connect(&client, &HttpClient::connected, [&] {
        ++connects;
        if (c.when == AbortCase::OnConnected)
            abortSoon();
    });
    QObject::connect(&client, &HttpClient::disconnected, [&] { ++disconnects; });
    QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray& text) {
        // total equals the piece's size only for the first piece.
        if (c.when == AbortCase::OnFirstPiece && total == text.size())
            abortSoon();
    });
    if (c.when == AbortCase::BeforeConnection)
        QTimer::singleShot(100, &client, [&] { client.abort(); });

    EXPECT_EQ(send(client).message, c.message);
    EXPECT_EQ(client.transferredData(), c.body);
    EXPECT_FALSE(client.isBusy());
    // Every connected signal is matched by exactly one disconnected signal, and neither is emitted
    // when no connection was made.
    EXPECT_EQ(disconnects, connects);
}

// Aborting before the connection ends in "301: Interrupted". Once connected, an abort while
// awaiting the answer or inside a 2xx body ends normally, keeping what arrived. Inside a 404 body
// the status still decides the failure. The long delay given to slowBody keeps the second piece
// away until the abort. Cases are named by index for gtest.
INSTANTIATE_TEST_SUITE_P(Timers, HttpAbort,
    ::testing::Values(
        AbortCase{"while connecting", ScriptedReply::ok(), AbortCase::BeforeConnection, "301: Interrupted", ""},
        AbortCase{"waiting for the answer", ScriptedReply::neverAnswer(), AbortCase::OnConnected, "", ""},
        AbortCase{"inside a 2xx body", ScriptedReply::slowBody({"first", "second"}, 20000), AbortCase::OnFirstPiece, "",
            "first"},
        AbortCase{"inside a 404 body",
            [] {
                auto r = ScriptedReply::slowBody({"first", "second"}, 20000);
                r.status = "404 Not Found";
                return r;
            }(),
            AbortCase::OnFirstPiece, "151: 404 Not Found", "first"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(HttpClient, ANestedEventLoopInsideTheRequestMayAbortIt)
{
    // A modal dialog opened inside the request (the run's Pause) holds it;
    // a time-out firing meanwhile ends it once the dialog has closed.
    ScriptedHttpServer server;
    server.script(ScriptedReply::neverAnswer());
    HttpClient client;
    client.setUrl(server.url());
    bool abortedInsideDialog = false;
    QObject::connect(&client, &HttpClient::connected, [&] {
        QTimer::singleShot(0, &client, [&] {
            QEventLoop dialog;
            // The abort fires at 20 ms while the dialog's own event loop runs. The dialog quits at
            // 60 ms, and the request ends normally only after that, since it was connected.
            QTimer::singleShot(20, &client, [&] {
                client.abort();
                abortedInsideDialog = true;
            });
            QTimer::singleShot(60, &dialog, &QEventLoop::quit);
            dialog.exec();
        });
    });
    EXPECT_EQ(send(client).message, "");
    EXPECT_TRUE(abortedInsideDialog);
}

struct FailureCase {
    const char* name;
    // Scripts the server, configures the client where needed and returns the URL to request.
    std::function<QString(ScriptedHttpServer&, HttpClient&)> setUp; // gives the URL
    int code;
    QString message;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class HttpFailure : public ::testing::TestWithParam<FailureCase> { };

TEST_P(HttpFailure, HasItsStableCodeAndText)
{
    const FailureCase& c = GetParam();
    ScriptedHttpServer server;
    HttpClient client;
    client.setUrl(c.setUp(server, client));
    // Every case posts. The failure must carry its code and text and leave the client idle.
    const Ending end = send(client, true);
    EXPECT_EQ(end.code, c.code);
    EXPECT_EQ(end.message, c.message);
    EXPECT_FALSE(client.isBusy());
}

// Announces a Content-Length of 100 but sends a ten-byte body, so the connection closes before the
// answer is complete.
ScriptedReply truncated(const QByteArray& status)
{
    ScriptedReply r = ScriptedReply::withStatus(status, "0123456789");
    r.contentLength = 100;
    return r;
}

// Each case pairs a way of failing with its fixed code and message. An unknown scheme gives 156
// with the URL in the text.
INSTANTIATE_TEST_SUITE_P(Failures, HttpFailure,
    ::testing::Values(FailureCase{"refused",
                          [](auto&, auto&) { return QStringLiteral("http://127.0.0.1:%1/").arg(unusedPort()); }, 10061,
                          "10061: Connection refused"},
        FailureCase{"closed before answering",
            [](ScriptedHttpServer& s, auto&) {
                s.script(ScriptedReply::closeWithoutAnswer());
                return s.url();
            },
            152, "152: Connection closed before an answer arrived"},
        FailureCase{"closed inside a 404 body: the status decides",
            [](ScriptedHttpServer& s, auto&) {
                // A cut 404 fails with 151 from its status. It does not fail with the
                // closed-connection code 153, which a cut 2xx reports only through disconnected.
                s.script(truncated("404 Not Found"));
                return s.url();
            },
            151, "151: 404 Not Found"},
        FailureCase{"reset",
            [](ScriptedHttpServer& s, auto&) {
                s.script(ScriptedReply::reset());
                return s.url();
            },
            10054, "10054: Connection reset by peer"},
        FailureCase{"reset inside a 404 answer: the status decides",
            [](ScriptedHttpServer& s, auto&) {
                s.script(ScriptedReply::resetAfter("404 Not Found", {"partial"}, 50));
                return s.url();
            },
            151, "151: 404 Not Found"},
        FailureCase{"no answer within the client's time-out",
            [](ScriptedHttpServer& s, HttpClient& c) {
                s.script(ScriptedReply::neverAnswer());
                c.setTimeout(1);
                return s.url();
            },
            154, "154: Timed out waiting for the answer"},
        FailureCase{"no connection within the client's time-out",
            [](auto&, HttpClient& c) {
                // Static so that the listener outlives the lambda and is still there when the
                // request is made after setUp has returned.
                static StalledListener stalled;
                c.setTimeout(1);
                return stalled.url();
            },
            10060, "10060: Connection timed out"},
        FailureCase{"unknown scheme", [](auto&, auto&) { return QStringLiteral("htp://host/"); }, 156,
            "156: Invalid URL: htp://host/"},
        FailureCase{"unreachable proxy",
            [](ScriptedHttpServer& s, HttpClient& c) {
                // An unreachable proxy fails with the same refused code as an unreachable server.
                c.setProxyServer("127.0.0.1");
                c.setProxyPort(unusedPort());
                return s.url();
            },
            10061, "10061: Connection refused"}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(HttpClient, TimersRunWhileASlowAnswerArrives)
{
    ScriptedHttpServer server;
    server.script(ScriptedReply::slowBody({"a", "b", "c", "d"}, 100));
    HttpClient client;
    client.setUrl(server.url());
    int ticksInsideRequest = 0;
    QTimer ticker;
    // A tick counts only while isBusy is true, so a positive count shows the event loop ran during
    // the request.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticksInsideRequest += client.isBusy(); });
    ticker.start(5);
    EXPECT_EQ(send(client).message, "");
    EXPECT_EQ(client.transferredData(), "abcd");
    EXPECT_GT(ticksInsideRequest, 0);
}

// The events of one request as text; the transfer pieces are joined, since
// the network may deliver them cut differently.
struct EventLog {
    // Consecutive transfer signals collapse into one "transfer" entry. Their pieces are appended,
    // and totalsRight stays true only while each reported total equals the bytes received so far.
    QStringList events;
    QByteArray pieces;
    bool totalsRight = true;

    explicit EventLog(HttpClient& client)
    {
        QObject::connect(&client, &HttpClient::connected,
            [this](int code, const QString& text) { events << QStringLiteral("connected %1 %2").arg(code).arg(text); });
        // Each header entry records the status line at that moment, which shows the status line is
        // set before any header is emitted.
        QObject::connect(&client, &HttpClient::header, [this, &client](const QString& field, const QString& value) {
            events << "header " + field + "=" + value + " [" + client.statusLine() + "]";
        });
        QObject::connect(&client, &HttpClient::startTransfer, [this] { events << "start"; });
        QObject::connect(&client, &HttpClient::transfer, [this](qint64 total, const QByteArray& text) {
            // Takes an earlier entry, normally "connected", to be in the list already, since
            // last() needs a non-empty list.
            if (events.last() != "transfer")
                events << "transfer";
            pieces += text;
            totalsRight = totalsRight && total == pieces.size();
        });
        QObject::connect(&client, &HttpClient::endTransfer, [this] { events << "end"; });
        QObject::connect(&client, &HttpClient::disconnected, [this](int code, const QString& text) {
            events << QStringLiteral("disconnected %1 %2").arg(code).arg(text);
        });
    }
};

TEST(HttpClient, EventsComeInOrderForAnyStatus)
{
    ScriptedHttpServer server;
    HttpClient client;
    client.setUrl(server.url());
    for (const QByteArray status : {"200 OK", "404 Not Found"}) {
        ScriptedReply reply = ScriptedReply::slowBody({"<html>", "body", "</html>"}, 20);
        reply.status = status;
        server.script(reply);
        EventLog log(client);
        send(client);
        const QString line = " [HTTP/1.0 " + QString::fromLatin1(status) + "]";
        // 17 is the length of "<html>body</html>", the three pieces joined. The order of the
        // events is the same for 200 and 404.
        EXPECT_EQ(log.events,
            QStringList({"connected 0 OK", "header Content-Type=text/html" + line, "header Content-Length=17" + line,
                "start", "transfer", "end", "disconnected 0 OK"}))
            << status.constData();
        EXPECT_EQ(log.pieces, "<html>body</html>");
        EXPECT_TRUE(log.totalsRight);
        // Removes the handlers of this iteration's EventLog, which is destroyed at the end of the
        // loop body, so they cannot run for the next request.
        client.disconnect();
    }
}

// Heads that end in ways libcurl takes: after a chunked body, a trailer of
// header lines and an empty line, which are no headers of the answer (the
// ranking page would take them for part of the page, the update for the
// archive's length) and start no second body; and a line that begins with a
// CR, which ends the head without an empty line. Either way the body comes
// after one start of the transfer and no header comes after it.
TEST(HttpClient, TheBodyFollowsOneStartWhereverLibcurlEndsTheHead)
{
    // The chunked case ends with a trailer holding Content-Length: 99. That header must not be
    // reported after the transfer has started, and it must not start a second body. The other case
    // ends its head with a line that begins with a CR.
    const struct {
        const char* what;
        QByteArray answer;
        QByteArray bodyEnd;
    } cases[] = {
        {"a trailer",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
            "5\r\nhello\r\n0\r\nContent-Length: 99\r\nX-Late: yes\r\n\r\n",
            "hello"},
        {"a bare CR",
            "HTTP/1.0 200 OK\r\n\r\xff"
            "Encoding gzip\r\n\r\nxxx",
            "xxx"},
    };
    ScriptedHttpServer server;
    HttpClient client;
    client.setUrl(server.url());
    for (const auto& c : cases) {
        server.script(ScriptedReply::raw(c.answer));
        EventLog log(client);
        EXPECT_EQ(send(client).code, 0) << c.what;
        // Only the events from "start" onward are compared, since the headers before it differ
        // between the cases.
        const qsizetype start = log.events.indexOf("start");
        ASSERT_GE(start, 0) << c.what << ": " << log.events.join(", ").toStdString();
        EXPECT_EQ(log.events.mid(start), QStringList({"start", "transfer", "end", "disconnected 0 OK"})) << c.what;
        EXPECT_TRUE(log.pieces.endsWith(c.bodyEnd)) << c.what;
        client.disconnect();
    }
}

TEST(HttpClient, FailedAndAbortedRequestsStillCloseTheirEvents)
{
    ScriptedHttpServer server;
    // The two scripted replies are used in order, one per request.
    server.script(truncated("200 OK"));
    server.script(ScriptedReply::slowBody({"x", "y"}, 20000));
    HttpClient client;
    client.setUrl(server.url());
    {
        EventLog log(client);
        send(client);
        EXPECT_EQ(log.events.mid(log.events.size() - 3),
            QStringList({"transfer", "end", "disconnected 153 Connection closed before the answer was complete"}));
        client.disconnect();
    }
    {
        EventLog log(client);
        // Aborts directly inside the transfer handler, not through a timer. The events still end
        // with "end" and a 301 disconnect.
        QObject::connect(&client, &HttpClient::transfer, [&] { client.abort(); });
        send(client);
        EXPECT_EQ(log.events.mid(log.events.size() - 3),
            QStringList({"transfer", "end", "disconnected 301 Interrupted"}));
    }
}

TEST(HttpClient, ASecondRequestDuringOneFailsAndLeavesItAlone)
{
    ScriptedHttpServer server;
    server.script(ScriptedReply::slowBody({"one", "two", "three"}, 30));
    server.setDefaultReply(ScriptedReply::ok("later"));
    HttpClient client;
    client.setUrl(server.url("/first"));
    Ending nested{-1, {}};
    QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray& text) {
        // Only the first piece starts the nested request.
        if (total != text.size())
            return;
        QTimer::singleShot(0, &client, [&] {
            client.setUrl(server.url("/second"));
            // The second send fails at once with 158. It leaves the running request to deliver all
            // three pieces under its own status line.
            nested = send(client);
        });
    });
    EXPECT_EQ(send(client).message, "");
    EXPECT_EQ(nested.code, 158);
    EXPECT_EQ(nested.message, "158: A request is already in progress");
    EXPECT_EQ(client.transferredData(), "onetwothree");
    EXPECT_EQ(client.statusLine(), "HTTP/1.0 200 OK");
    // The nested request never reached the server.
    EXPECT_EQ(server.requestCount(), 1);

    // Drops the transfer handler so that the next request does not start another nested one.
    client.disconnect();
    EXPECT_EQ(send(client).message, "") << "the client serves the next request";
    EXPECT_EQ(client.transferredData(), "later");
    // The URL set inside the nested call took effect for this later request.
    EXPECT_EQ(server.requests().value(1).target, "/second");
}

TEST(HttpClient, DestroyedInsideItsOwnRequestEndsItAsInterrupted)
{
    for (bool fromTimer : {true, false}) {
        // A server each: the first client may go before its request arrives.
        ScriptedHttpServer server;
        // The timer case waits on a connection that never answers. The handler case deletes the
        // client during the first piece of a slow body.
        server.setDefaultReply(fromTimer ? ScriptedReply::neverAnswer() : ScriptedReply::slowBody({"x", "y"}, 20000));
        auto* client = new HttpClient;
        client->setUrl(server.url());
        if (fromTimer)
            QObject::connect(client, &HttpClient::connected, [&] { QTimer::singleShot(0, [&] { delete client; }); });
        else
            QObject::connect(client, &HttpClient::transfer, [&] { delete client; });
        // The client is not touched after send returns, since it has been deleted by then.
        EXPECT_EQ(send(*client).message, "301: Interrupted") << (fromTimer ? "timer" : "handler");
    }
}

TEST(HttpClient, AnErrorOfAHandlerLeavesTheRequest)
{
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::ok("body"));
    HttpClient client;
    client.setUrl(server.url());
    // An exception of another type thrown by a handler must pass out of get unchanged, not wrapped
    // in or replaced by an HttpError. The client must also be left idle and usable.
    QObject::connect(&client, &HttpClient::endTransfer, [] { throw MorvexError("Cannot create file temp.htm"); });
    try {
        client.get();
        ADD_FAILURE() << "the handler's error was lost";
    } catch (const HttpError&) {
        ADD_FAILURE() << "the handler's error was replaced";
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), "Cannot create file temp.htm");
    }
    EXPECT_FALSE(client.isBusy());
    client.disconnect();
    EXPECT_EQ(send(client).message, "");
}

TEST(HttpClient, LocalFileReceivesTheBody)
{
    TempBaseDir dir;
    ScriptedHttpServer server;
    const QByteArray archive("PK\x03\x04\0\0binary\xff", 13);
    server.setDefaultReply(ScriptedReply::ok(archive));
    HttpClient client;
    client.setUrl(server.url("/mveng.zip"));
    // With a local file set, the body goes to the file, and transfer still reports the running
    // total. transferredData stays empty.
    client.setLocalFile(dir.path("mveng.zip"));
    qint64 lastTotal = 0;
    QObject::connect(&client, &HttpClient::transfer, [&](qint64 total, const QByteArray&) { lastTotal = total; });
    ASSERT_EQ(send(client).message, "");
    EXPECT_EQ(dir.readBytes("mveng.zip"), archive);
    EXPECT_EQ(lastTotal, archive.size());
    EXPECT_TRUE(client.transferredData().isEmpty());

    // A folder that does not exist makes the write fail with 157 and the path.
    client.setLocalFile(dir.path("missing/folder/mveng.zip"));
    const Ending end = send(client);
    EXPECT_EQ(end.message, "157: Cannot write " + dir.path("missing/folder/mveng.zip"));
}

// The last case ends right after the status line, so only connected and disconnected are logged,
// with no header or transfer events.
TEST(HttpClient, ATwoHundredAnswerCutShortStillEndsNormally)
{
    // Once a status beginning with "2" has arrived the request has succeeded:
    // what arrived of the body is kept, and disconnected tells how it ended.
    const struct {
        const char* name;
        ScriptedReply reply;
        QByteArray body;
        QStringList lastEvents;
    } cases[] = {
        {"closed before the Content-Length was reached", truncated("200 OK"), "0123456789",
            {"transfer", "end", "disconnected 153 Connection closed before the answer was complete"}},
        {"reset inside the body", ScriptedReply::resetAfter("200 OK", {"partial"}, 50), "partial",
            {"transfer", "end", "disconnected 10054 Connection reset by peer"}},
        {"reset right after the status line", ScriptedReply::rawThenReset("HTTP/1.0 201 Created\r\n"), "",
            {"connected 0 OK", "disconnected 10054 Connection reset by peer"}},
    };
    ScriptedHttpServer server;
    HttpClient client;
    client.setUrl(server.url());
    for (const auto& c : cases) {
        server.script(c.reply);
        EventLog log(client);
        EXPECT_EQ(send(client).message, "") << c.name;
        EXPECT_EQ(client.transferredData(), c.body) << c.name;
        EXPECT_EQ(log.events.mid(log.events.size() - c.lastEvents.size()), c.lastEvents) << c.name;
        // The status kept is still a 2xx one, for example 200 / 100 = 2.
        EXPECT_EQ(client.statusCode() / 100, 2) << c.name;
        client.disconnect();
    }
}

// A body that is used (a file to unpack) must arrive whole and within its
// limit: a cut or oversized answer fails, however it began.
TEST(HttpClient, AnAnswerNeededWholeFailsWhenCutShortOrTooLarge)
{
    constexpr qint64 limit = 50000;
    ScriptedReply announced = ScriptedReply::ok("small");
    // Announces one byte more than the limit while the body itself is small. The expected message
    // shows the announced size alone fails the request.
    announced.contentLength = limit + 1;
    ScriptedReply reset = ScriptedReply::resetAfter("200 OK", {"partial"}, 50);
    reset.contentLength = -2;
    ScriptedReply endlessErrorPage = ScriptedReply::endlessBody(QByteArray(3000, 'e'));
    endlessErrorPage.status = "404 Not Found";
    // A whole body is required and the size limit is 50000. For the endless 404 page, send fails
    // with 151 from the status, while disconnected reports the size limit that ended it.
    const struct {
        const char* name;
        ScriptedReply reply;
        QString message;
        QString lastEvent;
    } cases[] = {
        {"closed before the Content-Length was reached", truncated("200 OK"),
            "153: Connection closed before the answer was complete",
            "disconnected 153 Connection closed before the answer was complete"},
        {"reset inside the body", reset, "10054: Connection reset by peer", "disconnected 10054 Connection reset by peer"},
        {"endless", ScriptedReply::endlessBody(QByteArray(3000, 'x')), "160: The answer is larger than 50000 bytes",
            "disconnected 160 The answer is larger than 50000 bytes"},
        {"announced larger than the limit", announced, "160: The answer is larger than 50000 bytes",
            "disconnected 160 The answer is larger than 50000 bytes"},
        {"an endless error page: the status decides", endlessErrorPage, "151: 404 Not Found",
            "disconnected 160 The answer is larger than 50000 bytes"},
        {"whole and within the limit", ScriptedReply::ok(QByteArray(limit, 'w')), "", "disconnected 0 OK"},
    };
    ScriptedHttpServer server;
    HttpClient client;
    client.setUrl(server.url());
    client.setWholeBodyRequired(true);
    client.setBodySizeLimit(limit);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.script(c.reply);
        EventLog log(client);
        // Aborts at 20 times the limit, so a case whose limit is not enforced ends instead of
        // running forever.
        QObject::connect(&client, &HttpClient::transfer, [&](qint64 total) {
            if (total > 20 * limit) // nothing stopped it
                client.abort();
        });
        EXPECT_EQ(send(client).message, c.message);
        // No more than the limit is ever handed to the handlers, whatever the server sends.
        EXPECT_LE(log.pieces.size(), limit);
        EXPECT_EQ(log.events.last(), c.lastEvent);
        client.disconnect();
    }
}

TEST(HttpClient, MalformedAnswersAreInvalidAnswersWithLibcurlsDetail)
{
    // Not "156: Invalid URL", which would send the user to mend a URL that
    // is right, nor "Out of memory" for a line over libcurl's limit.
    const QByteArray longLine(110 * 1024, 'x');
    // The long line is 110 KiB, beyond the header line size libcurl accepts. Each case must yield
    // 155 with libcurl's detail in parentheses.
    const struct {
        const char* name;
        QByteArray answer;
        QString detailHolds;
    } cases[] = {
        {"an HTTP/0.9 body", "<html><body>Hello</body></html>\r\n", "HTTP/0.9"},
        {"a status that is no number", "HTTP/1.0 abc\r\n\r\n", "HTTP"},
        {"a status of twenty digits", "HTTP/1.0 99999999999999999999 Big\r\nContent-Length: 0\r\n\r\n", "HTTP"},
        {"an unknown version", "HTTP/1.7 200 OK\r\n\r\n", "HTTP"},
        {"a status line without a status", "HTTP/nked\x12\n\r\nile r: y\r\n\r\n", "status"},
        {"a status line over the size limit", "HTTP/1.0 200 " + longLine + "\r\n\r\n", "header line"},
    };
    ScriptedHttpServer server;
    HttpClient client;
    const QString url = server.url("/cgi-bin/add.cgi");
    client.setUrl(url);
    const QString prefix = "155: Invalid answer from the server (";
    for (const auto& c : cases) {
        server.script(ScriptedReply::raw(c.answer));
        const Ending end = send(client);
        EXPECT_EQ(end.code, 155) << c.name << ": " << end.message.toStdString();
        ASSERT_TRUE(end.message.startsWith(prefix) && end.message.endsWith(")")) << end.message.toStdString();
        // Strips the fixed prefix and the closing parenthesis to leave libcurl's detail.
        const QString detail = end.message.mid(prefix.size()).chopped(1);
        EXPECT_TRUE(detail.contains(c.detailHolds)) << c.name << ": " << detail.toStdString();
        // The detail must not echo the URL.
        EXPECT_FALSE(detail.contains(url)) << c.name;
        EXPECT_FALSE(detail.contains("memory", Qt::CaseInsensitive)) << c.name;
    }
}

TEST(HttpClient, EachRequestOpensAConnectionOfItsOwn)
{
    // Even a server that offers to keep the connection gets a new one per
    // request, and each request speaks HTTP/1.0.
    ScriptedHttpServer server;
    ScriptedReply keep = ScriptedReply::ok("kept");
    // The server keeps its side open and offers keep-alive, yet each request must still open a new
    // connection, numbered 1, 2, 3.
    keep.keepAlive = true;
    keep.headers.append({QByteArray("Connection"), QByteArray("keep-alive")});
    server.setDefaultReply(keep);
    HttpClient client;
    client.setUrl(server.url());
    for (int i = 0; i < 3; ++i) {
        // Only the second request, i == 1, is a POST.
        ASSERT_EQ(send(client, i == 1).message, "");
        EXPECT_EQ(client.transferredData(), "kept");
    }
    const QList<RecordedRequest> got = server.requests();
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0].connection, 1);
    EXPECT_EQ(got[1].connection, 2);
    EXPECT_EQ(got[2].connection, 3);
    for (const RecordedRequest& r : got)
        EXPECT_EQ(r.version, "HTTP/1.0");
}

TEST(HttpClient, NothingOfOneRequestCarriesOverToTheNext)
{
    ScriptedHttpServer proxy;
    ScriptedHttpServer server;
    proxy.setDefaultReply(ScriptedReply::ok());
    server.setDefaultReply(ScriptedReply::ok());
    HttpClient client;
    client.setProxyServer("127.0.0.1");
    client.setProxyPort(proxy.port());
    client.setUrl("http://engine.example/add.cgi");
    client.setContentType("text/plain");
    client.setPostData("a=1");
    client.setUserAgent("First Agent");
    ASSERT_EQ(send(client, true).message, "");

    // An empty proxy server means a direct connection. An empty user agent sends no User-Agent
    // header at all.
    client.setProxyServer("");
    client.setUrl(server.url("/second"));
    client.setUserAgent("");
    ASSERT_EQ(send(client, false).message, "");

    ASSERT_EQ(proxy.requestCount(), 1);
    EXPECT_EQ(proxy.requests()[0].header("User-Agent"), "First Agent");
    const QList<RecordedRequest> got = server.requests();
    ASSERT_EQ(got.size(), 1) << "the second request goes directly";
    EXPECT_EQ(got[0].method, "GET");
    EXPECT_EQ(got[0].target, "/second");
    // Nothing of the first request's user agent, content type or post data reaches the second.
    EXPECT_FALSE(got[0].hasHeader("User-Agent"));
    EXPECT_FALSE(got[0].hasHeader("Content-Type"));
    EXPECT_TRUE(got[0].body.isEmpty());
}

} // namespace

// The receive buffer bounds every piece handed over, and the pieces still
// make up the whole body, whatever size is set.
TEST(HttpClient, PiecesAreAtMostTheReceiveBufferAndMakeUpTheBody)
{
    QByteArray body;
    // About 300 KiB of numbered lines, so that a lost or reordered piece changes the joined
    // content.
    for (int i = 0; body.size() < 300 * 1024; ++i)
        body += "<p>result " + QByteArray::number(i) + "</p>\r\n";
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::ok(body));
    HttpClient client;
    client.setUrl(server.url("/page"));
    client.setKeepBody(false);
    // At 2048 the body arrives in many small pieces. At 64 KiB the pieces are larger, and each
    // must still fit the buffer.
    for (const int buffer : {2048, 64 * 1024}) {
        client.setReceiveBufferSize(buffer);
        QByteArray received;
        qsizetype largest = 0;
        // The connection is kept so that the handler can be removed before the next size's pass,
        // since it captures this pass's locals.
        const auto connection = QObject::connect(&client, &HttpClient::transfer, [&](qint64, const QByteArray& piece) {
            received += piece;
            largest = std::max(largest, piece.size());
        });
        ASSERT_EQ(send(client).message, "") << buffer;
        QObject::disconnect(connection);
        EXPECT_EQ(received, body) << buffer;
        EXPECT_LE(largest, buffer);
    }
}
