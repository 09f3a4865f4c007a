/*
 * Produces the submission report from a RunSummary as plain-text or HTML lines. It encodes and
 * writes them either to a path the user chose or to a file named after the site title in the
 * workspace's reports folder. lines() picks the layout by format, write() pairs each layout with
 * its byte encoder, and the two writers wrap write() with path and message handling. ReportMail
 * depends on textLines keeping its first two lines and its last four lines in their present shape.
 */
#include "core/reports/SubmissionReport.h"

#include "core/io/TextFile.h"
#include "core/reports/ReportText.h"
#include "core/workspace/Workspace.h"

using ReportText::dashLine;
using ReportText::equalsLine;
using ReportText::labelLine;

namespace SubmissionReport {

namespace {

    // The two row forms of the web page's table.
    QString runRow(const QString& label, const QString& value)
    {
        // Run rows set the label in italics, and siteRow below differs only in leaving the italics
        // out. Both splice the label and value in unescaped.
        return QStringLiteral("<tr> <td bgcolor=\"#400080\"><em><font face=\"Arial\" color=\"#FFFFFF\">") + label
            + QStringLiteral("</font></em></td> <td bgcolor=\"#400080\"><font face=\"Arial\" color=\"#FFFF80\">")
            + value + QStringLiteral("</font></td> </tr>");
    }

    QString siteRow(const QString& label, const QString& value)
    {
        return QStringLiteral("<tr> <td bgcolor=\"#400080\"><font face=\"Arial\" color=\"#FFFFFF\">") + label
            + QStringLiteral("</font></td> <td bgcolor=\"#400080\"><font color=\"#FFFF80\" face=\"Arial\">") + value
            + QStringLiteral("</font></td> </tr>");
    }

    // Opens a full-width row for one list item; the caller appends the item and the closing tags.
    QString itemRowStart()
    {
        return QStringLiteral("<tr> <td bgcolor=\"#400080\" colspan=\"2\"><font face=\"Arial\" color=\"#FFFFFF\">");
    }

    QString headingRowStart()
    {
        return QStringLiteral("<tr> <td colspan=\"2\" bgcolor=\"#000000\"><font face=\"Arial\" color=\"#FFFF00\">");
    }

    // A title may not lead the file out of the reports folder or name no file.
    QString safeFileStem(const QString& title)
    {
        // Only the exact names "." and ".." become "_". Other titles keep every character except
        // "/" and control characters, so "Shop/Sale" gives the stem "Shop_Sale".
        if (title == u"." || title == u"..")
            return QStringLiteral("_");
        QString stem = title;
        for (QChar& c : stem) {
            if (c == u'/' || c.category() == QChar::Other_Control)
                c = u'_';
        }
        return stem;
    }

} // namespace

FileDialogRequest saveDialog(Format format)
{
    // Text and HTML differ in filter, default extension, caption and default file name. The last
    // member is left value-initialised in both.
    if (format == Format::Text)
        return {QStringLiteral("Text files|*.TXT"), QStringLiteral("TXT"), QStringLiteral("Save Morvex Report as TEXT"),
            QStringLiteral("report.txt"), {}};
    return {QStringLiteral("HTML files|*.HTM;*.HTML"), QStringLiteral("HTM"),
        QStringLiteral("Save Morvex Report as HTML"), QStringLiteral("report.htm"), {}};
}

QString keywordsLine(const RunSummary& summary)
{
    // The keys are copied in their order and joined by single blanks; with no keys the line is
    // empty.
    QStringList keys;
    for (const QString& k : summary.site.keys)
        keys << k;
    return keys.join(u' ');
}

QStringList textLines(const RunSummary& s, const QDateTime& now)
{
    // The counts are taken once, so the summary lines and the section headings show the same
    // numbers.
    const QString successCount = QString::number(s.successes.size());
    const QString failureCount = QString::number(s.failures.size());
    QStringList out;
    // The header block is the report name framed by equals lines, followed by the run figures and
    // site fields as 21-wide label lines. ReportMail drops exactly the first two entries of this
    // list.
    out << equalsLine() << s.reportName + QStringLiteral(" Submission Report") << equalsLine()
        << labelLine(QStringLiteral("Date"), Clock::shortDate(now))
        << labelLine(QStringLiteral("Submission Started"), s.started)
        << labelLine(QStringLiteral("Submission Completed"), s.completed)
        << labelLine(QStringLiteral("Engine Total"), QString::number(s.engineTotal()))
        << labelLine(QStringLiteral("Success Count"), successCount)
        << labelLine(QStringLiteral("Faliure Count"), failureCount) << equalsLine()
        << labelLine(QStringLiteral("Web Page"), s.fullUrl) << labelLine(QStringLiteral("Title"), s.site.title)
        << labelLine(QStringLiteral("Category"), s.site.category)
        << labelLine(QStringLiteral("Description"), s.descriptionLine)
        << labelLine(QStringLiteral("Keywords"), keywordsLine(s)) << equalsLine() << QString() << QString();
    // Each section heading starts with its count, as in "4 Successful Submissions...", and the
    // list items follow as they stand. An empty list leaves only the blank line after the heading.
    out << dashLine() << successCount + QStringLiteral(" Successful Submissions...") << dashLine() << QString();
    out << s.successes;
    out << QString() << dashLine() << QStringLiteral("*Many directories and engines take weeks to add your submission.")
        << QStringLiteral("*Many directories have limited capacity and may be full.") << equalsLine() << QString()
        << QString();
    out << dashLine() << failureCount + QStringLiteral(" Unsuccessful Submissions...") << dashLine() << QString();
    out << s.failures;
    // ReportMail::submissionBody addresses these last four lines from the end and replaces the
    // third from last, so their count and order must stay as they are.
    out << QString() << dashLine() << QStringLiteral("Submission failures can be the result of many variables,")
        << QStringLiteral("including a down site, heavy traffic, poor connections,")
        << QStringLiteral("sites being moved, etc.") << equalsLine();
    return out;
}

// Builds the page as one table: a heading row with six run rows, a heading row with five site
// rows, then the success and failure sections with their notes, and finally the credit. The page
// puts Description before Category, where the text report has them the other way round.
QStringList htmlLines(const RunSummary& s, const QDateTime& now)
{
    const QString successCount = QString::number(s.successes.size());
    const QString failureCount = QString::number(s.failures.size());
    QStringList out;
    out << QStringLiteral("<html> <head> <title>") + s.reportName
            + QStringLiteral(" Submission Report</title></head> <body bgcolor=\"#FFFDF2\"> <div align=\"center\"> <hr>")
        << QStringLiteral("<p align=\"center\"><big><em><strong><big><big><big><font color=\"#0000FF\" "
                          "face=\"Arial\">- </font><font color=\"#FF0000\" face=\"Arial\">")
        << s.reportName
            + QStringLiteral("</font><font color=\"#0000FF\" face=\"Arial\"> "
                             "-</big></big></big></strong></em></big><br>")
        << QStringLiteral("</font><font color=\"#400080\" face=\"Arial\"><strong>s&nbsp; u&nbsp; b&nbsp; m&nbsp; "
                          "i&nbsp;")
        << QStringLiteral("s&nbsp; s&nbsp; i &nbsp; o&nbsp; n&nbsp;&nbsp;&nbsp;&nbsp;&nbsp; r&nbsp;e&nbsp; p&nbsp; "
                          "o&nbsp; r&nbsp; t</strong></font></p> <hr> <div align=\"center\"><center>")
        << QStringLiteral("<table border=\"4\" width=\"450\" bordercolor=\"#000080\" bordercolorlight=\"#0000FF\" "
                          "bordercolordark=\"#000080\" cellspacing=\"0\">")
        << headingRowStart()
            + QStringLiteral("c u r r e n t&nbsp;&nbsp;&nbsp; s u b m i s s i o n . . .</font></td> </tr>")
        << runRow(QStringLiteral("Date:"), Clock::shortDate(now))
        << runRow(QStringLiteral("Submission Started:"), s.started)
        << runRow(QStringLiteral("Submission Completed:"), s.completed)
        << runRow(QStringLiteral("Engine Total:"), QString::number(s.engineTotal()))
        << runRow(QStringLiteral("Success Count:"), successCount)
        << runRow(QStringLiteral("Faliure Count:"), failureCount)
        << headingRowStart() + QStringLiteral("s i t e&nbsp;&nbsp;&nbsp; d a t a . . .</font></td> </tr>")
        << siteRow(QStringLiteral("Web Page:"), s.fullUrl) << siteRow(QStringLiteral("Title:"), s.site.title)
        << siteRow(QStringLiteral("Description:"), s.descriptionLine)
        << siteRow(QStringLiteral("Category:"), s.site.category)
        << siteRow(QStringLiteral("Keywords:"), keywordsLine(s)) << headingRowStart()
        << successCount
            + QStringLiteral("     s u c c e s s f u l&nbsp;&nbsp;&nbsp; s u b m i s s i o n s . . . </font></td> "
                             "</tr>");
    // Each success takes two lines, each failure one; the page shows them alike.
    for (const QString& item : s.successes)
        out << itemRowStart() << item + QStringLiteral("</font></td> </tr>");
    out << QStringLiteral("<tr> <td bgcolor=\"#400080\" colspan=\"2\"><small><small><font face=\"Arial\" "
                          "color=\"#FF0000\">*Many directories and engines take weeks to add your submission.<br>")
        << QStringLiteral("*Many directories have limited capacity and may be full.</font></small></small></td> </tr>")
        << QStringLiteral("<tr> <td colspan=\"2\" bgcolor=\"#400080\">&nbsp;</td> </tr>")
        << headingRowStart() + failureCount
            + QStringLiteral("     f a i l e d&nbsp;&nbsp;&nbsp; s u b m i s s i o n s . . .</font></td> </tr>");
    // Each failure becomes one full-width row, and its text is spliced in unescaped.
    for (const QString& item : s.failures)
        out << itemRowStart() + item + QStringLiteral("</font></td> </tr>");
    // The credit's anchor is split between two entries, and the CR LF written after "<a" separates
    // it from href.
    out << QStringLiteral("<tr> <td colspan=\"2\" bgcolor=\"#400080\"><font face=\"Arial\" "
                          "color=\"#FF0000\"><small><small>Submission failures can be the result of many variables, ")
        << QStringLiteral("including a down site, heavy traffic, poor connections, sites being moved, "
                          "etc.</small></small></font></td> </tr>")
        << QStringLiteral("</table> </center></div></div> <hr> <p align=\"center\"><small><font "
                          "face=\"Arial\"><small>Report Generated by </small><em><font color=\"#FF0000\"><strong>")
            + s.reportName + QStringLiteral("</strong></font></em> - <a")
        << QStringLiteral("href=\"") + s.reportUrl + QStringLiteral("\"><font color=\"#0000FF\">") + s.reportUrl
            + QStringLiteral("</font></a></p> <hr> </body> </html>");
    return out;
}

QStringList lines(Format format, const RunSummary& summary, const QDateTime& now)
{
    // Any format other than Text takes the HTML layout.
    return format == Format::Text ? textLines(summary, now) : htmlLines(summary, now);
}

QString autoReportFileName(const QString& title, Format format)
{
    // For example, the title "My Site" in Text format gives "My Site.txt". The save dialog uses
    // its own fixed default names.
    return safeFileStem(title) + (format == Format::Text ? QStringLiteral(".txt") : QStringLiteral(".htm"));
}

QString autoReportPath(const Workspace& workspace, const QString& title, Format format)
{
    // The folder text and the file name are joined as they are, with no separator added.
    return workspace.reportsFolder() + autoReportFileName(title, format);
}

void write(const QString& path, Format format, const RunSummary& summary, const QDateTime& now)
{
    // Text files get plain UTF-8 lines ending in CR LF; HTML files also get the byte-order mark in
    // front.
    const QStringList text = lines(format, summary, now);
    TextFile::writeAtomic(path, format == Format::Text ? ReportText::fileBytes(text) : ReportText::htmlFileBytes(text));
}

QString writeAutomatic(const Workspace& workspace, Format format, const RunSummary& summary, const QDateTime& now)
{
    // The path follows from the title alone, so a later run for a site with the same title writes
    // to the same file.
    QString path = autoReportPath(workspace, summary.site.title, format);
    write(path, format, summary, now);
    return path;
}

QStringList writeChosen(const QString& path, Format format, const RunSummary& summary, int listedSites,
    const QDateTime& now)
{
    // The file is written before any message is built, so if write throws, the caller gets no
    // messages.
    write(path, format, summary, now);
    QStringList messages{savedMessage(format)};
    // With 2 or more listed sites, the list holds the saved message and then the notice. With 0 or
    // 1, it holds only the saved message.
    if (const auto notice = multipleSiteNotice(listedSites))
        messages << *notice;
    return messages;
}

QString savedMessage(Format format)
{
    return format == Format::Text ? QStringLiteral("Your Text report has been saved")
                                  : QStringLiteral("Your HTML report has been saved");
}

QString multipleSiteMessage()
{
    return QStringLiteral("If you submitted multiple websites the report will only show the last submitted site.  "
                          "To have multiple submission reports, use the auto-report feature on the options tab.");
}

std::optional<QString> multipleSiteNotice(int listedSites)
{
    // Only counts above 1 give the notice; 1, 0 and negative counts give nothing.
    if (listedSites > 1)
        return multipleSiteMessage();
    return std::nullopt;
}

} // namespace SubmissionReport
