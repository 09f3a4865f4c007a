/*
 * Tests the saved-list store in both its kinds: batch lists kept as .mvb files and engine lists
 * kept as .mvz files, each kind with a names file under the sites folder. The parameterised suites
 * run the same checks on both kinds, using listsOf, ext and namesFile to pick the factory, the
 * extension and the names file for a kind. The tests check how save, load and remove change the
 * caller's names and the files. A refused name must leave the whole folder byte for byte as it
 * was, which is compared through folderContent snapshots, and the tests also check where the
 * name-length limit falls.
 */
#include "core/io/MorvexError.h"
#include "core/site/SavedLists.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Any kind other than Batch goes to the engine factory, so both helpers below must agree with this
// choice.
SavedLists listsOf(SavedLists::Kind kind, const TempBaseDir& dir)
{
    return kind == SavedLists::Kind::Batch ? SavedLists::batchLists(dir.workspace())
                                           : SavedLists::engineLists(dir.workspace());
}

// The extension of a kind's list files; the expected paths in the tests are built from it, so it
// must match what the store writes.
QString ext(SavedLists::Kind kind)
{
    return kind == SavedLists::Kind::Batch ? ".mvb" : ".mvz";
}
// Both kinds keep their names file with the .mvz extension, whichever extension their lists use.
QString namesFile(SavedLists::Kind kind)
{
    return kind == SavedLists::Kind::Batch ? "sites/mvzbatch.mvz" : "sites/englist.mvz";
}

// Every file under the base folder with its content.
QMap<QString, QByteArray> folderContent(const TempBaseDir& dir)
{
    QMap<QString, QByteArray> out;
    // Hidden files are included because the empty name maps to a file named only by the extension,
    // such as sites/.mvz, which is a dot-file.
    QDirIterator it(dir.base(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Keys are relative to the base, so two snapshots of one folder compare equal key by key.
        const QString rel = QDir(dir.base()).relativeFilePath(it.next());
        out[rel] = dir.readBytes(rel);
    }
    return out;
}

// Runs each test once per kind; the parameter is the kind itself.
class BothKinds : public ::testing::TestWithParam<SavedLists::Kind> { };

TEST_P(BothKinds, SaveWritesNamesAndListAndResaveReplacesTheList)
{
    const auto kind = GetParam();
    TempBaseDir dir;
    // The folder is made first because, as NoOperationCreatesTheSitesFolder shows, a save without
    // it throws instead of creating it.
    QDir().mkpath(dir.path("sites"));
    const SavedLists lists = listsOf(kind, dir);
    QStringList names = lists.loadNames();
    EXPECT_TRUE(names.isEmpty());

    // An empty string means success. Names compare exactly, so "week" is a second entry after
    // "Week", while saving "Week" again keeps one entry and replaces its file with only the latest
    // items.
    EXPECT_EQ(lists.save("Week", {"b", "a"}, names), QString());
    EXPECT_EQ(lists.save("week", {"x"}, names), QString());
    EXPECT_EQ(lists.save("Week", {"c"}, names), QString());
    EXPECT_EQ(names, (QStringList{"Week", "week"}));
    // One name per line with CRLF endings, in the order first saved.
    EXPECT_EQ(dir.readBytes(namesFile(kind)), QByteArray("Week\r\nweek\r\n"));
    EXPECT_EQ(dir.readBytes("sites/Week" + ext(kind)), QByteArray("c\r\n"));
    EXPECT_EQ(lists.load("Week").items, QStringList{"c"});
    EXPECT_EQ(lists.load("week").items, QStringList{"x"});
}

TEST_P(BothKinds, EmptyNameUsesTheBareExtensionAndIsNeverListed)
{
    const auto kind = GetParam();
    TempBaseDir dir;
    QDir().mkpath(dir.path("sites"));
    const SavedLists lists = listsOf(kind, dir);
    QStringList names{"Old"};
    // The empty name writes the list to a file named only by the extension, yet leaves the
    // caller's names and the names file unchanged.
    EXPECT_EQ(lists.save("", {"b", "a"}, names), QString());
    EXPECT_EQ(names, QStringList{"Old"});
    EXPECT_EQ(dir.readLines(namesFile(kind)), QStringList{"Old"});
    EXPECT_EQ(dir.readLines("sites/" + ext(kind)), (QStringList{"b", "a"}));
    const ListResult r = lists.load("");
    EXPECT_EQ(r.message, QString());
    EXPECT_EQ(r.items, (QStringList{"b", "a"}));
}

TEST_P(BothKinds, DeleteRemovesFileAndNameOrOnlyWhatExists)
{
    const auto kind = GetParam();
    TempBaseDir dir;
    QDir().mkpath(dir.path("sites"));
    const SavedLists lists = listsOf(kind, dir);
    QStringList names;
    lists.save("A", {"1"}, names);
    lists.save("B", {"2"}, names);
    // Written directly, so "Typed" has a file but is in neither the caller's names nor the names
    // file.
    dir.writeLines("sites/Typed" + ext(kind), {"3"});

    // A typed name that is not listed: its file goes, the names stay.
    EXPECT_EQ(lists.remove("Typed", names), QString());
    EXPECT_FALSE(dir.exists("sites/Typed" + ext(kind)));
    EXPECT_EQ(dir.readLines(namesFile(kind)), (QStringList{"A", "B"}));

    // A listed name whose file is gone still leaves the names file.
    QFile::remove(dir.path("sites/A" + ext(kind)));
    EXPECT_EQ(lists.remove("A", names), QString());
    EXPECT_EQ(names, QStringList{"B"});
    EXPECT_EQ(dir.readLines(namesFile(kind)), QStringList{"B"});

    // Removing the last name leaves a names file that reads back as no bytes.
    EXPECT_EQ(lists.remove("B", names), QString());
    EXPECT_FALSE(dir.exists("sites/B" + ext(kind)));
    EXPECT_EQ(dir.readBytes(namesFile(kind)), QByteArray());
}

TEST_P(BothKinds, NoOperationCreatesTheSitesFolder)
{
    TempBaseDir dir;
    QStringList names;
    // There is no sites folder here; the save throws MorvexError, and the next check shows that it
    // made nothing.
    EXPECT_THROW(listsOf(GetParam(), dir).save("A", {"1"}, names), MorvexError);
    EXPECT_FALSE(dir.exists("sites"));
}

// The naming function labels each instance Batch or Engine in the test output instead of giving it
// a number.
INSTANTIATE_TEST_SUITE_P(Kinds, BothKinds, ::testing::Values(SavedLists::Kind::Batch, SavedLists::Kind::Engine),
    [](const auto& info) { return info.param == SavedLists::Kind::Batch ? "Batch" : "Engine"; });

TEST(SavedLists, MissingBatchListRaisesCannotOpenAndGivesNothing)
{
    TempBaseDir dir;
    QDir().mkpath(dir.path("sites"));
    const SavedLists lists = SavedLists::batchLists(dir.workspace());
    // A missing batch list throws, unlike an engine list, and the message carries the full path of
    // the .mvb file.
    try {
        lists.load("Never");
        FAIL() << "no error";
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), "Cannot open file " + dir.path("sites/Never.mvb"));
    }
}

TEST(SavedLists, MissingEngineListGivesItsMessageButEmptyNameNothing)
{
    TempBaseDir dir;
    QDir().mkpath(dir.path("sites"));
    const SavedLists lists = SavedLists::engineLists(dir.workspace());
    // A missing engine list gives a message without throwing. refused stays false because the name
    // itself is acceptable, and items has no value, which is not the same as an empty list.
    const ListResult typed = lists.load("Never");
    EXPECT_EQ(typed.message, "There is no engine list by that name");
    EXPECT_FALSE(typed.refused);
    EXPECT_FALSE(typed.items.has_value());
    // For the empty name, a missing file gives no message at all, and still no items.
    const ListResult empty = lists.load("");
    EXPECT_EQ(empty.message, QString());
    EXPECT_FALSE(empty.items.has_value());
}

TEST(SavedLists, ListIsTakenAsStored)
{
    TempBaseDir dir;
    // Repeats, order and the trailing blank line are all kept, so load does not sort, remove
    // duplicates or drop blanks.
    dir.writeLines("sites/Mixed.mvz", {"Zeta", "alpha", "Zeta", ""});
    EXPECT_EQ(SavedLists::engineLists(dir.workspace()).load("Mixed").items, (QStringList{"Zeta", "alpha", "Zeta", ""}));
}

// When the list file cannot be written, a batch save has already listed the
// name and an engine save has not.
TEST(SavedLists, WriteOrderDecidesWhatAFailedSaveLeaves)
{
    TempBaseDir dir;
    // A folder bearing the list file's name makes writing that file fail, for each kind.
    QDir().mkpath(dir.path("sites/Bad.mvb"));
    QDir().mkpath(dir.path("sites/Bad.mvz"));
    QStringList batchNames, engineNames;
    EXPECT_THROW(SavedLists::batchLists(dir.workspace()).save("Bad", {"x"}, batchNames), MorvexError);
    EXPECT_THROW(SavedLists::engineLists(dir.workspace()).save("Bad", {"x"}, engineNames), MorvexError);
    // The batch names file already holds Bad, so a batch save writes the names before the list;
    // the engine names file never appeared, so an engine save writes the list first.
    EXPECT_EQ(dir.readLines("sites/mvzbatch.mvz"), QStringList{"Bad"});
    EXPECT_FALSE(dir.exists("sites/englist.mvz"));
}

// One refused name: label names the test instance, and name is passed to every operation.
struct RefusedCase {
    const char* label;
    QString name;
    QString mentions; // part of the message that names the problem
};

// Makes gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.label;
}

// The parameters pair each kind with each refused case, through Combine.
class RefusedName : public ::testing::TestWithParam<std::tuple<SavedLists::Kind, RefusedCase>> { };

TEST_P(RefusedName, EveryOperationRefusesAndTouchesNoFile)
{
    const auto& [kind, c] = GetParam();
    TempBaseDir dir;
    // The program's own files, and files the refused names would reach.
    for (const char* f : {"sites/mvzprofiles.mvz", "sites/mvzplist.mvz", "sites/mvzurls.mvz", "sites/mvzurlsrev.mvz",
             "sites/mvzbatch.mvz", "sites/englist.mvz", "sites/last.mvz", "sites/custmsg.mvz", "sites/last.mvb",
             "sites/...mvz", "sites/..mvb", "x.mvz", "x.mvb", "sites/a/b.mvz", "sites/a/b.mvb"})
        dir.writeLines(f, {QString(f)});
    // The snapshot is taken before any operation, so a file created, changed or removed by any of
    // the three operations fails the final comparison.
    const auto before = folderContent(dir);
    const SavedLists lists = listsOf(kind, dir);
    // names starts out holding the refused name, so remove would have an entry to take out if it
    // did not refuse.
    QStringList names = {c.name};

    const QString saved = lists.save(c.name, {"item"}, names);
    const ListResult loaded = lists.load(c.name);
    const QString removed = lists.remove(c.name, names);

    // Save, load and remove each return a message naming the problem instead of throwing.
    for (const QString& m : {saved, loaded.message, removed})
        EXPECT_TRUE(m.contains(c.mentions)) << m.toStdString();
    EXPECT_TRUE(loaded.refused);
    EXPECT_FALSE(loaded.items.has_value());
    EXPECT_EQ(names, QStringList{c.name});
    EXPECT_EQ(folderContent(dir), before);
}

// Builds names such as Engine_nul_before_separator; gtest accepts only letters, digits and
// underscores, so every other character becomes '_'.
std::string caseName(const ::testing::TestParamInfo<RefusedName::ParamType>& info)
{
    std::string s = std::get<0>(info.param) == SavedLists::Kind::Batch ? "Batch_" : "Engine_";
    // The cast to unsigned char keeps isalnum defined for bytes above 127.
    for (char ch : std::string(std::get<1>(info.param).label))
        s += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return s;
}

// QChar carries the control character so that a NUL can sit inside the name; in a const char* it
// would end the string.
QString withControl(const char* before, char16_t control, const char* after)
{
    return QString(before) + QChar(control) + QString(after);
}

// The text that every control-character case expects in its messages.
const QString controlMessage = "control character";

// Names no list of either kind can have.
INSTANTIATE_TEST_SUITE_P(Names, RefusedName,
    ::testing::Combine(::testing::Values(SavedLists::Kind::Batch, SavedLists::Kind::Engine),
        ::testing::Values(RefusedCase{"parent", "../x", "\"/\""}, RefusedCase{"subfolder", "a/b", "\"/\""},
            RefusedCase{"backslash", "a\\b", "\"\\\""}, RefusedCase{"dot", ".", "\".\""},
            RefusedCase{"dotdot", "..", "\"..\""},
            // The system cuts a path at a NUL: this one wrote the profile store.
            RefusedCase{"nul", withControl("mvzprofiles", 0, "x"), controlMessage},
            RefusedCase{"nul before separator", withControl("x", 0, "/../../x"), controlMessage},
            RefusedCase{"line feed", withControl("a", u'\n', "b"), controlMessage},
            RefusedCase{"carriage return", withControl("a", u'\r', "b"), controlMessage},
            RefusedCase{"tab", withControl("a", u'\t', "b"), controlMessage},
            RefusedCase{"escape", withControl("", 0x1B, "[2J"), controlMessage},
            RefusedCase{"unit separator", withControl("a", 0x1F, ""), controlMessage},
            RefusedCase{"delete", withControl("a", 0x7F, ""), controlMessage},
            RefusedCase{"too long", QString(300, u'n'), "at most 251"},
            RefusedCase{"too long in bytes", QString(126, QChar(0xE9)), "at most 251"})),
    caseName);

// The program's own files share the engine lists' extension.
INSTANTIATE_TEST_SUITE_P(ReservedNames, RefusedName,
    ::testing::Combine(::testing::Values(SavedLists::Kind::Engine),
        ::testing::Values(RefusedCase{"profiles", "mvzprofiles", "own files"},
            RefusedCase{"names", "mvzplist", "own files"}, RefusedCase{"urls", "mvzurls", "own files"},
            RefusedCase{"index", "mvzurlsrev", "own files"}, RefusedCase{"batch names", "mvzbatch", "own files"},
            RefusedCase{"engine names", "englist", "own files"}, RefusedCase{"last site", "LAST", "own files"},
            RefusedCase{"message", "custmsg", "own files"})),
    caseName);

TEST(SavedLists, NamesNearTheReservedOnesAreOrdinary)
{
    // nameProblem is checked directly, with no folder, and the empty name counts as ordinary here.
    // "..." and ". " pass although "." and ".." are refused, and names that only contain or extend
    // a reserved name pass too.
    for (const auto kind : {SavedLists::Kind::Batch, SavedLists::Kind::Engine})
        for (const QString n : {"last2", "my englist", "mvzplist.old", "...", ". ", "", "a b", "caf\u00e9 \u20ac"})
            EXPECT_EQ(SavedLists::nameProblem(n, kind), QString()) << n.toStdString();
}

// A batch list is a .mvb file: it cannot replace or delete one of the
// program's .mvz files, so their base names are ordinary batch-list names.
TEST(SavedLists, BatchListsMayTakeTheBaseNamesOfTheProgramsFiles)
{
    TempBaseDir dir;
    // The base names of the program's .mvz files; each gets a file so that the end of the test can
    // show none was touched.
    const QStringList reserved
        = {"mvzprofiles", "mvzplist", "mvzurls", "mvzurlsrev", "mvzbatch", "englist", "last", "custmsg"};
    for (const QString& r : reserved)
        dir.writeLines("sites/" + r + ".mvz", {"own " + r});
    const SavedLists lists = SavedLists::batchLists(dir.workspace());
    QStringList names;
    for (const QString& r : reserved)
        EXPECT_EQ(lists.save(r, {"http://" + r}, names), QString()) << r.toStdString();
    EXPECT_EQ(names, reserved);
    for (const QString& r : reserved) {
        EXPECT_EQ(lists.load(r).items, QStringList{"http://" + r});
        EXPECT_EQ(lists.remove(r, names), QString());
        EXPECT_FALSE(dir.exists("sites/" + r + ".mvb"));
    }
    EXPECT_TRUE(names.isEmpty());
    // The names file itself is one of them: it was rewritten, never removed.
    EXPECT_EQ(dir.readBytes("sites/mvzbatch.mvz"), QByteArray());
    // Apart from the names file, every .mvz file still holds the line written at the start.
    for (const QString& r : reserved)
        if (r != "mvzbatch") {
            EXPECT_EQ(dir.readLines("sites/" + r + ".mvz"), QStringList{"own " + r}) << r.toStdString();
        }
}

// The list file's name, extension included, must fit the file system's 255
// bytes; a longer name is refused before the names file is written.
TEST(SavedLists, TheLongestNameIsTheOneWhoseFileNameFits)
{
    // The limit of 251 is 255 bytes less the four bytes of the extension, counted in UTF-8. 251
    // ASCII letters fit, and 125 copies of é take 250 bytes and fit, while 126 copies would take
    // 252.
    for (const auto kind : {SavedLists::Kind::Batch, SavedLists::Kind::Engine}) {
        TempBaseDir dir;
        QDir().mkpath(dir.path("sites"));
        const SavedLists lists = listsOf(kind, dir);
        const QString ascii(251, u'a');
        const QString accented(125, QChar(0xE9)); // 250 bytes
        QStringList names;
        EXPECT_EQ(lists.save(ascii, {"1"}, names), QString());
        EXPECT_EQ(lists.save(accented, {"2"}, names), QString());
        EXPECT_EQ(lists.load(ascii).items, QStringList{"1"});
        EXPECT_EQ(lists.load(accented).items, QStringList{"2"});

        // One more character pushes each file name past 255 bytes. The save returns a message, and
        // neither the caller's names nor the names file gains an entry.
        EXPECT_FALSE(lists.save(ascii + "a", {"3"}, names).isEmpty());
        EXPECT_FALSE(lists.save(accented + QChar(0xE9), {"4"}, names).isEmpty());
        EXPECT_EQ(names, (QStringList{ascii, accented}));
        EXPECT_EQ(dir.readLines(namesFile(kind)), (QStringList{ascii, accented}));
    }
}

} // namespace
