// Extracts an archive of many tiny entries (5,000 and 20,000 by default) into
// an empty data folder with the update's extractor, and sets that beside the
// plainest extraction that is as safe against a power cut: libzip reads each
// entry, a plain write puts it into its file, and one flush of the file
// system follows at the end. The two alternate, round after round, each
// into a fresh folder, and each round changes which goes first.
//
// bench_extraction [rounds] [folder for the work] [entries ...]
#include "core/update/ZipExtractor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include "Rounds.h"

namespace {

QString makeArchive(const QString& path, int entries)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        std::exit(1);
    std::vector<QByteArray> bodies;
    bodies.reserve(size_t(entries));
    for (int i = 0; i < entries; ++i) {
        bodies.push_back("[SITE]\r\nACTION=http://engine" + QByteArray::number(i) + ".example/add\r\n");
        zip_source_t* data = zip_source_buffer(archive, bodies.back().constData(), zip_uint64_t(bodies.back().size()), 0);
        const QByteArray name = "engines/Engine " + QByteArray::number(i) + ".mvz";
        if (zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_UTF_8) < 0)
            std::exit(1);
    }
    if (zip_close(archive) != 0)
        std::exit(1);
    return path;
}

// The reference: every entry read and written plainly, one flush at the end.
int plainExtraction(const QString& archivePath, const QString& folder)
{
    QDir().mkpath(folder);
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
    if (!archive)
        std::exit(1);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    char piece[32768];
    for (zip_int64_t i = 0; i < count; ++i) {
        const QString name = ZipExtractor::fileNameFor(QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0)));
        zip_file_t* entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        const int fd = ::open(QFile::encodeName(folder + u'/' + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!entry || fd < 0)
            std::exit(1);
        for (zip_int64_t n; (n = zip_fread(entry, piece, sizeof piece)) > 0;)
            if (::write(fd, piece, size_t(n)) != n)
                std::exit(1);
        ::close(fd);
        zip_fclose(entry);
    }
    zip_discard(archive);
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ::syncfs(dir);
    ::close(dir);
    return int(count);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::currentPath();
    QList<int> sizes;
    for (int i = 3; i < argc; ++i)
        sizes << std::atoi(argv[i]);
    if (sizes.isEmpty())
        sizes = {5000, 20000};

    QTemporaryDir work(base + "/bench_extraction-XXXXXX");
    if (!work.isValid())
        return 1;
    for (const int entries : sizes) {
        const QString archive = makeArchive(work.filePath(QString("archive-%1.zip").arg(entries)), entries);
        Rounds ours, plain;
        for (int round = 0; round < rounds; ++round) {
            const auto runOurs = [&] {
                const QString folder = work.filePath(QString("ours-%1-%2").arg(entries).arg(round));
                ZipExtractor extractor;
                QElapsedTimer t;
                t.start();
                const int written = extractor.extractAll(archive, folder);
                ours.add(double(t.nsecsElapsed()) / 1e9);
                if (written != entries)
                    std::exit(2);
                QDir(folder).removeRecursively();
            };
            const auto runPlain = [&] {
                const QString folder = work.filePath(QString("plain-%1-%2").arg(entries).arg(round));
                QElapsedTimer t;
                t.start();
                plainExtraction(archive, folder);
                plain.add(double(t.nsecsElapsed()) / 1e9);
                QDir(folder).removeRecursively();
            };
            if (round % 2) {
                runPlain();
                runOurs();
            } else {
                runOurs();
                runPlain();
            }
        }
        std::printf("%6d entries: extractor median %.2f s (min %.2f), plain writes + one flush median %.2f s "
                    "(min %.2f), ratio %.2f\n",
            entries, ours.median(), ours.min(), plain.median(), plain.min(), ours.median() / plain.median());
    }
    return 0;
}
