/*
 * Holds one row of fixed facts per ranking engine and turns them into the host, the result-page
 * path and the status caption of each request. Every lookup goes through info, which indexes the
 * table by the engine's enum value, so the table's rows must stay in AllRankEngines order.
 * pagePath pastes the already encoded phrase and the page's 0-based start into each engine's own
 * query layout. statusCaption numbers a page's results from 1, and isNoMatchRedirect tells Yahoo's
 * redirect apart from other failures by comparing the whole message.
 */
#include "core/ranking/RankEngines.h"

#include "core/settings/BuiltinSettings.h"

namespace RankEngines {

namespace {

    // Rows in AllRankEngines order.
    const Info kEngines[] = {
        {RankEngine::InfoSeek, u"InfoSeek", u"www.infoseek.com", 25, u"%</b>", u" ", u"Checking InfoSeek results ",
            u"Checking InfoSeek results ", u"Checked InfoSeek", u"Check Infoseek", false},
        {RankEngine::Yahoo, u"Yahoo", u"search.yahoo.com", 50, u"HREF", u"<b>", u"Checking Yahoo results ",
            u"Checking Yahoo results ", u"Checked Yahoo", u"Check Yahoo", false},
        {RankEngine::AltaVista, u"AltaVista", u"www.altavista.com", 10, u". </b>", u" ", u"Checking Alta Vista results ",
            u"Checking Alta Vista results ", u"Checked Alta Vista", u"Check Alta Vista", false},
        {RankEngine::AolNetFind, u"AOLNetFind", u"search.aol.com", 50, u"geneva,arial\">", u" ",
            u"Checking NetFind results ", u"Checking NetFind results ", u"Checked AOL Net Find", u"Check AOL Net Find",
            true},
        {RankEngine::Lycos, u"Lycos", u"www.lycos.com", 50, u"a href=", u"#FF0000\" size=-2",
            u"Checking Lycos results ", u"Checking Lycos results ", u"Checked Lycos", u"Check Lycos", false},
        {RankEngine::Excite, u"Excite", u"search.excite.com", 50, u"% </SMALL>", u" ", u"Checking Excite results ",
            u"Checking Excite results ", u"Checked Excite", u"Check Excite", true},
        {RankEngine::HotBot, u"HotBot", u"www.hotbot.com", 50, u". </B>", u"%</font>", u"Checking HotBot results ",
            u"Checking Hot Bot results ", u"Checked Hot Bot", u"Check Hot Bot", true},
        {RankEngine::WebCrawler, u"WebCrawler", u"www.webcrawler.com", 50, u"%</B>", u"</A>", u"Checking WC results ",
            u"Checking WC results ", u"Checked Web Crawler", u"Check Web Crawler", false},
    };
    // This checks only that there is one row per engine; the order of the rows is kept by hand.
    static_assert(std::size(kEngines) == AllRankEngines.size());

    // HotBot's result pages live under a path segment of their own.
    const char HotBotPage[] = "/QR38TbKy0F1D2E3A4B5C6D7E8F9A0B1C2D3E4F5A/hResult.html?";

    QString n(int value)
    {
        return QString::number(value);
    }

} // namespace

int indexOf(RankEngine engine)
{
    // The enum's value is used directly as the row index into kEngines.
    return int(engine);
}

const Info& info(RankEngine engine)
{
    return kEngines[indexOf(engine)];
}

QString host(RankEngine engine)
{
    const Info& i = info(engine);
    // The setting is looked up under the row's name, and the row's host is passed as the fallback.
    return BuiltinSettings::rankHost(i.settingName.toString(), i.defaultHost.toString());
}

QString pagePath(RankEngine engine, const QString& k, int p)
{
    // Only a start of 0 picks a first-page query; every later page uses its start instead.
    const bool firstPage = p == 0;
    // The following pages of AOL NetFind, Excite and HotBot carry the start
    // of the page before them, and Alta Vista's from the third on p - 10:
    // that is what those engines' own "next" links send.
    switch (engine) {
    case RankEngine::InfoSeek:
        return "/Titles?qt=" + k + "&lk=ip-noframes&st=" + n(p + 1) + "&rf=0&nh=25";
    case RankEngine::Yahoo:
        return "/search?o=1&p=" + k + "&d=y&n=50&n=50&n=50&hc=5&hs=952&h=s&b=" + n(p);
    case RankEngine::AltaVista:
        // For example, a start of 30 sends stq=20 with navig30 coordinates, while a start from 10
        // to 19 sends no start at all, only the fixed navig10 coordinates.
        if (p < 10)
            return "/cgi-bin/query?pg=q&what=web&kl=XX&q=" + k;
        if (p < 20)
            return "/cgi-bin/query?pg=q&what=web&kl=XX&q=" + k + "&navig10.x=8&navig10.y=9";
        return "/cgi-bin/query?pg=q&stq=" + n(p - 10) + "&what=web&kl=XX&q=" + k + "&navig" + n(p) + ".x=6&navig" + n(p)
            + ".y=14";
    case RankEngine::AolNetFind:
        if (firstPage)
            return "/search.gw?search=" + k
                + "&Search=Find%21&look=excite_netfind_us&sorig=rpage&perPage=50&showSummary=false";
        // For example, the page starting at 50 sends start=0.
        return "/search.gw?lk=excite_netfind_us&c=web&start=" + n(p - 50) + "&showSummary=false&s=" + k + "&perPage=50";
    case RankEngine::Lycos:
        // Lycos counts results from 1, so a start of 0 is sent as first=1.
        return "/cgi-bin/pursuit?cat=lycos&first=" + n(p + 1) + "&maxhits=50&bq=2&br=1&query=" + k + "&matchmode=and";
    case RankEngine::Excite:
        if (firstPage)
            return "/search.gw?search=" + k + "&Search=Find%21&sorig=rpage&perPage=50&showSummary=false";
        return "/search.gw?look=default&collection=web&search=" + k + "&start=" + n(p - 50)
            + "&showSummary=false&perPage=50&next=Next+Results";
    case RankEngine::HotBot:
        if (firstPage)
            return HotBotPage + ("SM=MC&MT=" + k)
                + "&DV=7&RG=.com&DC=50&DE=0&OPs=MDRTP&_v=2&DU=days&SW=web&search.x=25&search.y=11";
        return HotBotPage + ("DV=7&OPs=MDRTP&MT=" + k) + "&base=" + n(p - 50)
            + "&DE=0&RG=.com&DC=50&DU=days&_v=2&NUMMOD=0&act.next.x=5&act.next.y=15";
    case RankEngine::WebCrawler:
        return "/cgi-bin/WebQuery?search=" + k + "&src=wc_more&perPage=50&start=" + n(p);
    }
    // This is reached only by an enum value that the switch does not list, and gives an empty
    // path.
    return {};
}

QString statusCaption(RankEngine engine, int p)
{
    const Info& i = info(engine);
    const QStringView prefix = p == 0 ? i.firstStatusPrefix : i.statusPrefix;
    // For example, Yahoo at start 50 with a page size of 50 gives "Checking Yahoo results 51 to
    // 100".
    return prefix.toString() + n(p + 1) + QStringLiteral(" to ") + n(p + i.pageSize);
}

bool isNoMatchRedirect(const QString& message)
{
    // The whole message must equal one of these three texts exactly.
    return message == u"151: 302 Found" || message == u"151: 302 Moved Temporarily"
        || message == u"151: 302 Document Found";
}

} // namespace RankEngines
