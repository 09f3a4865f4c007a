/*
 * Gives each test a private base folder and a clean settings group. The constructor empties the
 * settings and then makes the temporary folder current, and the destructor restores the earlier
 * folder and empties the settings again. Every file helper resolves its name against base(). The
 * settings helpers all open the same Brennmoor/Morvex store and put each name under "init/", so
 * what putSetting writes, getSetting reads back.
 */
#include "TestEnv.h"

#include "core/io/TextFile.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

TempBaseDir::TempBaseDir()
    : m_previous(QDir::currentPath())
{
    clearSettings();
    QDir::setCurrent(m_dir.path());
}

TempBaseDir::~TempBaseDir()
{
    QDir::setCurrent(m_previous);
    clearSettings();
}

void TempBaseDir::writeBytes(const QString& relative, const QByteArray& bytes) const
{
    const QString p = path(relative);
    // The parent folders are made first, so a name such as "data/x.txt" works in an empty base.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    if (!f.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << p.toStdString();
    f.write(bytes);
}

void TempBaseDir::writeLines(const QString& relative, const QStringList& lines) const
{
    QByteArray out;
    // The last line also ends in CR LF, so {"a","b"} becomes "a\r\nb\r\n".
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    writeBytes(relative, out);
}

QByteArray TempBaseDir::readBytes(const QString& relative) const
{
    QFile f(path(relative));
    // A missing or unreadable file reads as empty bytes rather than failing the test.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList TempBaseDir::readLines(const QString& relative) const
{
    return TextFile::splitLines(TextFile::decode(readBytes(relative)));
}

bool TempBaseDir::exists(const QString& relative) const
{
    return QFileInfo::exists(path(relative));
}

void TempBaseDir::copyShippedData() const
{
    const QString src = QStringLiteral(MORVEX_SOURCE_DIR "/data");
    QDir().mkpath(path(QStringLiteral("data")));
    // Only plain files are copied, not subfolders, and QFile::copy leaves an existing destination
    // untouched.
    QDirIterator it(src, QDir::Files);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile::copy(f, path(QStringLiteral("data/") + QFileInfo(f).fileName()));
    }
}

void clearSettings()
{
    QSettings s(QStringLiteral("Brennmoor"), QStringLiteral("Morvex"));
    s.clear();
    // Syncing writes the cleared state out at once, so a settings object opened next sees it.
    s.sync();
}

void putSetting(const QString& name, const QVariant& value)
{
    QSettings s(QStringLiteral("Brennmoor"), QStringLiteral("Morvex"));
    s.setValue(QStringLiteral("init/") + name, value);
    s.sync();
}

QVariant getSetting(const QString& name)
{
    QSettings s(QStringLiteral("Brennmoor"), QStringLiteral("Morvex"));
    return s.value(QStringLiteral("init/") + name);
}
