/*
 * Tests Convert's text-to-number rules. tryToInt reports success and sets the value, toInt raises
 * MorvexError naming the text, and toPort keeps the low 16 bits of a number.
 */
#include "core/io/Convert.h"
#include "core/io/MorvexError.h"

#include <climits>
#include <gtest/gtest.h>

TEST(Convert, WholeNumbers)
{
    struct Case {
        QString text;
        bool ok;
        int value;
    };
    // Accepted: decimal; 0x, 0X and $ hexadecimal; a leading sign; leading blanks. Rejected: a
    // trailing blank, a fraction, or a decimal outside int. Hexadecimal wraps, so '$FFFFFFFF' is
    // -1 and '-$FFFFFFFF' is 1.
    const Case cases[] = {
        {"60", true, 60},
        {"0x1", true, 1},
        {"0X1f", true, 31},
        {"$10", true, 16},
        {"-5", true, -5},
        {"+7", true, 7},
        {"  8", true, 8},
        {"2147483647", true, 2147483647},
        {"", false, 0},
        {"yes", false, 0},
        {"8 ", false, 0},
        {"0x", false, 0},
        {"1.5", false, 0},
        {"2147483648", false, 0},
        {"12a", false, 0},
        // The ends of the range. Hexadecimal is the 32 bits as two's
        // complement, negated modulo 2^32.
        {"-2147483648", true, INT_MIN},
        {"-2147483649", false, 0},
        {"$80000000", true, INT_MIN},
        {"-$80000000", true, INT_MIN},
        {"-0x80000000", true, INT_MIN},
        {"$7FFFFFFF", true, INT_MAX},
        {"-$7FFFFFFF", true, -INT_MAX},
        {"$FFFFFFFF", true, -1},
        {"-$FFFFFFFF", true, 1},
        {"-$1", true, -1},
        {"$100000000", false, 0},
        {"-$100000000", false, 0},
        {"-$", false, 0},
        {"--1", false, 0},
    };
    for (const Case& c : cases) {
        // The value is checked only on success, so the test does not pin what tryToInt leaves in v
        // after a failure.
        int v = -999;
        EXPECT_EQ(Convert::tryToInt(c.text, v), c.ok) << c.text.toStdString();
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text.toStdString();
        }
    }
}

TEST(Convert, ErrorTextNamesTheText)
{
    try {
        Convert::toInt("80a");
        FAIL();
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), QString("'80a' is not a valid integer value"));
    }
}

TEST(Convert, PortKeepsLowSixteenBits)
{
    EXPECT_EQ(Convert::toPort(8080), 8080);
    EXPECT_EQ(Convert::toPort(65536 + 81), 81);
    // -1 is 0xFFFFFFFF, whose low 16 bits give 65535; 65536 + 81 likewise drops to 81.
    EXPECT_EQ(Convert::toPort(-1), 65535);
}
