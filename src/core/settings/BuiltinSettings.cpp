/*
 * Each built-in address comes from value(), which opens a settings store on the group "init" and
 * gives the built-in default when the named value is missing, not text, or empty. The engine
 * lookups only put a fixed word in front of the engine's name. hostOf does not touch the settings:
 * it only cuts an address down to host and port.
 */
#include "core/settings/BuiltinSettings.h"

#include "core/settings/SettingsStore.h"

#include <QUrl>

namespace BuiltinSettings {

QString value(const QString& name, const QString& def)
{
    SettingsStore store;
    // A missing value and a value of another type both give the default, so readText's type check
    // never throws here.
    if (store.kind(name) != SettingsStore::Kind::Text)
        return def;
    const QString v = store.readText(name, def);
    return v.isEmpty() ? def : v;
}

QString makerUrl()
{
    return value(QStringLiteral("MakerURL"), QStringLiteral("http://www.brennmoor.com"));
}

QString placeholderEmail()
{
    return value(QStringLiteral("PlaceholderEmail"), QStringLiteral("webmaster@yoursite.com"));
}

QString signUpHost()
{
    return value(QStringLiteral("SignUpHost"), QStringLiteral("lists.brennmoor.com"));
}

QString submissionHost(const QString& engine, const QString& def)
{
    return value(QStringLiteral("SubmissionHost ") + engine, def);
}

QString rankHost(const QString& engine, const QString& def)
{
    return value(QStringLiteral("RankHost ") + engine, def);
}

QString searchHost(const QString& engine, const QString& def)
{
    return value(QStringLiteral("SearchHost ") + engine, def);
}

QString hostOf(const QString& url)
{
    const QUrl u(url);
    if (u.isValid() && !u.host().isEmpty())
        return u.port() > 0 ? u.host() + u':' + QString::number(u.port()) : u.host();
    QString s = url;
    const qsizetype scheme = s.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        s = s.mid(scheme + 3);
    return s.section(u'/', 0, 0);
}

} // namespace BuiltinSettings
