// Scans a result page of 10 million characters with 100,000 candidate links,
// the site in the last of them, with findPosition, and sets that beside a
// plain memmem search for the site in the same page. Rounds alternate them;
// min and median of each are printed with their ratio.
//
// The ranking check decodes each page it receives before it scans it: decode
// + scan of the page's bytes is also timed, each round, beside memmem on the
// raw bytes, with the per-round ratio, two ways: the whole page decoded as a
// text file and then scanned, and the page given in 16 KB pieces, as libcurl
// hands an answer over, to the ResultPage that the ranking check reads
// answers with (it checks the bytes are UTF-8 and scans them as it goes).
// Usage: bench_find_position [rounds]
#include "core/io/TextFile.h"
#include "core/ranking/FindPosition.h"
#include "core/ranking/PositionReference.h"
#include "core/ranking/ResultPage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int Links = 100000;
constexpr int LinkBytes = 100; // 100,000 links of 100 bytes: 10 MB
const char* const Site = "www.target-site.test";
constexpr qsizetype PieceBytes = 16 * 1024; // libcurl's largest write

// One result line as an InfoSeek page writes it: the score, the marker "%</b>",
// the address up to a blank, then the title and padding to LinkBytes.
QByteArray makePage()
{
    QByteArray page;
    page.reserve(qsizetype(Links) * LinkBytes);
    for (int i = 1; i <= Links; ++i) {
        const QByteArray host = i == Links ? QByteArray(Site) : "www.result" + QByteArray::number(i) + ".test";
        QByteArray line = "<b>" + QByteArray::number(100 - i % 90) + "%</b> <a href=http://" + host
            + "/index.html >Result " + QByteArray::number(i) + "</a> ";
        line += QByteArray(LinkBytes - 2 - line.size(), 'x');
        line += "\r\n";
        page += line;
    }
    return page;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 9;
    const QByteArray bytes = makePage();
    // The ranking check scans the page as text; memmem is given the same
    // text in memory (UTF-16, the site's UTF-16 bytes) and, as a second
    // reference, the page's 8-bit bytes as they came over the network.
    const QString page = QString::fromLatin1(bytes);
    const QString site = QString::fromLatin1(Site);
    const size_t pageBytes = size_t(page.size()) * sizeof(char16_t);
    const size_t siteBytes = size_t(site.size()) * sizeof(char16_t);

    std::vector<double> scanMs, sameMs, eightBitMs, decodeScanMs, decodeScanRatio, piecesMs, piecesRatio;
    int position = 0;
    int decodedPosition = 0;
    int piecesPosition = 0;
    const void* sameFound = nullptr;
    const void* eightBitFound = nullptr;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        position = PositionReference::findPosition(page, u"%</b>", u" ", site);
        scanMs.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        sameFound = memmem(page.utf16(), pageBytes, site.utf16(), siteBytes);
        sameMs.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        eightBitFound = memmem(bytes.constData(), size_t(bytes.size()), Site, std::strlen(Site));
        eightBitMs.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        decodedPosition = PositionReference::findPosition(TextFile::decode(bytes), u"%</b>", u" ", site);
        decodeScanMs.push_back(t.nsecsElapsed() / 1e6);
        decodeScanRatio.push_back(decodeScanMs.back() / eightBitMs.back());

        t.restart();
        ResultPage result(QStringLiteral("%</b>"), QStringLiteral(" "), site);
        for (qsizetype at = 0; at < bytes.size(); at += PieceBytes)
            result.addBody(QByteArrayView(bytes).sliced(at, std::min(PieceBytes, bytes.size() - at)));
        result.finish();
        piecesPosition = result.position();
        piecesMs.push_back(t.nsecsElapsed() / 1e6);
        piecesRatio.push_back(piecesMs.back() / eightBitMs.back());
    }
    if (position != Links || decodedPosition != Links || piecesPosition != Links || !sameFound || !eightBitFound) {
        std::printf("wrong result: position %d\n", position);
        return 1;
    }

    const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    std::printf("Result page: %lld characters (%.1f MB as 8-bit text), %d candidate links, the site in the last "
                "(position %d); %d rounds\n",
        static_cast<long long>(page.size()), bytes.size() / 1e6, Links, position, rounds);
    std::printf("%-44s %10s %10s\n", "", "min ms", "median ms");
    std::printf("%-44s %10.2f %10.2f\n", "findPosition (counting, folded match)", least(scanMs), median(scanMs));
    std::printf("%-44s %10.2f %10.2f\n", "memmem of the site, same UTF-16 page", least(sameMs), median(sameMs));
    std::printf("%-44s %10.2f %10.2f\n", "memmem of the site, page as 8-bit bytes", least(eightBitMs),
        median(eightBitMs));
    std::printf("%-44s %10.2f %10.2f\n", "decode + findPosition of the page's bytes", least(decodeScanMs),
        median(decodeScanMs));
    std::printf("%-44s %10.2f %10.2f\n", "ResultPage, the bytes in 16 KB pieces", least(piecesMs), median(piecesMs));
    std::printf("findPosition runs at %.2f (min) / %.2f (median) of memmem's speed on the same page, %.2f / %.2f\n"
                "against the 8-bit page; goal: at least 0.33\n",
        least(sameMs) / least(scanMs), median(sameMs) / median(scanMs), least(eightBitMs) / least(scanMs),
        median(eightBitMs) / median(scanMs));
    std::printf("decode + scan / memmem on the raw bytes, per round:");
    for (double r : decodeScanRatio)
        std::printf(" %.2f", r);
    std::printf("\ndecode + scan / memmem on the raw bytes: min %.2f median %.2f\n", least(decodeScanRatio),
        median(decodeScanRatio));
    std::printf("ResultPage in pieces / memmem on the raw bytes, per round:");
    for (double r : piecesRatio)
        std::printf(" %.2f", r);
    std::printf("\nResultPage in pieces (the ranking check's decode + scan) / memmem on the raw bytes: min %.2f "
                "median %.2f (goal: within 4)\n",
        least(piecesRatio), median(piecesRatio));
    return 0;
}
