#include "core/catalogue/EngineDefinitionCache.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

QString engineName(int i)
{
    return QStringLiteral("E%1").arg(i);
}

void writeEngine(const TempBaseDir& dir, int i, const QString& title)
{
    dir.writeLines("data/" + engineName(i) + ".mvz", {"[Fields]", "TITLE=" + title});
}

std::shared_ptr<const EngineDefinitionFile> readEngine(EngineDefinitionCache& cache, int i)
{
    return cache.read(cache.locate(engineName(i)));
}

} // namespace

// However many engines a session runs, the cache keeps no more files than
// its capacity; what it gives is always the file as it is on disk.
TEST(EngineDefinitionCache, KeepsAtMostItsCapacityAndTheMostRecentlyUsed)
{
    TempBaseDir dir;
    constexpr int Capacity = 3;
    constexpr int Engines = 10;
    for (int i = 0; i < Engines; ++i)
        writeEngine(dir, i, "t" + QString::number(i));
    EngineDefinitionCache cache(dir.workspace(), Capacity);
    EXPECT_EQ(cache.capacity(), Capacity);

    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < Engines; ++i) {
            EXPECT_EQ(readEngine(cache, i)->fieldName("TITLE"), "t" + QString::number(i)) << "engine " << i;
            EXPECT_LE(cache.keptCount(), Capacity) << "engine " << i;
        }
    }
    EXPECT_EQ(cache.keptCount(), Capacity);

    // The last three read are kept, and a kept one is given again as it was.
    const auto kept = readEngine(cache, 9);
    EXPECT_TRUE(cache.keeps(cache.locate(engineName(9)), kept));
    EXPECT_EQ(readEngine(cache, 9), kept);
    EXPECT_EQ(readEngine(cache, 7), readEngine(cache, 7));

    // Using 7 made 8 the least recently used: a new file pushes it out, not 7.
    const auto seven = readEngine(cache, 7);
    const auto eight = readEngine(cache, 8);
    readEngine(cache, 9);
    readEngine(cache, 7);
    readEngine(cache, 0);
    EXPECT_EQ(cache.keptCount(), Capacity);
    EXPECT_TRUE(cache.keeps(cache.locate(engineName(7)), seven));
    EXPECT_FALSE(cache.keeps(cache.locate(engineName(8)), eight));
    EXPECT_NE(readEngine(cache, 8), eight) << "a file let go is read anew";
}

// A file changed on disk is read again, whether the cache still keeps it or
// has let it go; a removed one frees its place.
TEST(EngineDefinitionCache, ReadsAChangedFileAgainKeptOrNot)
{
    TempBaseDir dir;
    EngineDefinitionCache cache(dir.workspace(), 2);
    for (int i = 0; i < 3; ++i)
        writeEngine(dir, i, "old" + QString::number(i));
    for (int i = 0; i < 3; ++i)
        readEngine(cache, i); // 0 let go; 1 and 2 kept

    swapBytesKeepingStamp(dir, "data/E0.mvz", {"[Fields]", "TITLE=new0"});
    writeEngine(dir, 2, "newer2");
    EXPECT_EQ(readEngine(cache, 0)->fieldName("TITLE"), "new0");
    EXPECT_EQ(readEngine(cache, 2)->fieldName("TITLE"), "newer2");
    EXPECT_EQ(cache.keptCount(), 2);

    ASSERT_TRUE(QFile::remove(dir.path("data/E2.mvz")));
    EXPECT_TRUE(cache.locate(engineName(2)).isEmpty());
    EXPECT_EQ(cache.read(dir.path("data/E2.mvz"))->fieldName("TITLE"), "");
    EXPECT_EQ(cache.keptCount(), 1);
}
