/*
 * Builds the texts of a form body. Site values go through appendEncoded, which percent-encodes
 * every byte that is not a letter, a digit or "-_.*" and turns a blank into "+". Engine-file texts
 * go through appendAsWritten, which changes only blanks. pair and pairAsWritten each join a name,
 * "=", a value and a trailing "&" in one preallocated string.
 */
#include "core/submission/FormEncoding.h"

#include <algorithm>

namespace FormEncoding {

namespace {

    bool keptAsIs(char16_t c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'
            || c == '.' || c == '*';
    }

    void appendEscaped(QString& out, unsigned char byte)
    {
        static const char hex[] = "0123456789ABCDEF";
        out += u'%';
        // High nibble first, so '&' (0x26) gives "%26".
        out += QLatin1Char(hex[byte >> 4]);
        out += QLatin1Char(hex[byte & 0x0F]);
    }

    // Works on the UTF-16 text itself and turns only runs of non-ASCII
    // characters into UTF-8: this runs for every field of every request.
    void appendEncoded(QString& out, QStringView text)
    {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n;) {
            const char16_t c = text[i].unicode();
            // A whole run of non-ASCII code units is converted at once, so a surrogate pair stays
            // together as one four-byte UTF-8 sequence; "é" gives C3 A9, written "%C3%A9".
            if (c >= 0x80) {
                qsizetype end = i + 1;
                while (end < n && text[end].unicode() >= 0x80)
                    ++end;
                for (const char b : text.mid(i, end - i).toUtf8())
                    appendEscaped(out, static_cast<unsigned char>(b));
                i = end;
                continue;
            }
            if (keptAsIs(c))
                out += QChar(c);
            else if (c == u' ')
                out += u'+';
            else
                appendEscaped(out, static_cast<unsigned char>(c));
            ++i;
        }
    }

    void appendAsWritten(QString& out, QStringView text)
    {
        const qsizetype from = out.size();
        out += text;
        // Only the characters just appended are touched, so a name and "=" already in out stay as
        // they were; a "+" or "%2F" in the text passes unchanged.
        std::replace(out.begin() + from, out.end(), QChar(u' '), QChar(u'+'));
    }

} // namespace

QString encode(const QString& text)
{
    QString out;
    // Room for every character written as a three-character escape of one byte.
    out.reserve(text.size() * 3);
    appendEncoded(out, text);
    return out;
}

QString asWritten(const QString& text)
{
    QString out;
    appendAsWritten(out, text);
    return out;
}

QString pair(const QString& fieldName, const QString& siteValue)
{
    QString out;
    out.reserve(fieldName.size() + siteValue.size() * 3 + 2);
    appendAsWritten(out, fieldName);
    out += u'=';
    appendEncoded(out, siteValue);
    out += u'&';
    return out;
}

QString pairAsWritten(const QString& fieldName, const QString& fileValue)
{
    QString out;
    out.reserve(fieldName.size() + fileValue.size() + 2);
    appendAsWritten(out, fieldName);
    out += u'=';
    appendAsWritten(out, fileValue);
    out += u'&';
    return out;
}

} // namespace FormEncoding
