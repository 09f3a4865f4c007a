// Saving and loading site profiles in stores of 1,000, 10,000 and 50,000
// profiles, paired in one run with references measured in the same process
// on warmed memory.
//
// Each round saves a few new profiles one after another (the name and
// address lists held in memory, as the dialogs and the batch import hold
// them) and loads a spread of profiles, and measures the references on the
// store as it then stands:
//   - read + rewrite: a steady-state read of the store (parse of the warm
//     file) plus an atomic rewrite of its bytes: what every save cost before
//     the parsed store was kept between operations;
//   - write-and-flush: one write of the store's bytes to a file of its own,
//     flushed to disk: the least a save that rewrites the store can cost;
//   - four files: the same for the bytes of all four profile files, which a
//     save of a new profile must all rewrite;
//   - finding the section: the lookup a load cannot avoid, in a parsed file
//     whose index is built already (by one lookup before the timing: the
//     first lookup builds it, as the store's first load does).
// The references write beside the store, never over it: a store replaced
// from outside is read again by the next save, as it must be, and would
// charge every round's first save with a read that no steady state has.
// Rounds alternate which side goes first. Each round gives its own ratios,
// Morvex's time over the reference's measured in that same round, so that a
// slow spell of the machine weighs on both sides of a ratio alike; min and
// median of the per-round figures and of the per-round ratios are printed.
//
// bench_profiles [rounds [saves-per-round [store size]]]

#include "core/io/IniFile.h"
#include "core/io/TextFile.h"
#include "core/site/SiteProfileStore.h"
#include "core/workspace/Workspace.h"
#include "ProfileBenchData.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using namespace bench;

// Writes the four files of a store holding profiles 0 .. count-1 directly.
void fillStore(const SiteProfileStore& store, int count)
{
    QDir().mkpath(store.folder());
    const QList<QByteArray> bytes = storeFileBytes(count);
    const QStringList paths = storeFilePaths(store);
    for (int f = 0; f < paths.size(); ++f)
        TextFile::writeAtomic(paths[f], bytes[f]);
}

void printRow(const char* what, const Figures& f)
{
    std::printf("  %-38s %9.3f %9.3f\n", what, f.min(), f.median());
}

// A ratio of two figures taken in the same rounds: one per round.
struct PairedRatio {
    const char* what;
    const Figures& morvex;
    const Figures& reference;
    int digits;

    void print() const
    {
        Figures ratios;
        for (size_t i = 0; i < morvex.values.size(); ++i)
            ratios.add(morvex.values[i] / reference.values[i]);
        std::printf("  %-38s %9.*f %9.*f   per round:", what, digits, ratios.min(), digits, ratios.median());
        for (double r : ratios.values)
            std::printf(" %.*f", digits, r);
        std::printf("\n");
    }
};

bool runSize(int storeSize, int rounds, int savesPerRound)
{
    QTemporaryDir base;
    const SiteProfileStore store(Workspace(base.path()));
    fillStore(store, storeSize);
    const QString scratch = base.path() + QStringLiteral("/scratch.bin");
    const int loadsPerRound = 200;

    Figures save, load, readRewrite, storeFlush, fourFlush, findSection;
    ProfileLists lists = store.loadLists();
    // Warm-up: the first use reads the files and fills the kept copies.
    store.load(nameFor(0));
    int next = storeSize;
    int found = 0;
    // The references' own files, made first so that their rewrites replace
    // a file as a save replaces the store.
    const QString copy = store.folder() + QStringLiteral("reference.mvz");
    TextFile::writeAtomic(copy, fileBytes(store.storePath()));
    auto references = [&](int round) {
        QElapsedTimer t;
        t.start();
        const IniFile whole(store.storePath());
        const QByteArray bytes = whole.serialise();
        TextFile::writeAtomic(copy, bytes);
        readRewrite.add(msSince(t));

        t.restart();
        writeAndFlush(scratch, bytes);
        storeFlush.add(msSince(t));

        const QByteArray others[]
            = {fileBytes(store.namesPath()), fileBytes(store.urlsPath()), fileBytes(store.indexPath())};
        t.restart();
        writeAndFlush(scratch, bytes);
        for (const QByteArray& o : others)
            writeAndFlush(scratch, o);
        fourFlush.add(msSince(t));

        found += whole.sectionExists(nameFor(0)) ? 0 : 1000000; // builds the index, untimed
        t.restart();
        for (int i = 0; i < loadsPerRound; ++i)
            found += whole.sectionExists(nameFor(int((qint64(i + round) * 6007) % next))) ? 0 : 1000000;
        findSection.add(msSince(t) / loadsPerRound);
    };
    for (int round = 0; round < rounds; ++round) {
        const bool morvexFirst = round % 2 == 0;
        if (!morvexFirst)
            references(round);

        QElapsedTimer t;
        t.start();
        for (int i = 0; i < savesPerRound; ++i, ++next)
            store.save(nameFor(next), recordFor(next).fullUrl(), recordFor(next), lists);
        save.add(msSince(t) / savesPerRound);

        t.restart();
        for (int i = 0; i < loadsPerRound; ++i) {
            const int n = int((qint64(i + round) * 6007) % next);
            if (store.load(nameFor(n)).record.url == recordFor(n).url)
                ++found;
        }
        load.add(msSince(t) / loadsPerRound);

        if (morvexFirst)
            references(round);
    }

    std::printf("\n%d profiles at the start, %d at the end (store %.1f MB); %d rounds, %d saves and %d loads a round\n",
        storeSize, next, QFile(store.storePath()).size() / 1e6, rounds, savesPerRound, loadsPerRound);
    std::printf("  %-38s %9s %9s\n", "ms", "min", "median");
    printRow("save (per profile, all four files)", save);
    printRow("  ref: read + rewrite of the store", readRewrite);
    printRow("  ref: write-and-flush of the store", storeFlush);
    printRow("  ref: write-and-flush of all four", fourFlush);
    printRow("load (per profile)", load);
    printRow("  ref: finding the section (indexed)", findSection);
    std::printf("  %-38s %9s %9s   (Morvex's time / the reference's, paired by round)\n", "ratio", "min", "median");
    for (const PairedRatio& r : {PairedRatio{"save / (read + rewrite)", save, readRewrite, 2},
             PairedRatio{"save / write-and-flush of the store", save, storeFlush, 2},
             PairedRatio{"save / write-and-flush of all four", save, fourFlush, 2},
             PairedRatio{"load / finding the section", load, findSection, 2},
             PairedRatio{"load / (read + rewrite)", load, readRewrite, 4}})
        r.print();
    return found == rounds * loadsPerRound;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsDir;
    keepSettingsIn(settingsDir);
    QCoreApplication app(argc, argv);
    const int rounds = argumentOr(argc, argv, 1, 7, 5);
    const int saves = argumentOr(argc, argv, 2, 10, 1);

    std::printf("Site profile store: per-save and per-load time beside references in the same run\n");
    const QList<int> sizes
        = argc > 3 ? QList<int>{std::max(1, QString::fromLocal8Bit(argv[3]).toInt())} : QList<int>{1000, 10000, 50000};
    bool ok = true;
    for (const int size : sizes)
        ok = runSize(size, rounds, saves) && ok;
    return ok ? 0 : 1;
}
