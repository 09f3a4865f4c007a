/*
 * Checks that errorText turns a MorvexError into its message, both memory-allocation failures into
 * "Out of memory", and any other standard exception into its what() text.
 */
#include "core/io/MorvexError.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace {

TEST(ErrorText, SaysWhatFailedInWordsAUserUnderstands)
{
    EXPECT_EQ(errorText(MorvexError("Cannot write reports/a.txt")), "Cannot write reports/a.txt");
    EXPECT_EQ(errorText(std::bad_alloc()), "Out of memory");
    EXPECT_EQ(errorText(std::bad_array_new_length()), "Out of memory");
    EXPECT_EQ(errorText(std::runtime_error("disk full")), "disk full");
}

} // namespace
