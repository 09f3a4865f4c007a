// The whole-number conversion against a reference built on Qt's own number
// parsing: optional blanks, a sign, decimal digits or hexadecimal ones after
// "0x", "0X" or "$"; decimal within the int range, hexadecimal within 32 bits
// taken as two's complement and negated modulo 2^32.
#include "FuzzSupport.h"

#include "core/io/Convert.h"
#include "core/io/MorvexError.h"

#include <cstdint>
#include <optional>

namespace {

std::optional<int> reference(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    int base = 10;
    const QStringView rest = QStringView(text).mid(i);
    QStringView digits = rest;
    if (rest.startsWith(u'$')) {
        base = 16;
        digits = rest.mid(1);
    } else if (rest.startsWith(u"0x") || rest.startsWith(u"0X")) {
        base = 16;
        digits = rest.mid(2);
    }
    if (digits.isEmpty())
        return std::nullopt;
    for (const QChar c : digits) {
        const bool decimal = c >= u'0' && c <= u'9';
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!decimal && !(base == 16 && hex))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, base);
    if (!ok)
        return std::nullopt; // beyond 64 bits, so beyond either range
    if (base == 10) {
        if (value > (negative ? 2147483648ULL : 2147483647ULL))
            return std::nullopt;
        return int(negative ? -qint64(value) : qint64(value));
    }
    if (value > 0xFFFFFFFFULL)
        return std::nullopt;
    const auto bits = std::uint32_t(value);
    return int(negative ? std::uint32_t(0) - bits : bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    const QString text = size % 2 && size > 1 ? Fuzz::utf16Of(bytes.mid(1)) : QString::fromUtf8(bytes);
    int value = 0;
    const bool ok = Convert::tryToInt(text, value);
    const std::optional<int> expected = reference(text);
    if (ok != expected.has_value() || (ok && value != *expected))
        Fuzz::fail("the conversion differs from the reference");
    try {
        if (Convert::toInt(text) != value || !ok)
            Fuzz::fail("toInt differs from tryToInt");
    } catch (const MorvexError&) {
        if (ok)
            Fuzz::fail("toInt refused what tryToInt took");
    }
    Convert::toPort(value);
    return 0;
}
