/*
 * Drives RankingCheck against a scripted local HTTP server and checks what it reports. Each test
 * builds a Fixture, whose constructor points the engines at the server, and queues replies with
 * script() or setDefaultReply(). It then calls run() with a Request from request(). run() returns
 * only once the check has ended, so results are read afterwards from the check's accessors, from
 * the Recorder's lists of emitted signals and from the server's recorded requests. Replies go out
 * in the order they were scripted, so each script has to follow the table order in which the check
 * asks the engines.
 */
#include "core/net/HttpClient.h"
#include "core/ranking/RankEngines.h"
#include "core/ranking/RankingCheck.h"
#include "support/ProcessMemory.h"
#include "support/RankingPages.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestEnv.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using namespace RankingPages;

// Builds a Request with only the given engines ticked. The ticked array is indexed by the engine's
// table position from RankEngines::indexOf, not by the order of the list, so the order the engines
// are passed in does not change the order in which they are checked.
RankingCheck::Request request(std::initializer_list<RankEngine> ticked, const QString& depth,
    const QString& site = "shop.test", const QString& phrase = "blue widgets")
{
    RankingCheck::Request r;
    r.site = site;
    r.keyPhrase = phrase;
    r.depth = depth;
    for (RankEngine e : ticked)
        r.ticked[RankEngines::indexOf(e)] = true;
    return r;
}

// Everything the check reports, in order.
struct Recorder {
    QStringList captions; // "<engine>: <caption>"
    QStringList messages;
    QStringList phrases;
    QStringList lamps; // "<engine> lit" / "<engine> dark"
    // Counts finished signals. The tests expect one per run that started, including a cancelled
    // run and a run ended by an exception, and none for a refused run.
    int finished = 0;

    explicit Recorder(RankingCheck& check)
    {
        QObject::connect(&check, &RankingCheck::captionChanged, &check,
            [this](RankEngine e, const QString& c) { captions << nameOf(e) + ": " + c; });
        QObject::connect(&check, &RankingCheck::message, &check, [this](const QString& m) { messages << m; });
        QObject::connect(&check, &RankingCheck::keyPhraseChanged, &check, [this](const QString& p) { phrases << p; });
        QObject::connect(&check, &RankingCheck::lampChanged, &check,
            [this](RankEngine e, bool lit) { lamps << nameOf(e) + (lit ? " lit" : " dark"); });
        QObject::connect(&check, &RankingCheck::finished, &check, [this] { ++finished; });
    }
};

// Members are built in declaration order: the base directory and the server exist before the
// check, and the recorder is built after the check it connects to. The constructor then points the
// engines at the server, before any run.
struct Fixture {
    TempBaseDir dir;
    ScriptedHttpServer server;
    RankingCheck check;
    Recorder recorder{check};
    Fixture() { pointEnginesAt(server); }

    // Request targets in the order the server received them, which is the order in which the check
    // asked for pages.
    QList<QByteArray> targets() const
    {
        QList<QByteArray> t;
        for (const RecordedRequest& r : server.requests())
            t << r.target;
        return t;
    }
};

// Checks the state an engine is left in once its part of the check has ended: its caption, its
// position (0 when the site was not found or the engine failed) and a dark lamp. The engine's name
// goes into each failure message.
void expectEnded(const RankingCheck& check, RankEngine e, const QString& caption, int position)
{
    EXPECT_EQ(check.caption(e), caption) << nameOf(e).toStdString();
    EXPECT_EQ(check.position(e), position) << nameOf(e).toStdString();
    EXPECT_FALSE(check.isLampLit(e)) << nameOf(e).toStdString();
}

TEST(RankingCheck, PositionAddsTheResultsOfTheEarlierPages)
{
    const struct {
        const char* what;
        RankEngine engine;
        QString depth;
        QList<QStringList> pages;
        int position;
    } cases[] = {
        {"third on InfoSeek's second page", RankEngine::InfoSeek, "60", {others(25), others(2, {"www.shop.test"})}, 28},
        {"eighth on InfoSeek's third page", RankEngine::InfoSeek, "60",
            {others(25), others(25), others(7, {"SHOP.test"})}, 58},
        {"first on HotBot's first page", RankEngine::HotBot, "50", {{"shop.test"}}, 1},
        {"fourth on Alta Vista's third page", RankEngine::AltaVista, "50",
            {others(10), others(10), others(3, {"shop.test"})}, 24},
        {"second on AOL NetFind's second page", RankEngine::AolNetFind, "100", {others(50), others(1, {"shop.test"})}, 52},
        {"after 1005 others on one WebCrawler page", RankEngine::WebCrawler, "50", {others(1005, {"shop.test"})}, 999},
    };
    // Only the scripted pages are served. The request count shows that the check stops asking once
    // the site is found, even when the depth would allow more pages.
    for (const auto& c : cases) {
        Fixture f;
        for (const QStringList& hosts : c.pages)
            f.server.script(page(c.engine, hosts));
        EXPECT_EQ(f.check.run(request({c.engine}, c.depth)), RankingCheck::Ending::Completed);
        expectEnded(f.check, c.engine, RankEngines::info(c.engine).doneCaption.toString(), c.position);
        EXPECT_EQ(f.server.requestCount(), c.pages.size()) << c.what << ": no page after the one that holds the site";
    }
}

// All eight engines are ticked in a shuffled order, yet they are asked in table order. At depth
// 100 that is InfoSeek 4 pages of 25, Yahoo 2 of 50, Alta Vista 10 of 10, then 2 pages each for
// AOL NetFind, Lycos, Excite, HotBot and WebCrawler: 26 requests. No page holds the site, so every
// engine ends with position 0.
TEST(RankingCheck, AsksEachEngineForItsPagesInTableOrder)
{
    Fixture f;
    f.check.run(request({RankEngine::WebCrawler, RankEngine::HotBot, RankEngine::Excite, RankEngine::Lycos,
                            RankEngine::AolNetFind, RankEngine::AltaVista, RankEngine::Yahoo, RankEngine::InfoSeek},
        "100"));
    const QByteArray hotBot = "/QR38TbKy0F1D2E3A4B5C6D7E8F9A0B1C2D3E4F5A/hResult.html?";
    const QList<QByteArray> expected = {
        "/Titles?qt=blue+widgets&lk=ip-noframes&st=1&rf=0&nh=25",
        "/Titles?qt=blue+widgets&lk=ip-noframes&st=26&rf=0&nh=25",
        "/Titles?qt=blue+widgets&lk=ip-noframes&st=51&rf=0&nh=25",
        "/Titles?qt=blue+widgets&lk=ip-noframes&st=76&rf=0&nh=25",
        "/search?o=1&p=blue+widgets&d=y&n=50&n=50&n=50&hc=5&hs=952&h=s&b=0",
        "/search?o=1&p=blue+widgets&d=y&n=50&n=50&n=50&hc=5&hs=952&h=s&b=50",
        "/cgi-bin/query?pg=q&what=web&kl=XX&q=blue+widgets",
        "/cgi-bin/query?pg=q&what=web&kl=XX&q=blue+widgets&navig10.x=8&navig10.y=9",
        "/cgi-bin/query?pg=q&stq=10&what=web&kl=XX&q=blue+widgets&navig20.x=6&navig20.y=14",
        "/cgi-bin/query?pg=q&stq=20&what=web&kl=XX&q=blue+widgets&navig30.x=6&navig30.y=14",
        "/cgi-bin/query?pg=q&stq=30&what=web&kl=XX&q=blue+widgets&navig40.x=6&navig40.y=14",
        "/cgi-bin/query?pg=q&stq=40&what=web&kl=XX&q=blue+widgets&navig50.x=6&navig50.y=14",
        "/cgi-bin/query?pg=q&stq=50&what=web&kl=XX&q=blue+widgets&navig60.x=6&navig60.y=14",
        "/cgi-bin/query?pg=q&stq=60&what=web&kl=XX&q=blue+widgets&navig70.x=6&navig70.y=14",
        "/cgi-bin/query?pg=q&stq=70&what=web&kl=XX&q=blue+widgets&navig80.x=6&navig80.y=14",
        "/cgi-bin/query?pg=q&stq=80&what=web&kl=XX&q=blue+widgets&navig90.x=6&navig90.y=14",
        "/search.gw?search=blue+widgets&Search=Find%21&look=excite_netfind_us&sorig=rpage&perPage=50"
        "&showSummary=false",
        "/search.gw?lk=excite_netfind_us&c=web&start=0&showSummary=false&s=blue+widgets&perPage=50",
        "/cgi-bin/pursuit?cat=lycos&first=1&maxhits=50&bq=2&br=1&query=blue+widgets&matchmode=and",
        "/cgi-bin/pursuit?cat=lycos&first=51&maxhits=50&bq=2&br=1&query=blue+widgets&matchmode=and",
        "/search.gw?search=blue+widgets&Search=Find%21&sorig=rpage&perPage=50&showSummary=false",
        "/search.gw?look=default&collection=web&search=blue+widgets&start=0&showSummary=false&perPage=50"
        "&next=Next+Results",
        hotBot + "SM=MC&MT=blue+widgets&DV=7&RG=.com&DC=50&DE=0&OPs=MDRTP&_v=2&DU=days&SW=web&search.x=25&search.y=11",
        hotBot
            + "DV=7&OPs=MDRTP&MT=blue+widgets&base=0&DE=0&RG=.com&DC=50&DU=days&_v=2&NUMMOD=0&act.next.x=5"
              "&act.next.y=15",
        "/cgi-bin/WebQuery?search=blue+widgets&src=wc_more&perPage=50&start=0",
        "/cgi-bin/WebQuery?search=blue+widgets&src=wc_more&perPage=50&start=50",
    };
    EXPECT_EQ(f.targets(), expected);
    // Every request is a GET carrying the program's own User-Agent.
    for (const RecordedRequest& r : f.server.requests()) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("User-Agent"), "Morvex");
    }
    for (RankEngine e : AllRankEngines)
        expectEnded(f.check, e, RankEngines::info(e).doneCaption.toString(), 0);
    // expected[15] is the last Alta Vista target (indices 6 to 15), so altaVistaUrl() holds the
    // address of the last Alta Vista page asked, on the server's host.
    EXPECT_EQ(f.check.altaVistaUrl(), f.server.url(QString::fromLatin1(expected[15])));
}

// The page count is the depth from searchDepth() divided by the engine's page size, rounded up. A
// depth of 60 is 3 pages of 25 on InfoSeek, 6 pages of 10 on Alta Vista and 2 pages of 50 on
// WebCrawler, and " 26" is 2 InfoSeek pages. A depth of 0 or less asks nothing of InfoSeek or
// WebCrawler, but AOL NetFind, Excite and HotBot still ask their first page.
TEST(RankingCheck, DepthDecidesThePagesAsked)
{
    const struct {
        QString depth;
        RankEngine engine;
        int pages;
    } cases[] = {
        {"abc", RankEngine::InfoSeek, 4}, // unreadable: 100
        {"", RankEngine::Lycos, 2}, // unreadable: 100
        {"750", RankEngine::Yahoo, 10}, // at most 500
        {"500", RankEngine::AltaVista, 50},
        {"60", RankEngine::InfoSeek, 3}, // a last page past the depth is asked whole
        {"60", RankEngine::AltaVista, 6},
        {"60", RankEngine::WebCrawler, 2},
        {" 26", RankEngine::InfoSeek, 2},
        {"0", RankEngine::InfoSeek, 0},
        {"-5", RankEngine::WebCrawler, 0},
        {"0", RankEngine::AolNetFind, 1}, // the first page is asked whatever the depth
        {"-5", RankEngine::Excite, 1},
        {"0", RankEngine::HotBot, 1},
        {"51", RankEngine::HotBot, 2},
    };
    for (const auto& c : cases) {
        Fixture f;
        EXPECT_EQ(f.check.run(request({c.engine}, c.depth)), RankingCheck::Ending::Completed);
        EXPECT_EQ(f.server.requestCount(), c.pages) << c.depth.toStdString() << " " << nameOf(c.engine).toStdString();
        expectEnded(f.check, c.engine, RankEngines::info(c.engine).doneCaption.toString(), 0);
    }
}

// At depth 60 each caption names the range of the page being fetched: Alta Vista moves in steps of
// 10, while AOL NetFind and HotBot move in steps of 50, so their second page already covers 51 to
// 100. The done caption follows each engine's last page.
TEST(RankingCheck, CaptionsShowTheResultsBeingFetched)
{
    Fixture f;
    f.check.run(request({RankEngine::AltaVista, RankEngine::AolNetFind, RankEngine::HotBot}, "60"));
    EXPECT_EQ(f.recorder.captions,
        (QStringList{
            "AltaVista: Checking Alta Vista results 1 to 10",
            "AltaVista: Checking Alta Vista results 11 to 20",
            "AltaVista: Checking Alta Vista results 21 to 30",
            "AltaVista: Checking Alta Vista results 31 to 40",
            "AltaVista: Checking Alta Vista results 41 to 50",
            "AltaVista: Checking Alta Vista results 51 to 60",
            "AltaVista: Checked Alta Vista",
            "AOLNetFind: Checking NetFind results 1 to 50",
            "AOLNetFind: Checking NetFind results 51 to 100",
            "AOLNetFind: Checked AOL Net Find",
            "HotBot: Checking Hot Bot results 1 to 50",
            "HotBot: Checking HotBot results 51 to 100",
            "HotBot: Checked Hot Bot",
        }));
    // The second AOL NetFind page still carries start=0 while it shows 51 to 100.
    EXPECT_TRUE(f.targets().at(7).contains("&start=0&")) << f.targets().at(7).constData();
    // Each engine's lamp is lit while it is checked and goes dark when it ends, one engine at a
    // time.
    EXPECT_EQ(f.recorder.lamps,
        (QStringList{"AltaVista lit", "AltaVista dark", "AOLNetFind lit", "AOLNetFind dark", "HotBot lit",
            "HotBot dark"}));
}

// Only a 302 whose reason phrase is Found, Moved Temporarily or Document Found counts as Yahoo
// saying there is no match. Any other redirect, 301 included, counts as a failure.
TEST(RankingCheck, YahooRedirectMeansNoMatch)
{
    const struct {
        QByteArray status;
        QString caption;
    } cases[] = {
        {"302 Found", "No Match - See Alta Vista"},
        {"302 Moved Temporarily", "No Match - See Alta Vista"},
        {"302 Document Found", "No Match - See Alta Vista"},
        {"302 Object Moved", "Unable to rank - Try Later"},
        {"301 Moved Permanently", "Unable to rank - Try Later"},
    };
    for (const auto& c : cases) {
        // InfoSeek finds the site; Yahoo's first page is scanned, its second
        // redirects.
        Fixture f;
        // InfoSeek stops after one page because the site is third on it (position 3). Yahoo asks
        // two pages, and Lycos then asks its two pages at depth 100 with nothing left scripted:
        // five requests in all.
        f.server.script(page(RankEngine::InfoSeek, others(2, {"shop.test"})));
        f.server.script(page(RankEngine::Yahoo, others(50)));
        f.server.script(ScriptedReply::withStatus(c.status));
        f.check.run(request({RankEngine::InfoSeek, RankEngine::Yahoo, RankEngine::Lycos}, "100"));
        expectEnded(f.check, RankEngine::InfoSeek, "Checked InfoSeek", 3);
        expectEnded(f.check, RankEngine::Yahoo, c.caption, 0);
        EXPECT_EQ(f.server.requestCount(), 5) << "Lycos is checked after Yahoo";
        // Neither outcome for Yahoo emits a message.
        EXPECT_TRUE(f.recorder.messages.isEmpty()) << "no message box for Yahoo";
    }
}

// InfoSeek's third page answers 500, Yahoo's first page gets a reset, and WebCrawler then finds
// the site at once. Each failure ends only its own engine, and only InfoSeek's failure emits a
// message, which carries the status line.
TEST(RankingCheck, FailedPageEndsOnlyItsEngineAndInfoSeekShowsTheError)
{
    Fixture f;
    f.server.script(page(RankEngine::InfoSeek, others(25)));
    f.server.script(page(RankEngine::InfoSeek, others(25)));
    f.server.script(ScriptedReply::withStatus("500 Server Error"));
    // Yahoo fails at once, without a status line.
    f.server.script(ScriptedReply::reset());
    f.server.script(page(RankEngine::WebCrawler, {"shop.test"}));
    f.check.run(request({RankEngine::InfoSeek, RankEngine::Yahoo, RankEngine::WebCrawler}, "100"));
    expectEnded(f.check, RankEngine::InfoSeek, "Unable to rank - Try Later", 0);
    expectEnded(f.check, RankEngine::Yahoo, "Unable to rank - Try Later", 0);
    expectEnded(f.check, RankEngine::WebCrawler, "Checked Web Crawler", 1);
    EXPECT_EQ(f.recorder.messages, QStringList{"Error   : 151: 500 Server Error"});
    // That is 3 InfoSeek pages, 1 Yahoo page and 1 WebCrawler page; neither failed page is asked
    // again.
    EXPECT_EQ(f.server.requestCount(), 5) << "no page is asked again";
}

// Excite comes before HotBot in table order, so its two pages take the first two replies. HotBot's
// first page is then closed without an answer, and HotBot asks for no second page, which leaves
// three requests.
TEST(RankingCheck, FailedFirstPageOfAnEngineWithAFirstPageApartAsksNoMore)
{
    Fixture f;
    f.server.script(page(RankEngine::Excite, others(3)));
    f.server.script(page(RankEngine::Excite, others(3)));
    f.server.script(ScriptedReply::closeWithoutAnswer());
    f.check.run(request({RankEngine::HotBot, RankEngine::Excite}, "100"));
    expectEnded(f.check, RankEngine::HotBot, "Unable to rank - Try Later", 0);
    expectEnded(f.check, RankEngine::Excite, "Checked Excite", 0);
    EXPECT_EQ(f.server.requestCount(), 3);
}

// For an engine whose first page has a form of its own, such as AOL NetFind, an exception from a
// pageTextChanged handler ends only that engine, and run() completes. On InfoSeek the exception
// leaves run() itself, after the check has stopped running and emitted finished once. InfoSeek's
// caption and lamp stay as they were mid-page, and later engines are left untouched.
TEST(RankingCheck, HandlerErrorOnAFirstPageApartEndsThatEngineElsewhereTheCheck)
{
    // A handler of the page text that throws at the first answer.
    const auto throwOnFirstAnswer = [](RankingCheck& check) {
        // The flag is shared so that every copy of the lambda sees it, which lets the handler
        // throw only once. The empty-text test skips the signal sent when the text is cleared
        // before a page.
        auto thrown = std::make_shared<bool>(false);
        QObject::connect(&check, &RankingCheck::pageTextChanged, &check, [thrown, &check] {
            if (!check.pageText().isEmpty() && !*thrown) {
                *thrown = true;
                throw std::runtime_error("view broke");
            }
        });
    };
    {
        Fixture f;
        f.server.script(page(RankEngine::AolNetFind, others(3, {"shop.test"})));
        f.server.script(page(RankEngine::Lycos, others(3, {"shop.test"})));
        throwOnFirstAnswer(f.check);
        EXPECT_EQ(f.check.run(request({RankEngine::AolNetFind, RankEngine::Lycos}, "100")),
            RankingCheck::Ending::Completed);
        expectEnded(f.check, RankEngine::AolNetFind, "Unable to rank - Try Later", 0);
        expectEnded(f.check, RankEngine::Lycos, "Checked Lycos", 4);
        EXPECT_EQ(f.server.requestCount(), 2);
    }
    {
        Fixture f;
        f.server.setDefaultReply(page(RankEngine::InfoSeek, others(3)));
        throwOnFirstAnswer(f.check);
        EXPECT_THROW(f.check.run(request({RankEngine::InfoSeek, RankEngine::Yahoo}, "100")), std::runtime_error);
        EXPECT_FALSE(f.check.isRunning());
        EXPECT_EQ(f.recorder.finished, 1);
        EXPECT_EQ(f.check.caption(RankEngine::InfoSeek), "Checking InfoSeek results 1 to 25");
        EXPECT_TRUE(f.check.isLampLit(RankEngine::InfoSeek));
        EXPECT_EQ(f.check.caption(RankEngine::Yahoo), "Check Yahoo") << "later engines are skipped";
        EXPECT_EQ(f.server.requestCount(), 1);
    }
}

// The phrase the check reports has its blanks turned into plus signs, while the request also
// percent-encodes whatever would break the query value, with non-ASCII letters sent as UTF-8
// escapes. A plus that was already typed is neither encoded nor changed, so a reported phrase
// typed into a later check sends the same query.
TEST(RankingCheck, KeyPhraseGoesOutWithPlusForBlanksAndEncoded)
{
    const struct {
        QString typed, written, sent;
    } cases[] = {
        {"blue widgets", "blue+widgets", "blue+widgets"},
        {"blue+widgets", "blue+widgets", "blue+widgets"}, // a second check sends the same
        {"a&b #1 50% x=y;", "a&b+#1+50%+x=y;", "a%26b+%231+50%25+x%3Dy%3B"},
        {u"caf\u00e9 \"bar\""_qs, u"caf\u00e9+\"bar\""_qs, "caf%C3%A9+%22bar%22"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.check.run(request({RankEngine::WebCrawler}, "50", "shop.test", c.typed));
        EXPECT_EQ(f.recorder.phrases, QStringList{c.written});
        EXPECT_EQ(f.targets(),
            QList<QByteArray>{"/cgi-bin/WebQuery?search=" + c.sent.toLatin1() + "&src=wc_more&perPage=50&start=0"});
    }
}

// An empty site matches no host, so Yahoo asks every page the depth allows: 150 / 50 = 3.
TEST(RankingCheck, EmptySiteIsNeverFound)
{
    Fixture f;
    f.server.setDefaultReply(page(RankEngine::Yahoo, others(50)));
    f.check.run(request({RankEngine::Yahoo}, "150", ""));
    expectEnded(f.check, RankEngine::Yahoo, "Checked Yahoo", 0);
    EXPECT_EQ(f.server.requestCount(), 3);
}

// A later check of Yahoo alone leaves InfoSeek's earlier position 5 (four others, then the site)
// and Lycos's design caption as they were. summary() repeats the site, phrase and depth it is
// given, with one row per engine at its table index. Each row's tick comes from the array passed
// in and its position from what the check holds.
TEST(RankingCheck, UntickedEnginesKeepWhatAnEarlierCheckLeft)
{
    Fixture f;
    f.server.script(page(RankEngine::InfoSeek, others(4, {"shop.test"})));
    f.check.run(request({RankEngine::InfoSeek}, "25"));
    f.check.run(request({RankEngine::Yahoo}, "50"));
    expectEnded(f.check, RankEngine::InfoSeek, "Checked InfoSeek", 5);
    EXPECT_EQ(f.check.caption(RankEngine::Lycos), "Check Lycos") << "never checked: the design caption";

    std::array<bool, 8> ticked{};
    ticked[RankEngines::indexOf(RankEngine::Yahoo)] = true;
    const RankingSummary s = f.check.summary("shop.test", "blue+widgets", "50", ticked);
    EXPECT_EQ(s.site, "shop.test");
    EXPECT_EQ(s.phrase, "blue+widgets");
    EXPECT_EQ(s.depth, "50");
    for (RankEngine e : AllRankEngines) {
        const RankingSummary::Row& row = s.rows[RankEngines::indexOf(e)];
        EXPECT_EQ(row.engine, e);
        EXPECT_EQ(row.ticked, e == RankEngine::Yahoo);
        EXPECT_EQ(row.position, e == RankEngine::InfoSeek ? 5 : 0);
    }
}

// The page text is the answer to the last page: each header value on its own line, then the body
// joined from its pieces. The length line reads 21 because "<p>one" is 6 bytes and "
// two</p>\r\nthree" is 15.
TEST(RankingCheck, PageTextIsTheLastAnswer)
{
    Fixture f;
    ScriptedReply last = ScriptedReply::slowBody({"<p>one", " two</p>\r\nthree"}, 20);
    last.headers = {{"Content-Type", "text/html"}, {"X-Engine", "crawler"}};
    f.server.script(page(RankEngine::WebCrawler, others(50)));
    f.server.script(last);
    QStringList shown;
    QObject::connect(&f.check, &RankingCheck::pageTextChanged, &f.check, [&] { shown << f.check.pageText(); });
    f.check.run(request({RankEngine::WebCrawler}, "100"));
    // Each header's value on a line (the server adds the length last), then
    // the body whole: no line break between the pieces it arrived in.
    const QString expected = "text/html\r\ncrawler\r\n21\r\n<p>one two</p>\r\nthree";
    EXPECT_EQ(f.check.pageText(), expected);
    // The text is cleared and then filled for each of the two pages, so shown[2] is the clearing
    // before the second page.
    ASSERT_EQ(shown.size(), 4) << "cleared and filled per page";
    EXPECT_EQ(shown[2], "");
    EXPECT_EQ(shown[3], expected);
}

// A result page far beyond any real one, with the site at its very end: it
// is found, and the check holds no more of the answer than the scan needs and
// the 4 MB the debug view shows, at any moment of the transfer.
TEST(RankingCheck, AHugeAnswerCostsBoundedMemory)
{
    // 48 pieces of filler, each 40000 copies of a 23-byte line (920000 bytes), come before a
    // WebCrawler result page that holds the site.
    Fixture f;
    const QByteArray filler = QByteArray("<p>no result here</p>\r\n").repeated(40000); // about 1 MB
    ScriptedReply huge = ScriptedReply::ok();
    huge.chunks = QList<QByteArray>(48, filler) << resultPage(RankEngine::WebCrawler, {"www.shop.test"});
    f.server.script(huge);

    // heapInUse() is sampled on each transfer signal from the check's HttpClient child, so most
    // ends as the peak heap during the answer. The rise has to stay under 24 MB even though about
    // 44 MB arrive.
    const qint64 before = heapInUse();
    qint64 most = before;
    auto* client = f.check.findChild<HttpClient*>();
    ASSERT_NE(client, nullptr);
    QObject::connect(client, &HttpClient::transfer, &f.check, [&] { most = std::max(most, heapInUse()); });
    f.check.run(request({RankEngine::WebCrawler}, "50"));
    expectEnded(f.check, RankEngine::WebCrawler, "Checked Web Crawler", 1);

    EXPECT_LT(most - before, 24 * 1024 * 1024) << "held while the answer arrived";
    const QString text = f.check.pageText();
    // The page text keeps the body only up to HttpClient::BodyLimit and ends with the cut note,
    // yet the site at the end of the body was still found.
    EXPECT_LT(text.size(), HttpClient::BodyLimit + 1000) << "the debug view's text";
    EXPECT_TRUE(text.endsWith(HttpClient::bodyCutNote()));
    EXPECT_TRUE(text.contains("<p>no result here</p>\r\n"));
}

// An engine that stalls fails once the time-out has passed, before its answer
// or in the middle of it; the check goes on with the next engine.
TEST(RankingCheck, AStalledEngineFailsAfterTheTimeOut)
{
    ScriptedReply stallsInTheBody
        = ScriptedReply::slowBody({"<p>", resultPage(RankEngine::InfoSeek, {"shop.test"})}, 4000);
    const struct {
        const char* what;
        ScriptedReply reply;
    } cases[] = {
        {"no answer at all", ScriptedReply::neverAnswer()},
        {"the body stops coming", stallsInTheBody},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.server.script(c.reply);
        f.server.script(page(RankEngine::Yahoo, {"shop.test"}));
        // The time-out is given as text. The single shot cancels the check after 15 seconds, so a
        // hang fails the test instead of blocking it.
        f.check.setTimeout("1");
        // Without a time-out the check would wait for ever: the test gives up.
        bool gaveUp = false;
        QTimer::singleShot(15000, &f.check, [&] {
            gaveUp = true;
            f.check.cancel();
        });
        f.check.run(request({RankEngine::InfoSeek, RankEngine::Yahoo}, "25"));
        ASSERT_FALSE(gaveUp) << c.what;
        expectEnded(f.check, RankEngine::InfoSeek, "Unable to rank - Try Later", 0);
        expectEnded(f.check, RankEngine::Yahoo, "Checked Yahoo", 1);
        // Only InfoSeek's time-out emits a message, and Yahoo's page is still asked afterwards and
        // finds the site first.
        EXPECT_EQ(f.recorder.messages, QStringList{"Error   : 154: Timed out waiting for the answer"}) << c.what;
    }
}

// A first run finds the site first on InfoSeek. A second run is then cancelled while InfoSeek's
// page never answers, and run() returns Cancelled. InfoSeek goes back to the caption and position
// from the first run, Yahoo keeps its design caption and is never asked, and each run emits
// finished once.
TEST(RankingCheck, CancelEndsTheCheckAndTheEngineShowsWhatItDidBefore)
{
    Fixture f;
    f.server.script(page(RankEngine::InfoSeek, {"shop.test"}));
    f.check.run(request({RankEngine::InfoSeek}, "25"));
    f.server.setDefaultReply(ScriptedReply::neverAnswer());
    f.recorder.captions.clear();
    QTimer::singleShot(200, &f.check, [&] { f.check.cancel(); });
    EXPECT_EQ(f.check.run(request({RankEngine::InfoSeek, RankEngine::Yahoo}, "100")), RankingCheck::Ending::Cancelled);
    expectEnded(f.check, RankEngine::InfoSeek, "Checked InfoSeek", 1);
    EXPECT_EQ(f.check.caption(RankEngine::Yahoo), "Check Yahoo");
    EXPECT_EQ(f.server.requestCount(), 2) << "Yahoo is not asked";
    EXPECT_FALSE(f.check.isRunning());
    EXPECT_EQ(f.recorder.finished, 2);
}

// The timer fires while the first run waits for its slow body. The nested run() returns Refused
// without asking for any page or emitting finished, and the first run completes as usual.
TEST(RankingCheck, ASecondRunWhileOneRunsIsRefused)
{
    Fixture f;
    f.server.script(ScriptedReply::slowBody({"<p>", resultPage(RankEngine::InfoSeek, {"shop.test"})}, 300));
    RankingCheck::Ending inner = RankingCheck::Ending::Completed;
    QTimer::singleShot(100, &f.check, [&] { inner = f.check.run(request({RankEngine::Yahoo}, "50")); });
    EXPECT_EQ(f.check.run(request({RankEngine::InfoSeek}, "25")), RankingCheck::Ending::Completed);
    EXPECT_EQ(inner, RankingCheck::Ending::Refused);
    expectEnded(f.check, RankEngine::InfoSeek, "Checked InfoSeek", 1);
    EXPECT_EQ(f.server.requestCount(), 1);
    EXPECT_EQ(f.recorder.finished, 1);
}

// A timer deletes the check while its run() waits for a page that never comes. run() then returns
// Cancelled and no later engine is asked. The check is built with new because the handler deletes
// it.
TEST(RankingCheck, DestroyedByAHandlerWhileAPageIsFetched)
{
    TempBaseDir dir;
    ScriptedHttpServer server;
    pointEnginesAt(server);
    server.setDefaultReply(ScriptedReply::neverAnswer());
    auto* check = new RankingCheck;
    QTimer::singleShot(100, [&] { delete check; });
    EXPECT_EQ(check->run(request({RankEngine::InfoSeek, RankEngine::Yahoo}, "100")), RankingCheck::Ending::Cancelled);
    EXPECT_EQ(server.requestCount(), 1);
}

// Through a proxy, the request line carries the full address with the host from the RankHost Lycos
// setting, while the connection itself goes to the scripted server given as the proxy.
TEST(RankingCheck, GoesThroughTheProxyGiven)
{
    Fixture f;
    putSetting("RankHost Lycos", "engine.test");
    f.check.setProxy("127.0.0.1", f.server.port());
    f.server.script(page(RankEngine::Lycos, {"shop.test"}));
    f.check.run(request({RankEngine::Lycos}, "50"));
    EXPECT_EQ(f.targets(),
        QList<QByteArray>{"http://engine.test/cgi-bin/pursuit?cat=lycos&first=1&maxhits=50&bq=2"
                          "&br=1&query=blue+widgets&matchmode=and"});
    expectEnded(f.check, RankEngine::Lycos, "Checked Lycos", 1);
}

// searchDepth() reads a whole number and allows blanks before it but not after. Anything
// unreadable gives 100, anything above 500 gives 500, and zero or negative values are kept as they
// are.
TEST(RankingCheck, SearchDepthOfATypedText)
{
    const std::pair<QString, int> cases[] = {{"50", 50}, {"500", 500}, {"501", 500}, {"750", 500}, {"0", 0},
        {"-20", -20}, {"abc", 100}, {"", 100}, {"12abc", 100}, {" 75", 75}, {"75 ", 100}};
    for (const auto& [text, depth] : cases)
        EXPECT_EQ(RankingCheck::searchDepth(text), depth) << text.toStdString();
}

} // namespace
