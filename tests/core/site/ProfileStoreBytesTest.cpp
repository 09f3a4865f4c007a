// The bytes of the four profile files after a long mixed sequence of saves,
// deletes, stamps and outside edits. The expected files were written by the
// store as it was before it kept the parsed files between operations, which
// read every file afresh for each operation; the store must keep writing
// exactly these bytes.

#include "core/io/Clock.h"
#include "core/site/SiteProfileStore.h"
#include "support/SampleSite.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The run's date is written in the system's short date format; the expected
// files hold a placeholder in its place.
const QDateTime RunTime(QDate(2024, 3, 9), QTime(10, 0));

QByteArray withDatePlaceholder(QByteArray bytes)
{
    return bytes.replace(("Last Submission: " + Clock::shortDate(RunTime)).toUtf8(), "Last Submission: <DATE>");
}

SiteRecord oddRecord()
{
    SiteRecord r = sampleRecord("odd");
    r.title = QString(300, u't');
    r.desc = {"first line", "zweite Zeile \u00e4\u00f6\u00fc", "third = with [brackets]"};
    r.keys[0] = "key=with=equals";
    r.keys[17] = "caf\u00e9 \u2615";
    r.name = "Line\r\nbreak";
    r.city = QString(260, u'\u00e9');
    return r;
}

// Every kind of operation, in an order that makes them meet: case-variant
// names, a shared address, the empty name, a refused name, stamps before and
// after saves, an edit from outside the program, lists held by the caller.
void runSequence(const TempBaseDir& dir)
{
    // A store left by an older version: a line before the first section,
    // upper-case keys, a Windows-1252 byte.
    dir.writeBytes("sites/mvzprofiles.mvz",
        "; kept by hand\r\n[Old]\r\nFORWARD=http://\r\nURL=old.example\r\nTITLE=Caf\xe9\r\nDESC=old \r\n"
        "EMAIL=old@old.example\r\nLASTRUN=Last Submission: 1/2/99\r\n\r\n[Kept]\r\nTITLE=Na\xefve \x80\r\n\r\n");
    dir.writeLines("sites/mvzplist.mvz", {"Old"});
    dir.writeLines("sites/mvzurls.mvz", {"http://old.example"});

    const SiteProfileStore store(dir.workspace());
    Clock::setSource([] { return RunTime; });

    store.save("Shop", "https://www.shop1.example", sampleRecord("1"));
    store.save("shop", "https://www.shop1.example", sampleRecord("2"));
    store.load("Shop");
    store.save("Caf\u00e9 \u2615", "http://unicode.example/\u00e4", oddRecord());
    store.save("", "http://empty.example", sampleRecord("3"));
    store.save(QString(248, u'n'), "http://refused.example", sampleRecord("4"));
    store.stampLastRun("SHOP");
    store.save("Shop", "https://www.shop1.example", sampleRecord("5"));
    SiteRecord old = sampleRecord("old");
    old.forward = "http://";
    old.url = "old.example";
    store.save("Old", "http://old.example", old);
    store.profileForUrl("http://old.example");

    // Another writer adds a section at the end.
    dir.writeBytes("sites/mvzprofiles.mvz",
        dir.readBytes("sites/mvzprofiles.mvz") + "[Outside]\r\nTITLE=from outside\r\n\r\n");

    ProfileLists lists = store.loadLists();
    store.save("B", "http://b.example", sampleRecord("6"), lists);
    store.save("C", "https://www.shop1.example", sampleRecord("7"), lists);
    store.remove("shop");
    store.remove("Nobody");
    store.remove("Old", lists);
    store.stampLastRun("C");
    store.stampLastRun("Ghost");
    store.save("Ghost", "http://ghost.example", sampleRecord("8"));
    store.load("outside");
    store.save("Outside", "http://outside.example", sampleRecord("9"));
    Clock::setSource({});
}

QByteArray expectedBytes(const QString& file)
{
    QFile f(QStringLiteral(MORVEX_SOURCE_DIR "/tests/core/site/data/profile-sequence/") + file);
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing expected file " << file.toStdString();
    return f.readAll();
}

TEST(ProfileStoreBytes, MixedSequenceWritesTheBytesItAlwaysHas)
{
    TempBaseDir dir;
    runSequence(dir);
    for (const QString& file : ProfileFiles)
        EXPECT_EQ(withDatePlaceholder(dir.readBytes(file)), expectedBytes(QFileInfo(file).fileName()))
            << file.toStdString();
}

} // namespace
