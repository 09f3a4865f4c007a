// A ranking check of all eight engines through the real main window, shown
// on its Ranking tab as a user runs it, against a loopback server in a
// process of its own that answers at once with the same result page; beside
// it, the same eight GETs by a bare libcurl loop on one reused easy handle
// (HTTP/1.0, a fresh connection each), each answer gathered in one reused
// buffer and searched for the site with memmem. The two alternate in pairs,
// the first of each pair taking turns, and each pair gives a ratio: the
// check's speed over the bare loop's.
//
// Pages of 1 MB and of 100 KB, each with its own pairs. Every page holds the
// site once per engine near its end, in each engine's own result form, so
// each engine scans one whole page and finds the site on it; a check that
// does not end with a position for every engine ends the benchmark.
//
// Arguments, in any order: "1mb" or "100kb", only that size; "check-only"
// or "bare-only", only that side, for profiles of one side; a number, the
// pairs per size (9 unless given).
#include "BareCurlPost.h"
#include "FastLoopbackServer.h"
#include "MainWindowBench.h"
#include "Rounds.h"
#include "core/ranking/RankEngines.h"
#include "core/ranking/RankingCheck.h"
#include "core/ranking/QueryText.h"
#include "gui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <string>
#include <vector>

namespace {

int pairCount = 9; // per page size; an argument may change it
const QString Site = QStringLiteral("www.shop.test");
const QString KeyPhrase = QStringLiteral("blue widgets");
const QString Depth = QStringLiteral("10"); // one page per engine

// About size bytes of results of other sites, then the site once in each
// engine's result form.
QByteArray resultPage(qsizetype size)
{
    QByteArray tail;
    for (RankEngine e : AllRankEngines) {
        const RankEngines::Info& info = RankEngines::info(e);
        tail += "<p>" + info.marker.toUtf8() + " <a href=\"http://" + Site.toUtf8() + "/\">http://" + Site.toUtf8()
            + "/index.html" + info.delimiter.toUtf8() + " Shop</a></p>\r\n";
    }
    QByteArray page = "<html><body>\r\n";
    for (int i = 1; page.size() + tail.size() < size; ++i)
        page += "<p>Result " + QByteArray::number(i) + ": <a>http://www.result" + QByteArray::number(i)
            + ".test/index.html</a> a page about widgets of every colour</p>\r\n";
    return page + tail + "</body></html>\r\n";
}

// The reference: the same GETs on one easy handle, each answer gathered in a
// buffer that keeps its room, then searched for the site.
class BareLoop {
public:
    BareLoop()
        : m_easy(curl_easy_init())
        , m_site(Site.toStdString())
    {
        setClientOptions(m_easy);
        curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &gather);
        curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, &m_page);
    }
    ~BareLoop() { curl_easy_cleanup(m_easy); }
    BareLoop(const BareLoop&) = delete;
    BareLoop& operator=(const BareLoop&) = delete;

    // Microseconds for every address; a request that fails or a page
    // without the site counts as a failure.
    double micros(const std::vector<std::string>& urls)
    {
        QElapsedTimer t;
        t.start();
        for (const std::string& url : urls) {
            m_page.clear();
            curl_easy_setopt(m_easy, CURLOPT_URL, url.c_str());
            long status = 0;
            const bool ok = curl_easy_perform(m_easy) == CURLE_OK
                && curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
            if (!ok || !memmem(m_page.data(), m_page.size(), m_site.data(), m_site.size()))
                ++m_failures;
        }
        return double(t.nsecsElapsed()) / 1000.0;
    }
    int failures() const { return m_failures; }

private:
    static size_t gather(char* data, size_t size, size_t n, void* page)
    {
        static_cast<std::string*>(page)->append(data, size * n);
        return size * n;
    }

    CURL* m_easy;
    std::string m_site;
    std::string m_page;
    int m_failures = 0;
};

// Every engine's host is the server: the check and the bare loop ask the
// same addresses.
std::vector<std::string> pointEnginesAt(const FastLoopbackServer& server)
{
    QSettings settings(QStringLiteral("Brennmoor"), QStringLiteral("Morvex"));
    const QString host = server.url(QString()).mid(int(qstrlen("http://")));
    const QString phrase = QueryText::encodeValue(QueryText::plusForBlanks(KeyPhrase));
    std::vector<std::string> urls;
    for (RankEngine e : AllRankEngines) {
        settings.setValue(QStringLiteral("init/RankHost ") + RankEngines::info(e).settingName.toString(), host);
        urls.push_back(("http://" + host + RankEngines::pagePath(e, phrase, 0)).toStdString());
    }
    settings.sync();
    return urls;
}

struct Size {
    const char* name;
    std::unique_ptr<FastLoopbackServer> server;
    Rounds morvex, reference, speed;
};

} // namespace

int main(int argc, char** argv)
{
    bool big = true;
    bool small = true;
    bool checkSide = true;
    bool bareSide = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "1mb") == 0)
            small = false;
        else if (std::strcmp(argv[i], "100kb") == 0)
            big = false;
        else if (std::strcmp(argv[i], "check-only") == 0)
            bareSide = false;
        else if (std::strcmp(argv[i], "bare-only") == 0)
            checkSide = false;
        else if (std::atoi(argv[i]) > 0)
            pairCount = std::atoi(argv[i]);
        else {
            std::fprintf(stderr, "usage: %s [1mb|100kb] [check-only|bare-only] [pairs]\n", argv[0]);
            return 2;
        }
    }

    // First, before Qt and before any thread: the servers' processes are
    // forked.
    const auto isGet = [](const FastLoopbackServer::Request& r) {
        return r.requestLine().startsWith("GET ") && r.requestLine().endsWith(" HTTP/1.0");
    };
    std::vector<Size> sizes;
    if (big)
        sizes.push_back(
            {"ranking, 1 MB pages", std::make_unique<FastLoopbackServer>(resultPage(1 << 20), isGet), {}, {}, {}});
    if (small)
        sizes.push_back(
            {"ranking, 100 KB pages", std::make_unique<FastLoopbackServer>(resultPage(100 << 10), isGet), {}, {}, {}});

    // The check is timed on the platform the environment gives, as a user
    // sees it, and with Qt's own accessible interfaces only.
    BenchApplication app(argc, argv, {.offscreenUnlessNamed = false, .accessibility = false});
    QTemporaryDir base;
    QDir::setCurrent(base.path());

    BareLoop bare;
    {
        MainWindow window;
        part<QTabWidget>(window, "tabs").setCurrentWidget(&part<QWidget>(window, "rankingPage"));
        part<QComboBox>(window, "siteToRankBox").setEditText(Site);
        part<QLineEdit>(window, "keyPhraseEdit").setText(KeyPhrase);
        part<QComboBox>(window, "depthBox").setEditText(Depth);
        for (RankEngine e : AllRankEngines) {
            const QString name = QStringLiteral("ranking") + RankEngines::info(e).settingName.toString() + "Box";
            QCheckBox* box = window.findChild<QCheckBox*>(name);
            if (!box) {
                std::fprintf(stderr, "no %s in the main window\n", qPrintable(name));
                return 1;
            }
            box->setChecked(true);
        }
        if (!showExposed(window)) {
            std::fprintf(stderr, "the window was not shown\n");
            return 1;
        }
        QPushButton& rank = part<QPushButton>(window, "rankSiteButton");
        const RankingCheck& check = part<RankingCheck>(window, "rankingCheck");

        for (Size& size : sizes) {
            const std::vector<std::string> urls = pointEnginesAt(*size.server);
            const auto checkOnce = [&] {
                if (!checkSide)
                    return 0.0;
                QElapsedTimer t;
                t.start();
                rank.click(); // returns when the check has ended
                const double micros = double(t.nsecsElapsed()) / 1000.0;
                for (RankEngine e : AllRankEngines) {
                    if (check.position(e) <= 0) {
                        std::fprintf(stderr, "%s: no position for %s (%s)\n", size.name,
                            qPrintable(RankEngines::info(e).settingName.toString()), qPrintable(check.caption(e)));
                        std::exit(1);
                    }
                }
                return micros;
            };
            const auto bareOnce = [&] { return bareSide ? bare.micros(urls) : 0.0; };
            checkOnce(); // warms up both sides and the server
            bareOnce();
            for (int pair = 0; pair < pairCount; ++pair) {
                if (pair % 2 == 0) {
                    size.morvex.add(checkOnce());
                    size.reference.add(bareOnce());
                } else {
                    size.reference.add(bareOnce());
                    size.morvex.add(checkOnce());
                }
                if (checkSide && bareSide)
                    size.speed.add(size.reference.samples.back() / size.morvex.samples.back());
            }
        }
    }
    UiServices::install(nullptr);

    std::printf("A check of all 8 engines, one page each, shown on the Ranking tab; %d pairs per size,\n"
                "alternating (first of each pair in turn), after one of each to warm up\n",
        pairCount);
    for (const Size& size : sizes) {
        std::printf("%s: milliseconds per check, check %.2f min %.2f median; fetch + find %.2f min %.2f median\n",
            size.name, size.morvex.min() / 1000, size.morvex.median() / 1000, size.reference.min() / 1000,
            size.reference.median() / 1000);
        if (!checkSide || !bareSide)
            continue;
        std::printf("%s: per-pair ratios (check speed / fetch + find speed):", size.name);
        for (double r : size.speed.samples)
            std::printf(" %.2f", r);
        std::printf("\n%s: min %.2f median %.2f\n", size.name, size.speed.min(), size.speed.median());
    }
    if (bare.failures())
        std::printf("bare loop: %d requests failed or missed the site\n", bare.failures());
    for (Size& size : sizes)
        size.server->stop();
    return 0;
}
