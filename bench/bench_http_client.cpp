// Form POSTs to a loopback server in a process of its own (one thread, each
// request answered at once, the server of the run's benchmark), through HttpClient
// (which keeps Qt's events flowing while it waits) and through a bare libcurl
// loop on one reused easy handle with the same options, alternating in paired
// rounds against the same warmed server.
//
// "bench_http_client client N" or "bench_http_client bare N" sends N requests
// by one side only and prints nothing else: for instruction counts
// (valgrind --tool=callgrind) and system call counts (strace -c) per side.
#include "BareCurlPost.h"
#include "FastLoopbackServer.h"
#include "Rounds.h"
#include "core/net/HttpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>

namespace {

constexpr int RoundCount = 9;
constexpr int Requests = 300; // per side and round
constexpr int WarmUp = 50;

const QByteArray Form = "URL=http%3A%2F%2Fwww.example.com%2F&TITLE=Example+Site&CATEGORY=12"
                        "&KEYWORDS=alpha%2C+beta%2C+gamma&NAME=Jane+Doe&EMAIL=webmaster%40example.com"
                        "&DESC=A+site+about+examples+of+every+kind.";
const QByteArray ContentType = "application/x-www-form-urlencoded";
const QByteArray Answer = "<html><body>Thank you for your submission.</body></html>";

// Microseconds per request through the client; failures end the benchmark.
double clientMicros(HttpClient& client, int count)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        client.post();
    return double(t.nsecsElapsed()) / 1000.0 / count;
}

// The client's options on one easy handle, set once.
class BareLoop {
public:
    explicit BareLoop(const QString& url)
        : m_post(Form, ContentType)
    {
        m_post.setUrl(url.toUtf8());
    }

    double micros(int count)
    {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < count; ++i)
            if (!m_post.post())
                ++m_failures;
        return double(t.nsecsElapsed()) / 1000.0 / count;
    }
    int failures() const { return m_failures; }

private:
    BareCurlPost m_post;
    int m_failures = 0;
};

} // namespace

int main(int argc, char** argv)
{
    FastLoopbackServer server(Answer, [](const FastLoopbackServer::Request& r) {
        return r.requestLine().startsWith("POST ") && r.requestLine().endsWith(" HTTP/1.0") && r.body == Form;
    });
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const QString url = server.url("/cgi-bin/add.cgi?lang=en");

    HttpClient client;
    client.setUrl(url);
    client.setContentType(QString::fromLatin1(ContentType));
    client.setPostData(Form);
    client.setKeepBody(false); // as the run sends, with its trace off
    BareLoop bare(url);

    if (argc == 3) {
        const bool clientSide = std::strcmp(argv[1], "client") == 0;
        if (!clientSide && std::strcmp(argv[1], "bare") != 0) {
            std::fprintf(stderr, "usage: %s [client|bare count]\n", argv[0]);
            return 2;
        }
        const int count = std::atoi(argv[2]);
        try {
            const double micros = clientSide ? clientMicros(client, count) : bare.micros(count);
            std::printf("%s: %d requests, %.1f microseconds each\n", argv[1], count, micros);
        } catch (const HttpError& e) {
            std::printf("request failed: %s\n", e.what());
            return 1;
        }
        server.stop();
        return bare.failures() ? 1 : 0;
    }

    Rounds morvex;
    Rounds reference;
    Rounds speed; // bare time / HttpClient time, per round
    try {
        clientMicros(client, WarmUp);
        bare.micros(WarmUp);
        // Each round runs both; which goes first alternates.
        for (int round = 0; round < RoundCount; ++round) {
            if (round % 2 == 0) {
                morvex.add(clientMicros(client, Requests));
                reference.add(bare.micros(Requests));
            } else {
                reference.add(bare.micros(Requests));
                morvex.add(clientMicros(client, Requests));
            }
            speed.add(reference.samples.back() / morvex.samples.back());
        }
    } catch (const HttpError& e) {
        std::printf("request failed: %s\n", e.what());
        return 1;
    }
    std::printf("%d rounds of %d form POSTs per side, alternating, after %d of each to warm up\n", RoundCount, Requests,
        WarmUp);
    std::printf("  microseconds per request       min   median\n");
    std::printf("  HttpClient (events flowing): %6.1f   %6.1f\n", morvex.min(), morvex.median());
    std::printf("  bare libcurl easy loop:      %6.1f   %6.1f\n", reference.min(), reference.median());
    std::printf("  HttpClient speed / bare:     %6.2f   %6.2f\n", reference.min() / morvex.min(),
        reference.median() / morvex.median());
    std::printf("  the same, paired per round:  %6.2f   %6.2f\n", speed.min(), speed.median());
    std::printf("  per-pair ratios:");
    for (double r : speed.samples)
        std::printf(" %.2f", r);
    std::printf("\n");
    if (bare.failures())
        std::printf("bare loop: %d requests failed\n", bare.failures());
    server.stop();
    return 0;
}
