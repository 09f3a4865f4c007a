// The ranking check's streamed scan of an answer against the scan of the
// whole answer: the body arrives in pieces cut at random places, inside
// characters too, and must give the position and the shown text that the
// whole answer, decoded as a text file is, gives.
#include "FuzzSupport.h"

#include "core/io/TextFile.h"
#include "core/ranking/PositionReference.h"
#include "core/ranking/ResultPage.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace {

// Needles of the kinds that matter to decoding: plain ASCII, Latin-1,
// beyond Latin-1, and a character of four bytes; the last entry of each is
// taken from the input instead.
const char* const Markers[] = {"##", "<a href=", "\xc2\xa7", "\xe2\x82\xac"};
const char* const Delimiters[] = {";", "\"", "</a>", ""};
const char* const Sites[] = {"www.m\xc3\xbcller.example", "shop.example/\xe2\x82\xac", "shop.test", "caf\xc3\xa9",
    "\xf0\x9f\x98\x80", "\xc3\xbc"};

template <size_t N>
QString pick(FuzzedDataProvider& input, const char* const (&table)[N])
{
    const size_t i = input.ConsumeIntegralInRange<size_t>(0, N);
    if (i == N)
        return QString::fromUtf8(input.ConsumeRandomLengthString(12));
    return QString::fromUtf8(table[i]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QString marker = pick(input, Markers);
    const QString delimiter = pick(input, Delimiters);
    const QString site = pick(input, Sites);
    QStringList headers;
    for (int i = input.ConsumeIntegralInRange(0, 2); i > 0; --i)
        headers << QString::fromUtf8(input.ConsumeRandomLengthString(40));
    const size_t longestPiece = input.ConsumeIntegralInRange<size_t>(1, 64);
    std::uint32_t cuts = input.ConsumeIntegral<std::uint32_t>() | 1;
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray body(rest.data(), qsizetype(rest.size()));

    ResultPage page(marker, delimiter, site);
    for (const QString& h : headers)
        page.addHeader(h);
    // Each piece is a buffer of its own, as the network hands them over, so
    // a read past a piece's end is seen.
    for (qsizetype at = 0; at < body.size();) {
        cuts ^= cuts << 13;
        cuts ^= cuts >> 17;
        cuts ^= cuts << 5;
        const qsizetype length = std::min<qsizetype>(1 + cuts % longestPiece, body.size() - at);
        const std::vector<char> piece(body.begin() + at, body.begin() + at + length);
        page.addBody(QByteArrayView(piece.data(), length));
        at += length;
    }
    page.finish();

    QString whole;
    for (const QString& h : headers)
        whole += h + QStringLiteral("\r\n");
    whole += TextFile::decode(body);
    if (page.position() != PositionReference::findPosition(whole, marker, delimiter, site))
        Fuzz::fail("the streamed scan's position differs from the whole page's");
    if (page.text() != whole)
        Fuzz::fail("the shown text differs from the whole decoded answer");
    return 0;
}
