/*
 * Tests the site profile store, which keeps each profile as a section of the profiles file,
 * together with a name list, an address list and an index from address to profile name, all under
 * the sites folder. Each test saves through the store, then checks the files' exact lines or bytes
 * and reads the data back through load, loadForUrl and profileForUrl. Many tests compare
 * profileFileBytes before and after an operation to show that it wrote nothing. ClockAt fixes the
 * time for stamps, and ProfileSaveBatch must leave the same bytes as saves made one at a time.
 */
#include "core/settings/BuiltinSettings.h"
#include "core/io/Clock.h"
#include "core/io/ListFile.h"
#include "core/io/MorvexError.h"
#include "core/site/SiteProfileStore.h"
#include "support/TestEnv.h"
#include "support/SampleSite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Fixes the clock for as long as it lives and clears the fixed source when destroyed, so the fixed
// time does not carry into later tests, even when an assertion returns early.
class ClockAt {
public:
    explicit ClockAt(const QDateTime& t)
    {
        Clock::setSource([t] { return t; });
    }
    ~ClockAt() { Clock::setSource({}); }
};

TEST(SiteProfileStore, SaveWritesFourFilesInTheirLayout)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    // save returns an empty string on success and a message when it refuses.
    ASSERT_EQ(store.save("My Shop", "https://www.shop1.example", sampleRecord()), QString());

    // The address is split into FORWARD, which holds the scheme, and URL, which holds the rest.
    // desc and the contact keys from email onward are written in lower case and the others in
    // upper case, and the section ends with a blank line.
    QStringList expected = {"[My Shop]", "FORWARD=https://", "URL=www.shop1.example", "TITLE=Title 1", "desc=a b c ",
        "CATEGORY=Shopping"};
    for (int i = 1; i <= 18; ++i)
        expected << QString("KEY%1=k%1").arg(i);
    expected << "NAME=Ann"
             << "COMPANY=Co"
             << "CITY=Town"
             << "COUNTRY=Land"
             << "email=ann@shop.example"
             << "address=1 Road"
             << "state=ST"
             << "zip=12345"
             << "phone=111"
             << "fax=222"
             << "";
    EXPECT_EQ(dir.readLines("sites/mvzprofiles.mvz"), expected);
    EXPECT_EQ(dir.readBytes("sites/mvzplist.mvz"), QByteArray("My Shop\r\n"));
    EXPECT_EQ(dir.readBytes("sites/mvzurls.mvz"), QByteArray("https://www.shop1.example\r\n"));
    // The index holds one section per address, with the profile name under profile=.
    EXPECT_EQ(dir.readBytes("sites/mvzurlsrev.mvz"),
        QByteArray("[https://www.shop1.example]\r\nprofile=My Shop\r\n\r\n"));
}

// The site boxes take their choices from here: no list file is not an empty
// list, so a box keeps the choices it has.
TEST(SiteProfileStore, SavedUrlsAreTheAddressListOrNothingWithoutItsFile)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    // With no address file there is no value at all; an empty file gives an empty list.
    EXPECT_FALSE(store.savedUrls().has_value());
    dir.writeLines("sites/mvzurls.mvz", {});
    EXPECT_EQ(store.savedUrls(), QStringList());
    ASSERT_EQ(store.save("Shop", "http://b.example", sampleRecord()), QString());
    ASSERT_EQ(store.save("Other", "http://a.example", sampleRecord()), QString());
    // Addresses keep the order in which they were first saved; they are not sorted.
    EXPECT_EQ(store.savedUrls(), (QStringList{"http://b.example", "http://a.example"}));
}

TEST(SiteProfileStore, LoadGivesRecordFullUrlAndUnknownLastRun)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("My Shop", "https://www.shop1.example", sampleRecord());
    const QList<QByteArray> before = profileFileBytes(dir);

    // The lookup ignores case: "my shop" finds the section saved as "My Shop".
    const LoadedProfile p = store.load("my shop");
    EXPECT_EQ(p.record, asLoaded(sampleRecord()));
    EXPECT_EQ(p.record.desc, QStringList{"a b c "});
    EXPECT_EQ(p.fullUrl, "https://www.shop1.example");
    // A profile that was never stamped reports Unknown as its last run.
    EXPECT_EQ(p.lastRun, "Last Submission: Unknown");
    EXPECT_EQ(profileFileBytes(dir), before);
}

TEST(SiteProfileStore, ShopAndShopShareOneRecordButAreTwoListEntries)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord("1"));
    // Saving the same name again does not list it twice.
    store.save("Shop", "http://a.example", sampleRecord("2"));
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), QStringList{"Shop"});

    // The case variant is listed as an entry of its own but writes into the existing [Shop]
    // section, so both names load the record saved last.
    store.save("shop", "http://a.example", sampleRecord("3"));
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), (QStringList{"Shop", "shop"}));
    const QStringList storeLines = dir.readLines("sites/mvzprofiles.mvz");
    EXPECT_EQ(storeLines.filter(QRegularExpression("^\\[")), QStringList{"[Shop]"});
    EXPECT_EQ(store.load("Shop").record.title, "Title 3");
    EXPECT_EQ(store.load("shop").record.title, "Title 3");
    // The index points the address at the name most recently saved with it.
    EXPECT_EQ(dir.readLines("sites/mvzurlsrev.mvz"), (QStringList{"[http://a.example]", "profile=shop", ""}));
}

TEST(SiteProfileStore, ResaveKeepsLastRunAndStampUsesShortDate)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    const QDateTime when(QDate(2024, 3, 9), QTime(10, 0));
    store.save("Shop", "http://a.example", sampleRecord("1"));
    {
        // The stamp finds its section whatever the case of the name it is given.
        ClockAt clock(when);
        store.stampLastRun("SHOP");
    }
    // The stamp uses the system's short date format, so the expected text is built with the same
    // call.
    const QString stamp = "Last Submission: " + Clock::shortDate(when);
    EXPECT_EQ(store.load("Shop").lastRun, stamp);

    // Saving again replaces the record's keys but carries the LASTRUN line over.
    store.save("Shop", "http://a.example", sampleRecord("2"));
    const LoadedProfile p = store.load("Shop");
    EXPECT_EQ(p.lastRun, stamp);
    EXPECT_EQ(p.record.title, "Title 2");
    // The stamp stays at the end of the section, where the run wrote it.
    const QStringList lines = dir.readLines("sites/mvzprofiles.mvz");
    // The last line is the section's blank separator, so the stamp is second from the end.
    EXPECT_EQ(lines.at(lines.size() - 2), "LASTRUN=" + stamp);
}

TEST(SiteProfileStore, UpperCaseKeysLoadLikeSavedOnes)
{
    TempBaseDir dir;
    // A section written with every key in upper case, as older files have it; key lookup ignores
    // case, so it loads the same record.
    QStringList lines
        = {"[Old]", "FORWARD=https://", "URL=www.shop1.example", "TITLE=Title 1", "DESC=a b c ", "CATEGORY=Shopping"};
    for (int i = 1; i <= 18; ++i)
        lines << QString("KEY%1=k%1").arg(i);
    lines << "NAME=Ann"
          << "COMPANY=Co"
          << "CITY=Town"
          << "COUNTRY=Land"
          << "EMAIL=ann@shop.example"
          << "ADDRESS=1 Road"
          << "STATE=ST"
          << "ZIP=12345"
          << "PHONE=111"
          << "FAX=222";
    dir.writeLines("sites/mvzprofiles.mvz", lines);

    SiteProfileStore store(dir.workspace());
    EXPECT_EQ(store.load("old").record, asLoaded(sampleRecord()));
}

// Each key left out of a full section loads its default, the others their
// saved values; the key present with nothing after "=" loads the empty text.
struct DefaultCase {
    const char* key;
    // Reaches the one SiteRecord member that the key fills, so a single test body can cover every
    // key.
    std::function<QString&(SiteRecord&)> field;
    // What load gives when the key is absent altogether.
    QString def;
};

// Names each printed case by its key.
void PrintTo(const DefaultCase& c, std::ostream* os)
{
    *os << c.key;
}

class LoadDefault : public ::testing::TestWithParam<DefaultCase> { };

TEST_P(LoadDefault, MissingKeyGivesItsDefaultEmptyValueStaysEmpty)
{
    const DefaultCase& c = GetParam();
    TempBaseDir dir;
    // The email default comes from this setting, so the email case expects the value set here.
    putSetting("PlaceholderEmail", "nobody@placeholder.example");
    SiteProfileStore store(dir.workspace());
    store.save("S", "http://s.example", sampleRecord());
    QStringList lines = dir.readLines("sites/mvzprofiles.mvz");
    // The "=" in the pattern keeps KEY1 from matching KEY10 to KEY18, and "^" keeps it to the
    // start of a line.
    const qsizetype at = lines.indexOf(QRegularExpression(QString("^%1=.*").arg(c.key)));
    ASSERT_GE(at, 0);

    // First the key is removed entirely, which must give its default.
    lines.removeAt(at);
    dir.writeLines("sites/mvzprofiles.mvz", lines);
    SiteRecord expected = asLoaded(sampleRecord());
    c.field(expected) = c.def;
    EXPECT_EQ(store.load("S").record, expected);

    // Then the key returns at the same place with no value, which must load as empty text and not
    // as the default.
    lines.insert(at, QString(c.key) + "=");
    dir.writeLines("sites/mvzprofiles.mvz", lines);
    c.field(expected) = QString();
    EXPECT_EQ(store.load("S").record, expected);
}

// For keys whose default is empty, such as URL and the KEY lines, both halves of the test expect
// the same result.
INSTANTIATE_TEST_SUITE_P(Keys, LoadDefault,
    ::testing::Values(DefaultCase{"FORWARD", [](SiteRecord& r) -> QString& { return r.forward; }, ""},
        DefaultCase{"URL", [](SiteRecord& r) -> QString& { return r.url; }, ""},
        DefaultCase{"TITLE", [](SiteRecord& r) -> QString& { return r.title; }, "None Entered"},
        DefaultCase{"desc", [](SiteRecord& r) -> QString& { return r.desc[0]; }, "None Entered"},
        DefaultCase{"CATEGORY", [](SiteRecord& r) -> QString& { return r.category; }, "Miscellaneous"},
        DefaultCase{"KEY1", [](SiteRecord& r) -> QString& { return r.keys[0]; }, ""},
        DefaultCase{"KEY18", [](SiteRecord& r) -> QString& { return r.keys[17]; }, ""},
        DefaultCase{"NAME", [](SiteRecord& r) -> QString& { return r.name; }, ""},
        DefaultCase{"COMPANY", [](SiteRecord& r) -> QString& { return r.company; }, "None Entered"},
        DefaultCase{"CITY", [](SiteRecord& r) -> QString& { return r.city; }, "None Entered"},
        DefaultCase{"COUNTRY", [](SiteRecord& r) -> QString& { return r.country; }, "None Entered"},
        DefaultCase{"email", [](SiteRecord& r) -> QString& { return r.email; }, "nobody@placeholder.example"},
        DefaultCase{"address", [](SiteRecord& r) -> QString& { return r.address; }, "None Entered"},
        DefaultCase{"state", [](SiteRecord& r) -> QString& { return r.state; }, "NA"},
        DefaultCase{"zip", [](SiteRecord& r) -> QString& { return r.zip; }, "00000"},
        DefaultCase{"phone", [](SiteRecord& r) -> QString& { return r.phone; }, "000-000-0000"},
        DefaultCase{"fax", [](SiteRecord& r) -> QString& { return r.fax; }, "000-000-0000"}),
    [](const auto& info) { return std::string(info.param.key); });

TEST(SiteProfileStore, TypedNameNeverSavedLoadsEveryDefaultAndChangesNoFile)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord());
    const QList<QByteArray> before = profileFileBytes(dir);

    // A name that has no section loads every default, an empty full URL and the Unknown stamp.
    const LoadedProfile p = store.load("Nothing");
    SiteRecord defaults;
    defaults.title = defaults.company = defaults.city = defaults.country = defaults.address = "None Entered";
    defaults.desc = QStringList{"None Entered"};
    defaults.category = "Miscellaneous";
    defaults.email = BuiltinSettings::placeholderEmail();
    defaults.state = "NA";
    defaults.zip = "00000";
    defaults.phone = defaults.fax = "000-000-0000";
    EXPECT_EQ(p.record, defaults);
    EXPECT_EQ(p.fullUrl, "");
    EXPECT_EQ(p.lastRun, "Last Submission: Unknown");
    EXPECT_EQ(profileFileBytes(dir), before);
}

TEST(SiteProfileStore, LengthLimitsCutValuesAndRefuseLongNames)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    SiteRecord r = sampleRecord();
    r.title = QString(300, u't');
    r.desc = {QString(300, u'd')};
    // The longest name still fits the index line that the run looks it up by.
    const QString longest(247, u'n');
    ASSERT_EQ(store.save(longest, "http://a.example", r), QString());
    EXPECT_EQ(store.profileForUrl("http://a.example"), longest);
    const LoadedProfile p = store.load(longest);
    // Stored values are cut: the 300-letter title comes back as 249 letters and the description
    // line as 250.
    EXPECT_EQ(p.record.title, QString(249, u't'));
    EXPECT_EQ(p.record.desc, QStringList{QString(250, u'd')});
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), QStringList{longest});

    const QList<QByteArray> before = profileFileBytes(dir);
    // One letter beyond 247 is refused with a message that quotes the limit, and no file changes.
    const QString refused = store.save(longest + "x", "http://b.example", r);
    EXPECT_TRUE(refused.contains("247")) << refused.toStdString();
    EXPECT_EQ(profileFileBytes(dir), before);
}

TEST(SiteProfileStore, TooLongNameWritesNothingInAnEmptyFolder)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    // The 248-letter name is refused before the sites folder is made.
    EXPECT_FALSE(store.save(QString(248, u'n'), "http://a.example", sampleRecord()).isEmpty());
    EXPECT_FALSE(dir.exists("sites"));
}

TEST(SiteProfileStore, ListedAddressIsRepointedAndOldAddressOfResavedProfileStays)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("A", "http://one.example", sampleRecord());
    // B takes over the shared address: the address is listed once and the index now names B. The
    // lookup ignores the case of the address.
    store.save("B", "http://one.example", sampleRecord());
    EXPECT_EQ(dir.readLines("sites/mvzurls.mvz"), QStringList{"http://one.example"});
    EXPECT_EQ(store.profileForUrl("HTTP://ONE.example"), "B");

    // Moving A to a new address lists that address as well, but one.example stays listed and still
    // points at B.
    store.save("A", "http://two.example", sampleRecord());
    EXPECT_EQ(dir.readLines("sites/mvzurls.mvz"), (QStringList{"http://one.example", "http://two.example"}));
    EXPECT_EQ(store.profileForUrl("http://two.example"), "A");
    EXPECT_EQ(store.profileForUrl("http://one.example"), "B");
}

TEST(SiteProfileStore, AddressesDifferingInCaseAreTwoListEntriesOneIndexSection)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("A", "http://Shop.example", sampleRecord());
    store.save("B", "http://shop.example", sampleRecord());
    // The address list compares exactly and keeps both spellings. The index holds one section
    // under the first spelling and points it at the profile saved last.
    EXPECT_EQ(dir.readLines("sites/mvzurls.mvz"), (QStringList{"http://Shop.example", "http://shop.example"}));
    EXPECT_EQ(dir.readLines("sites/mvzurlsrev.mvz"), (QStringList{"[http://Shop.example]", "profile=B", ""}));
}

TEST(SiteProfileStore, ListsHeldByTheCallerGrowFromSaveToSave)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    // The caller holds the lists and passes them to each save, which updates them in place.
    ProfileLists lists = store.loadLists();
    EXPECT_TRUE(lists.names.isEmpty());
    store.save("A", "http://a.example", sampleRecord(), lists);
    // A list written behind the caller's back is replaced by the caller's.
    dir.writeLines("sites/mvzplist.mvz", {"Z"});
    store.save("B", "http://a.example", sampleRecord(), lists);
    EXPECT_EQ(lists.names, (QStringList{"A", "B"}));
    EXPECT_EQ(lists.urls, QStringList{"http://a.example"});
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), (QStringList{"A", "B"}));
}

TEST(SiteProfileStore, EmptyNameIsStoredButNeverListedAndNotFoundByAddress)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("", "http://e.example", sampleRecord());
    // The empty name gets a [] section and an index entry, but the name list stays with no bytes.
    EXPECT_EQ(dir.readBytes("sites/mvzplist.mvz"), QByteArray());
    EXPECT_EQ(dir.readLines("sites/mvzprofiles.mvz").first(), "[]");
    EXPECT_EQ(dir.readLines("sites/mvzurlsrev.mvz"), (QStringList{"[http://e.example]", "profile=", ""}));
    EXPECT_EQ(store.load("").record.title, "Title 1");
    // loadForUrl finds an empty profile= and gives no value, although load("") reads the section.
    EXPECT_FALSE(store.loadForUrl("http://e.example").has_value());
}

TEST(SiteProfileStore, LoadForUrlFollowsTheIndex)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    // Before any save there is no index, and the lookup gives no value.
    EXPECT_FALSE(store.loadForUrl("http://a.example").has_value());
    store.save("Shop", "http://a.example", sampleRecord("7"));
    const auto p = store.loadForUrl("http://a.example");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->record.title, "Title 7");
    EXPECT_FALSE(store.loadForUrl("http://b.example").has_value());
}

TEST(SiteProfileStore, DeletingSharedAddressKeepsTheOtherProfile)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("A", "https://www.shop1.example", sampleRecord());
    store.save("B", "https://www.shop1.example", sampleRecord("1"));
    store.save("C", "http://c.example", sampleRecord());

    ProfileLists lists = store.loadLists();
    // Removing A drops the shared address from the address list and from the index, although B was
    // saved with it too; B's record stays.
    store.remove("A", lists);
    EXPECT_EQ(lists.names, (QStringList{"B", "C"}));
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), (QStringList{"B", "C"}));
    EXPECT_EQ(dir.readLines("sites/mvzurls.mvz"), QStringList{"http://c.example"});
    EXPECT_EQ(dir.readLines("sites/mvzurlsrev.mvz"), (QStringList{"[http://c.example]", "profile=C", ""}));
    EXPECT_EQ(store.load("B").record, asLoaded(sampleRecord("1")));
    // With its index section gone, the address maps to the empty name.
    EXPECT_EQ(store.profileForUrl("https://www.shop1.example"), "");
}

TEST(SiteProfileStore, DeletingShopOfShopAndShopErasesSharedRecordAndOneEntry)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord());
    store.save("shop", "http://a.example", sampleRecord());
    // Removing the case variant erases the one section both names share, which leaves the profiles
    // file empty, but only "shop" leaves the name list; "Shop" now loads defaults.
    store.remove("shop");
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), QStringList{"Shop"});
    EXPECT_EQ(dir.readBytes("sites/mvzprofiles.mvz"), QByteArray());
    EXPECT_EQ(store.load("Shop").record.title, "None Entered");
}

TEST(SiteProfileStore, DeletingUnknownNameLeavesEveryFileAsItWas)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord());
    const QList<QByteArray> before = profileFileBytes(dir);
    store.remove("Typed");
    EXPECT_EQ(profileFileBytes(dir), before);
}

TEST(SiteProfileStore, DeleteTakesLastRunWithTheSection)
{
    TempBaseDir dir;
    SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord());
    // The stamp lives inside the section, so removing the profile and saving it again starts with
    // no last run.
    store.stampLastRun("Shop");
    store.remove("Shop");
    store.save("Shop", "http://a.example", sampleRecord());
    EXPECT_EQ(store.load("Shop").lastRun, "Last Submission: Unknown");
}

TEST(SiteProfileStore, UnwritableFolderRaisesThePlatformError)
{
    TempBaseDir dir;
    // A file named sites stands where the folder would be, so nothing can be created inside it.
    dir.writeLines("sites", {"a file where the folder should be"});
    SiteProfileStore store(dir.workspace());
    try {
        store.save("Shop", "http://a.example", sampleRecord());
        FAIL() << "no error";
    } catch (const MorvexError& e) {
        // The error that is raised begins with the full path of the name-list file.
        EXPECT_TRUE(e.message().startsWith("Cannot create file " + dir.path("sites/mvzplist.mvz")))
            << e.message().toStdString();
    }
}

// The saves of a batch import, made one at a time and in one pass, starting
// from a store that already holds stamped and case-variant profiles.
TEST(ProfileSaveBatch, OnePassLeavesExactlyWhatSingleSavesLeave)
{
    struct Save {
        QString name, url, tag;
    };
    // Fourteen saves; the fifth uses a 248-letter name, one over the limit, so it is refused in
    // both runs.
    const QList<Save> saves = {{"New", "http://new.example", "1"}, {"shop", "http://a.example", "2"},
        {"Second", "http://a.example", "3"}, {"", "http://empty.example", "4"}, {QString(248, u'n'), "http://x", "5"},
        {"NEW", "http://other.example", "6"}, {"Last", "", "7"},
        // Names and addresses the files cut: at a line break, and to what a
        // section line holds, so that two addresses share one section.
        {"Multi\nline", "http://m.example", "8"}, {"MULTI", "http://long.example/" + QString(300, u'p'), "9"},
        {"Z", "http://long.example/" + QString(300, u'p') + "/other", "10"},
        // Letter case beyond ASCII, as the files fold it.
        {"\u00c4rger \u03a3\u038a\u03a3\u03a5\u03a6\u039f\u03a3", "http://u.example", "11"},
        {"\u00e4RGER \u03c3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2", "http://u.example", "12"},
        {QString::fromUtf8("\xf0\x90\x90\x80x"), "http://d.example", "13"},
        {QString::fromUtf8("\xf0\x90\x90\xa8X"), "http://D.example", "14"}};
    // Builds the same starting store in each folder: two profiles, with Shop stamped.
    auto prepare = [](const TempBaseDir& dir) {
        const SiteProfileStore store(dir.workspace());
        store.save("Shop", "http://a.example", sampleRecord("0"));
        store.save("Old", "http://old.example", sampleRecord("0"));
        store.stampLastRun("Shop");
    };

    // The reference run: each save goes through the store on its own, sharing one held lists
    // object.
    TempBaseDir single;
    prepare(single);
    const SiteProfileStore one(single.workspace());
    ProfileLists singleLists = one.loadLists();
    QStringList singleRefusals;
    for (const Save& s : saves)
        singleRefusals << one.save(s.name, s.url, sampleRecord(s.tag), singleLists);

    TempBaseDir batched;
    prepare(batched);
    const SiteProfileStore all(batched.workspace());
    ProfileLists batchLists = all.loadLists();
    QStringList batchRefusals;
    {
        // The batch collects the saves and writes the files only when committed.
        ProfileSaveBatch batch(all, batchLists);
        for (const Save& s : saves)
            batchRefusals << batch.save(s.name, s.url, sampleRecord(s.tag));
        // Thirteen of the fourteen saves are queued; the refused one is not counted.
        EXPECT_EQ(batch.pending(), 13);
        batch.commit();
        EXPECT_EQ(batch.pending(), 0);
    }
    // Both folders must hold the same bytes, and the held lists and the refusal messages must
    // match too.
    EXPECT_EQ(profileFileBytes(batched), profileFileBytes(single));
    EXPECT_EQ(batchLists.names, singleLists.names);
    EXPECT_EQ(batchLists.urls, singleLists.urls);
    EXPECT_EQ(batchRefusals, singleRefusals);
    EXPECT_FALSE(batchRefusals[4].isEmpty());
}

TEST(ProfileSaveBatch, SavesNotCommittedWriteNothingAndAreForgotten)
{
    TempBaseDir dir;
    const SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord("1"));
    const QList<QByteArray> before = profileFileBytes(dir);
    ProfileLists lists = store.loadLists();
    {
        // The batch goes out of scope without a commit, so none of its queued saves reaches the
        // files.
        ProfileSaveBatch batch(store, lists);
        batch.save("Shop", "http://a.example", sampleRecord("2"));
        batch.save("Other", "http://b.example", sampleRecord("3"));
    }
    EXPECT_EQ(profileFileBytes(dir), before);
    EXPECT_EQ(store.load("Shop").record.title, "Title 1");
    EXPECT_EQ(store.load("Other").record.title, "None Entered");
    EXPECT_EQ(store.profileForUrl("http://b.example"), "");
}

TEST(SiteProfileStore, ListItemsAreWrittenUpToTheirFirstLineBreakAsListFilesAre)
{
    TempBaseDir dir;
    const SiteProfileStore store(dir.workspace());
    // The caller's lists carry line breaks of each kind inside items, and the files must come out
    // as ListFile::save writes the same lists.
    ProfileLists lists{{"a\r\nb", "c\nd", "e\rf", "", "\u00e9\u2615"}, {"http://x.example/\u00e4"}};
    store.save("Shop", "http://a.example", sampleRecord(), lists);
    ListFile::save(dir.path("names.expected"), lists.names);
    ListFile::save(dir.path("urls.expected"), lists.urls);
    EXPECT_EQ(dir.readBytes("sites/mvzplist.mvz"), dir.readBytes("names.expected"));
    EXPECT_EQ(dir.readBytes("sites/mvzurls.mvz"), dir.readBytes("urls.expected"));
    // Each item is cut at its first line break, the empty item stays an empty line, text is
    // written as UTF-8, and the saved name comes last.
    EXPECT_EQ(dir.readBytes("sites/mvzplist.mvz"), QByteArray("a\r\nc\r\ne\r\n\r\n\xc3\xa9\xe2\x98\x95\r\nShop\r\n"));
}

// The files a save leaves as they stand keep their inode and their times;
// the copies kept in memory must still give what the files hold.
TEST(SiteProfileStore, FilesThatASaveLeavesAsTheyStandAreNotRewritten)
{
    // A file's inode and modification time; equal values mean the file was neither replaced nor
    // written.
    struct Identity {
        ino_t inode;
        timespec modified;
        bool operator==(const Identity& o) const
        {
            return inode == o.inode && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
        }
    };
    TempBaseDir dir;
    auto identities = [&dir] {
        std::vector<Identity> out;
        for (const QString& f : ProfileFiles) {
            struct stat st { };
            ::stat(QFile::encodeName(dir.path(f)).constData(), &st);
            out.push_back({st.st_ino, st.st_mtim});
        }
        return out; // store, names, addresses, index
    };
    SiteProfileStore store(dir.workspace());
    store.save("Shop", "http://a.example", sampleRecord("1"));
    store.save("Other", "http://b.example", sampleRecord("2"));
    const std::vector<Identity> first = identities();

    // The same name and address again: only the record changes.
    store.save("Shop", "http://a.example", sampleRecord("3"));
    std::vector<Identity> now = identities();
    EXPECT_FALSE(now[0] == first[0]);
    EXPECT_TRUE(now[1] == first[1]);
    EXPECT_TRUE(now[2] == first[2]);
    EXPECT_TRUE(now[3] == first[3]);
    EXPECT_EQ(store.load("Shop").record.title, "Title 3");
    EXPECT_EQ(store.profileForUrl("http://a.example"), "Shop");

    // The same record again changes nothing at all; neither does deleting a
    // name that is nowhere.
    store.save("Shop", "http://a.example", sampleRecord("3"));
    store.remove("Typed");
    EXPECT_EQ(identities(), now);

    // A new address: the address list and the index change, the name list
    // does not.
    store.save("Shop", "http://c.example", sampleRecord("3"));
    const std::vector<Identity> later = identities();
    EXPECT_TRUE(later[1] == now[1]);
    EXPECT_FALSE(later[2] == now[2]);
    EXPECT_FALSE(later[3] == now[3]);
    EXPECT_EQ(store.profileForUrl("http://c.example"), "Shop");

    // A list that differs from the lists held, even at the same size, is
    // written as the lists held say.
    ProfileLists held = store.loadLists();
    // The file changes behind the store but keeps two lines, so a check on size alone would not
    // notice it.
    dir.writeLines("sites/mvzplist.mvz", {"Shoq", "Other"});
    store.save("Shop", "http://c.example", sampleRecord("3"), held);
    EXPECT_EQ(dir.readLines("sites/mvzplist.mvz"), (QStringList{"Shop", "Other"}));
}

// A name list whose first name began with U+FEFF lost the character to the
// byte-order mark on reading, and each save listed the name once more.
TEST(SiteProfileStore, AFirstNameBeginningWithAByteOrderMarkStaysListedOnce)
{
    TempBaseDir dir;
    const SiteProfileStore store(dir.workspace());
    // The name begins with U+FEFF, the character that reading took for a byte-order mark.
    const QString name = QString(QChar(0xFEFF)) + "Shop";
    store.save(name, QString(QChar(0xFEFF)) + "http://a.example", sampleRecord("1"));
    store.save(name, QString(QChar(0xFEFF)) + "http://a.example", sampleRecord("2"));
    const ProfileLists lists = store.loadLists();
    // After two saves the name is listed once, with its first character intact.
    EXPECT_EQ(lists.names, QStringList{name});
    EXPECT_EQ(lists.urls, QStringList{QString(QChar(0xFEFF)) + "http://a.example"});
    EXPECT_EQ(store.load(name).record.title, "Title 2");
}

TEST(IsListed, ComparesExactly)
{
    // isListed matches whole strings exactly, with case and leading spaces as they are.
    const QStringList list = {"Shop", " x", "a"};
    EXPECT_TRUE(isListed("Shop", list));
    EXPECT_FALSE(isListed("shop", list));
    EXPECT_FALSE(isListed("x", list));
    EXPECT_TRUE(isListed(" x", list));
    EXPECT_FALSE(isListed("", {}));
    EXPECT_FALSE(isListed("a", {}));
}

} // namespace
