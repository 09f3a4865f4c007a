// Importing 2,000 batch files into a store of 10,000 profiles, paired in one
// run with one read and one rewrite of the final store.
//
// Each round starts from the same store of 10,000 profiles (copied in, not
// timed) and imports all 2,000 files as Save Selected does: every file read,
// every profile saved in one pass of the profile store. Two batches: 2,000
// new profiles, and one in which every tenth file re-saves a stored profile.
// The reference: one steady-state read of the final store (parse of the warm
// file) and one atomic rewrite of it, on a copy of the final store beside it
// (written, not timed, before the round), so that it can go first as well:
// rounds alternate which side goes first. Min and median are printed with
// their ratio.
//
// bench_import [rounds]

#include "core/io/IniFile.h"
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
        TextFile::writeAtomic(
            import.folder() + QStringLiteral("site%1.txt").arg(i, 4, 10, QChar(u'0')), batchFile(i, resaves));
    const QList<QByteArray> start = storeFileBytes(StoreSize);
    const QStringList paths = storeFilePaths(store);
    const QStringList selected = import.fileNames();

    const QString copy = store.folder() + QStringLiteral("reference.mvz");
    Figures importing, reference;
    int saved = 0;
    QByteArray finalBytes;
    auto referenceRound = [&] {
        QElapsedTimer t;
        t.start();
        const IniFile whole(copy);
        TextFile::writeAtomic(copy, whole.serialise());
        reference.add(msSince(t));
    };
    for (int round = 0; round < rounds; ++round) {
        for (int f = 0; f < paths.size(); ++f)
            TextFile::writeAtomic(paths[f], start[f]);
        // The first round learns the final store, so it imports first.
        const bool importFirst = round % 2 == 0;
        if (!finalBytes.isEmpty())
            TextFile::writeAtomic(copy, finalBytes);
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
            TextFile::writeAtomic(copy, finalBytes);
        }
        if (importFirst)
            referenceRound();
    }

    std::printf("\n%s: %d files (%d saved) into a store of %d profiles; final store %.1f MB; %d rounds\n", title,
        BatchFiles, saved, StoreSize, finalBytes.size() / 1e6, rounds);
    std::printf("  %-44s %9s %9s\n", "ms", "min", "median");
    std::printf("  %-44s %9.1f %9.1f\n", "import of all files (Save Selected)", importing.min(), importing.median());
    std::printf("  %-44s %9.1f %9.1f\n", "ref: one read + one rewrite of the final store", reference.min(),
        reference.median());
    std::printf("  %-44s %9.2fx %8.2fx   (goal: within 3x)\n", "import / reference", importing.min() / reference.min(),
        importing.median() / reference.median());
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
