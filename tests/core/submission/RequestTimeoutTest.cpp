/*
 * Checks how the time-out box text becomes a time-out: whole seconds become milliseconds, empty
 * text gives 0, and any other text raises MorvexError quoting it.
 */
#include "core/io/MorvexError.h"
#include "core/submission/RequestTimeout.h"

#include <gtest/gtest.h>

TEST(RequestTimeout, TheBoxTextIsWholeSecondsAndAnEmptyBoxWaitsForEver)
{
    EXPECT_EQ(RequestTimeout::milliseconds("60"), 60000);
    EXPECT_EQ(RequestTimeout::milliseconds("5"), 5000);
    EXPECT_EQ(RequestTimeout::milliseconds(""), 0);
    EXPECT_EQ(RequestTimeout::checkedSeconds("45"), 45);
}

TEST(RequestTimeout, TextThatIsNoWholeNumberIsRefusedWithItsText)
{
    try {
        RequestTimeout::checkedSeconds("1.5");
        FAIL() << "accepted";
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), "'1.5' is not a valid integer value");
    }
    EXPECT_THROW(RequestTimeout::milliseconds("abc"), MorvexError);
    // Only milliseconds turns empty text into 0; checkedSeconds refuses it like any other
    // non-number.
    EXPECT_THROW(RequestTimeout::checkedSeconds(""), MorvexError);
}
