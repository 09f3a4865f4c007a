#pragma once

#include <QString>
#include <vector>

// The program's stored options: their names, forms and defaults, in the
// order they are read at start; and the order they are written at close.
namespace RegistrySettings {

enum class Form { Text, Flag, FirstUse };

struct Value {
    QString readName; // the name read at start; writeOrder() gives the names written
    Form form;
    QString defaultText; // Text values only
};

// The 23 values in reading order. The default of tarnurl is the maker's
// address, so it is looked up each time.
std::vector<Value> readOrder();
// The write names in writing order.
QStringList writeOrder();

// A flag ticks its box only when its text is the number 1 (decimal or 0x
// hexadecimal); anything else, a missing value included, leaves it clear.
bool flagTicked(const QString& text, bool present);
// The first-use flag is on unless its text is the number 0; missing or not a
// number counts as on.
bool firstUseOn(const QString& text, bool present);

} // namespace RegistrySettings
