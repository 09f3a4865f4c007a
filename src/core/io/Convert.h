#pragma once

#include <QString>
#include <algorithm>
#include <cstdint>

// Whole-number conversion as the settings and edits expect it: optional
// leading blanks, an optional sign, then decimal digits, or hexadecimal after
// "0x", "0X" or "$". Nothing may follow the digits. Decimal numbers run from
// -2147483648 to 2147483647; hexadecimal ones take all 32 bits as two's
// complement ("$FFFFFFFF" is -1), and their sign negates that modulo 2^32
// ("-$80000000" is -2147483648).
namespace Convert {

bool tryToInt(const QString& text, int& out);

// Throws MorvexError("'<text>' is not a valid integer value").
int toInt(const QString& text);

// A time-out in whole seconds for what has no error to give for the text:
// 0 (no time-out) when the text is no whole number or below 0.
inline int secondsOrNone(const QString& text)
{
    int value = 0;
    return tryToInt(text, value) ? std::max(value, 0) : 0;
}

// A port number keeps the low 16 bits of the whole number.
inline std::uint16_t toPort(int value)
{
    return static_cast<std::uint16_t>(value & 0xFFFF);
}

} // namespace Convert
