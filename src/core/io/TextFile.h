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
// A byte-order mark at the very start is skipped; any other U+FEFF is text.
QString decode(const QByteArray& bytes);

// UTF-8 to text, keeping every U+FEFF: Qt's own decoder drops a leading one,
// which would lose it from the start of a name or a value.
QString fromUtf8(QByteArrayView bytes);

// The bytes to write for a file whose text is utf8: when that text itself
// begins with U+FEFF, a byte-order mark goes first, so that reading skips the
// mark and keeps the character.
QByteArray protectLeadingMark(QByteArray utf8);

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
// folder, flushed to disk, which is then renamed over the old one, and the
// folder is flushed too. Temporaries that earlier processes left there when
// they died are removed first. Throws MorvexError ("Cannot create file
// <path>" for a file that may not be written, or a path holding a NUL).
void writeAtomic(const QString& path, const QByteArray& bytes);

// Removes the temporary files that writeAtomic left in folder for processes
// that are gone (a crash or a kill during a save); a living process's
// temporaries and every other file stay. Gives the number removed. For the
// program's start-up; every write does the same for its own folder.
int removeStaleTemporaries(const QString& folder);

// The name of a temporary that writeAtomic makes for the process pid.
QString temporaryName(qint64 pid, int attempt);

// Each line, up to any line break inside it, followed by CR LF, encoded as
// UTF-8, written atomically.
void writeLines(const QString& path, const QStringList& lines);

} // namespace TextFile
