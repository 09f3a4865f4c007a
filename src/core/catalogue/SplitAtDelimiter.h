#pragma once

#include <QString>

// Splits a text at the first occurrence of a delimiter. When the text holds
// the delimiter, left is what comes before it, right everything after that
// one character (later delimiters stay in right) and the result is true;
// otherwise the result is false and left and right are untouched. Nothing is
// trimmed.
inline bool SplitAtDelimiter(const QString& text, QChar delimiter, QString& left, QString& right)
{
    const qsizetype at = text.indexOf(delimiter);
    if (at < 0)
        return false;
    left = text.left(at);
    right = text.mid(at + 1);
    return true;
}
