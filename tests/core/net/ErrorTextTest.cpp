/*
 * Checks that control characters in error text become blanks, so that HttpError messages, error
 * log entries and outcome list entries each stay on one line. The first test calls singleLineText
 * and HttpError directly. The second sends a reason phrase holding a CR through a real request and
 * then into the error log. The third passes CR, LF, tab and DEL in every field of the ErrorLog and
 * Outcome helpers. hasControlCharacter is the check applied to every line they produce.
 */
#include "core/net/HttpClient.h"
#include "core/submission/ErrorLog.h"
#include "core/submission/Outcome.h"
#include "support/ScriptedHttpServer.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// True when the text holds a C0 control character (below 0x20) or DEL (0x7f), which are the
// characters that could split a log line.
bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

TEST(ErrorText, ControlCharactersBecomeBlanks)
{
    // Each control character becomes exactly one blank, so the CR LF pair in "a\r\nb" gives two
    // blanks ("a  b"). The NUL case passes the length 7 so that the embedded NUL is kept instead
    // of ending the string. Text with non-ASCII letters but no control character must come back
    // unchanged.
    const struct {
        QString text, expected;
    } cases[] = {
        {"404 Not\rInjected line", "404 Not Injected line"},
        {"a\r\nb\tc", "a  b c"},
        {QString::fromLatin1("nul\0end", 7), "nul end"},
        {QString::fromLatin1("\x1b[31mred\x7f"), " [31mred "},
        {QString::fromUtf8("Gr\xc3\xbc\xc3\x9f Gott \xe2\x80\x94 fine"),
            QString::fromUtf8("Gr\xc3\xbc\xc3\x9f Gott \xe2\x80\x94 fine")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(singleLineText(c.text), c.expected);
        // The HttpError constructor applies the same replacement to its text, and message() joins
        // the code and the cleaned text as "code: text".
        const HttpError error(151, c.text);
        EXPECT_EQ(error.text(), c.expected);
        EXPECT_EQ(error.message(), "151: " + c.expected);
    }
}

TEST(ErrorText, AReasonPhraseWithALineBreakGivesOneLineAndAFiveLineEntry)
{
    TempBaseDir dir;
    ErrorLog::clear();
    ScriptedHttpServer server;
    // The reason phrase holds a bare CR, which must reach the thrown message as a blank.
    server.script(ScriptedReply::withStatus("404 Not\rInjected line", "gone"));
    HttpClient client;
    client.setUrl(server.url("/add"));
    QString message;
    // A non-2xx status makes post throw HttpError. If nothing is thrown, message stays empty and
    // the next check fails.
    try {
        client.post();
    } catch (const HttpError& e) {
        message = e.message();
    }
    EXPECT_EQ(message, "151: 404 Not Injected line");
    ASSERT_TRUE(ErrorLog::append(ErrorLog::errorEntry(message, "Excite", "http://a/", "POST", server.url("/add"))));
    const QStringList lines = ErrorLog::lines();
    // After clear, the log holds one line besides the five lines of the appended entry.
    ASSERT_EQ(lines.size(), 1 + 5);
    // lines[2] is the entry's second line, the same line that error[1] checks in the next test.
    // The site name follows on that line instead of starting a new one.
    EXPECT_EQ(lines[2], "Error   : 151: 404 Not Injected line Site Name: Excite");
}

TEST(ErrorText, LogAndListEntriesStayOnTheirLinesWhateverTheyAreGiven)
{
    TempBaseDir dir;
    ErrorLog::clear();
    // Every argument holds CR, LF or tab, including the URLs and the method, so each of the five
    // produced lines is exposed to them.
    const QStringList error
        = ErrorLog::errorEntry("151: 404 a\r\nb", "Eng\tine", "http://x/\n", "PO\rST", "http://y/\r\nz");
    const QStringList skip = ErrorLog::skipEntry("Eng\nine", true);
    ASSERT_EQ(error.size(), 5);
    ASSERT_EQ(skip.size(), 2);
    for (const QString& line : error + skip)
        EXPECT_FALSE(hasControlCharacter(line)) << line.toStdString();
    EXPECT_EQ(error[1], "Error   : 151: 404 a  b Site Name: Eng ine");
    // Going by the expected text, the true argument selects the timed-out wording of a skip entry.
    EXPECT_EQ(skip[1], "Engine Timed Out: Eng ine");
    ErrorLog::append(error);
    ErrorLog::append(skip);
    // The log now holds its one line plus the five and two lines appended.
    EXPECT_EQ(ErrorLog::lines().size(), 1 + 5 + 2);

    using Outcome::Kind;
    // A failure entry is the cleaned name alone, while skipped and timed-out entries get a prefix.
    // All three turn control characters into blanks.
    EXPECT_EQ(Outcome::listEntry(Kind::Failure, "Eng\r\nine"), "Eng  ine");
    EXPECT_EQ(Outcome::listEntry(Kind::Skipped, "Eng\tine"), "Skipped: Eng ine");
    EXPECT_EQ(Outcome::listEntry(Kind::TimedOut, "Eng\x7fine"), "Timed Out: Eng ine");
}

} // namespace
