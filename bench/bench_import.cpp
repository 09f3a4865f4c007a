// Importing 2,000 batch files into a store of 10,000 profiles, paired in each
// round with the least any import must do.
//
// Each round starts from the same store of 10,000 profiles (copied in, not
// timed) and imports all 2,000 files as Save Selected does: every file read,
// every profile saved in one pass of the profile store. Two batches: 2,000
// new profiles, and one in which every tenth file re-saves a stored profile.
// The reference, in the same round: every batch file read, and the bytes of
// the four final profile files (known from the first round) written and
// flushed to files beside them. Rounds alternate which side goes first; each
// round gives a ratio (import time over reference time), printed per round
// with their min and median.
//
// bench_import [rounds]

#include "core/io/TextFile.h"
#include "core/site/BatchImport.h"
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

constexpr int StoreSize = 10000;
constexpr int BatchFiles = 2000;

using namespace bench;

// A batch file as another program would write it: keys in capitals. With
// resaves, every tenth file re-saves a profile already stored; the others
// are new profiles.
QByteArray batchFile(int i, bool resaves)
{
    const int n = resaves && i % 10 == 0 ? i : StoreSize + i;
    const SiteRecord r = recordFor(n);
    QString text = QStringLiteral("[Morvex Profile]\r\nPROFILE=%1\r\nFORWARD=%2\r\nURL=%3\r\nTITLE=%4\r\nDESC=%5\r\n")
                       .arg(nameFor(n), r.forward, r.url, r.title, flattenDescription(r.desc));
    text += QStringLiteral("CATEGORY=%1\r\n").arg(r.category);
    for (size_t k = 0; k < r.keys.size(); ++k)
        text += QStringLiteral("KEY%1=%2\r\n").arg(k + 1).arg(r.keys[k]);
    text += QStringLiteral("NAME=%1\r\nCOMPANY=%2\r\nCITY=%3\r\nCOUNTRY=%4\r\nEMAIL=%5\r\nADDRESS=%6\r\n")
                .arg(r.name, r.company, r.city, r.country, r.email, r.address);
    text += QStringLiteral("STATE=%1\r\nZIP=%2\r\nPHONE=%3\r\nFAX=%4\r\n").arg(r.state, r.zip, r.phone, r.fax);
    return text.toUtf8();
}

// One scenario: the batch folder filled, then rounds of import and reference.
bool runScenario(const char* title, bool resaves, int rounds)
{
    QTemporaryDir base;
    const QString baseDir = base.path() + u'/';
    const SiteProfileStore store((Workspace(baseDir)));
    const BatchImport import(Workspace(baseDir), store);
    QDir().mkpath(store.folder());
    QDir().mkpath(import.folder());
    for (int i = 0; i < BatchFiles; ++i)
        TextFile::writeAtomic(import.folder() + QStringLiteral("site%1.txt").arg(i, 4, 10, QChar(u'0')),
            batchFile(i, resaves));
    const QList<QByteArray> start = storeFileBytes(StoreSize);
    const QStringList paths = storeFilePaths(store);
    const QStringList selected = import.fileNames();

    Figures importing, reference, ratios;
    int saved = 0;
    QByteArray finalBytes;
    QList<QByteArray> finalFiles; // the four files after the import
    qint64 batchBytes = 0;
    auto referenceRound = [&] {
        QElapsedTimer t;
        t.start();
        qint64 read = 0;
        for (const QString& name : selected)
            read += fileBytes(import.folder() + name).size();
        for (int f = 0; f < finalFiles.size(); ++f)
            writeAndFlush(paths[f] + QStringLiteral(".reference"), finalFiles[f]);
        reference.add(msSince(t));
        batchBytes = read;
    };
    for (int round = 0; round < rounds; ++round) {
        for (int f = 0; f < paths.size(); ++f)
            TextFile::writeAtomic(paths[f], start[f]);
        // The first round learns the final store, so it imports first.
        const bool importFirst = round % 2 == 0;
        if (!importFirst)
            referenceRound();

        QElapsedTimer t;
        t.start();
        const ImportOutcome out = import.importFiles(selected);
        importing.add(msSince(t));
        saved = int(out.saved.size());
        if (!out.error.isEmpty()) {
            std::printf("import failed: %s\n", qPrintable(out.error));
            return false;
        }
        QFile stored(store.storePath());
        stored.open(QIODevice::ReadOnly);
        const QByteArray result = stored.readAll();
        if (!finalBytes.isEmpty() && result != finalBytes) {
            std::printf("import gave another store than before\n");
            return false;
        }
        if (finalBytes.isEmpty()) {
            finalBytes = result;
            for (const QString& path : paths)
                finalFiles << fileBytes(path);
        }
        if (importFirst)
            referenceRound();
        ratios.add(importing.values.back() / reference.values.back());
    }

    std::printf("\n%s: %d files (%d saved) into a store of %d profiles; final store %.1f MB; %d rounds\n", title,
        BatchFiles, saved, StoreSize, finalBytes.size() / 1e6, rounds);
    std::printf("  %-44s %9s %9s\n", "ms", "min", "median");
    std::printf("  %-44s %9.1f %9.1f\n", "import of all files (Save Selected)", importing.min(), importing.median());
    std::printf("  %-44s %9.1f %9.1f\n", "ref: read all files, write+flush final four", reference.min(),
        reference.median());
    std::printf("  (the batch files: %.1f MB)\n", batchBytes / 1e6);
    std::printf("  import / reference, per round:");
    for (double r : ratios.values)
        std::printf(" %.2f", r);
    std::printf("\n  %-44s %9.2fx %8.2fx\n", "import / reference, paired", ratios.min(), ratios.median());
    return saved == BatchFiles;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settingsDir;
    keepSettingsIn(settingsDir);
    QCoreApplication app(argc, argv);
    const int rounds = argumentOr(argc, argv, 1, 7, 5);
    std::printf("Batch import beside one read and one rewrite of the final store, paired in one run\n");
    const bool fresh = runScenario("New profiles", false, rounds);
    const bool mixed = runScenario("One file in ten re-saves a stored profile", true, rounds);
    return fresh && mixed ? 0 : 1;
}
