#include "core/ranking/FindPosition.h"
#include "core/ranking/PositionReference.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    QString page, marker, delimiter, site;
    int position;
};

void expectAll(const std::initializer_list<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(PositionReference::findPosition(c.page, c.marker, c.delimiter, c.site), c.position) << c.what;
}

const QString TwoLinks = "## x http://a.test/x;A ## http://b.test/;B";

TEST(FindPosition, CountsOneCandidatePerMarkerFollowedByAnAddress)
{
    expectAll({
        {"second candidate", TwoLinks, "##", ";", "b.test", 2},
        {"first candidate", TwoLinks, "##", ";", "a.test", 1},
        {"no candidate holds it", TwoLinks, "##", ";", "c.test", 0},
        {"candidate ends at the delimiter: text after it is not in it", TwoLinks, "##", ";", "x;a", 0},
        {"two markers before one address make one candidate", "## none ## http://a.test/;", "##", ";", "a.test", 1},
        {"the skipped marker adds no count", "## none ## http://a.test/; ## http://b.test/;", "##", ";", "b.test", 2},
        {"links before the first marker are not counted", "http://a.test/; ## http://b.test/;", "##", ";", "b.test", 1},
        {"a link after no marker is not counted", "## http://a.test/; http://x.test/; ## http://b.test/;", "##", ";",
            "x.test", 0},
        {"no marker at all", "http://a.test/; http://b.test/;", "##", ";", "a.test", 0},
        {"marker but no address after it", "## a.test ## b.test", "##", ";", "a.test", 0},
        {"no marker in an empty page", "", "##", ";", "a.test", 0},
    });
}

TEST(FindPosition, MatchesTheSiteAnywhereInTheCandidateWithLettersAToZFolded)
{
    const auto page = [](const QString& address) { return "## " + address + ";"; };
    expectAll({
        {"exact host", page("http://shop.test/index.html"), "##", ";", "shop.test", 1},
        {"inside a longer host", page("http://myshop.test/"), "##", ";", "shop.test", 1},
        {"prefix of another host", page("http://shop.test.other.test/"), "##", ";", "shop.test", 1},
        {"in the query of another site", page("http://x.test/?u=shop.test"), "##", ";", "shop.test", 1},
        {"site in mixed case", page("http://SHOP.test/"), "##", ";", "Shop.TEST", 1},
        {"capital address start offers no candidate", page("HTTP://shop.test/"), "##", ";", "shop.test", 0},
        {"site with its scheme matches the whole text", page("http://shop.test/"), "##", ";", "http://shop.test", 1},
        {"site with its scheme against another scheme", page("http://www.shop.test/"), "##", ";", "http://shop.test", 0},
        {"letters outside A-Z are not folded", page(u"http://\u00e9cole.test/"_qs), "##", ";", u"\u00c9cole"_qs, 0},
        {"letters outside A-Z compare as they are", page(u"http://\u00c9cole.test/"_qs), "##", ";", u"\u00c9COLE"_qs, 1},
        {"empty site never matches", page("http://shop.test/"), "##", ";", "", 0},
        {"empty marker never finds anything", page("http://shop.test/"), "", ";", "shop.test", 0},
        {"site longer than the candidate", page("http://s.test/"), "##", ";", "http://s.test/and-more", 0},
        {"repeated prefix inside the host", page("http://shshshop.test/"), "##", ";", "shshop", 1},
    });
}

TEST(FindPosition, TheFirstMatchingCandidateDecides)
{
    expectAll({
        {"first of two matches", "## http://x.test/; ## http://shop.test/a; ## http://myshop.test/;", "##", ";",
            "shop.test", 2},
        {"match in the first candidate", "## http://shop.test/; ## http://shop.test/;", "##", ";", "shop.test", 1},
    });
}

// Where a candidate ends, and where the scan goes on after it.
TEST(FindPosition, CandidateBoundaries)
{
    expectAll({
        {"rest of the page holds the site", "## http://a.test/ and then shop.test", "##", ";", "shop.test", 1},
        {"a later address in the rest belongs to the first", "## http://a.test/ ## http://b.test/", "##", ";", "b.test", 1},
        {"site not in the rest", "## http://a.test/ ## http://b.test/", "##", ";", "c.test", 0},
        {"empty delimiter occurs nowhere", "## http://a.test/; ## http://b.test/;", "##", "", "b.test", 1},
        // The delimiter is searched from the address start on, and the next
        // marker from the delimiter on, so they may share characters.
        {"delimiter that is the next marker", "# http://a.test/# http://b.test/#", "#", "#", "b.test", 2},
        {"delimiter inside the address start", "## http://a.test/ ## http://b.test/", "##", "h", "b.test", 0},
        {"one blank as delimiter", "%</b> http://a.test/x y %</b> http://shop.test/ z", "%</b>", " ", "shop.test", 2},
        {"marker found only in its exact case", "<A> http://a.test/ <a> http://b.test/", "<a>", " ", "a.test", 0},
        {"marker found only whole", "#x http://a.test/; # http://b.test/; ## http://c.test/;", "##", ";", "a.test", 0},
    });
}

TEST(FindPosition, RealMarkersAndDelimiters)
{
    const QString lycos = "<a href=\"http://a.test/\"><font color=\"#FF0000\" size=-2>x</font>\r\n"
                          "<a href=\"http://shop.test/\"><font color=\"#FF0000\" size=-2>y</font>";
    const QString aol = "<font face=\"geneva,arial\">1. <a href=http://a.test/ x>\r\n"
                        "<font face=\"geneva,arial\">2. <a href=http://shop.test/ x>";
    expectAll({
        {"Lycos", lycos, "a href=", "#FF0000\" size=-2", "shop.test", 2},
        {"AOL NetFind", aol, "geneva,arial\">", " ", "shop.test", 2},
        {"HotBot", "1. </B>http://a.test/ 99%</font> 2. </B>http://shop.test/ 98%</font>", ". </B>", "%</font>",
            "shop.test", 2},
    });
}

// Pages far larger than any result page: long stretches without markers, many
// candidates, and near misses of the site in every candidate.
TEST(FindPosition, LargePages)
{
    QString many;
    for (int i = 1; i <= 20000; ++i)
        many += QStringLiteral("<p>%1%</b> <a>http://www.site%1.test/page ").arg(i);
    EXPECT_EQ(PositionReference::findPosition(many, u"%</b>", u" ", u"site12345.test"), 12345);
    EXPECT_EQ(PositionReference::findPosition(many, u"%</b>", u" ", u"www.site20000."), 20000);
    EXPECT_EQ(PositionReference::findPosition(many, u"%</b>", u" ", u"site20001.test"), 0);

    // A site that almost matches everywhere: a long run of one letter.
    const QString run(200000, u'a');
    const QString nearMisses = "## http://" + run + "b/;";
    EXPECT_EQ(PositionReference::findPosition(nearMisses, u"##", u";", QString(1000, u'a') + "b"), 1);
    EXPECT_EQ(PositionReference::findPosition(nearMisses, u"##", u";", QString(1000, u'a') + "c"), 0);

    // Near misses at almost every place: the site's ends stand everywhere,
    // a letter in between breaks each try.
    const QString site(1000, u'a');
    QString broken = "## http://";
    for (int i = 0; i < 200; ++i)
        broken += QString(998, u'a') + u'c';
    EXPECT_EQ(PositionReference::findPosition(broken + ";", u"##", u";", site), 0);
    EXPECT_EQ(PositionReference::findPosition(broken + site + ";", u"##", u";", site), 1);
    EXPECT_EQ(PositionReference::findPosition(broken + QString(999, u'A') + ";", u"##", u";", site), 0);

    // One marker at the start and the candidate at the very end.
    const QString filler(1000000, u'x');
    EXPECT_EQ(PositionReference::findPosition("##" + filler + "http://shop.test/;", u"##", u";", u"shop.test"), 1);
    EXPECT_EQ(PositionReference::findPosition(filler + "##http://shop.test", u"##", u";", u"SHOP.test"), 1);
}

// The steps as written out for the old program: delete the front of the
// page, look again. Slow, but plainly right.
int deletingScan(QString page, const QString& marker, const QString& delimiter, QString site)
{
    const auto lowered = [](QString s) {
        for (QChar& c : s)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return s;
    };
    const auto pos
        = [](const QString& needle, const QString& hay) { return needle.isEmpty() ? -1 : hay.indexOf(needle); };
    qsizetype at = pos(marker, page);
    if (at < 0)
        return 0;
    site = lowered(site);
    int count = 0;
    for (;;) {
        page.remove(0, at + marker.size());
        const qsizetype start = pos("http:", page);
        if (start < 0)
            return 0;
        page.remove(0, start);
        const qsizetype end = pos(delimiter, page);
        const QString candidate = end < 0 ? page : page.left(end);
        ++count;
        if (pos(site, lowered(candidate)) >= 0)
            return count;
        page.remove(0, candidate.size());
        if (page.isEmpty())
            return 0;
        at = pos(marker, page);
        if (at < 0)
            return 0;
    }
}

// Random pages of pieces that matter: markers, address starts in both cases,
// delimiters, the site in mixed case and near misses of it, long filler.
TEST(FindPosition, AgreesWithTheDeletingScanOnRandomPages)
{
    const QStringList pieces = {"%</b>", "%</", "http:", "HTTP:", "http://", " ", "; ", "Shop.Test", "shop.tes",
        "SHOP.TEST/", "x", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "\r\n", u"\u00e9"_qs, "%</b>http://shop.test", "#",
        "##", "HREF", "HRE", "shop.shop.test"};
    const QStringList markers = {"%</b>", "##", "#", "HREF"};
    const QStringList delimiters = {" ", ";", "%</", "</A>", "##"};
    QRandomGenerator random(20240611);
    QRandomGenerator cuts(20261216);
    for (int round = 0; round < 5000; ++round) {
        QString page;
        const int count = random.bounded(1, 60);
        for (int i = 0; i < count; ++i)
            page += pieces[random.bounded(pieces.size())];
        const QString marker = markers[random.bounded(markers.size())];
        const QString delimiter = delimiters[random.bounded(delimiters.size())];
        const QString site = random.bounded(2) ? "shop.test" : "SHOP.TEST/";
        const int expected = deletingScan(page, marker, delimiter, site);
        ASSERT_EQ(PositionReference::findPosition(page, marker, delimiter, site), expected)
            << page.toStdString() << " | " << marker.toStdString() << " | " << delimiter.toStdString() << " | "
            << site.toStdString();
        // The same page arriving in pieces cut anywhere, down to single
        // characters.
        PositionScan scan(marker, delimiter, site);
        for (qsizetype at = 0; at < page.size();) {
            const qsizetype length = random.bounded(1, 12);
            scan.feed(QStringView(page).mid(at, length));
            at += length;
        }
        ASSERT_EQ(scan.position(), expected) << "in pieces: " << page.toStdString() << " | " << marker.toStdString()
                                             << " | " << delimiter.toStdString() << " | " << site.toStdString();
        // And so again, each piece given as text or as Latin-1 bytes, as an
        // answer's headers come as text and its body as bytes.
        PositionScan mixed(marker, delimiter, site);
        for (qsizetype at = 0; at < page.size();) {
            const qsizetype length = cuts.bounded(1, 40);
            const QStringView piece = QStringView(page).mid(at, length);
            if (cuts.bounded(3) == 0)
                mixed.feed(piece);
            else
                mixed.feedLatin1(piece.toLatin1());
            at += length;
        }
        ASSERT_EQ(mixed.position(), expected)
            << "text and bytes: " << page.toStdString() << " | " << marker.toStdString() << " | "
            << delimiter.toStdString() << " | " << site.toStdString();
    }
}

// Bytes stand for the Latin-1 characters of their codes, whatever the
// needles are and whatever text came before them.
TEST(PositionScan, ScansBytesAsLatin1Characters)
{
    const struct {
        const char* what;
        QString text; // given first, as text
        QByteArray bytes; // then these
        QString marker, site;
        int position;
    } cases[] = {
        {"bytes beyond ASCII are no letters", "", "## http://\xC1\xC2.test/; ## http://ab.test/;", "##", "AB.test", 2},
        {"a Latin-1 site", "", "## http://x.test/; ## http://caf\xE9.test/;", "##", u"caf\u00e9.test"_qs, 2},
        {"a site beyond Latin-1 is in no bytes", "", "## http://caf\xE9.test/;", "##", u"caf\u0109.test"_qs, 0},
        {"a marker beyond Latin-1", u"\u20ac http://a"_qs, ".test/; \x80 http://a.test/;", u"\u20ac"_qs, "a.test", 1},
        {"text beyond Latin-1 kept before the bytes", u"## http://\u20ac"_qs, "a.test/;", "##", "a.test", 1},
    };
    for (const auto& c : cases) {
        PositionScan scan(c.marker, ";", c.site);
        scan.feed(c.text);
        scan.feedLatin1(c.bytes);
        EXPECT_EQ(scan.position(), c.position) << c.what;
        EXPECT_EQ(PositionReference::findPosition(c.text + QString::fromLatin1(c.bytes), c.marker, u";", c.site), c.position)
            << c.what;
    }
    // A site longer than the pieces: what a match may begin in spans them.
    const QString longSite = "a" + QString(9000, u'x') + ".test";
    for (const QString& site : {longSite, longSite + "y"}) {
        const QByteArray page = "## http://b.test/; ## http://" + longSite.toLatin1() + "/;";
        PositionScan scan("##", ";", site);
        for (qsizetype at = 0; at < page.size(); at += 5000)
            scan.feedLatin1(QByteArrayView(page).sliced(at, std::min<qsizetype>(5000, page.size() - at)));
        EXPECT_EQ(scan.position(), site == longSite ? 2 : 0);
    }
}

// A page in pieces keeps only a tail of the needles' length between two
// pieces, however long the page and wherever the scan stands.
TEST(PositionScan, KeepsOnlyWhatAMatchMayStillBeginIn)
{
    const QString site = "www.shop.test";
    const QString x(4000, u'x');
    const struct {
        const char* what;
        QString before, piece, after; // the piece 2000 times
        int position;
    } cases[] = {
        {"many candidates, then the site", "", x + "%</b> http://www.result.test/ " + x, "%</b> http://www.shop.test/ ",
            2001},
        {"one candidate without a delimiter", "%</b> http://", x, "www.shop.test", 1},
        {"no marker", "", x + "%<b> http://www.shop.test/ " + x, "", 0},
        {"a marker without an address", "%</b>", x, "www.shop.test", 0},
    };
    for (const auto& c : cases) {
        // As text, and as bytes: pieces longer than what is joined to the
        // kept tail are scanned where they stand.
        for (const bool asBytes : {false, true}) {
            PositionScan scan("%</b>", " ", site);
            const auto feed = [&](const QString& text) {
                if (asBytes)
                    scan.feedLatin1(text.toLatin1());
                else
                    scan.feed(text);
            };
            qsizetype mostKept = 0;
            feed(c.before);
            for (int i = 0; i < 2000; ++i) {
                feed(c.piece);
                mostKept = std::max(mostKept, scan.keptSize());
            }
            feed(c.after);
            EXPECT_EQ(scan.position(), c.position) << c.what << (asBytes ? ", as bytes" : "");
            EXPECT_LT(mostKept, site.size()) << c.what << (asBytes ? ", as bytes" : "");
        }
    }
    // A site found settles the scan: nothing more is kept or looked at.
    PositionScan found("##", ";", "a.test");
    found.feed(u"## http://a.test/;");
    EXPECT_TRUE(found.settled());
    found.feed(u"## http://b.test/;");
    EXPECT_EQ(found.position(), 1);
    EXPECT_EQ(found.keptSize(), 0);
}

} // namespace
