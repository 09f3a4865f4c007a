/*
 * Reads and writes text files. decode tries strict UTF-8, then Windows-1252, then Latin-1 when
 * that codec is missing. splitLines accepts CR, LF or CRLF endings. Writes go through QSaveFile,
 * so the target is replaced only on commit. Failures throw an exception naming the path.
 */
#include "TextFile.h"

#include "MorvexError.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace TextFile {

QString decode(const QByteArray& bytes)
{
    // The decoder is run over the whole buffer, and any invalid sequence sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString readText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw MorvexError(QStringLiteral("Cannot open file %1").arg(path));
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw MorvexError(QStringLiteral("Read error on file %1. %2").arg(path, f.errorString()));
    return decode(bytes);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // For example, "a\r\nb\n\nc" gives "a","b","","c". A final terminator adds no empty last line,
    // and empty text gives no lines.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList readLines(const QString& path)
{
    return splitLines(readText(path));
}

void writeAtomic(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw MorvexError(QStringLiteral("Cannot create file %1. %2").arg(path, f.errorString()));
    // A short write or a failed commit throws. The uncommitted QSaveFile leaves the existing file
    // in place.
    if (f.write(bytes) != bytes.size() || !f.commit())
        throw MorvexError(QStringLiteral("Cannot write file %1. %2").arg(path, f.errorString()));
}

void writeLines(const QString& path, const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines) {
        out += line.toUtf8();
        out += "\r\n";
    }
    writeAtomic(path, out);
}

} // namespace TextFile
