#pragma once

#include "core/workspace/Workspace.h"

#include <QString>
#include <QStringList>

// The error log "error.log" in the current folder. Entries are appended only
// to a log that exists, so clearing the log is what starts logging.
namespace ErrorLog {

inline const QString FileName = Workspace::errorLogFile();
inline const QString Heading = QStringLiteral("Morvex Error Log...");

// "=-" 29 times.
QString separator();

// The lines of each entry kind.
QStringList skipEntry(const QString& engine, bool timedOut);
QStringList errorEntry(const QString& message, const QString& engine, const QString& enginePageUrl,
    const QString& method, const QString& requestUrl);

// Appends the lines when the log exists; gives back whether it was written.
// Throws MorvexError when the log exists but cannot be written.
bool append(const QStringList& lines);

// Creates or empties the log, leaving only its heading line. Throws
// MorvexError when it cannot be written.
void clear();

// The log's lines; nothing when it does not exist.
bool exists();
QStringList lines();

} // namespace ErrorLog
