#pragma once

#include <QString>

// A user's words put into the query of a search URL.
namespace QueryText {

// The key phrase as the ranking check sends it and writes it back: every
// blank becomes "+", nothing else changes.
QString plusForBlanks(const QString& text);

// The text as one query value: a blank becomes "+" and a "+" stays (a form
// query's blank, so a phrase written back with "+" is sent the same again);
// letters, digits and the characters -._~!$'()*,:@/? stay as they are; every
// other character, "&", "#", "%", "=" and ";" among them, is sent as "%" and
// two upper-case hex digits per byte of its UTF-8 form, so that it can neither
// end the value nor change what follows it.
QString encodeValue(const QString& text);

} // namespace QueryText
