#include "core/io/Convert.h"

#include "core/io/MorvexError.h"

namespace Convert {

namespace {
    int digitValue(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            return u - u'0';
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
        return -1;
    }
} // namespace

bool tryToInt(const QString& text, int& out)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && text.at(i) == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    qint64 value = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text.at(i));
        if (d < 0 || d >= base)
            return false;
        value = value * base + d;
        if (value > qint64(0xFFFFFFFF))
            return false;
    }
    if (base == 10) {
        if (negative ? value > qint64(2147483648LL) : value > qint64(2147483647))
            return false;
        out = int(negative ? -value : value);
    } else {
        // Hexadecimal covers the full 32 bits, as two's complement, and a
        // sign negates those bits modulo 2^32: "$FFFFFFFF" is -1, "-$1" is -1
        // and "-$80000000" is INT_MIN, like "$80000000" and "-2147483648".
        // The negation is done unsigned: negating INT_MIN as an int is
        // undefined.
        const auto bits = static_cast<std::uint32_t>(value);
        out = static_cast<int>(negative ? 0u - bits : bits);
    }
    return true;
}

int toInt(const QString& text)
{
    int v = 0;
    if (!tryToInt(text, v))
        throw MorvexError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

} // namespace Convert
