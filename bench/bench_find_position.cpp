// Scans a 10 MB result page of 100,000 candidate links, the site in the last
// of them, with findPosition, and sets that beside a plain memmem search for
// the site in the same page. Rounds alternate the two; min and median of
// each are printed with their ratio. Usage: bench_find_position [rounds]
#include "core/ranking/FindPosition.h"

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
    const QString page = QString::fromLatin1(bytes);
    const QString site = QString::fromLatin1(Site);

    std::vector<double> scanMs, memmemMs;
    int position = 0;
    const void* found = nullptr;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        position = findPosition(page, u"%</b>", u" ", site);
        scanMs.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        found = memmem(bytes.constData(), size_t(bytes.size()), Site, std::strlen(Site));
        memmemMs.push_back(t.nsecsElapsed() / 1e6);
    }
    if (position != Links || !found) {
        std::printf("wrong result: position %d, memmem %s\n", position, found ? "found" : "not found");
        return 1;
    }

    const double scanMin = *std::min_element(scanMs.begin(), scanMs.end());
    const double memmemMin = *std::min_element(memmemMs.begin(), memmemMs.end());
    std::printf("Result page: %.1f MB, %d candidate links, the site in the last (position %d); %d rounds\n",
        bytes.size() / 1e6, Links, position, rounds);
    std::printf("%-40s %10s %10s\n", "", "min ms", "median ms");
    std::printf("%-40s %10.2f %10.2f\n", "findPosition (counting, folded match)", scanMin, median(scanMs));
    std::printf("%-40s %10.2f %10.2f\n", "memmem of the site (reference)", memmemMin, median(memmemMs));
    std::printf("findPosition runs at %.2f of memmem's speed (min), %.2f (median); goal: at least 0.33\n",
        memmemMin / scanMin, median(memmemMs) / median(scanMs));
    return 0;
}
