/*
 * Assembles the bodies of the two report mails as lists of lines: each opens with the custom
 * message and a heading, carries the report block, and closes with the credit lines. The
 * submission mail borrows SubmissionReport's text lines and edits them. The ranking block built
 * here is shared with RankingReport's text file.
 */
#include "core/reports/ReportMail.h"

#include "core/reports/ReportText.h"
#include "core/reports/SubmissionReport.h"

using ReportText::dashLine;
using ReportText::equalsLine;
using ReportText::labelLine;

namespace ReportMail {

namespace {

    // Yahoo's answers may come from Alta Vista; its asterisk points at the note.
    QString engineColumn(RankEngine engine)
    {
        // The spellings here differ from RankingReport's HTML labels, for example "Infoseek"
        // against "InfoSeek". The empty string after the switch covers a value outside the enum.
        switch (engine) {
        case RankEngine::InfoSeek:
            return QStringLiteral("Infoseek");
        case RankEngine::Yahoo:
            return QStringLiteral("Yahoo*");
        case RankEngine::AltaVista:
            return QStringLiteral("Alta Vista");
        case RankEngine::AolNetFind:
            return QStringLiteral("AOL NetFind");
        case RankEngine::Lycos:
            return QStringLiteral("Lycos");
        case RankEngine::Excite:
            return QStringLiteral("Excite");
        case RankEngine::HotBot:
            return QStringLiteral("HotBot");
        case RankEngine::WebCrawler:
            return QStringLiteral("Webcrawler");
        }
        return {};
    }

    // The longest name, "AOL NetFind", takes 11 characters, so every name and the "Engine" heading
    // are padded with blanks and the positions line up.
    constexpr int EngineColumnWidth = 22;

    QStringList opening(const QStringList& customMessage, const QString& heading)
    {
        return QStringList(customMessage) << QString() << QString() << heading;
    }

    QStringList credit(const QString& reportName, const QString& reportUrl)
    {
        return {QString(), QString(), QString(), QStringLiteral("Site Submissions by ") + reportName, reportUrl};
    }

} // namespace

QStringList submissionBody(const QStringList& customMessage, const RunSummary& summary, const QDateTime& now)
{
    QStringList out = opening(customMessage, summary.reportName + QStringLiteral(" Site Submission Report"));
    // The text report without its heading, with the mail's own wording of
    // the failure note.
    QStringList report = SubmissionReport::textLines(summary, now).mid(2);
    // This counts from the end of SubmissionReport::textLines, whose last lines are the three-line
    // failure note and an equals line, so size() - 3 is the note's middle line. mid(2) above
    // likewise drops that report's first equals line and its heading.
    const qsizetype note = report.size() - 3;
    report[note] = QStringLiteral("inclduding a down site, heavy traffic, poor connections,");
    out << report << credit(summary.reportName, summary.reportUrl);
    return out;
}

QString rankingEngineLine(RankEngine engine, int position)
{
    // leftJustified pads without cutting, so "Lycos" at position 3 becomes "Lycos", 17 blanks,
    // then "3". A position of 0 or less falls to the Not Found branch.
    const QString column = engineColumn(engine).leftJustified(EngineColumnWidth);
    if (position > 0)
        return column + QString::number(position);
    return column + (engine == RankEngine::Yahoo ? QStringLiteral("Not Found*") : QStringLiteral("Not Found"));
}

QStringList rankingResultLines(const RankingSummary& ranking, const QString& phraseLabel, const QDateTime& now)
{
    QStringList out;
    out << equalsLine() << labelLine(QStringLiteral("Date"), Clock::shortDate(now))
        << labelLine(QStringLiteral("Time"), Clock::longTime(now)) << equalsLine()
        << labelLine(QStringLiteral("Website Searched For"), ranking.site) << labelLine(phraseLabel, ranking.phrase)
        << labelLine(QStringLiteral("Searched in top"), ranking.depth + QStringLiteral(" Results")) << equalsLine()
        << QStringLiteral("Results:") << dashLine()
        << QStringLiteral("Engine").leftJustified(EngineColumnWidth) + QStringLiteral("Position") << dashLine();
    // Row i is read as engine AllRankEngines[i], so the summary's rows are expected in that order
    // and at least that many. Unticked engines leave no line.
    for (std::size_t i = 0; i < AllRankEngines.size(); ++i) {
        if (ranking.rows[i].ticked)
            out << rankingEngineLine(AllRankEngines[i], ranking.rows[i].position);
    }
    // The Yahoo note is added whether or not Yahoo was ticked.
    out << QString() << dashLine() << QStringLiteral("* Yahoo defaults to Alta Vista for some searches.  For this")
        << QStringLiteral("reason, if your entry is not found in Yahoo, the true Yahoo")
        << QStringLiteral("search results may be found in the Alta Vista search results.") << equalsLine();
    return out;
}

QStringList rankingBody(const QStringList& customMessage, const QString& reportName, const QString& reportUrl,
    const RankingSummary& ranking, const QDateTime& now)
{
    QStringList out = opening(customMessage, reportName + QStringLiteral(" Website Ranking Report"));
    out << rankingResultLines(ranking, QStringLiteral("Using Keywords"), now) << credit(reportName, reportUrl);
    return out;
}

} // namespace ReportMail
