/*
 * Checks how the end of a submission is judged. judgeNormalEnd works from the timed-out and skip
 * flags, and judgeError from the error message and the skip flag. Both return an Outcome::Kind.
 */
#include "core/submission/Outcome.h"

#include <gtest/gtest.h>

using Outcome::Kind;

TEST(Outcome, NormalEndIsJudgedFromTheFlags)
{
    struct Case {
        bool timedOut, skip;
        Kind kind;
        bool skipAfter;
    };
    // A timeout wins over a skip. Skip is taken by reference and comes back true after Skipped or
    // TimedOut, but stays false after Success.
    const Case cases[] = {
        {false, false, Kind::Success, false},
        {false, true, Kind::Skipped, true},
        {true, false, Kind::TimedOut, true},
        {true, true, Kind::TimedOut, true},
    };
    for (const Case& c : cases) {
        bool skip = c.skip;
        EXPECT_EQ(Outcome::judgeNormalEnd(c.timedOut, skip), c.kind) << c.timedOut << c.skip;
        EXPECT_EQ(skip, c.skipAfter);
    }
}

TEST(Outcome, ErrorEndAcceptsExactlyThreeRedirects)
{
    struct Case {
        const char* message;
        bool skip;
        Kind kind;
    };
    // Only three exact 302 reason texts mean success. Another 302 text, a lower-case "found", a
    // 301 or a non-HTTP error all fail, and a set skip flag gives Skipped whatever the message
    // says.
    const Case cases[] = {
        {"151: 302 Found", false, Kind::Success},
        {"151: 302 Moved Temporarily", false, Kind::Success},
        {"151: 302 Document Found", false, Kind::Success},
        {"151: 302 Object Moved", false, Kind::Failure},
        {"151: 302 found", false, Kind::Failure},
        {"151: 301 Moved Permanently", false, Kind::Failure},
        {"151: 404 Not Found", false, Kind::Failure},
        {"301: Interrupted", false, Kind::Failure},
        {"151: 302 Found", true, Kind::Skipped},
        {"151: 404 Not Found", true, Kind::Skipped},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Outcome::judgeError(c.message, c.skip), c.kind) << c.message;
}
