#pragma once

#include "core/settings/Options.h"

#include <QString>
#include <QStringList>
#include <vector>

class SettingsStore;

// The stored options: their names, forms and defaults in the order they are
// read at start, and the order they are written at close.
namespace Settings {

enum class Form { Text, Flag, FirstUse };

struct Value {
    QString readName;
    Form form;
    QString defaultText; // Text values only
    Options::Key key{}; // not for FirstUse
};

// The 23 values in reading order. The default of tarnurl is the maker's
// address, so it is looked up each time.
std::vector<Value> readOrder();
// What a missing text value gives; empty for a key that is no text value.
QString defaultText(Options::Key key);
// The write names in writing order.
QStringList writeOrder();

// A flag ticks its box only when its text is the number 1 (decimal or 0x
// hexadecimal); anything else, a missing value included, leaves it clear.
bool flagTicked(const QString& text, bool present);
// The first-use flag is on unless its text is the number 0; missing or not a
// number counts as on.
bool firstUseOn(const QString& text, bool present);

// Reads every value in order into the options, adding the name of each value
// read to `read`. A value of another type than text stops the reading there
// with MorvexError("Invalid data type for '<name>'"); what was read before it
// stays.
void load(const SettingsStore& store, Options& options, QStringList& read);
// Writes in write order the values whose names are in `read` (compared
// without regard to case), the first-use flag as "0": a value never read is
// left as it is stored. Throws MorvexError("Failed to set data for '<name>'")
// at the first value that cannot be stored; the later ones are not written.
void save(SettingsStore& store, const Options& options, const QStringList& read);

} // namespace Settings
