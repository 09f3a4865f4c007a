/*
 * Tests the helpers that turn text into query values, and the search address built for each
 * engine. encodeValue turns blanks into plus signs and percent-encodes, in UTF-8, the characters
 * that would end or change a query value, while plusForBlanks only replaces blanks.
 * SearchQuery::url puts the encoded text into each engine's fixed query. The host comes from a
 * SearchHost setting named after the engine's caption with its blanks removed, or is the built-in
 * host when no such setting is written.
 */
#include "core/ranking/QueryText.h"
#include "core/ranking/SearchQuery.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(QueryText, BlanksBecomePlusAndWhatWouldBreakTheValueIsEncoded)
{
    const std::pair<QString, QString> cases[] = {
        {"blue widgets", "blue+widgets"},
        {"blue+widgets", "blue+widgets"},
        {"http://shop.test/a-b_c.d~e?x", "http://shop.test/a-b_c.d~e?x"},
        {"!$'()*,:@", "!$'()*,:@"},
        {"a&b=c#d%e;f", "a%26b%3Dc%23d%25e%3Bf"},
        {"\"<tab>\t[x]{y}|\\^`", "%22%3Ctab%3E%09%5Bx%5D%7By%7D%7C%5C%5E%60"},
        {"\r\n", "%0D%0A"},
        {u"caf\u00e9 \u20ac"_qs, "caf%C3%A9+%E2%82%AC"},
        {"", ""},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(QueryText::encodeValue(text), value) << text.toStdString();
    // plusForBlanks turns every blank into a plus, leading and trailing ones too, and leaves & as
    // it is, unlike encodeValue.
    EXPECT_EQ(QueryText::plusForBlanks("  a b&c  "), "++a+b&c++");
}

TEST(SearchQuery, EachEngineWithItsSearchHost)
{
    TempBaseDir dir;
    // Every engine gets the same host and port, so the expected addresses differ only in their
    // path and query.
    for (SearchEngine e : AllSearchEngines)
        putSetting("SearchHost " + QString(SearchQuery::caption(e)).remove(u' '), "search.test:8080");
    const QString h = "http://search.test:8080";
    const std::pair<SearchEngine, QString> cases[] = {
        {SearchEngine::InfoSeek, h + "/Titles?col=WW&qt=url%3Ablue+widgets&lk=ip-noframes"},
        {SearchEngine::Yahoo, h + "/search?p=blue+widgets"},
        {SearchEngine::AltaVista, h + "/cgi-bin/query?pg=q&what=web&kl=XX&q=blue+widgets"},
        {SearchEngine::Lycos,
            h
                + "/cgi-bin/pursuit?etemp=error_nojava&mtemp=nojava&adv=1&cat=lycos"
                  "&npl=matchmode%3Dand%26adv%3D1&query=blue+widgets"},
        {SearchEngine::AolNetFind, h + "/search.gw?search=blue+widgets&lk=excite_netfind_us"},
        {SearchEngine::Excite, h + "/search.gw?trace=a&search=blue+widgets"},
        {SearchEngine::HotBot,
            h
                + "/hResult.html/?SM=MC&MT=blue+widgets&DV=7&RG=.com&DC=10&DE=2&OPs=MDRTP&_v=2"
                  "&DU=days&SW=web&search.x=20&search.y=9"},
        {SearchEngine::WebCrawler, h + "/cgi-bin/WebQuery?searchText=blue+widgets"},
    };
    for (const auto& [engine, url] : cases)
        EXPECT_EQ(SearchQuery::url(engine, "blue widgets"), url);
}

TEST(SearchQuery, TextsAsTheyGoIntoTheQuery)
{
    TempBaseDir dir; // the built-in hosts
    // The text's : and / are kept as typed, while the colon of the fixed url: prefix is encoded;
    // an empty text leaves the value empty.
    EXPECT_EQ(SearchQuery::url(SearchEngine::InfoSeek, "http://shop.test/"),
        "http://www.infoseek.com/Titles?col=WW&qt=url%3Ahttp://shop.test/&lk=ip-noframes");
    EXPECT_EQ(SearchQuery::url(SearchEngine::Yahoo, ""), "http://search.yahoo.com/search?p=");
    EXPECT_EQ(SearchQuery::url(SearchEngine::WebCrawler, "tom & jerry #1"),
        "http://www.webcrawler.com/cgi-bin/WebQuery?searchText=tom+%26+jerry+%231");
    EXPECT_EQ(SearchQuery::url(SearchEngine::AolNetFind, "a=b"),
        "http://search.aol.com/search.gw?search=a%3Db&lk=excite_netfind_us");
}

} // namespace
