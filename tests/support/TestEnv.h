#pragma once

#include "QtPrinters.h"
#include "core/workspace/Workspace.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A temporary working folder that is the current folder while it lives, so a
// main window made inside it takes it as its base folder. The settings are
// emptied on entry and on exit.
class TempBaseDir {
public:
    TempBaseDir();
    ~TempBaseDir();

    // The folder with a trailing "/", as the program's base folder reads.
    QString base() const { return m_dir.path() + u'/'; }
    QString path(const QString& relative) const { return base() + relative; }
    Workspace workspace() const { return Workspace(base()); }

    // Writes a file (folders made as needed); CR LF after every line.
    void writeLines(const QString& relative, const QStringList& lines) const;
    void writeBytes(const QString& relative, const QByteArray& bytes) const;
    QByteArray readBytes(const QString& relative) const;
    QStringList readLines(const QString& relative) const;
    bool exists(const QString& relative) const;

    // Copies the shipped data folder into data/.
    void copyShippedData() const;

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Empties the program's settings group.
void clearSettings();
// Writes a raw settings value (for setting up a case).
void putSetting(const QString& name, const QVariant& value);
QVariant getSetting(const QString& name);
