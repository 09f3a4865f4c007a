// Saving and loading site profiles in stores of 1,000, 10,000 and 50,000
// profiles, paired in one run with references measured in the same process
// on warmed memory.
//
// Each round first saves a few new profiles one after another (the name and
// address lists held in memory, as the dialogs and the batch import hold
// them) and loads a spread of profiles, then measures on the store as it now
// stands:
//   - read + rewrite: a steady-state read of the store (parse of the warm
//     file) plus its atomic rewrite: what every save cost before the parsed
//     store was kept between operations;
//   - write-and-flush: one write of the store's bytes to a file of its own,
//     flushed to disk: the least a save that rewrites the store can cost;
//   - four files: the same for the bytes of all four profile files, which a
//     save of a new profile must all rewrite;
//   - finding the section: the lookup a load cannot avoid.
// Rounds alternate the two sides; min and median of the per-round figures
// are printed with their ratio.
//
// bench_profiles [rounds [saves-per-round [store size]]]

#include "core/io/IniFile.h"
#include "core/io/ListFile.h"
#include "core/io/TextFile.h"
#include "core/site/SiteProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

SiteRecord recordFor(int n)
{
    SiteRecord r;
    r.forward = QStringLiteral("http://");
    r.url = QStringLiteral("www.site%1.example.com/index.html").arg(n, 5, 10, QChar(u'0'));
    r.title = QStringLiteral("Site number %1 - a short title").arg(n);
    r.desc = {QStringLiteral("A brief description of site %1,").arg(n),
        QStringLiteral("written over two lines of the memo.")};
    r.category = QStringLiteral("Business and Economy");
    for (size_t k = 0; k < r.keys.size(); ++k)
        r.keys[k] = QStringLiteral("keyword %1").arg(k + 1);
    r.name = QStringLiteral("Webmaster %1").arg(n);
    r.company = QStringLiteral("Company %1").arg(n);
    r.city = QStringLiteral("Springfield");
    r.country = QStringLiteral("USA");
    r.email = QStringLiteral("webmaster%1@example.com").arg(n);
    r.address = QStringLiteral("%1 Main Street").arg(n);
    r.state = QStringLiteral("IL");
    r.zip = QStringLiteral("62701");
    r.phone = QStringLiteral("555-010-0000");
    r.fax = QStringLiteral("555-010-0001");
    return r;
}

QString nameFor(int n) { return QStringLiteral("Profile %1").arg(n, 5, 10, QChar(u'0')); }

// Writes the four files of a store holding profiles 0 .. count-1 directly,
// in the layout Save gives them (a run-stamped profile every tenth).
void fillStore(const SiteProfileStore& store, int count)
{
    QDir().mkpath(store.folder());
    QByteArray records, index;
    QStringList names, urls;
    for (int n = 0; n < count; ++n) {
        const SiteRecord r = recordFor(n);
        IniFile one(QString{});
        writeSiteRecord(one, nameFor(n), r);
        if (n % 10 == 0)
            one.writeString(nameFor(n), QStringLiteral("LASTRUN"), QStringLiteral("Last Submission: 3/9/24"));
        records += one.serialise();
        index += ('[' + r.fullUrl() + "]\r\nprofile=" + nameFor(n) + "\r\n\r\n").toUtf8();
        names << nameFor(n);
        urls << r.fullUrl();
    }
    TextFile::writeAtomic(store.storePath(), records);
    TextFile::writeAtomic(store.indexPath(), index);
    ListFile::save(store.namesPath(), names);
    ListFile::save(store.urlsPath(), urls);
}

double msSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A plain write of the bytes to a file, flushed to disk: no temporary file,
// no rename.
void writeAndFlush(const QString& path, const QByteArray& bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n <= 0)
            break;
        p += n;
        left -= n;
    }
    ::fdatasync(fd);
    ::close(fd);
}

struct Figures {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double median() const
    {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

void printRow(const char* what, const Figures& f, const Figures* reference = nullptr)
{
    if (reference)
        std::printf("  %-38s %9.3f %9.3f   %5.2fx\n", what, f.min(), f.median(), f.median() / reference->median());
    else
        std::printf("  %-38s %9.3f %9.3f\n", what, f.min(), f.median());
}

bool runSize(int storeSize, int rounds, int savesPerRound)
{
    QTemporaryDir base;
    const SiteProfileStore store(base.path() + u'/');
    fillStore(store, storeSize);
    const QString scratch = base.path() + QStringLiteral("/scratch.bin");
    const int loadsPerRound = 200;

    Figures save, load, readRewrite, storeFlush, fourFlush, findSection;
    ProfileLists lists = store.loadLists();
    // Warm-up: the first use reads the files and fills the kept copies.
    store.load(nameFor(0));
    int next = storeSize;
    int found = 0;
    for (int round = 0; round < rounds; ++round) {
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

        // The references, on the store as it now stands.
        t.restart();
        IniFile whole(store.storePath());
        const QByteArray bytes = whole.serialise();
        TextFile::writeAtomic(store.storePath(), bytes);
        readRewrite.add(msSince(t));

        t.restart();
        writeAndFlush(scratch, bytes);
        storeFlush.add(msSince(t));

        const QByteArray others[] = {fileBytes(store.namesPath()), fileBytes(store.urlsPath()),
            fileBytes(store.indexPath())};
        t.restart();
        writeAndFlush(scratch, bytes);
        for (const QByteArray& o : others)
            writeAndFlush(scratch, o);
        fourFlush.add(msSince(t));

        t.restart();
        for (int i = 0; i < loadsPerRound; ++i)
            found += whole.sectionExists(nameFor(int((qint64(i + round) * 6007) % next))) ? 0 : 1000000;
        findSection.add(msSince(t) / loadsPerRound);
    }

    std::printf("\n%d profiles at the start, %d at the end (store %.1f MB); %d rounds, %d saves and %d loads a round\n",
        storeSize, next, QFile(store.storePath()).size() / 1e6, rounds, savesPerRound, loadsPerRound);
    std::printf("  %-38s %9s %9s   %s\n", "ms", "min", "median", "Morvex / reference (medians)");
    printRow("save (per profile, all four files)", save);
    printRow("  ref: read + rewrite of the store", readRewrite);
    printRow("  ref: write-and-flush of the store", storeFlush);
    printRow("  ref: write-and-flush of all four", fourFlush);
    std::printf("  %-38s %9s %9s   %5.2fx\n", "save / (read + rewrite)", "", "", save.median() / readRewrite.median());
    std::printf("  %-38s %9s %9s   %5.2fx\n", "save / write-and-flush of the store", "", "",
        save.median() / storeFlush.median());
    std::printf("  %-38s %9s %9s   %5.2fx\n", "save / write-and-flush of all four", "", "",
        save.median() / fourFlush.median());
    printRow("load (per profile)", load);
    printRow("  ref: finding the section", findSection);
    std::printf("  %-38s %9s %9s   %5.2fx\n", "load / finding the section", "", "", load.median() / findSection.median());
    std::printf("  %-38s %9s %9s   %5.4fx\n", "load / (read + rewrite)", "", "", load.median() / readRewrite.median());
    return found == rounds * loadsPerRound;
}

} // namespace

int main(int argc, char** argv)
{
    // Settings are read by Load (the placeholder e-mail); keep them private.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(5, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    const int saves = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 10;

    std::printf("Site profile store: per-save and per-load time beside references in the same run\n");
    const QList<int> sizes = argc > 3 ? QList<int>{std::max(1, QString::fromLocal8Bit(argv[3]).toInt())}
                                      : QList<int>{1000, 10000, 50000};
    bool ok = true;
    for (const int size : sizes)
        ok = runSize(size, rounds, saves) && ok;
    return ok ? 0 : 1;
}
