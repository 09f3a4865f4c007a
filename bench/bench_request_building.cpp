// Builds one site's request against 1,000 generated engine definition files
// and compares the time per request with the time it takes just to read the
// same files whole, the floor any request building has to pay.
#include "core/site/SiteRecord.h"
#include "core/catalogue/CategoryTable.h"
#include "core/catalogue/EngineDefinitionFile.h"
#include "core/submission/RequestBuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kEngines = 1000;
constexpr int kRounds = 5;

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
    f += "\r\n[SITE]\r\nACTION=http://engine" + QByteArray::number(i) + ".example/cgi-bin/add.cgi\r\n"
         "METHOD=POST\r\nURL=http://engine" + QByteArray::number(i) + ".example/add.html\r\n\r\n";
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString base = dir.path() + u'/';
    QDir().mkpath(base + QStringLiteral("data"));
    for (int i = 0; i < kEngines; ++i) {
        QFile f(EngineDefinitionFile::pathFor(base, engineName(i)));
        if (!f.open(QIODevice::WriteOnly) || f.write(definitionFile(i)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
            return 1;
        }
    }

    const RequestBuilder builder(base);
    const QString url = QStringLiteral("http://www.tj-gardens.example/");
    qint64 bestBuild = -1, bestRead = -1;
    qint64 bodyBytes = 0, fileBytes = 0;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        bodyBytes = 0;
        for (int i = 0; i < kEngines; ++i) {
            SiteRecord site = sampleSite();
            QString line;
            bodyBytes += builder.build(engineName(i), url, site, line).body.size();
        }
        const qint64 build = t.nsecsElapsed();

        t.restart();
        fileBytes = 0;
        for (int i = 0; i < kEngines; ++i) {
            QFile f(EngineDefinitionFile::pathFor(base, engineName(i)));
            if (f.open(QIODevice::ReadOnly))
                fileBytes += f.readAll().size();
        }
        const qint64 read = t.nsecsElapsed();
        if (bestBuild < 0 || build < bestBuild)
            bestBuild = build;
        if (bestRead < 0 || read < bestRead)
            bestRead = read;
    }

    const double buildUs = bestBuild / 1000.0 / kEngines;
    const double readUs = bestRead / 1000.0 / kEngines;
    std::printf("%d definition files of %lld bytes on average, best of %d rounds\n", kEngines,
                fileBytes / kEngines, kRounds);
    std::printf("%-34s %10s\n", "", "us per file");
    std::printf("%-34s %10.1f\n", "build request (read, parse, encode)", buildUs);
    std::printf("%-34s %10.1f\n", "reference: read the file whole", readUs);
    std::printf("ratio build / read: %.1f; body %lld bytes per request\n", buildUs / readUs, bodyBytes / kEngines);
    return 0;
}
