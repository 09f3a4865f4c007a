#pragma once

#include <QString>
#include <memory>

class QSettings;

// The program's settings: text values in the group "init" of the
// "Brennmoor"/"Morvex" settings. Value names compare without regard to case,
// so "TarnName" and "tarnname" are one value.
class SettingsStore {
public:
    SettingsStore();
    virtual ~SettingsStore();

    enum class Kind { Missing, Text, Other };

    // Whether the value exists and is a plain text. A value that QSettings
    // gives back as a list, a byte array or another type is Other.
    virtual Kind kind(const QString& name) const;

    // The text of a value; the default when it is missing. Throws
    // MorvexError("Invalid data type for '<name>'") when it is not text.
    virtual QString readText(const QString& name, const QString& def) const;

    // Writes a text value under the name already stored (whatever its case),
    // or under the given name. Throws MorvexError("Failed to set data for
    // '<name>'") when it cannot be stored.
    virtual void writeText(const QString& name, const QString& value);

private:
    QString storedName(const QString& name) const;
    std::unique_ptr<QSettings> m_settings;
};
