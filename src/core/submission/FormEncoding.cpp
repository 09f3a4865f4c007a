#include "core/submission/FormEncoding.h"

namespace FormEncoding {

namespace {
bool keptAsIs(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
        || c == '_' || c == '.' || c == '*';
}
} // namespace

QString encode(const QString& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out += char(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return QString::fromLatin1(out);
}

QString asWritten(const QString& text)
{
    QString out = text;
    out.replace(u' ', u'+');
    return out;
}

QString pair(const QString& fieldName, const QString& siteValue)
{
    return asWritten(fieldName) + u'=' + encode(siteValue) + u'&';
}

QString pairAsWritten(const QString& fieldName, const QString& fileValue)
{
    return asWritten(fieldName) + u'=' + asWritten(fileValue) + u'&';
}

} // namespace FormEncoding
