/*
 * Checks the table of built-in query URLs against one site whose every value needs encoding. Each
 * engine name yields its query with the site values placed in the engine's own parameters. The
 * names come back in table order, and only an exact name matches. A per-engine host setting
 * replaces that engine's default host and no other. FixedSite supplies the inputs, and the
 * constants after it hold their expected encoded forms. Each test gets its own TempBaseDir, so
 * default hosts apply unless a test writes a setting.
 */
#include "core/submission/BuiltinQueries.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// A site whose every value needs encoding somewhere, and those values as
// they must appear in a query. The category value comes from the engine file
// and is sent as written, but for its blanks.
struct FixedSite {
    // Only the fields on this record feed the query. The address and description line travel
    // separately in values().
    SiteRecord site;
    QString url = "http://www.t&j.com/a b?x=1";
    QString descriptionLine = "Best shop. Ever! ";
    QString categoryValue = "Law %26 Order"; // from the engine file, ready to send

    FixedSite()
    {
        site.title = "Tom & Jerry's";
        site.email = "sales+web@t&j.com";
        site.name = "J\u00f6rg M\u00fcller";
        site.company = "T&J Ltd.";
        site.city = "St. Paul";
        site.state = "MN";
        site.country = "USA";
        site.phone = "+1 (555) 010-0000";
        site.fax = "555/0101";
        // Only the first four keys reach K, joined by one blank each. The empty third key leaves
        // two blanks in a row, which encode as "++", and "fifth" is dropped.
        site.keys = {"cats & dogs", "100%", "", "a+b", "fifth"};
    }
    // The order matches QueryValues: site, address, description line, category value.
    BuiltinQueries::QueryValues values() const { return {site, url, descriptionLine, categoryValue}; }
};

// In these expected forms, blanks become '+' and other marks become %XX. A non-ASCII letter
// becomes its UTF-8 bytes, two escapes per umlaut in N.
const QString U = "http%3A%2F%2Fwww.t%26j.com%2Fa+b%3Fx%3D1";
const QString T = "Tom+%26+Jerry%27s";
const QString E = "sales%2Bweb%40t%26j.com";
const QString N = "J%C3%B6rg+M%C3%BCller";
const QString D = "Best+shop.+Ever%21+";
// The category value is not re-encoded: its "%26" stays as written rather than becoming "%2526",
// and only its blanks turn into '+'.
const QString C = "Law+%26+Order";
const QString K = "cats+%26+dogs+100%25++a%2Bb";

TEST(BuiltinQueries, EveryRowBuildsItsQueryWithEncodedSiteValues)
{
    TempBaseDir dir; // default hosts: no settings
    const FixedSite f;
    // These rows are in table order, because engineNames is compared with the names collected from
    // them. A row added to the table has to go in at the same position here.
    const std::pair<QString, QString> rows[] = {
        {"Infoseek",
            "http://www.infoseek.com/AddURL/addurl?sv=IS&lk=ip-noframes&nh=10&url=" + U
                + "&CAT=Add%2FUpdate+URL&pg=URL.html"},
        {"Meta Data",
            "http://www.metadata.net/cgi-bin/RDU/Harvest/admin.cgi?url=" + U + "&node=Rootnodes&Depth=0&max_url=1"},
        {"Lycos UK", "http://www.lycos.co.uk/cgi-bin/spider_now.pl?query=" + U + "&email=" + E},
        {"Lycos Germany", "http://www.lycos.de/cgi-bin/spider_now.pl?query=" + U + "&email=" + E},
        {"Lycos Sweden", "http://www.lycos.se/cgi-bin/urlSave?url=" + U},
        {"Lycos", "http://www.lycos.com/cgi-bin/spider_now.pl?query=" + U + "&email=" + E},
        {"Intersearch", "http://www.intersearch.com.au/cgi-bin/add?u=" + U},
        {"Infospace",
            "http://www.infospace.com/_1_60817924__info/homepage?type=biz&title=" + T + "&url=" + U + "&keywords=" + K
                + "&org=T%26J+Ltd.&city=St.+Paul&state=MN&country=USA&name=" + N + "&email=" + E
                + "&phone=%2B1+%28555%29+010-0000&fax=555%2F0101&descrip=" + D + "&arbooos=1"},
        {"HotBot", "http://www.hotbot.com/addurl2.html?newurl=" + U + "&email=" + E},
        {"Fireball", "http://www.fireball.de/register-fireball.fcg?url=" + U + "&action=register"},
        {"Eule", "http://www.eule.de/cgi-bin/addurl.exe?URL=" + U},
        {"Scrub The Web",
            "http://www.scrubtheweb.com/cgi-bin/addurl.cgi?action=Add+Listing&Title=" + T + "&Email=" + E + "&URL=" + U
                + "&cat=" + C + "&Description=" + D + "&Keywords=" + K},
        {"Northern Light",
            "http://www.northernlight.com/cgi-bin/urlsubmit.pl?page=" + U + "&contact=" + N + "&email=" + E
                + "&sb.x=37&sb.y=9"},
        {"Austronaut", "http://www.austronaut.at/cgi-bin/url.pl?url=" + U},
        {"Ariana", "http://www.ariana.it/abin/addurl.pl?url=" + U},
        {"Anzwers",
            "http://www.anzwers.com.au/qM38TZKWNB7E1F06C2D8A4E3B05F9D1C6A2E8B47/addurl.html?newurl=" + U + "&email=" + E
                + "&Send=Send"},
        {"Euro Seek Links",
            "http://www.euroseek.com/page?page=addurl2&ifl=uk&urlen=" + U + "&name=" + N + "&email=" + E
                + "&sitename=" + T + "&desc=" + D + "&cat=" + C + "&country=MN"},
        {"Alta Vista", "http://add-url.altavista.com/cgi-bin/newurl?ad=1&q=" + U},
    };
    // The names are collected while the rows are checked, so the final comparison proves there are
    // exactly these 18 names, in this order.
    QStringList names;
    for (const auto& [engine, expected] : rows) {
        names << engine;
        EXPECT_EQ(BuiltinQueries::queryUrl(engine, f.values()).value_or("<none>"), expected) << engine.toStdString();
    }
    EXPECT_EQ(BuiltinQueries::engineNames(), names);
}

TEST(BuiltinQueries, OnlyTheExactNameHasAQuery)
{
    TempBaseDir dir;
    const FixedSite f;
    // Matching is exact: a different case, a leading or trailing blank, an extra character, an
    // unknown name and the empty name all give no query.
    for (const QString engine : {"lycos", "HotBot ", " HotBot", "hotBot", "Lycos UK2", "Yahoo", ""})
        EXPECT_FALSE(BuiltinQueries::queryUrl(engine, f.values()).has_value()) << engine.toStdString();
}

TEST(BuiltinQueries, EachRowHasItsOwnHostSetting)
{
    TempBaseDir dir;
    // The setting key is "SubmissionHost " followed by the exact engine name. Its value, here a
    // host and port, replaces only the host; the path and parameters are unchanged.
    putSetting("SubmissionHost Lycos", "lycos.test:8080");
    const FixedSite f;
    EXPECT_EQ(BuiltinQueries::queryUrl("Lycos", f.values()).value_or(""),
        "http://lycos.test:8080/cgi-bin/spider_now.pl?query=" + U + "&email=" + E);
    // A row whose name merely begins with the same word keeps its default host.
    EXPECT_EQ(BuiltinQueries::queryUrl("Lycos UK", f.values()).value_or(""),
        "http://www.lycos.co.uk/cgi-bin/spider_now.pl?query=" + U + "&email=" + E);
    // defaultHost reports the table's host even while a setting overrides it.
    EXPECT_EQ(BuiltinQueries::defaultHost("Lycos"), "www.lycos.com");
}

} // namespace
