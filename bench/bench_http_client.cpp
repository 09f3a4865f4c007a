// The same 1,000 form POSTs to a loopback server, once through HttpClient
// (which keeps Qt's events flowing while it waits) and once through a bare
// libcurl easy loop, with the rates side by side.
#include "core/net/HttpClient.h"
#include "support/ScriptedHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <curl/curl.h>

namespace {

constexpr int Requests = 1000;
constexpr int WarmUp = 20;

const QByteArray Form = "URL=http%3A%2F%2Fwww.example.com%2F&TITLE=Example+Site&CATEGORY=12"
                        "&KEYWORDS=alpha%2C+beta%2C+gamma&NAME=Jane+Doe&EMAIL=webmaster%40example.com"
                        "&DESC=A+site+about+examples+of+every+kind.";
const QByteArray ContentType = "application/x-www-form-urlencoded";

double clientRate(const QString& url, int count)
{
    HttpClient client;
    client.setUrl(url);
    client.setContentType(QString::fromLatin1(ContentType));
    client.setPostData(Form);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        client.post();
    return count * 1000.0 / double(std::max<qint64>(t.elapsed(), 1));
}

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

double bareRate(const QString& url, int count)
{
    CURL* e = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: " + ContentType);
    const QByteArray u = url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, u.constData());
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Morvex");
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(Form.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, Form.constData());
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard);
    QElapsedTimer t;
    t.start();
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        long status = 0;
        if (curl_easy_perform(e) != CURLE_OK
            || curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status / 100 != 2)
            ++failures;
    }
    const qint64 ms = std::max<qint64>(t.elapsed(), 1);
    curl_slist_free_all(headers);
    curl_easy_cleanup(e);
    if (failures)
        std::printf("bare loop: %d requests failed\n", failures);
    return count * 1000.0 / double(ms);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ScriptedHttpServer server;
    server.setDefaultReply(ScriptedReply::ok("<html><body>Thank you for your submission.</body></html>"));
    const QString url = server.url("/cgi-bin/add.cgi?lang=en");

    try {
        clientRate(url, WarmUp);
        bareRate(url, WarmUp);
        const double client = clientRate(url, Requests);
        const double bare = bareRate(url, Requests);
        int wrong = 0;
        for (const RecordedRequest& r : server.requests())
            wrong += r.method != "POST" || r.version != "HTTP/1.0" || r.body != Form;
        std::printf("%d form POSTs to a loopback server (%d requests seen, %d not as sent)\n", Requests,
            server.requestCount(), wrong);
        std::printf("  HttpClient (events flowing): %8.0f requests/s\n", client);
        std::printf("  bare libcurl easy loop:      %8.0f requests/s\n", bare);
        std::printf("  HttpClient / bare:           %8.2f\n", client / bare);
    } catch (const HttpError& e) {
        std::printf("request failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
