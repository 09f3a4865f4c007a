#pragma once

#include <QString>

// The texts of a form body or a query, and who wrote them.
//
// Site texts (what the user typed in Site Data, and the placeholders that fill
// its empty fields) are form-encoded (application/x-www-form-urlencoded): an
// "&", "=", "+" or "%" left as it stands would split or corrupt the fields the
// engine receives, and a blank or line break would break a query's request
// line.
//
// Engine-file texts (field names, extra fields, category values) are written
// ready to send, often with their own "+" and "%2F" in them; encoding them a
// second time would send the engine something else. They go as written, but
// for a blank, which may not stand raw in a body or a query and which "+"
// means anyway.
namespace FormEncoding {

// A blank becomes "+"; letters, digits and "-_.*" stay; every other byte of
// the text's UTF-8 form becomes "%" and two upper-case hex digits. The
// result is plain ASCII.
QString encode(const QString& text);

// An engine file's text as written, with each blank turned into "+".
QString asWritten(const QString& text);

// One form body pair for a site text: the engine's field name as written,
// "=", the form-encoded value and "&".
QString pair(const QString& fieldName, const QString& siteValue);

// One form body pair taken whole from the engine file: name and value as
// written, joined by "=" and ended by "&".
QString pairAsWritten(const QString& fieldName, const QString& fileValue);

} // namespace FormEncoding
