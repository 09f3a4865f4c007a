// The order in which atomic writes reach the disk. This program defines
// fsync, fdatasync and rename itself, so the library's calls come here first
// and are then passed on to the system's.
#include "core/io/MorvexError.h"
#include "core/io/TextFile.h"
#include "support/SystemCalls.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FolderFlush {
    ino_t folder;
    QByteArray targetThen; // the written file's bytes when the folder was flushed
};

bool recording = false;
QString watchedFile;
std::vector<FolderFlush> flushes;
// What reached the system, in order: "data", "rename <file>", "folder <name>".
QStringList events;
// Renames still let through before one fails; -1: none fails.
int renamesBeforeFailure = -1;

} // namespace

extern "C" int fsync(int fd)
{
    static const auto system = systemCall<int (*)(int)>("fsync");
    struct stat st { };
    if (recording && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        QFile f(watchedFile);
        f.open(QIODevice::ReadOnly);
        flushes.push_back({st.st_ino, f.readAll()});
        events << "folder " + openFileName(fd);
    }
    return system(fd);
}

extern "C" int fdatasync(int fd)
{
    static const auto system = systemCall<int (*)(int)>("fdatasync");
    if (recording)
        events << "data";
    return system(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto system = systemCall<int (*)(const char*, const char*)>("rename");
    if (recording) {
        if (renamesBeforeFailure == 0) {
            errno = EIO;
            return -1;
        }
        if (renamesBeforeFailure > 0)
            --renamesBeforeFailure;
        events << "rename " + QFileInfo(QFile::decodeName(to)).fileName();
    }
    return system(from, to);
}

namespace {

struct Recording {
    Recording()
    {
        flushes.clear();
        events.clear();
        recording = true;
    }
    ~Recording()
    {
        recording = false;
        renamesBeforeFailure = -1;
    }
};

} // namespace

// Until the folder is flushed, a power cut can bring back the old entry of a
// file whose save was already reported as done.
TEST(TextFile, AtomicWriteFlushesTheFolderAfterTheRename)
{
    TempBaseDir dir;
    dir.writeBytes("sites/store.mvz", "old");
    struct stat folder { };
    ASSERT_EQ(::stat(QFile::encodeName(dir.path("sites")).constData(), &folder), 0);

    watchedFile = dir.path("sites/store.mvz");
    {
        Recording r;
        TextFile::writeAtomic(dir.path("sites/store.mvz"), "new");
    }

    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0].folder, folder.st_ino);
    EXPECT_EQ(flushes[0].targetThen, QByteArray("new"));
    EXPECT_EQ(events, (QStringList{"data", "rename store.mvz", "folder sites"}));
}

// A rename that reached the disk before its file's bytes could leave an
// empty file after a power cut: every file is flushed before the first
// rename, the renames follow the order asked, and each folder is flushed
// once, after the last.
TEST(TextFile, ASetFlushesEveryFileBeforeAnyRenameAndEachFolderOnceAfterTheLast)
{
    TempBaseDir dir;
    dir.writeBytes("a/x.mvz", "old x");
    QDir().mkpath(dir.path("b"));
    watchedFile = dir.path("a/x.mvz");
    {
        Recording r;
        TextFile::AtomicWriteSet set;
        set.stage(dir.path("a/x.mvz"), TextFile::Pieces("new x"));
        set.stage(dir.path("a/y.mvz"), TextFile::Pieces("y"));
        set.stage(dir.path("b/z.mvz"), TextFile::Pieces("z"));
        set.commit({dir.path("b/z.mvz"), dir.path("a/y.mvz")});
    }
    EXPECT_EQ(events,
        (QStringList{"data", "data", "data", "rename z.mvz", "rename y.mvz", "rename x.mvz", "folder b", "folder a"}));
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_EQ(flushes[1].targetThen, QByteArray("new x"));
    EXPECT_EQ(dir.readBytes("a/y.mvz"), QByteArray("y"));
    EXPECT_EQ(dir.readBytes("b/z.mvz"), QByteArray("z"));
}

// What a crash between two renames leaves: the files renamed before it are
// replaced, the others hold their old bytes, and no temporary stays.
TEST(TextFile, ASetWhoseRenameFailsKeepsTheFilesRenamedBeforeIt)
{
    TempBaseDir dir;
    dir.writeBytes("f/one.mvz", "old one");
    dir.writeBytes("f/two.mvz", "old two");
    dir.writeBytes("f/three.mvz", "old three");
    try {
        Recording r;
        renamesBeforeFailure = 1;
        TextFile::AtomicWriteSet set;
        for (const char* name : {"one", "two", "three"})
            set.stage(dir.path(QString("f/%1.mvz").arg(name)), TextFile::Pieces(QByteArray("new ") + name));
        set.commit();
        FAIL() << "no error";
    } catch (const MorvexError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot write file " + dir.path("f/two.mvz"))) << e.message().toStdString();
    }
    EXPECT_EQ(events, (QStringList{"data", "data", "data", "rename one.mvz", "folder f"}));
    EXPECT_EQ(dir.readBytes("f/one.mvz"), QByteArray("new one"));
    EXPECT_EQ(dir.readBytes("f/two.mvz"), QByteArray("old two"));
    EXPECT_EQ(dir.readBytes("f/three.mvz"), QByteArray("old three"));
    EXPECT_EQ(QDir(dir.path("f")).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A trace shows the last answer only: it is replaced whole, by one rename,
// without waiting for the disk, and a rename that fails still reaches the
// caller as an error.
TEST(TextFile, AnUnflushedWriteRenamesWithoutFlushingAndReportsFailure)
{
    TempBaseDir dir;
    dir.writeBytes("trace/temp.htm", "old");
    watchedFile = dir.path("trace/temp.htm");
    {
        Recording r;
        TextFile::writeAtomicUnflushed(dir.path("trace/temp.htm"), "new\r\n");
    }
    EXPECT_EQ(events, QStringList{"rename temp.htm"});
    EXPECT_EQ(dir.readBytes("trace/temp.htm"), QByteArray("new\r\n"));

    {
        Recording r;
        renamesBeforeFailure = 0;
        EXPECT_THROW(TextFile::writeAtomicUnflushed(dir.path("trace/temp.htm"), "newer"), MorvexError);
    }
    EXPECT_EQ(dir.readBytes("trace/temp.htm"), QByteArray("new\r\n"));
    EXPECT_EQ(QDir(dir.path("trace")).entryList(QDir::Files), QStringList{"temp.htm"}) << "no temporary left";
}
