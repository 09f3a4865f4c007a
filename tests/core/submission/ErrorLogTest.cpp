/*
 * Checks the error log kept in the base directory. Appending writes only to a log that already
 * exists, and clearing starts the file with a header line. Entries follow in call order, each
 * after a separator line, with CRLF line ends. A log path that cannot be written raises
 * MorvexError from both append and clear.
 */
#include "core/io/MorvexError.h"
#include "core/submission/ErrorLog.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

TEST(ErrorLog, WritesNothingAndCreatesNothingWithoutALog)
{
    TempBaseDir dir;
    // Without an existing file, append returns false and creates nothing; only clear starts a log.
    EXPECT_FALSE(ErrorLog::append(ErrorLog::skipEntry("Lycos", false)));
    EXPECT_FALSE(dir.exists("error.log"));
    // Reading a missing log gives an empty list, not an error.
    EXPECT_TRUE(ErrorLog::lines().isEmpty());
}

TEST(ErrorLog, ClearingStartsTheLogAndEntriesAppendInOrder)
{
    TempBaseDir dir;
    dir.writeLines("error.log", {"old entry"});
    // The old entry is discarded: after clearing, the file holds just the header and its CRLF.
    ErrorLog::clear();
    EXPECT_EQ(dir.readBytes("error.log"), QByteArray("Morvex Error Log...\r\n"));
    ErrorLog::append(ErrorLog::skipEntry("Lycos", false));
    ErrorLog::append(ErrorLog::skipEntry("Yahoo", true));
    ErrorLog::append(ErrorLog::errorEntry("151: 404 Not Found", "Excite", "http://www.excite.com/add", "POST",
        "http://www.excite.com/cgi/add.cgi"));
    // The separator is 29 "=-" pairs. Its length is asserted first, so a wrong repeat count fails
    // here and not in the list comparison.
    const QString sep = QString("=-").repeated(29);
    ASSERT_EQ(sep.size(), 58);
    // skipEntry's flag chooses the text: false gives a skipped line, true a timed-out line.
    // errorEntry puts the message and site name on one line, then the URL, method and action on
    // labelled lines padded to the same width.
    EXPECT_EQ(ErrorLog::lines(),
        (QStringList{"Morvex Error Log...", sep, "User Skipped Engine: Lycos", sep, "Engine Timed Out: Yahoo", sep,
            "Error   : 151: 404 Not Found Site Name: Excite", "URL     : http://www.excite.com/add", "Method  : POST",
            "Action  : http://www.excite.com/cgi/add.cgi"}));
    // The last entry also ends in CRLF.
    EXPECT_TRUE(dir.readBytes("error.log").endsWith("add.cgi\r\n"));
}

TEST(ErrorLog, ALogThatCannotBeWrittenIsAnError)
{
    TempBaseDir dir;
    // A directory made at the log's path leaves the log present but not writable as a file, so
    // both calls must throw rather than return false.
    QDir().mkpath(dir.path("error.log"));
    EXPECT_THROW(ErrorLog::append({"x"}), MorvexError);
    EXPECT_THROW(ErrorLog::clear(), MorvexError);
}
