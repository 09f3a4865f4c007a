/*
 * Builds the ranking report as plain-text lines and as HTML lines from a RankingSummary, the
 * report name and the report address, and writes either one to a file. The text form reuses
 * ReportMail's result block under its own heading, so the mail and the text file share one layout.
 * The HTML form is put together here from fixed markup with the values spliced in. Both writers
 * date the report at the moment of writing and pass the lines to ReportText's encoders before
 * TextFile::writeAtomic stores them.
 */
#include "core/reports/RankingReport.h"

#include "core/io/Clock.h"
#include "core/io/TextFile.h"
#include "core/reports/ReportMail.h"

namespace RankingReport {

namespace {

    // Per engine, in AllRankEngines order: its name in the HTML report.
    const char* const kHtmlLabels[] = {
        "InfoSeek",
        "Yahoo*",
        "Alta Vista",
        "AOL Net Find",
        "Lycos",
        "Excite",
        "Hot Bot",
        "Web Crawler",
    };
    // This keeps the table and the engine list the same length at compile time. The order still
    // has to be kept by hand, because htmlLines picks a label by the engine's enum value.
    static_assert(std::size(kHtmlLabels) == AllRankEngines.size());

} // namespace

// The request is a function-local static, built on the first call and handed out by reference from
// then on.
const FileDialogRequest& textDialog()
{
    static const FileDialogRequest s{QStringLiteral("Text files|*.TXT"), QStringLiteral("TXT"),
        QStringLiteral("Save Morvex Report as TEXT"), QStringLiteral("ostvale.txt"), {}};
    return s;
}

const FileDialogRequest& htmlDialog()
{
    static const FileDialogRequest s{QStringLiteral("HTML files|*.HTM;*.HTML"), QStringLiteral("HTM"),
        QStringLiteral("Save Ostvale Report as HTML"), QStringLiteral("ostvale.htm"), {}};
    return s;
}

QString textSavedMessage()
{
    return QStringLiteral("Your Text report has been saved");
}

QString htmlSavedMessage()
{
    return QStringLiteral("Your HTML report has been saved");
}

// rankingResultLines opens with its own equals line, so the heading ends up framed by two equals
// lines.
QStringList textLines(const RankingSummary& s, const QString& reportName, const QDateTime& when)
{
    // The mail's results under the report's own heading and phrase label.
    return QStringList{ReportText::equalsLine(), reportName + QStringLiteral(" Site Ranking Report")}
    + ReportMail::rankingResultLines(s, QStringLiteral("Using Keywords:"), when);
}

// The page is a fixed sequence of markup lines with the date, time, site, phrase, depth, n and u
// spliced in as they stand. After the header table come one row per ticked engine, then the
// optional Yahoo note and the credit.
QStringList htmlLines(const RankingSummary& s, const QString& n, const QString& u, const QDateTime& when)
{
    // Each literal is read as Latin-1, since the markup is plain ASCII. The summary's values are
    // appended as QStrings, so they keep any character.
    const auto q = [](const char* text) { return QString::fromLatin1(text); };
    QStringList out = {
        q(R"(<html> <head> <title>)") + n
            + q(R"( Ranking Report</title></head> <body bgcolor="#000000"> <div align="center">)"),
        q(R"(<p align="center"><big><em><strong><big><big><big><font color="#0000FF" face="Arial">- </font><font color="#FF0000" face="Arial">)"),
        n + q(R"(</font><font color="#0000FF" face="Arial"> -</big></big></big></strong></em></big><br>)"),
        q(R"(<font face="Arial" color="#FFFFFF"><strong>r&nbsp; a&nbsp; n&nbsp; k&nbsp; i)"),
        q(R"(&nbsp; n&nbsp; g&nbsp;&nbsp;&nbsp;&nbsp; r&nbsp; e&nbsp; p&nbsp; o&nbsp; r&nbsp; t</strong></font></p>)"),
        q(R"(<table border="4" width="521" bordercolor="#000080" bordercolorlight="#0000FF")"),
        q(R"(bordercolordark="#000080" cellspacing="0">)"),
        q(R"(<tr>)"),
        q(R"(<td bgcolor="#400080" width="138"><em><font face="Arial" color="#FFFFFF">Date:</font></em></td>)"),
        q(R"(<td bgcolor="#400080" colspan="2" width="375"><font color="#FFFF80" face="Arial">)")
            + Clock::shortDate(when) + q(R"(</font></td>)"),
        q(R"(</tr>)"),
        q(R"(<tr>)"),
        q(R"(<td bgcolor="#400080" width="138"><font face="Arial" color="#FFFFFF">Time:</font></td>)"),
        q(R"(<td bgcolor="#400080" colspan="2" width="375"><font face="Arial" color="#FFFF80">)") + Clock::longTime(when),
        q(R"(</font></td>)"),
        q(R"(</tr>)"),
        q(R"(<tr>)"),
        q(R"(<td bgcolor="#400080" width="138"><font face="Arial" color="#FFFFFF">Website searched for:</font></td>)"),
        q(R"(<td bgcolor="#400080" colspan="2" width="375"><font face="Arial" color="#FFFF80">)") + s.site
            + q(R"(</font></td>)"),
        q(R"(</tr>)"),
        q(R"(<tr>)"),
        q(R"(<td bgcolor="#400080" width="138"><font face="Arial" color="#FFFFFF">using keywords:</font></td>)"),
        q(R"(<td bgcolor="#400080" colspan="2" width="375"><font color="#FFFF80" face="Arial">)") + s.phrase,
        q(R"(</font></td>)"),
        q(R"(</tr>)"),
        q(R"(<tr>)"),
        q(R"(<td bgcolor="#400080" width="138"><font face="Arial" color="#FFFFFF">Looked in top</font></td>)"),
        q(R"(<td bgcolor="#400080" width="143"><font color="#FFFF80" face="Arial">)") + s.depth + q(R"(</font></td>)"),
        q(R"(<td bgcolor="#400080" width="228"><font face="Arial" color="#FFFFFF">results</font></td>)"),
        q(R"(</tr>)"),
        q(R"(</table>)"),
        q(R"(</center></div>)"),
        q(R"(<p align="center"><font face="Arial" color="#FFFFFF"><strong>r&nbsp; e&nbsp; s&nbsp; u)"),
        q(R"(&nbsp; l&nbsp; t&nbsp; s&nbsp; :</strong></font></p>)"),
        q(R"(<div align="center"><center>)"),
        q(R"(<table border="4" width="522" bordercolor="#000080" bordercolorlight="#0000FF")"),
        q(R"(bordercolordark="#000080" cellspacing="0">)"),
        q(R"(<tr>)"),
        q(R"(<td bgcolor="#000000" width="212"><font face="Arial" color="#FFFF00"><strong>Engine</strong></font></td>)"),
        q(R"(<td bgcolor="#000000" width="235"><font face="Arial" color="#FFFF00"><strong>Position</strong></font></td>)"),
        q(R"(</tr>)"),
    };
    // This is set once any Yahoo row is shown, so the asterisk note appears only when the starred
    // label is on the page.
    bool yahooTicked = false;
    for (const RankingSummary::Row& row : s.rows) {
        if (!row.ticked)
            continue;
        yahooTicked = yahooTicked || row.engine == RankEngine::Yahoo;
        // A position of 0 or below reads as "Not Found": 12 prints "12" and 0 prints "Not Found".
        // Yahoo gets no extra asterisk here because its label already carries one.
        const QString value = row.position > 0 ? QString::number(row.position) : QStringLiteral("Not Found");
        // int(row.engine) indexes kHtmlLabels directly, so the enum's values must run from 0 in
        // the table's order. Unticked rows were skipped above and leave no row.
        out << q(R"(<tr>)")
            << q(R"(<td bgcolor="#400080" width="212"><font face="Arial" color="#FFFFFF">)")
                + q(kHtmlLabels[int(row.engine)]) + q(R"(</font></td>)")
            << q(R"(<td bgcolor="#400080" width="235"><font face="Arial" color="#FFFF80">)") + value
                + q(R"(</font></td>)")
            << q(R"(</tr>)");
    }
    out << q(R"(</table>)") << q(R"(</center></div></div></div>)");
    // The text report always prints the Yahoo note, but the page prints it only when a Yahoo row
    // exists.
    if (yahooTicked)
        out << q(
            R"(<p align="center"><font color="#FFFFFF"><small><font face="Arial"><small>*Yahoo uses Alta Vista for some searches.)")
            << q(R"(If your site was not found in Yahoo, the actual Yahoo result might be the same as Alta Vista.)")
            << q(R"(</small></font>)");
    // Several phrases here and in the note above are split across list entries. The CR LF that
    // fileBytes writes after each entry is the white space between "Generated" and "by" and
    // between "<font" and its color attribute.
    out << q(R"(<p align="center"><font color="#FFFFFF"><small><font face="Arial"><small>Report Generated)")
        << q(R"(by </small></font><em><font color="#FF0000"><strong>)") + n + q(R"(</strong></font></em> -<font)")
        << q(R"(color="#FFFF00"> <a href=")") + u + q(R"(">)") + u + q(R"(</font></a></p>)") << q(R"(</font></small>)")
        << q(R"(<p align="center"><font face="Arial" color="#FFFF00"><small>&nbsp;</small></font></p>)")
        << q(R"(</body>)") << q(R"(</html>)");
    return out;
}

void writeText(const QString& path, const RankingSummary& summary, const QString& reportName)
{
    // The report is dated when the file is written, not when the ranking ran.
    TextFile::writeAtomic(path, fileBytes(textLines(summary, reportName, Clock::now())));
}

void writeHtml(const QString& path, const RankingSummary& summary, const QString& reportName, const QString& reportUrl)
{
    TextFile::writeAtomic(path, ReportText::htmlFileBytes(htmlLines(summary, reportName, reportUrl, Clock::now())));
}

} // namespace RankingReport
