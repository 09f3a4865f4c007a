/*
 * One QSettings object is opened on the group "init", so every name is relative to that group.
 * Each call first finds the stored spelling of a name by scanning the group's keys without regard
 * to case, then reads or writes under that spelling.
 */
#include "core/settings/SettingsStore.h"

#include "core/io/MorvexError.h"

#include <QSettings>
#include <QVariant>

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Brennmoor"), QStringLiteral("Morvex")))
{
    m_settings->beginGroup(QStringLiteral("init"));
}

SettingsStore::~SettingsStore() = default;

QString SettingsStore::storedName(const QString& name) const
{
    // This returns the first key, in childKeys order, that matches without regard to case; it is
    // empty when none matches, which callers treat as missing.
    const QStringList keys = m_settings->childKeys();
    for (const QString& k : keys)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return QString();
}

SettingsStore::Kind SettingsStore::kind(const QString& name) const
{
    const QString stored = storedName(name);
    if (stored.isEmpty())
        return Kind::Missing;
    const QVariant v = m_settings->value(stored);
    // Only a QString variant counts as text; a list or a number stored under the name is Other.
    return v.typeId() == QMetaType::QString ? Kind::Text : Kind::Other;
}

QString SettingsStore::readText(const QString& name, const QString& def) const
{
    const QString stored = storedName(name);
    if (stored.isEmpty())
        return def;
    const QVariant v = m_settings->value(stored);
    if (v.typeId() != QMetaType::QString)
        throw MorvexError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return v.toString();
}

void SettingsStore::writeText(const QString& name, const QString& value)
{
    const QString stored = storedName(name);
    // Reusing the stored spelling keeps one key per name: writing "TarnName" over a stored
    // "tarnname" changes that key rather than adding a second one.
    m_settings->setValue(stored.isEmpty() ? name : stored, value);
    // Syncing after each write lets status() report this write's failure, so the error names the
    // value that could not be stored.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw MorvexError(QStringLiteral("Failed to set data for '%1'").arg(name));
}
