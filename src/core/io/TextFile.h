#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading and writing the program's text files. Files are written as UTF-8
// with CR LF line ends; a file that is not valid UTF-8 is taken to be an old
// Windows-1252 file.
namespace TextFile {

// Whether the bytes are valid UTF-8.
bool isUtf8(const QByteArray& bytes);

// Decodes bytes as UTF-8 when they are valid UTF-8, else as Windows-1252.
QString decode(const QByteArray& bytes);

// Whole file as text; throws MorvexError when it exists but cannot be read.
QString readText(const QString& path);

// Lines of a file, split at CR LF, LF or a lone CR. A final line end does
// not make an extra empty line.
QStringList readLines(const QString& path);

// The text up to its first CR or LF.
QString firstLine(const QString& text);

// Splits text the same way readLines does.
QStringList splitLines(const QString& text);

// Replaces the file atomically: the bytes go to a temporary file in the same
// folder, flushed to disk, which is then renamed over the old one. Throws
// MorvexError ("Cannot create file <path>" for a file that may not be written).
void writeAtomic(const QString& path, const QByteArray& bytes);

// Each line, up to any line break inside it, followed by CR LF, encoded as
// UTF-8, written atomically.
void writeLines(const QString& path, const QStringList& lines);

} // namespace TextFile
