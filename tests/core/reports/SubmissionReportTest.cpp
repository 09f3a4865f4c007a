/*
 * Tests SubmissionReport. lines renders a RunSummary as text or HTML. writeChosen writes a file
 * the user picked and returns the messages to show. writeAutomatic writes into the workspace's
 * reports folder under a name made from the site title. saveDialog gives the save dialog's
 * settings for each format. Written files are compared byte for byte with the expected lines
 * joined by CR LF, and pages come after a UTF-8 byte-order mark.
 */
#include "core/io/MorvexError.h"
#include "core/reports/SubmissionReport.h"
#include "ReportFixtures.h"
#include "support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using SubmissionReport::Format;

// The summary is made by a function pointer, so each format gets a fresh summary.
struct RenderCase {
    const char* name;
    RunSummary (*run)();
};

const RenderCase renderCases[] = {
    {"both_lists_empty", bothListsEmpty},
    {"three_successes_two_failures", threeSuccessesTwoFailures},
    {"all_keywords_empty", allKeywordsEmpty},
    {"only_keyword_18", onlyKeyword18},
};

TEST(SubmissionReport, WrittenFilesMatchTheExpectedReports)
{
    TempBaseDir dir;
    for (const RenderCase& c : renderCases) {
        for (const Format format : {Format::Text, Format::Html}) {
            const QString file = QString(c.name) + (format == Format::Text ? ".txt" : ".htm");
            const QStringList expected = expectedLines(file);
            EXPECT_EQ(SubmissionReport::lines(format, c.run(), reportTime()), expected) << file.toStdString();
            // One listed site, so the multiple-site notice is not involved here.
            SubmissionReport::writeChosen(dir.path(file), format, c.run(), 1, reportTime());
            // A page begins with the UTF-8 byte-order mark, so that a browser
            // reads it as UTF-8; the text report has none.
            const QByteArray mark = format == Format::Html ? "\xEF\xBB\xBF" : "";
            EXPECT_EQ(dir.readBytes(file), mark + crlfBytes(expected)) << file.toStdString();
        }
    }
}

TEST(SubmissionReport, EmptyNamesAndUserMarkupGoInUnchanged)
{
    RunSummary s = bothListsEmpty();
    s.reportName.clear();
    s.site.title = "<b>Bold</b> & more";
    const QStringList html = SubmissionReport::htmlLines(s, reportTime());
    // An empty report name leaves the leading space: " Submission Report".
    EXPECT_TRUE(html[0].startsWith("<html> <head> <title> Submission Report</title>"));
    EXPECT_EQ(html[2], "</font><font color=\"#0000FF\" face=\"Arial\"> -</big></big></big></strong></em></big><br>");
    EXPECT_TRUE(html[15].contains("<font color=\"#FFFF80\" face=\"Arial\"><b>Bold</b> & more</font>"));
    EXPECT_TRUE(html[html.size() - 2].endsWith("<strong></strong></font></em> - <a"));
    const QStringList text = SubmissionReport::textLines(s, reportTime());
    // The text's title line keeps the user's markup as typed.
    EXPECT_EQ(text[1], " Submission Report");
    EXPECT_EQ(text[11], "Title                : <b>Bold</b> & more");
}

// Slashes and control characters in a title become '_'. A title of "." or ".." becomes "_", while
// "..." is kept. Backslashes and non-ASCII letters stay, and an empty title leaves just the
// suffix.
TEST(SubmissionReport, AutoReportFileIsNamedAfterTheTitle)
{
    const struct {
        QString title, text, html;
    } cases[] = {
        {"Garden & <Tools>", "Garden & <Tools>.txt", "Garden & <Tools>.htm"},
        {"", ".txt", ".htm"},
        {"Gärten", "Gärten.txt", "Gärten.htm"},
        {"A/B Tools", "A_B Tools.txt", "A_B Tools.htm"},
        {"../../etc/passwd", ".._.._etc_passwd.txt", ".._.._etc_passwd.htm"},
        {".", "_.txt", "_.htm"},
        {"..", "_.txt", "_.htm"},
        {"...", "....txt", "....htm"},
        {"tab\there", "tab_here.txt", "tab_here.htm"},
        {"two\nlines\r", "two_lines_.txt", "two_lines_.htm"},
        {QString("nul") + QChar(0) + "del" + QChar(0x7f), "nul_del_.txt", "nul_del_.htm"},
        {"back\\slash", "back\\slash.txt", "back\\slash.htm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SubmissionReport::autoReportFileName(c.title, Format::Text), c.text);
        EXPECT_EQ(SubmissionReport::autoReportFileName(c.title, Format::Html), c.html);
    }
    // The path is the base folder, then reports/, then the file name from the title.
    EXPECT_EQ(SubmissionReport::autoReportPath(Workspace("/base/"), "A/B", Format::Text), "/base/reports/A_B.txt");
}

TEST(SubmissionReport, AutomaticReportReplacesTheFileInTheReportsFolder)
{
    TempBaseDir dir;
    // An older report under the same name must be replaced.
    dir.writeLines("reports/A_B Gärten.txt", {"an older report"});
    RunSummary s = threeSuccessesTwoFailures();
    s.site.title = "A/B Gärten";
    for (const Format format : {Format::Text, Format::Html}) {
        // writeAutomatic returns the path it wrote to.
        const QString path = SubmissionReport::writeAutomatic(dir.workspace(), format, s, reportTime());
        const QString name = format == Format::Text ? "A_B Gärten.txt" : "A_B Gärten.htm";
        EXPECT_EQ(path, dir.path("reports/" + name));
        const QByteArray mark = format == Format::Html ? "\xEF\xBB\xBF" : "";
        EXPECT_EQ(dir.readBytes("reports/" + name), mark + crlfBytes(SubmissionReport::lines(format, s, reportTime())));
    }
    // The text keeps the title as typed, in UTF-8.
    EXPECT_TRUE(dir.readBytes("reports/A_B Gärten.txt").contains("Title                : A/B G\xc3\xa4rten\r\n"));
}

TEST(SubmissionReport, AMissingReportsFolderIsAnErrorAndIsNotCreated)
{
    TempBaseDir dir;
    // With no reports folder the write throws, and the folder is not created for it.
    EXPECT_THROW(SubmissionReport::writeAutomatic(dir.workspace(), Format::Text, sampleRun(), reportTime()), MorvexError);
    EXPECT_FALSE(dir.exists("reports"));
}

TEST(SubmissionReport, ChosenFileGivesTheSavedMessageThenTheMultipleSiteNotice)
{
    TempBaseDir dir;
    const QString multiple = "If you submitted multiple websites the report will only show the last submitted site.  "
                             "To have multiple submission reports, use the auto-report feature on the options tab.";
    const struct {
        Format format;
        int listed;
        QStringList messages;
    } cases[] = {
        {Format::Text, 0, {"Your Text report has been saved"}},
        {Format::Text, 1, {"Your Text report has been saved"}},
        {Format::Text, 3, {"Your Text report has been saved", multiple}},
        {Format::Html, 1, {"Your HTML report has been saved"}},
        {Format::Html, 2, {"Your HTML report has been saved", multiple}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubmissionReport::writeChosen(dir.path("r"), c.format, sampleRun(), c.listed, reportTime()),
            c.messages);

    // A file that cannot be written gives the error and no message.
    EXPECT_THROW(SubmissionReport::writeChosen(dir.path("no/such/folder/r.txt"), Format::Text, sampleRun(), 3),
        MorvexError);
}

TEST(SubmissionReport, SaveDialogIsSetPerFormat)
{
    const auto text = SubmissionReport::saveDialog(Format::Text);
    // The filters pair a label with patterns separated by '|', and several patterns are separated
    // by ';'.
    EXPECT_EQ(text.filter, "Text files|*.TXT");
    EXPECT_EQ(text.defaultSuffix, "TXT");
    EXPECT_EQ(text.title, "Save Morvex Report as TEXT");
    EXPECT_EQ(text.fileName, "report.txt");
    const auto html = SubmissionReport::saveDialog(Format::Html);
    EXPECT_EQ(html.filter, "HTML files|*.HTM;*.HTML");
    EXPECT_EQ(html.defaultSuffix, "HTM");
    EXPECT_EQ(html.title, "Save Morvex Report as HTML");
    EXPECT_EQ(html.fileName, "report.htm");
}

} // namespace
