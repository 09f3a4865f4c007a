// Reads and rewrites an INI record file of 10,000 full site profiles (about
// 10 MB) and sets that beside copying the same file with cp.
#include "core/io/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {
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

template <typename F>
double bestOf(int rounds, F&& f)
{
    double best = 1e18;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("mvzprofiles.mvz");
    const QByteArray store = makeStore(10000);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(store);
    f.close();

    int round = 0;
    const double readMs = bestOf(5, [&] { IniFile ini(path); });
    const double iniMs = bestOf(5, [&] {
        IniFile ini(path);
        // A changed value forces the rewrite.
        ini.writeString("Profile 5000", "TITLE", QString::number(++round));
        ini.save();
    });
    // The same work with the new text written plainly, not flushed to disk
    // and renamed: what the flush costs.
    const double unflushedMs = bestOf(5, [&] {
        IniFile ini(path);
        ini.writeString("Profile 5000", "TITLE", QString::number(++round));
        QFile out(dir.filePath("plain.mvz"));
        out.open(QIODevice::WriteOnly);
        out.write(ini.serialise());
    });
    const double cpMs = bestOf(5, [&] {
        QProcess::execute("cp", {path, dir.filePath("copy.mvz")});
    });

    std::printf("INI record file: 10,000 sections, %.1f MB\n", store.size() / 1e6);
    std::printf("%-34s %10s\n", "", "ms");
    std::printf("%-34s %10.1f\n", "read whole (IniFile)", readMs);
    std::printf("%-34s %10.1f\n", "read whole + rewrite (IniFile)", iniMs);
    std::printf("%-34s %10.1f\n", "  the same, written without flush", unflushedMs);
    std::printf("%-34s %10.1f\n", "cp of the same file (reference)", cpMs);
    std::printf("ratio: %.2f x the copy (goal: within 3 x); without the flush %.2f x. The rewrite is a new\n"
                "file flushed to disk and renamed over the old one; cp flushes nothing\n",
        iniMs / cpMs, unflushedMs / cpMs);
    return 0;
}
