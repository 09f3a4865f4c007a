/*
 * Tests CachedIniFile, which opens an INI file through an IniFileCache and reuses a parsed copy
 * kept from an earlier open. The copy is checked against the file on disk each time it is opened,
 * so the tests change the file by replacing it, editing it in place, moving it in from another
 * process, or writing through a linked path, with the size or the modification time held fixed,
 * and expect the change to be read. Edits reach the cache only through save(); without it they are
 * dropped. The last test bounds the descriptors the cache holds open.
 */
#include "core/io/TextFile.h"
#include "core/site/CachedIniFile.h"
#include "core/site/SiteProfileStore.h"
#include "support/SampleSite.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A failed stat leaves the structure zeroed.
struct stat statOf(const QString& path)
{
    struct stat st { };
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Gives the file the modification time it had before, as a file-system
// clock with coarse ticks would when two writes fall into one tick.
void setModified(const QString& path, const timespec& when)
{
    // Both access and modification times are set to when.
    const timespec times[2] = {when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QString profileText(const QString& title)
{
    return "[P]\r\nTITLE=" + title + "\r\n\r\n";
}

class CachedIniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts and ends with nothing kept in the cache.
        cache.clear();
        QDir().mkpath(dir.path("sites"));
    }
    void TearDown() override { cache.clear(); }

    // A fresh CachedIniFile on each call, so every read goes through the cache's check against the
    // disk.
    QString title() const { return CachedIniFile(cache, path)->readString("P", "TITLE"); }

    TempBaseDir dir;
    QString path = dir.path("sites/mvzprofiles.mvz");
    mutable IniFileCache cache;
};

TEST_F(CachedIniFileTest, SecondUseTakesTheKeptCopyAndASaveKeepsItCurrent)
{
    TextFile::writeAtomic(path, profileText("one").toUtf8());
    // The first open parses the file, and the second takes the kept copy.
    EXPECT_FALSE(CachedIniFile(cache, path).fromCache());
    EXPECT_TRUE(CachedIniFile(cache, path).fromCache());
    {
        CachedIniFile ini(cache, path);
        ini->writeString("P", "TITLE", "two");
        ini.save();
    }
    CachedIniFile again(cache, path);
    EXPECT_TRUE(again.fromCache());
    EXPECT_EQ(again->readString("P", "TITLE"), "two");
    EXPECT_EQ(dir.readBytes("sites/mvzprofiles.mvz"), profileText("two").toUtf8());
}

TEST_F(CachedIniFileTest, ChangesNotSavedAreThrownAway)
{
    TextFile::writeAtomic(path, profileText("one").toUtf8());
    {
        CachedIniFile ini(cache, path);
        ini->writeString("P", "TITLE", "never saved");
    }
    CachedIniFile again(cache, path);
    // Dropping an unsaved CachedIniFile discards the kept copy too, so the next open parses the
    // file again.
    EXPECT_FALSE(again.fromCache());
    EXPECT_EQ(again->readString("P", "TITLE"), "one");
}

// Another writer's change must be seen even when it leaves the size and the
// modification time as they were.
TEST_F(CachedIniFileTest, ReplacementWithSameSizeAndTimeIsSeenByItsInode)
{
    // "one" and "two" have the same length and the modification time is restored, so the test
    // relies on the atomic replace giving the file a new inode.
    TextFile::writeAtomic(path, profileText("one").toUtf8());
    EXPECT_EQ(title(), "one");
    const timespec before = statOf(path).st_mtim;
    TextFile::writeAtomic(path, profileText("two").toUtf8());
    setModified(path, before);
    EXPECT_EQ(title(), "two");
}

TEST_F(CachedIniFileTest, EditInPlaceIsSeenByItsTimeOrSize)
{
    dir.writeBytes("sites/mvzprofiles.mvz", profileText("one").toUtf8());
    EXPECT_EQ(title(), "one");
    const struct stat before = statOf(path);

    dir.writeBytes("sites/mvzprofiles.mvz", profileText("two").toUtf8()); // same size, same inode
    ASSERT_EQ(statOf(path).st_ino, before.st_ino);
    // The same size and inode, with the time one second later: only the time shows the change.
    setModified(path, timespec{before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec});
    EXPECT_EQ(title(), "two");

    dir.writeBytes("sites/mvzprofiles.mvz", profileText("three").toUtf8());
    // "three" is two bytes longer but keeps the time set above, so only the size shows the change.
    setModified(path, timespec{before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec});
    EXPECT_EQ(title(), "three");
}

TEST_F(CachedIniFileTest, FileThatAppearsOrVanishesIsSeen)
{
    // A missing file reads as empty values.
    EXPECT_EQ(title(), "");
    dir.writeBytes("sites/mvzprofiles.mvz", profileText("one").toUtf8());
    EXPECT_EQ(title(), "one");
    QFile::remove(path);
    EXPECT_EQ(title(), "");
}

TEST_F(CachedIniFileTest, SaveThroughAnotherPathToTheSameFileIsSeen)
{
    // "linked" points to sites, so the cache sees one file under two paths, in both directions.
    ASSERT_TRUE(QFile::link(dir.path("sites"), dir.path("linked")));
    const SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord("1"));
    EXPECT_EQ(store.load("Shop").record.title, "Title 1");
    {
        CachedIniFile ini(cache, dir.path("linked/mvzprofiles.mvz"));
        EXPECT_EQ(ini->readString("Shop", "TITLE"), "Title 1");
        ini->writeString("Shop", "TITLE", "Changed through the link");
        ini.save();
    }
    EXPECT_EQ(store.load("Shop").record.title, "Changed through the link");
    store.save("Shop", "http://a.example", sampleRecord("3"));
    EXPECT_EQ(CachedIniFile(cache, dir.path("linked/mvzprofiles.mvz"))->readString("Shop", "TITLE"), "Title 3");
}

TEST_F(CachedIniFileTest, ReplacementByAnotherProcessIsSeen)
{
    const SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord("1"));
    EXPECT_EQ(store.load("Shop").record.title, "Title 1");
    const QByteArray changed = dir.readBytes("sites/mvzprofiles.mvz").replace("TITLE=Title 1", "TITLE=Title 2");
    dir.writeBytes("changed.mvz", changed);
    const timespec before = statOf(path).st_mtim;

    QProcess mv;
    // The new file arrives by a rename done by another process. The titles have equal length and
    // the time is restored, so only the inode differs.
    mv.start("/bin/mv", {dir.path("changed.mvz"), path});
    ASSERT_TRUE(mv.waitForFinished(10000));
    ASSERT_EQ(mv.exitCode(), 0);
    setModified(path, before);
    EXPECT_EQ(store.load("Shop").record.title, "Title 2");
}

TEST_F(CachedIniFileTest, KeepsFewFilesOpenHoweverManyFoldersAreUsed)
{
    auto openFiles = [] { return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(); };
    const qsizetype before = openFiles();
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    for (int i = 0; i < 30; ++i) {
        folders.push_back(std::make_unique<QTemporaryDir>());
        const QString file = folders.back()->path() + "/mvzprofiles.mvz";
        TextFile::writeAtomic(file, profileText("one").toUtf8());
        EXPECT_EQ(CachedIniFile(cache, file)->readString("P", "TITLE"), "one");
    }
    // Thirty files in thirty folders are read, so the cache must not hold a descriptor open for
    // each kept file.
    EXPECT_LE(openFiles() - before, 8);
}

} // namespace
