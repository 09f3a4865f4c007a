// What a crash part way through replacing the profile files leaves. This
// program defines rename itself: a rename made to fail stands for a crash
// at that moment, since nothing the save did after it reaches the disk.
#include "core/io/IniFile.h"
#include "core/io/MorvexError.h"
#include "core/site/SiteProfileStore.h"
#include "support/SampleSite.h"
#include "support/SystemCalls.h"
#include "support/TestEnv.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Renames still let through before one fails; -1: none fails.
int renamesBeforeCrash = -1;

} // namespace

extern "C" int rename(const char* from, const char* to)
{
    static const auto system = systemCall<int (*)(const char*, const char*)>("rename");
    if (renamesBeforeCrash == 0) {
        errno = EIO;
        return -1;
    }
    if (renamesBeforeCrash > 0)
        --renamesBeforeCrash;
    return system(from, to);
}

namespace {

// What must hold whatever a crash left: every listed name has its record,
// every listed address its index entry, and every index entry names a
// record. A record nothing names yet is harmless.
void expectNothingPointsAtAMissingRecord(const TempBaseDir& dir, const QString& when)
{
    const SiteProfileStore store(dir.workspace());
    const IniFile records(store.storePath());
    const IniFile index(store.indexPath());
    const ProfileLists lists = store.loadLists();
    for (const QString& name : lists.names)
        EXPECT_TRUE(records.sectionExists(name)) << when.toStdString() << ": listed name " << name.toStdString();
    for (const QString& url : lists.urls)
        EXPECT_TRUE(index.sectionExists(url)) << when.toStdString() << ": listed address " << url.toStdString();
    for (const QString& url : index.sections())
        EXPECT_TRUE(records.sectionExists(index.readString(url, "profile")))
            << when.toStdString() << ": index entry " << url.toStdString();
}

// Runs the operation with a crash after each number of renames in turn and
// checks what each crash left: every file whole, before or after, and
// nothing pointing at a missing record, as the files and as the store,
// whose kept copies must not outlive a failed write, reads them.
void crashAtEveryRename(const std::function<void(const SiteProfileStore&)>& prepare,
    const std::function<void(const SiteProfileStore&)>& operation, const char* what)
{
    TempBaseDir done;
    prepare(SiteProfileStore(done.workspace()));
    const QList<QByteArray> before = profileFileBytes(done);
    operation(SiteProfileStore(done.workspace()));
    const QList<QByteArray> after = profileFileBytes(done);

    for (int renames = 0; renames < 4; ++renames) {
        const QString when = QString("%1, crash after %2 renames").arg(what).arg(renames);
        TempBaseDir dir;
        const SiteProfileStore store(dir.workspace());
        prepare(store);
        renamesBeforeCrash = renames;
        EXPECT_THROW(operation(store), MorvexError) << when.toStdString();
        renamesBeforeCrash = -1;

        const QList<QByteArray> left = profileFileBytes(dir);
        int replaced = 0;
        for (int f = 0; f < left.size(); ++f) {
            EXPECT_TRUE(left[f] == before[f] || left[f] == after[f]) << when.toStdString() << ": " << f;
            replaced += left[f] != before[f] ? 1 : 0;
        }
        EXPECT_EQ(replaced, renames) << when.toStdString();
        expectNothingPointsAtAMissingRecord(dir, when);
        const IniFile records(store.storePath());
        EXPECT_EQ(store.load("New").record.title, records.readString("New", "TITLE", "None Entered"))
            << when.toStdString();
    }
}

// A profile saved under the address its record holds, as the window saves.
void saveProfile(const SiteProfileStore& store, const QString& name, const QString& tag)
{
    const SiteRecord r = sampleRecord(tag);
    store.save(name, r.fullUrl(), r);
}

TEST(ProfileCrashOrder, ASaveCutShortNeverListsANameOrAnAddressWithoutItsRecord)
{
    crashAtEveryRename([](const SiteProfileStore& store) { saveProfile(store, "Old", "0"); },
        [](const SiteProfileStore& store) { saveProfile(store, "New", "1"); }, "save");
}

TEST(ProfileCrashOrder, ADeleteCutShortNeverLeavesANameOrAnAddressWithoutItsRecord)
{
    crashAtEveryRename(
        [](const SiteProfileStore& store) {
            saveProfile(store, "Old", "0");
            saveProfile(store, "New", "1");
            store.load("New"); // the copies are kept in memory
        },
        [](const SiteProfileStore& store) { store.remove("New"); }, "delete");
}

} // namespace
