// How the extracted files reach the disk. This program defines fsync,
// fdatasync, syncfs and rename itself, so the library's calls come here
// first and are then passed on to the system's.
#include "core/update/ZipExtractor.h"
#include "support/SystemCalls.h"
#include "support/TestEnv.h"
#include "ZipArchives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool recording = false;
// What reached the system, in order: "data <file>", "file system",
// "rename <file>", "folder <name>".
QStringList events;

} // namespace

extern "C" int fsync(int fd)
{
    static const auto system = systemCall<int (*)(int)>("fsync");
    struct stat st { };
    if (recording && ::fstat(fd, &st) == 0)
        events << (S_ISDIR(st.st_mode) ? "folder " : "data ") + openFileName(fd);
    return system(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto system = systemCall<int (*)(int)>("fdatasync");
    if (recording)
        events << "data " + openFileName(fd);
    return system(fd);
}

extern "C" int syncfs(int fd)
{
    static const auto system = systemCall<int (*)(int)>("syncfs");
    if (recording)
        events << "file system";
    return system(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto system = systemCall<int (*)(const char*, const char*)>("rename");
    if (recording)
        events << "rename " + QFileInfo(QFile::decodeName(to)).fileName();
    return system(from, to);
}

namespace {

struct Recording {
    Recording()
    {
        events.clear();
        recording = true;
    }
    ~Recording() { recording = false; }
};

} // namespace

// Each file whole or absent after a crash, at one flush for the archive: all
// the bytes reach the disk in one flush of the file system before the first
// file goes into place, and the folder is flushed once, after the last. A
// flush and a folder flush per entry made an archive of many small entries
// take minutes.
TEST(ZipExtractor, AllFilesReachTheDiskInOneFlushBeforeAnyGoesIntoPlace)
{
    TempBaseDir dir;
    constexpr int Entries = 300; // more than a process once had names for at once
    QList<ZipEntry> entries;
    QStringList expectedEvents{"file system"};
    for (int i = 0; i < Entries; ++i) {
        const QByteArray name = "Engine " + QByteArray::number(i) + ".mvz";
        entries.push_back({"engines/" + name, "[SITE]\r\nACTION=http://e" + QByteArray::number(i) + ".example/\r\n"});
        expectedEvents << "rename " + QString::fromLatin1(name);
    }
    expectedEvents << "folder data";
    dir.writeBytes("mveng.zip", makeZip(entries));
    dir.writeLines("data/Engine 7.mvz", {"old"});

    ZipExtractor extractor;
    int written = 0;
    {
        Recording r;
        written = extractor.extractAll(dir.path("mveng.zip"), dir.path("data"));
    }
    EXPECT_EQ(written, Entries);
    EXPECT_EQ(events, expectedEvents);
    const QStringList files = QDir(dir.path("data")).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), Entries) << "no temporary is left";
    for (int i : {0, 7, Entries - 1})
        EXPECT_EQ(dir.readBytes(QString("data/Engine %1.mvz").arg(i)), entries[i].data) << i;
}

// Nothing lands in data/ before every entry has been read: an entry read
// whole stays a temporary until then, so that a crash meanwhile leaves the
// old files.
TEST(ZipExtractor, FilesGoIntoPlaceOnlyOnceEveryEntryIsRead)
{
    TempBaseDir dir;
    dir.writeBytes("mveng.zip", makeZip({{"A.mvz", "new a"}, {"B.mvz", "new b"}}));
    dir.writeLines("data/A.mvz", {"old a"});
    ZipExtractor extractor;
    QList<QByteArray> aWhileReadingB;
    QObject::connect(&extractor, &ZipExtractor::progress, [&](ZipExtractor::Progress kind, const QString& name, qint64) {
        if (kind == ZipExtractor::Progress::NewFile && name == "B.mvz")
            aWhileReadingB << dir.readBytes("data/A.mvz");
    });
    EXPECT_EQ(extractor.extractAll(dir.path("mveng.zip"), dir.path("data")), 2);
    EXPECT_EQ(aWhileReadingB, QList<QByteArray>{"old a\r\n"});
    EXPECT_EQ(dir.readBytes("data/A.mvz"), "new a");
    EXPECT_EQ(dir.readBytes("data/B.mvz"), "new b");
}
