/*
 * Tests ReportMail's mail bodies. submissionBody and rankingBody take the custom message lines, a
 * summary and the report time, and return plain lines that are compared with expected files
 * through expectedLines. engineLines cuts the engine table out of a ranking body, so the tests can
 * check which engines it lists and how positions read.
 */
#include "core/reports/ReportMail.h"
#include "ReportFixtures.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

RankingSummary sampleRanking()
{
    RankingSummary r;
    r.site = "www.garden.example";
    r.phrase = "garden+tools";
    r.depth = "50";
    // Rows follow AllRankEngines order, so index i below means the same engine as in the comment
    // above.
    for (std::size_t i = 0; i < AllRankEngines.size(); ++i)
        r.rows[i].engine = AllRankEngines[i];
    // InfoSeek ticked, not found; Yahoo 7; Alta Vista not ticked; AOL 12;
    // Lycos not ticked; Excite and HotBot not found; WebCrawler 999.
    const std::pair<bool, int> rows[]
        = {{true, 0}, {true, 7}, {false, 3}, {true, 12}, {false, 0}, {true, 0}, {true, 0}, {true, 999}};
    // Each pair sets a row's tick and position.
    for (std::size_t i = 0; i < 8; ++i) {
        r.rows[i].ticked = rows[i].first;
        r.rows[i].position = rows[i].second;
    }
    return r;
}

TEST(ReportMail, SubmissionBodyMatchesTheExpectedMail)
{
    const QStringList custom = {"Dear webmaster,", "here is how your site was submitted.", "Regards"};
    EXPECT_EQ(ReportMail::submissionBody(custom, threeSuccessesTwoFailures(), reportTime()),
        expectedLines("submission_mail.txt"));
}

TEST(ReportMail, WithoutACustomMessageTheBodyStartsWithTwoEmptyLines)
{
    const QStringList submission = ReportMail::submissionBody({}, bothListsEmpty(), reportTime());
    EXPECT_EQ(submission.mid(0, 4),
        QStringList({"", "", "Brennmoor Promotions Site Submission Report", QString(65, '=')}));
    const QStringList ranking
        = ReportMail::rankingBody({}, "Brennmoor Promotions", "http://x.example", sampleRanking(), reportTime());
    EXPECT_EQ(ranking.mid(0, 3), QStringList({"", "", "Brennmoor Promotions Website Ranking Report"}));
    EXPECT_EQ(ranking.last(), "http://x.example");
}

TEST(ReportMail, RankingBodyMatchesTheExpectedMail)
{
    EXPECT_EQ(ReportMail::rankingBody({}, "Brennmoor Promotions", "http://www.brennmoor.example", sampleRanking(),
                  reportTime()),
        expectedLines("ranking_mail.txt"));
}

// The lines between the column heading's dash line and the empty line after
// the engines.
QStringList engineLines(const RankingSummary& r)
{
    const QStringList body = ReportMail::rankingBody({}, "N", "U", r, reportTime());
    const qsizetype heading = body.indexOf("Engine                Position");
    // The first empty line after the heading ends the table.
    const qsizetype end = body.indexOf(QString(), heading);
    return body.mid(heading + 2, end - heading - 2);
}

TEST(ReportMail, RankingListsTickedEnginesOnly)
{
    RankingSummary none;
    // A default summary has nothing ticked, so the table is empty.
    EXPECT_EQ(engineLines(none), QStringList());

    RankingSummary twoUnchecked; // before any check: positions 0
    twoUnchecked.rows[0].ticked = true;
    twoUnchecked.rows[6].ticked = true;
    EXPECT_EQ(engineLines(twoUnchecked),
        QStringList({"Infoseek              Not Found", "HotBot                Not Found"}));

    RankingSummary all;
    for (auto& row : all.rows)
        row.ticked = true;
    all.rows[1].position = 7;
    // Position 0 reads as "Not Found", and Yahoo's name carries an asterisk.
    EXPECT_EQ(engineLines(all),
        QStringList({"Infoseek              Not Found", "Yahoo*                7", "Alta Vista            Not Found",
            "AOL NetFind           Not Found", "Lycos                 Not Found", "Excite                Not Found",
            "HotBot                Not Found", "Webcrawler            Not Found"}));
    all.rows[1].position = 0;
    // A Yahoo that was not found also gets an asterisk after "Not Found".
    EXPECT_EQ(engineLines(all)[1], "Yahoo*                Not Found*");
}

TEST(ReportMail, RankingResultLinesTakeTheirOwnPhraseLabel)
{
    const QStringList lines = ReportMail::rankingResultLines(sampleRanking(), "Key Phrase", reportTime());
    EXPECT_EQ(lines.first(), QString(65, '='));
    EXPECT_EQ(lines[5], "Key Phrase           : garden+tools");
    EXPECT_EQ(lines.last(), QString(65, '='));
}

} // namespace
