// Saving and loading site profiles in a large store.
//
// Every profile save reads the whole store and writes it back, and every load
// reads it, so their cost is set by the store's size. This program fills a
// store with 10,000 profiles, then saves 2,000 new ones one after another
// (the name and address lists held in memory, as the batch import does) and
// loads 2,000 of them, and prints the time per save and per load beside the
// time of one read and one rewrite of the whole store.

#include "core/io/IniFile.h"
#include "core/io/ListFile.h"
#include "core/io/TextFile.h"
#include "core/site/SiteProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int StoreSize = 10000;
int Saves = 2000;
int Loads = 2000;
constexpr int ReferenceRounds = 5;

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

} // namespace

int main(int argc, char** argv)
{
    // Settings are read by Load (the placeholder e-mail); keep them private.
    QTemporaryDir settingsDir;
    qputenv("XDG_CONFIG_HOME", settingsDir.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QCoreApplication app(argc, argv);
    // Fewer saves and loads can be asked for: bench_profiles [saves [loads]].
    if (argc > 1)
        Saves = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    if (argc > 2)
        Loads = std::max(1, QString::fromLocal8Bit(argv[2]).toInt());

    QTemporaryDir base;
    const SiteProfileStore store(base.path() + u'/');
    fillStore(store, StoreSize);

    // Reference: one read and one rewrite of the whole store as it starts.
    double readMs = 0, rewriteMs = 0;
    for (int i = 0; i < ReferenceRounds; ++i) {
        QElapsedTimer t;
        t.start();
        IniFile whole(store.storePath());
        readMs += msSince(t);
        t.restart();
        TextFile::writeAtomic(store.storePath(), whole.serialise());
        rewriteMs += msSince(t);
    }
    readMs /= ReferenceRounds;
    rewriteMs /= ReferenceRounds;
    const qint64 startBytes = QFileInfo(store.storePath()).size();

    ProfileLists lists = store.loadLists();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < Saves; ++i) {
        const int n = StoreSize + i;
        store.save(nameFor(n), recordFor(n).fullUrl(), recordFor(n), lists);
    }
    const double saveMs = msSince(t) / Saves;

    // Loads spread over the whole store, old and new profiles alike.
    int found = 0;
    t.restart();
    for (int i = 0; i < Loads; ++i) {
        const int n = int((qint64(i) * 6007) % (StoreSize + Saves));
        if (store.load(nameFor(n)).record.url == recordFor(n).url)
            ++found;
    }
    const double loadMs = msSince(t) / Loads;
    const qint64 endBytes = QFileInfo(store.storePath()).size();

    std::printf("Site profile store: %d profiles (%.1f MB), %d saves, %d loads (%d found)\n", StoreSize,
        startBytes / 1e6, Saves, Loads, found);
    std::printf("%-34s %10s\n", "", "ms");
    std::printf("%-34s %10.2f\n", "one read of the whole store", readMs);
    std::printf("%-34s %10.2f\n", "one rewrite of the whole store", rewriteMs);
    std::printf("%-34s %10.2f\n", "read + rewrite (reference)", readMs + rewriteMs);
    std::printf("%-34s %10.2f   (%.2fx reference)\n", "per save (all four files)", saveMs,
        saveMs / (readMs + rewriteMs));
    std::printf("%-34s %10.2f   (%.2fx one read)\n", "per load", loadMs, loadMs / readMs);
    std::printf("store after the saves: %d profiles (%.1f MB)\n", StoreSize + Saves, endBytes / 1e6);
    return found == Loads ? 0 : 1;
}
