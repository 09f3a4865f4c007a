/*
 * Options keeps texts and flags in two arrays indexed by the Key's number, plus a proxy copy that
 * setText keeps in step with the ProxyServer and ProxyPort texts. Both setters emit changed only
 * when the value really changes.
 */
#include "core/settings/Options.h"

#include "core/io/Convert.h"

Options::Options(QObject* parent)
    : QObject(parent)
{
    // The texts the controls hold before any setting is read. The report
    // address's stored default is the maker's site (the settings' own).
    m_texts[index(Key::ReportUrl)] = QStringLiteral("http://");
    // These equal the settings' defaults for a missing value, so a control shows the same text
    // before and after loading.
    m_texts[index(Key::ProxyPort)] = DefaultProxyPort;
    m_texts[index(Key::TimeOut)] = DefaultTimeOut;
}

void Options::setCustomMessage(const QStringList& lines)
{
    if (m_customMessage == lines)
        return;
    m_customMessage = lines;
    emit customMessageChanged();
}

void Options::setText(Key key, const QString& value)
{
    QString& slot = m_texts[index(key)];
    if (slot == value)
        return;
    slot = value;
    if (key == Key::ProxyServer)
        m_proxy.server = value;
    if (key == Key::ProxyPort) {
        int port = 0;
        // A port text that is not a whole number is still stored and announced, but m_proxy.port
        // keeps its last value.
        if (Convert::tryToInt(value, port))
            m_proxy.port = Convert::toPort(port);
    }
    emit changed(key);
}

void Options::setFlag(Key key, bool on)
{
    bool& slot = m_flags[index(key)];
    if (slot == on)
        return;
    slot = on;
    emit changed(key);
}

void Options::setFirstTime(bool on, bool read)
{
    // Unlike the other setters, this neither compares the old value nor emits a signal.
    m_firstTime = on;
    m_firstTimeRead = read;
}
