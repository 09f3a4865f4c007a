#pragma once

#include <QString>

// The time-out of each request of a run: the Options tab's "Time Out:" text,
// a whole number of seconds. The one place the program reads it.
namespace RequestTimeout {

// The start-up check of the setting: the text as a whole number of seconds.
// Throws MorvexError("'<text>' is not a valid integer value").
int checkedSeconds(const QString& text);

// What a run arms before each request, in milliseconds: the text with "000"
// after it, read as a whole number, so an empty text gives 0 (no time-out).
// Throws MorvexError naming that text when it is no whole number.
int milliseconds(const QString& text);

} // namespace RequestTimeout
