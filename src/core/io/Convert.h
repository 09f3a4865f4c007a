#pragma once

#include <QString>
#include <cstdint>

// Whole-number conversion as the settings and edits expect it: optional
// leading blanks, an optional sign, then decimal digits, or hexadecimal after
// "0x", "0X" or "$". Nothing may follow the digits.
namespace Convert {

bool tryToInt(const QString& text, int& out);

// Throws MorvexError("'<text>' is not a valid integer value").
int toInt(const QString& text);

// A port number keeps the low 16 bits of the whole number.
inline std::uint16_t toPort(int value) { return static_cast<std::uint16_t>(value & 0xFFFF); }

} // namespace Convert
