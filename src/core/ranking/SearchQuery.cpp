/*
 * Builds the query that the Search tab opens in the browser, from a fixed table with one row per
 * engine. Each row holds the caption, the name of the host setting, the default host, and the text
 * that goes before and after the search term. host() asks BuiltinSettings for the setting, falling
 * back to the row's host. url() joins the scheme, the host, the prefix, the encoded term and the
 * suffix.
 */
#include "core/ranking/SearchQuery.h"

#include "core/ranking/QueryText.h"
#include "core/settings/BuiltinSettings.h"

namespace SearchQuery {

namespace {

    struct Row {
        const char* caption;
        const char* settingName;
        const char* defaultHost;
        // Path and query around the search term.
        const char* before;
        const char* after;
    };

    // In AllSearchEngines order.
    const Row kRows[] = {
        {"InfoSeek", "InfoSeek", "www.infoseek.com", "/Titles?col=WW&qt=url%3A", "&lk=ip-noframes"},
        {"Yahoo", "Yahoo", "search.yahoo.com", "/search?p=", ""},
        {"Alta Vista", "AltaVista", "www.altavista.com", "/cgi-bin/query?pg=q&what=web&kl=XX&q=", ""},
        {"Lycos", "Lycos", "www.lycos.com",
            "/cgi-bin/pursuit?etemp=error_nojava&mtemp=nojava&adv=1&cat=lycos&npl=matchmode%3Dand%26adv%3D1&query=", ""},
        {"AOL Net Find", "AOLNetFind", "search.aol.com", "/search.gw?search=", "&lk=excite_netfind_us"},
        {"Excite", "Excite", "search.excite.com", "/search.gw?trace=a&search=", ""},
        {"Hot Bot", "HotBot", "www.hotbot.com",
            "/hResult.html/?SM=MC&MT=", "&DV=7&RG=.com&DC=10&DE=2&OPs=MDRTP&_v=2&DU=days&SW=web&search.x=20&search.y=9"},
        {"Web Crawler", "WebCrawler", "www.webcrawler.com", "/cgi-bin/WebQuery?searchText=", ""},
    };
    // Checks only that the table and the engine list have the same length. The order of the rows
    // must match the enum as well, and this assertion cannot check that.
    static_assert(std::size(kRows) == AllSearchEngines.size());

    const Row& rowOf(SearchEngine engine)
    {
        // Indexes by the enum's value, so each row must sit where SearchEngine declares its
        // engine. Lycos comes before AOL Net Find here, which is not the order RankEngine uses.
        return kRows[int(engine)];
    }

} // namespace

QString caption(SearchEngine engine)
{
    return QString::fromLatin1(rowOf(engine).caption);
}

QString host(SearchEngine engine)
{
    const Row& r = rowOf(engine);
    return BuiltinSettings::searchHost(QString::fromLatin1(r.settingName), QString::fromLatin1(r.defaultHost));
}

QString url(SearchEngine engine, const QString& text)
{
    const Row& r = rowOf(engine);
    return QStringLiteral("http://") + host(engine) + QString::fromLatin1(r.before) + QueryText::encodeValue(text)
        + QString::fromLatin1(r.after);
}

} // namespace SearchQuery
