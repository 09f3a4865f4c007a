/*
 * Tests RankingReport's text and HTML renderings of a RankingSummary against expected files, and
 * the writers that put them on disk. textLines and htmlLines build the lines, and fileBytes and
 * htmlFileBytes turn them into file contents. writeText and writeHtml do both using Clock's
 * current time, which the test pins to When through Clock::setSource. Expected files carry {DATE}
 * and {TIME}, filled with Clock's short date and long time of When.
 */
#include "core/io/Clock.h"
#include "core/io/MorvexError.h"
#include "core/reports/RankingReport.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The one moment every expected file is rendered for.
const QDateTime When(QDate(2024, 3, 9), QTime(14, 5, 7));

// A check's outcome with four engines ticked; Lycos keeps a position from
// an earlier check but is not ticked, so no report lists it.
RankingSummary checked()
{
    RankingSummary s;
    s.site = "shop.test";
    s.phrase = "blue+widgets";
    s.depth = "100";
    // Every row gets its engine first; the rows below then overwrite some of them as {engine,
    // ticked, position}.
    for (RankEngine e : AllRankEngines)
        s.rows[int(e)].engine = e;
    s.rows[int(RankEngine::InfoSeek)] = {RankEngine::InfoSeek, true, 28};
    s.rows[int(RankEngine::Yahoo)] = {RankEngine::Yahoo, true, 0};
    s.rows[int(RankEngine::AolNetFind)] = {RankEngine::AolNetFind, true, 1};
    s.rows[int(RankEngine::Lycos)] = {RankEngine::Lycos, false, 7};
    s.rows[int(RankEngine::WebCrawler)] = {RankEngine::WebCrawler, true, 250};
    return s;
}

// Nothing ticked, a depth that is no number, no report name or address.
RankingSummary nothingTicked()
{
    RankingSummary s;
    s.site = "www.shop.test";
    s.phrase = "blue+widgets";
    s.depth = "abc";
    for (RankEngine e : AllRankEngines)
        s.rows[int(e)] = {e, false, 3};
    return s;
}

// An expected file with the date and time of When put in. The HTML pages
// begin with the UTF-8 byte-order mark, so that a browser reads them as UTF-8.
QByteArray expected(const QString& name)
{
    QFile f(QStringLiteral(MORVEX_SOURCE_DIR "/tests/core/reports/expected/") + name);
    // EXPECT rather than ASSERT, because the function returns a value. A file that fails to open
    // reads as empty, and the comparison then fails.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    QByteArray bytes = f.readAll();
    bytes.replace("{DATE}", Clock::shortDate(When).toUtf8());
    bytes.replace("{TIME}", Clock::longTime(When).toUtf8());
    return bytes;
}

TEST(RankingReport, TextAndHtmlLineForLine)
{
    using namespace RankingReport;
    EXPECT_EQ(fileBytes(textLines(checked(), "Acme Promotions", When)), expected("ranking-report.txt"));
    EXPECT_EQ(htmlFileBytes(htmlLines(checked(), "Acme Promotions", "http://acme.test/", When)),
        expected("ranking-report.htm"));
    EXPECT_EQ(fileBytes(textLines(nothingTicked(), "", When)), expected("ranking-report-empty.txt"));
    EXPECT_EQ(htmlFileBytes(htmlLines(nothingTicked(), "", "", When)), expected("ranking-report-empty.htm"));
}

TEST(RankingReport, YahooNoteInHtmlOnlyWhenYahooIsTicked)
{
    RankingSummary s = nothingTicked();
    s.rows[int(RankEngine::Yahoo)].ticked = true;
    const QStringList withYahoo = RankingReport::htmlLines(s, "N", "U", When);
    EXPECT_TRUE(withYahoo.join('\n').contains("*Yahoo uses Alta Vista for some searches."));
    s.rows[int(RankEngine::Yahoo)].ticked = false;
    s.rows[int(RankEngine::AltaVista)].ticked = true;
    const QStringList withoutYahoo = RankingReport::htmlLines(s, "N", "U", When);
    EXPECT_FALSE(withoutYahoo.join('\n').contains("Yahoo uses"));
    // The Yahoo note adds exactly three lines to the page.
    EXPECT_EQ(withYahoo.size(), withoutYahoo.size() + 3);
}

TEST(RankingReport, UserTextsGoInUnchangedAsUtf8)
{
    RankingSummary s = nothingTicked();
    // Markup and an accented letter in the site name must reach the text file as typed, encoded as
    // UTF-8.
    s.site = u"caf\u00e9.test <b>&amp;"_qs;
    const QByteArray text = RankingReport::fileBytes(RankingReport::textLines(s, u"J\u00fcrgen"_qs, When));
    EXPECT_TRUE(text.contains("Website Searched For : caf\xc3\xa9.test <b>&amp;\r\n"));
    // The text report opens and closes with a rule of 65 '=' characters, and every line ends in CR
    // LF.
    EXPECT_TRUE(text.startsWith(QByteArray(65, '=') + "\r\nJ\xc3\xbcrgen Site Ranking Report\r\n"));
    EXPECT_TRUE(text.endsWith(QByteArray(65, '=') + "\r\n"));
}

TEST(RankingReport, WritesTheFileDatedNowAndReplacesItWhole)
{
    TempBaseDir dir;
    // The writers take the time from Clock, so pinning the source makes their output match When.
    // The source is reset so later tests see the real clock.
    Clock::setSource([] { return When; });
    // The old file is longer than the report. Any 'x' left over would show that the write did not
    // replace the whole file.
    dir.writeBytes("reports/r.txt", QByteArray(10000, 'x'));
    RankingReport::writeText(dir.path("reports/r.txt"), checked(), "Acme Promotions");
    RankingReport::writeHtml(dir.path("reports/r.htm"), checked(), "Acme Promotions", "http://acme.test/");
    Clock::setSource({});
    EXPECT_EQ(dir.readBytes("reports/r.txt"), expected("ranking-report.txt"));
    EXPECT_EQ(dir.readBytes("reports/r.htm"), expected("ranking-report.htm"));
}

TEST(RankingReport, FileThatCannotBeWrittenIsAnError)
{
    TempBaseDir dir;
    dir.writeBytes("reports/keep.txt", "old");
    // A folder in the file's place, and a folder that does not exist.
    EXPECT_THROW(RankingReport::writeText(dir.path("reports"), checked(), "N"), MorvexError);
    EXPECT_THROW(RankingReport::writeHtml(dir.path("no/such/folder/r.htm"), checked(), "N", "U"), MorvexError);
    EXPECT_EQ(dir.readBytes("reports/keep.txt"), "old");
    EXPECT_FALSE(QFileInfo::exists(dir.path("no/such/folder/r.htm")));
}

} // namespace
