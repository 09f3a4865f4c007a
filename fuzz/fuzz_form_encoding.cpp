// Form encoding: any text, including lone surrogates, gives plain ASCII of
// the allowed characters that decodes back to the text's UTF-8 bytes.
#include "FuzzSupport.h"

#include "core/submission/FormEncoding.h"

namespace {

// Only upper-case digits pass, so an encoder that writes "%2f" is a finding.
bool isUpperHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
}

bool keptAsIs(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_'
        || c == u'.' || c == u'*';
}

// Percent-decoding as a server does it, "+" a blank.
QByteArray decoded(const QString& encoded)
{
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded.at(i);
        if (c == u'%') {
            // Two digits must follow: for "%4" (size 2, i 0) the test 2 >= 2 fails, while for
            // "%41" 2 < 3 goes on.
            if (i + 2 >= encoded.size())
                Fuzz::fail("a \"%\" without two digits");
            if (!isUpperHex(encoded.at(i + 1)) || !isUpperHex(encoded.at(i + 2)))
                Fuzz::fail("a \"%\" not followed by two upper-case hex digits");
            // The two digits make one byte, e.g. "%C3" gives 0xC3, so multibyte UTF-8 is rebuilt
            // byte by byte.
            out += char(encoded.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else if (c == u'+') {
            out += ' ';
        } else if (keptAsIs(c)) {
            out += char(c.unicode());
        } else {
            Fuzz::fail("a character that form encoding does not allow");
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = Fuzz::bytesOf(data, size);
    // An odd size above 1 drops the first byte and reads the rest as UTF-16, reaching lone
    // surrogates; other sizes are read as UTF-8.
    const QString text = size % 2 && size > 1 ? Fuzz::utf16Of(bytes.mid(1)) : QString::fromUtf8(bytes);
    const QString encoded = FormEncoding::encode(text);
    if (decoded(encoded) != text.toUtf8())
        Fuzz::fail("the encoded text does not decode to the text");
    const qsizetype half = text.size() / 2;
    // Splits at half the length, e.g. 5 units as 2 and 3; only the sanitizers judge this call.
    FormEncoding::pair(text.left(half), text.mid(half));
    return 0;
}
