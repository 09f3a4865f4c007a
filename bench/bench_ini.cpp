// Reads and rewrites an INI record file of 10,000 full site profiles (about
// 10 MB) and sets that beside the plainest way to do the same I/O: reading
// the file's bytes, writing them to a file and flushing it to disk, in this
// process on the same warmed memory. The two alternate, round after round,
// and each round changes which goes first.
#include "core/io/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Rounds = 9;

QByteArray makeStore(int sections)
{
    QByteArray out;
    const QByteArray filler(16, 'x');
    for (int i = 0; i < sections; ++i) {
        out += "[Profile " + QByteArray::number(i) + "]\r\n";
        const char* keys[] = {"FORWARD", "URL", "TITLE", "desc", "CATEGORY", "NAME", "COMPANY", "CITY", "COUNTRY",
            "email", "address", "state", "zip", "phone", "fax", "LASTRUN"};
        for (const char* k : keys)
            out += QByteArray(k) + "=" + filler + QByteArray::number(i) + "\r\n";
        for (int k = 1; k <= 18; ++k)
            out += "KEY" + QByteArray::number(k) + "=" + filler + "\r\n";
        out += "\r\n";
    }
    return out;
}

QByteArray readWhole(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        std::exit(1);
    return f.readAll();
}

// The reference's write: the bytes into a file, flushed to disk.
void writeAndFlush(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::exit(1);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            std::exit(1);
        p += n;
        left -= n;
    }
    if (::fdatasync(fd) != 0)
        std::exit(1);
    ::close(fd);
}

double msOf(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

struct Figures {
    double min;
    double median;
};

Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return {ms.front(), n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2};
}

// One warm-up of each, then Rounds pairs, the first of a pair taking turns.
void compare(const char* what, const std::function<void()>& morvex, const std::function<void()>& reference)
{
    morvex();
    reference();
    std::vector<double> m, r;
    for (int round = 0; round < Rounds; ++round) {
        if (round % 2 == 0) {
            m.push_back(msOf(morvex));
            r.push_back(msOf(reference));
        } else {
            r.push_back(msOf(reference));
            m.push_back(msOf(morvex));
        }
    }
    const Figures fm = figuresOf(m);
    const Figures fr = figuresOf(r);
    std::printf("%-44s %9.1f %9.1f %9.1f %9.1f %7.2f\n", what, fm.min, fm.median, fr.min, fr.median,
        fm.median / fr.median);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("mvzprofiles.mvz");
    const QString copy = dir.filePath("copy.mvz");
    const QByteArray store = makeStore(10000);
    writeAndFlush(path, store);

    std::printf("INI record file: 10,000 sections, %.1f MB, %d rounds after one warm-up of each\n", store.size() / 1e6,
        Rounds);
    std::printf("%-44s %19s %19s %7s\n", "", "Morvex (ms)", "reference (ms)", "ratio");
    std::printf("%-44s %9s %9s %9s %9s %7s\n", "", "min", "median", "min", "median", "median");

    int change = 0;
    compare(
        "read + rewrite with flush (IniFile::save)",
        [&] {
            IniFile ini(path);
            // A changed value forces the rewrite.
            ini.writeString("Profile 5000", "TITLE", QString::number(++change));
            ini.save();
        },
        [&] { writeAndFlush(copy, readWhole(path)); });
    compare(
        "read whole (IniFile)", [&] { IniFile ini(path); }, [&] { readWhole(path); });

    std::printf("The reference reads the file's bytes, writes them to another file and flushes that. The\n"
                "rewrite also parses, serialises, writes a new file beside the old one, flushes it, renames\n"
                "it over the old one and flushes the folder.\n");
    return 0;
}
