// Whether an atomic write flushes the folder after the rename. This program
// defines fsync itself, so the library's calls come here first and are then
// passed on to the system's.
#include "core/io/TextFile.h"
#include "support/TestEnv.h"

#include <QFile>
#include <dlfcn.h>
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

} // namespace

extern "C" int fsync(int fd)
{
    using SystemFsync = int (*)(int);
    static const auto system = reinterpret_cast<SystemFsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st {};
    if (recording && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        QFile f(watchedFile);
        f.open(QIODevice::ReadOnly);
        flushes.push_back({st.st_ino, f.readAll()});
    }
    return system(fd);
}

// Until the folder is flushed, a power cut can bring back the old entry of a
// file whose save was already reported as done.
TEST(TextFile, AtomicWriteFlushesTheFolderAfterTheRename)
{
    TempBaseDir dir;
    dir.writeBytes("sites/store.mvz", "old");
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path("sites")).constData(), &folder), 0);

    watchedFile = dir.path("sites/store.mvz");
    flushes.clear();
    recording = true;
    TextFile::writeAtomic(dir.path("sites/store.mvz"), "new");
    recording = false;

    ASSERT_EQ(flushes.size(), 1u);
    EXPECT_EQ(flushes[0].folder, folder.st_ino);
    EXPECT_EQ(flushes[0].targetThen, QByteArray("new"));
}
