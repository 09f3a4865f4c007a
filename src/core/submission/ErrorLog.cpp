#include "core/submission/ErrorLog.h"

#include "core/io/MorvexError.h"
#include "core/io/TextFile.h"
#include "core/net/HttpClient.h"

#include <QFile>
#include <QFileInfo>

namespace ErrorLog {

QString separator()
{
    return QStringLiteral("=-").repeated(29);
}

// Each value is kept to one line, so that no text from outside (a server's
// reason phrase, a name read from a file) can add lines to the log.
QStringList skipEntry(const QString& engine, bool timedOut)
{
    return {separator(),
        (timedOut ? QStringLiteral("Engine Timed Out: ") : QStringLiteral("User Skipped Engine: "))
            + singleLineText(engine)};
}

QStringList errorEntry(const QString& message, const QString& engine, const QString& enginePageUrl,
    const QString& method, const QString& requestUrl)
{
    return {separator(),
        QStringLiteral("Error   : ") + singleLineText(message) + QStringLiteral(" Site Name: ") + singleLineText(engine),
        QStringLiteral("URL     : ") + singleLineText(enginePageUrl),
        QStringLiteral("Method  : ") + singleLineText(method), QStringLiteral("Action  : ") + singleLineText(requestUrl)};
}

bool exists()
{
    return QFileInfo(FileName).isFile();
}

bool append(const QStringList& lines)
{
    if (!QFileInfo::exists(FileName))
        return false;
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw MorvexError(QStringLiteral("Cannot open file %1. %2").arg(FileName, f.errorString()));
    QByteArray out;
    for (const QString& l : lines)
        out += l.toUtf8() + "\r\n";
    if (f.write(out) != out.size())
        throw MorvexError(QStringLiteral("Write error on file %1. %2").arg(FileName, f.errorString()));
    return true;
}

void clear()
{
    // Clearing discards the old entries anyway, so the log is simply
    // rewritten in place.
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw MorvexError(QStringLiteral("Cannot create file %1. %2").arg(FileName, f.errorString()));
    const QByteArray heading = Heading.toUtf8() + "\r\n";
    if (f.write(heading) != heading.size())
        throw MorvexError(QStringLiteral("Write error on file %1. %2").arg(FileName, f.errorString()));
}

QStringList lines()
{
    if (!exists())
        return {};
    return TextFile::readLines(FileName);
}

} // namespace ErrorLog
