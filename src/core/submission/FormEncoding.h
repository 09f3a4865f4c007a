#pragma once

#include <QString>

// Form encoding (application/x-www-form-urlencoded) of what the program
// sends to the engines. Values are user texts: an "&", "=", "+" or "%" left
// as it stands would split or corrupt the fields the engine receives, and a
// blank or line break would break a query's request line.
namespace FormEncoding {

// A blank becomes "+"; letters, digits and "-_.*" stay; every other byte of
// the text's UTF-8 form becomes "%" and two upper-case hex digits. The
// result is plain ASCII.
QString encode(const QString& text);

// One form body pair: encoded name, "=", encoded value and "&".
QString pair(const QString& name, const QString& value);

} // namespace FormEncoding
