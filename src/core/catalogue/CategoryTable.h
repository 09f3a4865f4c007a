#pragma once

#include <QString>
#include <QStringList>

// The category vocabulary that every engine definition file maps to its own
// values. A category's number is its position in the table; the numbers are
// shared with the data files, so the order must never change.
class CategoryTable {
public:
    static constexpr int Count = 139;

    // The texts in number order (number 0 first).
    static const QStringList& texts();

    // Number of the text that equals the given one exactly (case, blanks and
    // punctuation counted, nothing trimmed); 0 when none does, so an unknown
    // category falls back to the first one.
    static int numberOf(const QString& text);
};
