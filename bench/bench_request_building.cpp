// Builds one site's request against 1,000 generated engine definition files
// and compares the time per request with the time it takes just to read the
// same files whole, the floor a first build has to pay. A run keeps one
// builder, which reads each file once: the second build of the same engines
// shows what every later site of a run costs. The three are measured in
// turns, the order changing from round to round, on warmed files.
#include "core/site/SiteRecord.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineDefinitionFile.h"
#include "core/submission/RequestBuilder.h"
#include "core/workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kEngines = 1000;
constexpr int kRounds = 9;

QString engineName(int i)
{
    return QStringLiteral("Engine %1").arg(i, 4, 10, QLatin1Char('0'));
}

// A definition file of the size real engines have: every field, all
// categories, a few extras.
QByteArray definitionFile(int i)
{
    QByteArray f = "[Fields]\r\n";
    for (const QString& key : EngineDefinitionFile::fieldKeys())
        f += key.toUtf8() + "=f_" + key.toLower().toUtf8() + "\r\n";
    f += "\r\n[Categories]\r\n";
    for (int n = 0; n < CategoryTable::Count; ++n)
        f += QByteArray::number(n) + "=cat" + QByteArray::number(i) + "_" + QByteArray::number(n) + "\r\n";
    f += "\r\n[ExtraFields]\r\nextrafields=4\r\n";
    for (int e = 1; e <= 4; ++e)
        f += "Extra" + QByteArray::number(e) + "=x" + QByteArray::number(e) + ",value " + QByteArray::number(e) + "\r\n";
    f += "\r\n[SITE]\r\nACTION=http://engine" + QByteArray::number(i)
        + ".example/cgi-bin/add.cgi\r\n"
          "METHOD=POST\r\nURL=http://engine"
        + QByteArray::number(i) + ".example/add.html\r\n\r\n";
    return f;
}

SiteRecord sampleSite()
{
    SiteRecord s;
    s.title = "Tom & Jerry's Garden Shop";
    s.desc = QStringList{"Seeds, tools and plants for every garden.", "Shipped worldwide since 1998."};
    s.category = "Consumer => Flowers and Gardening";
    const char* keys[] = {"garden", "seeds", "plants", "tools", "flowers", "roses", "bulbs", "soil"};
    for (int k = 0; k < 8; ++k)
        s.keys[k] = QString::fromLatin1(keys[k]);
    s.name = "Ann Example";
    s.company = "T&J Gardens";
    s.email = "ann@example.com";
    s.city = "Springfield";
    s.state = "IL";
    s.country = "USA";
    return s;
}

// Microseconds per engine of one pass.
struct Times {
    std::vector<double> us;
    void add(qint64 ns) { us.push_back(ns / 1000.0 / kEngines); }
    double min() const { return *std::min_element(us.begin(), us.end()); }
    double median() const
    {
        std::vector<double> v = us;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    }
};

// Builds every engine's request once; gives the body bytes.
qint64 buildAll(const RequestBuilder& builder)
{
    const QString url = QStringLiteral("http://www.tj-gardens.example/");
    qint64 bytes = 0;
    for (int i = 0; i < kEngines; ++i) {
        SiteRecord site = sampleSite();
        QString line;
        bytes += builder.build(engineName(i), url, site, line).body.size();
    }
    return bytes;
}

qint64 readAll(const QString& base)
{
    qint64 bytes = 0;
    for (int i = 0; i < kEngines; ++i) {
        QFile f(EngineDefinitionFile::pathFor(Workspace(base), engineName(i)));
        if (f.open(QIODevice::ReadOnly))
            bytes += f.readAll().size();
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    QDir().mkpath(base + QStringLiteral("data"));
    for (int i = 0; i < kEngines; ++i) {
        QFile f(EngineDefinitionFile::pathFor(Workspace(base), engineName(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(definitionFile(i)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }
    readAll(base); // warm the files

    Times read, first, cached;
    qint64 bodyBytes = 0, fileBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        const auto timeRead = [&] {
            t.start();
            fileBytes = readAll(base);
            read.add(t.nsecsElapsed());
        };
        const auto timeBuilds = [&] {
            const RequestBuilder builder((Workspace(base))); // a new run: nothing read yet
            t.start();
            bodyBytes = buildAll(builder);
            first.add(t.nsecsElapsed());
            t.start();
            if (buildAll(builder) != bodyBytes) {
                std::fprintf(stderr, "the second build differs from the first\n");
                std::exit(1);
            }
            cached.add(t.nsecsElapsed());
        };
        if (round % 2) {
            timeBuilds();
            timeRead();
        } else {
            timeRead();
            timeBuilds();
        }
    }

    std::printf("%d definition files of %lld bytes on average, %d rounds taken in turns\n", kEngines,
        fileBytes / kEngines, kRounds);
    std::printf("%-44s %12s %12s\n", "us per engine", "min", "median");
    const auto row
        = [](const char* what, const Times& x) { std::printf("%-44s %12.2f %12.2f\n", what, x.min(), x.median()); };
    row("first build (find, read, parse, encode)", first);
    row("reference: read the file whole", read);
    row("build again, same builder (from its cache)", cached);
    std::printf("ratio first build / read:  min %.2f, median %.2f\n", first.min() / read.min(),
        first.median() / read.median());
    std::printf("ratio cached / first build: min %.2f, median %.2f\n", cached.min() / first.min(),
        cached.median() / first.median());
    std::printf("body %lld bytes per request\n", bodyBytes / kEngines);
    return 0;
}
