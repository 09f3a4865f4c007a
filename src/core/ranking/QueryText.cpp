#include "core/ranking/QueryText.h"

#include <QByteArray>

namespace QueryText {

QString plusForBlanks(const QString& text)
{
    QString out = text;
    out.replace(u' ', u'+');
    return out;
}

QString encodeValue(const QString& text)
{
    // Letters, digits and -._~ are never encoded; the blank is kept through
    // the encoding only to become "+" after it.
    QByteArray out = text.toUtf8().toPercentEncoding("!$'()*,:@/?+ ");
    out.replace(' ', '+');
    return QString::fromLatin1(out);
}

} // namespace QueryText
