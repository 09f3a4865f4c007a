/*
 * Checks the form encoders. encode is for text the user typed; asWritten is for engine-file text,
 * where only blanks change. pair and pairAsWritten join a name and value into "name=value&".
 */
#include "core/submission/FormEncoding.h"

#include <gtest/gtest.h>

TEST(FormEncoding, EncodesEverythingButLettersDigitsAndFourMarks)
{
    struct Case {
        QString text;
        QString encoded;
    };
    // Only letters, digits and "-_.*" stay, and a blank becomes '+'. Every other character becomes
    // upper-case %XX of its UTF-8 bytes: three escapes for the euro sign, four for the character
    // outside the basic plane.
    const Case cases[] = {
        {"", ""},
        {"Abc xyz 09", "Abc+xyz+09"},
        {"-_.*", "-_.*"},
        {"a&b=c+d%e", "a%26b%3Dc%2Bd%25e"},
        {"http://www.x.com/?q=1", "http%3A%2F%2Fwww.x.com%2F%3Fq%3D1"},
        {"~!'(),;:@#$/", "%7E%21%27%28%29%2C%3B%3A%40%23%24%2F"},
        {"line\r\nnext\t", "line%0D%0Anext%09"},
        {"J\u00f6rg \u20ac5", "J%C3%B6rg+%E2%82%AC5"},
        {"\U0001F600x\u00e9\u00e9", "%F0%9F%98%80x%C3%A9%C3%A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormEncoding::encode(c.text), c.encoded) << c.text.toStdString();
}

TEST(FormEncoding, PairEndsInAmpersand)
{
    // Even an empty name and value give "=&", so a field is never dropped from the body.
    EXPECT_EQ(FormEncoding::pair("my field", "a=b"), "my+field=a%3Db&");
    EXPECT_EQ(FormEncoding::pair("", ""), "=&");
}

TEST(FormEncoding, EngineFileTextKeepsAllButItsBlanks)
{
    // Only blanks become '+'. The ready-made "%2F", '+', '&', '=' and the accented letter pass
    // through unchanged.
    EXPECT_EQ(FormEncoding::asWritten(" Add%2FUpdate URL+x&y=\u00e9 "), "+Add%2FUpdate+URL+x&y=\u00e9+");
    // pair treats the name as file text, keeping the brackets and turning the blank into '+', and
    // encodes only the value, so its '+' becomes "%2B".
    EXPECT_EQ(FormEncoding::pair("q[a] b", "Kunst+Kultur"), "q[a]+b=Kunst%2BKultur&") << "the value is the user's";
    // pairAsWritten keeps the value's '+' as well and only turns its blank into '+'.
    EXPECT_EQ(FormEncoding::pairAsWritten("q[a] b", "Kunst+Kultur 2"), "q[a]+b=Kunst+Kultur+2&");
}
