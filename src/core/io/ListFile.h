#pragma once

#include <QString>
#include <QStringList>

// Plain list files: one item a line, CR LF after every line.
namespace ListFile {

// Items of the file; throws MorvexError when it cannot be read.
QStringList load(const QString& path);

// Replaces the file atomically with the items; throws MorvexError.
void save(const QString& path, const QStringList& items);

// The bytes save() writes: each item up to its first line break, then CR LF,
// as UTF-8.
QByteArray bytes(const QStringList& items);

} // namespace ListFile
