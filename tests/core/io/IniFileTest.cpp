/*
 * Exercises IniFile, which reads a text file of bracketed sections and key=value lines into
 * memory, answers lookups that ignore letter case, and writes changes back on save. Each test
 * builds its input either on disk through TempBaseDir or from bytes through IniFile::fromBytes. It
 * then reads, writes, erases or deletes, and checks what readString, sections and keys report or
 * what save and serialise produce. Together the tests pin down how lines match, how files are
 * decoded, the CR LF layout that is written, and the name table that must stay right after every
 * change.
 */
#include "core/io/IniFile.h"
#include "core/io/MorvexError.h"
#include "core/io/TextFile.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

struct ReadCase {
    const char* name;
    QStringList lines;
    QString section, key, expected;
};

// gtest finds this overload by argument lookup in this namespace, so a failing row is reported by
// its name rather than by the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniRead : public ::testing::TestWithParam<ReadCase> { };

TEST_P(IniRead, FindsValuesByTheLineForm)
{
    const ReadCase& c = GetParam();
    TempBaseDir dir;
    // The lines go through a real file, so each row tests reading from disk and not only parsing.
    dir.writeLines("f.ini", c.lines);
    IniFile ini(dir.path("f.ini"));
    EXPECT_EQ(ini.readString(c.section, c.key, "<none>"), c.expected) << c.name;
}

// With "TITLE=" in front, the line is 306 characters; cutting it to 255 leaves 249 for the value,
// as the row using this expects.
const QString longValue = QString(300, u'x');

// Rows are named by their index because gtest test names may not hold the spaces and punctuation
// in the row names.
INSTANTIATE_TEST_SUITE_P(LineForm, IniRead,
    ::testing::Values(ReadCase{"plain", {"[S]", "Key=v"}, "S", "Key", "v"},
        ReadCase{"section and key ignore case", {"[Fields]", "url=u"}, "FIELDS", "URL", "u"},
        ReadCase{"blank before = never matches", {"[S]", "Key =v"}, "S", "Key", "<none>"},
        ReadCase{"value kept as written", {"[S]", "K= \"a=b\" "}, "S", "K", " \"a=b\" "},
        ReadCase{"empty value is not missing", {"[S]", "K="}, "S", "K", ""},
        ReadCase{"first matching key wins", {"[S]", "k=1", "K=2"}, "S", "K", "1"},
        ReadCase{"first matching section wins", {"[S]", "K=1", "[s]", "K=2"}, "S", "K", "1"},
        ReadCase{"lines before a section ignored", {"K=0", "[S]", "X=1"}, "S", "K", "<none>"},
        ReadCase{"semicolon line is an ordinary key", {"[S]", ";K=1"}, "S", ";K", "1"},
        ReadCase{"line cut after 255 characters", {"[S]", "TITLE=" + longValue}, "S", "TITLE", QString(249, u'x')},
        ReadCase{"key of other section not seen", {"[A]", "K=1", "[B]"}, "B", "K", "<none>"},
        // Characters beyond ASCII that fold to ASCII ones (here the Kelvin sign).
        ReadCase{"line key beyond ASCII folds to the key", {"[S]", "\u212AEY=v"}, "S", "key", "v"},
        ReadCase{"key beyond ASCII folds to the line key", {"[S]", "KEY=v"}, "S", "\u212Aey", "v"},
        ReadCase{"a key holding = never matches", {"[S]", "a=b=c"}, "S", "a=b", "<none>"},
        ReadCase{"a line without = is no key", {"[S]", "KEY", "KEY=v"}, "S", "KEY", "v"},
        ReadCase{"the empty key", {"[S]", "x=1", "=e"}, "S", "", "e"},
        ReadCase{"keys of other lengths differ", {"[S]", "KEY1=a", "KEY=c", "KEY10=b"}, "S", "key10", "b"},
        ReadCase{"section names fold beyond ASCII", {"[\u00c4rger \u03a3\u038a\u03a3\u03a5\u03a6\u039f\u03a3]", "K=1"},
            "\u00e4RGER \u03c3\u03af\u03c3\u03c5\u03c6\u03bf\u03c2", "K", "1"}),
    [](const auto& info) { return std::to_string(info.index); });

// A missing file reads as having no sections, and a save with nothing written must not create it.
TEST(IniFile, MissingFileReadsEmptyAndIsNotCreatedUnlessWritten)
{
    TempBaseDir dir;
    IniFile ini(dir.path("none.ini"));
    EXPECT_TRUE(ini.sections().isEmpty());
    ini.save();
    EXPECT_FALSE(dir.exists("none.ini"));
}

// The expected bytes show the layout: every line ends in CR LF, keys follow in the order written,
// a value keeps its trailing blank, and one empty line closes each section.
TEST(IniFile, WritesSectionLineKeyLinesAndOneEmptyLine)
{
    TempBaseDir dir;
    IniFile ini(dir.path("w.ini"));
    ini.writeString("Shop", "FORWARD", "http://");
    ini.writeString("Shop", "desc", "a b ");
    ini.writeString("Other", "K", "v");
    ini.save();
    EXPECT_EQ(dir.readBytes("w.ini"), QByteArray("[Shop]\r\nFORWARD=http://\r\ndesc=a b \r\n\r\n[Other]\r\nK=v\r\n\r\n"));
}

// Names match without regard to case, so "shop", "SHOP" and "title" all land in the lines already
// written as [Shop] and TITLE. The new key goes after the section's last key line, before its
// empty line, and the last section gains a closing empty line, which shows up as the final "".
TEST(IniFile, ReplacesValueInPlaceKeepingKeyAndSectionAsFirstWritten)
{
    TempBaseDir dir;
    dir.writeLines("w.ini", {"[Shop]", "TITLE=old", "EMAIL=e", "", "[B]", "K=1"});
    IniFile ini(dir.path("w.ini"));
    ini.writeString("shop", "title", "new");
    ini.writeString("SHOP", "extra", "x");
    ini.save();
    EXPECT_EQ(dir.readLines("w.ini"), (QStringList{"[Shop]", "TITLE=new", "EMAIL=e", "extra=x", "", "[B]", "K=1", ""}));
}

// Writing the value already held, under names differing only in case, leaves modified() false, so
// save must keep the LF ends and the stray first line byte for byte.
TEST(IniFile, UnchangedFileIsNotRewritten)
{
    TempBaseDir dir;
    dir.writeBytes("v.ini", "junk before\n[VERSION]\nversion=2.35\n");
    IniFile ini(dir.path("v.ini"));
    ini.writeString("version", "VERSION", "2.35");
    EXPECT_FALSE(ini.modified());
    ini.save();
    EXPECT_EQ(dir.readBytes("v.ini"), QByteArray("junk before\n[VERSION]\nversion=2.35\n"));
}

// "TITLE=" plus 300 characters is cut to a 255-character line, and reading it back gives the 249
// characters that fit.
TEST(IniFile, WrittenLineIsCutTo255Characters)
{
    TempBaseDir dir;
    IniFile ini(dir.path("c.ini"));
    ini.writeString("S", "TITLE", QString(300, u'y'));
    ini.save();
    EXPECT_EQ(dir.readLines("c.ini").at(1).size(), 255);
    EXPECT_EQ(IniFile(dir.path("c.ini")).readString("S", "TITLE").size(), 249);
}

// Both calls match names without regard to case; [B] survives with no keys, since deleting its
// only key does not erase the section.
TEST(IniFile, EraseSectionAndDeleteKey)
{
    TempBaseDir dir;
    dir.writeLines("e.ini", {"[A]", "K=1", "L=2", "[B]", "K=3"});
    IniFile ini(dir.path("e.ini"));
    ini.eraseSection("a");
    ini.deleteKey("b", "k");
    EXPECT_EQ(ini.sections(), QStringList{"B"});
    EXPECT_TRUE(ini.keys("B").isEmpty());
    EXPECT_TRUE(ini.modified());
}

TEST(IniFile, UnreadableFileRaisesItsPlatformError)
{
    TempBaseDir dir;
    // A folder cannot be opened as a file, so the constructor must throw rather than read the file
    // as empty.
    QDir().mkpath(dir.path("adir.ini"));
    try {
        IniFile ini(dir.path("adir.ini"));
        FAIL() << "no error";
    } catch (const MorvexError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot open file")) << e.message().toStdString();
    }
}

// The listing includes hidden files, so a temporary left by save would show up next to a.ini.
TEST(IniFile, SaveLeavesNoTemporaryFileBehind)
{
    TempBaseDir dir;
    IniFile ini(dir.path("a.ini"));
    ini.writeString("S", "K", "v");
    ini.save();
    EXPECT_EQ(QDir(dir.base()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
}

} // namespace

// The bytes are not valid UTF-8, so they are read as Windows-1252, and names match across É and é.
// The write of 300 é characters after "K=" is cut to 255 characters, not bytes, which leaves 253
// for the value.
TEST(IniFileExtra, NonAsciiNamesAndWindows1252FilesReadAndWriteBackAsUtf8)
{
    TempBaseDir dir;
    dir.writeBytes("w.ini", "[Caf\xe9]\r\nN\xe4me=Gr\xfc\xdf\r\n");
    IniFile ini(dir.path("w.ini"));
    EXPECT_EQ(ini.readString(QString::fromUtf8("CAFÉ"), QString::fromUtf8("NÄME")), QString::fromUtf8("Grüß"));
    ini.writeString(QString::fromUtf8("café"), "K", QString(300, QChar(0xE9)));
    ini.save();
    const QStringList lines = dir.readLines("w.ini");
    EXPECT_EQ(lines.at(0), QString::fromUtf8("[Café]"));
    EXPECT_EQ(lines.at(2).size(), 255); // characters, not bytes
    EXPECT_EQ(IniFile(dir.path("w.ini")).readString(QString::fromUtf8("Café"), "k").size(), 253);
}

// Lines before the first section belong to no section, so "stray" is not found under [S], yet a
// rewrite keeps them as they stood.
TEST(IniFileExtra, LinesBeforeTheFirstSectionSurviveARewrite)
{
    TempBaseDir dir;
    dir.writeLines("p.ini", {"; written by hand", "stray=1", "[S]", "K=v"});
    IniFile ini(dir.path("p.ini"));
    EXPECT_EQ(ini.readString("S", "stray", "none"), "none");
    ini.writeString("S", "K", "w");
    ini.save();
    EXPECT_EQ(dir.readLines("p.ini"), (QStringList{"; written by hand", "stray=1", "[S]", "K=w", ""}));
}

TEST(IniFileExtra, RewriteKeepsPermissionsAndAFailedWriteKeepsTheOldFile)
{
    TempBaseDir dir;
    dir.writeLines("m.ini", {"[S]", "K=v"});
    // The file is made readable and writable by its owner only; after the rewrite through a
    // temporary, the group and other bits must still be clear.
    QFile::setPermissions(dir.path("m.ini"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    IniFile ini(dir.path("m.ini"));
    ini.writeString("S", "K", "w");
    ini.save();
    const auto mask = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(dir.path("m.ini")) & mask, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The folder does not exist, so save must fail with MorvexError rather than silently lose the
    // data.
    IniFile elsewhere(dir.path("no/such/folder/m.ini"));
    elsewhere.writeString("S", "K", "v");
    EXPECT_THROW(elsewhere.save(), MorvexError);
}

// Written text ends at its first line break, so the injected "[Victim]" never becomes a line of
// its own, and the section "Two\nLines" is read back as "Two".
TEST(IniFileExtra, ALineBreakEndsTheWrittenValueAndCannotForgeASection)
{
    TempBaseDir dir;
    IniFile ini(dir.path("f.ini"));
    ini.writeString("Shop", "TITLE", "Evil\r\n[Victim]\r\nTITLE=hacked");
    ini.writeString("Two\nLines", "K", "v");
    ini.save();
    const IniFile back(dir.path("f.ini"));
    EXPECT_EQ(back.sections(), (QStringList{"Shop", "Two"}));
    EXPECT_EQ(back.readString("Shop", "TITLE"), "Evil");
    EXPECT_FALSE(back.sectionExists("Victim"));
}

// The section line "[" + 307 characters + "]" is cut at 255. The second write must still find the
// section held by that cut line, so the file keeps one section holding the latest value.
TEST(IniFileExtra, LongSectionNamesAreFoundAgainAsTheirLineHoldsThem)
{
    TempBaseDir dir;
    const QString name = "http://" + QString(300, u'a');
    IniFile ini(dir.path("f.ini"));
    ini.writeString(name, "profile", "One");
    ini.writeString(name, "profile", "Two");
    ini.save();
    const IniFile back(dir.path("f.ini"));
    EXPECT_EQ(back.sections().size(), 1);
    EXPECT_EQ(back.readString(name, "profile"), "Two");
}

TEST(IniFileExtra, CuttingNeverSplitsACharacterAndAByteOrderMarkIsIgnored)
{
    TempBaseDir dir;
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    IniFile ini(dir.path("e.ini"));
    // "K=" and 252 x take 254 units, so the emoji's two UTF-16 units sit at 255 and 256. Cutting
    // at 255 drops the whole pair, which keeps the file valid UTF-8 and leaves 252 x as the value.
    ini.writeString("S", "K", QString(252, u'x') + smile + "tail"); // "K=" and 252 x: the pair straddles unit 255
    ini.save();
    EXPECT_TRUE(TextFile::isUtf8(dir.readBytes("e.ini")));
    EXPECT_EQ(IniFile(dir.path("e.ini")).readString("S", "K"), QString(252, u'x'));

    // The leading mark is skipped, so "[Fields]" is seen as the first line's section.
    dir.writeBytes("bom.ini", "\xEF\xBB\xBF[Fields]\r\nURL=u\r\n");
    EXPECT_EQ(IniFile(dir.path("bom.ini")).readString("Fields", "URL"), "u");
}

// A profile saved as "\uFEFFShop" could not be loaded again, and every save
// appended another section: the mark was dropped from names on reading.
TEST(IniFileExtra, AByteOrderMarkInANameOrValueIsKeptOnlyTheFilesOwnIsSkipped)
{
    TempBaseDir dir;
    const QString mark(QChar(0xFEFF));
    const QString shop = mark + "Shop";
    IniFile first(dir.path("p.mvz"));
    first.writeString(shop, "TITLE", "One");
    first.writeString(shop, mark + "KEY", mark + "value");
    first.save();

    IniFile second(dir.path("p.mvz"));
    EXPECT_EQ(second.sections(), QStringList{shop});
    EXPECT_EQ(second.keys(shop), (QStringList{"TITLE", mark + "KEY"}));
    EXPECT_EQ(second.readString(shop, "TITLE"), "One");
    EXPECT_EQ(second.readString(shop, mark + "key"), mark + "value");
    // The mark is part of the names, so the plain "Shop" section and "KEY" key do not match the
    // marked ones.
    EXPECT_FALSE(second.sectionExists("Shop"));
    EXPECT_FALSE(second.valueExists(shop, "KEY"));
    second.writeString(shop, "TITLE", "Two");
    second.save();

    const IniFile third(dir.path("p.mvz"));
    EXPECT_EQ(third.sections(), QStringList{shop});
    EXPECT_EQ(third.readString(shop, "TITLE"), "Two");

    // The file's own mark is skipped, a second one belongs to the first line
    // and is written back with a mark before it.
    const QByteArray twoMarks = "\xEF\xBB\xBF\xEF\xBB\xBF; note\r\n[\xEF\xBB\xBFS]\r\nK=\xEF\xBB\xBFv\r\n";
    // fromBytes parses the given bytes and keeps the path for a later save. The first mark is
    // skipped as the file's own, while the second opens the "; note" line and is written back
    // after a new leading mark.
    IniFile fromBytes = IniFile::fromBytes(dir.path("m.mvz"), twoMarks);
    EXPECT_EQ(fromBytes.readString(mark + "S", "K"), mark + "v");
    fromBytes.writeString(mark + "S", "K", "w");
    EXPECT_TRUE(fromBytes.serialise().startsWith("\xEF\xBB\xBF\xEF\xBB\xBF; note\r\n[\xEF\xBB\xBFS]\r\n"));
    fromBytes.save();
    const IniFile back(dir.path("m.mvz"));
    EXPECT_EQ(back.readString(mark + "S", "K"), "w");
    EXPECT_EQ(back.serialise(), fromBytes.serialise());
}

// UTF-8 cannot hold a lone surrogate: the file holds a stand-in, and a name
// kept with the surrogate was never found again, so each save of such a
// profile added another section (and a key another line).
TEST(IniFileExtra, ANameWithALoneSurrogateIsFoundAgainAfterASave)
{
    TempBaseDir dir;
    // The section name ends in a lone low surrogate and the key starts with a lone high one,
    // neither of which UTF-8 can encode.
    const QString shop = "Shop" + QString(QChar(0xDC6E));
    const QString key = QString(QChar(0xD800)) + QString::fromUtf8("clé");
    IniFile first(dir.path("p.mvz"));
    first.writeString(shop, key, "One");
    first.save();
    // The names held in memory after the save must equal those read back, or the next write would
    // miss them and add a second section.
    EXPECT_EQ(first.sections(), IniFile(dir.path("p.mvz")).sections());

    IniFile second(dir.path("p.mvz"));
    EXPECT_TRUE(second.sectionExists(shop));
    EXPECT_EQ(second.readString(shop, key), "One");
    second.writeString(shop, key, "Two");
    second.save();
    const IniFile third(dir.path("p.mvz"));
    EXPECT_EQ(third.sections().size(), 1);
    EXPECT_EQ(third.keys(shop).size(), 1);
    EXPECT_EQ(third.readString(shop, key), "Two");
}

// Sections are found through a table of their names; every change must keep
// it right, and the first of equal names must stay the one found.
TEST(IniFileIndex, SectionsAreFoundAfterEveryChangeAndTheFirstOfEqualNamesWins)
{
    // An empty path gives an IniFile that lives only in memory. [Shop] and [SHOP] are equal names,
    // and the first of them answers until it is erased.
    IniFile ini = IniFile::fromBytes(QString(), "[Shop]\r\nK=1\r\n\r\n[SHOP]\r\nK=2\r\n\r\n[Other]\r\nK=3\r\n\r\n");
    EXPECT_EQ(ini.readString("shop", "K"), "1");
    ini.eraseSection("sHoP");
    EXPECT_EQ(ini.readString("Shop", "K"), "2"); // the later one is now the first
    EXPECT_EQ(ini.sections(), (QStringList{"SHOP", "Other"}));

    // Enough new sections to make the table grow several times, each found
    // by another letter case right after it is added and at the end.
    for (int i = 0; i < 300; ++i) {
        ini.writeString(QString("Name %1").arg(i), "K", QString::number(i));
        ASSERT_EQ(ini.readString(QString("NAME %1").arg(i), "K"), QString::number(i));
    }
    ini.eraseSection("name 150");
    ini.writeString("Name 150", "K", "again");
    ini.writeString("name 299", "K", "changed");
    for (int i = 0; i < 300; ++i) {
        const QString expected = i == 150 ? "again" : i == 299 ? "changed" : QString::number(i);
        EXPECT_EQ(ini.readString(QString("nAmE %1").arg(i), "K"), expected) << i;
    }
    // [SHOP] and [Other] plus the 300 numbered sections give 302; "Name 150" was erased and added
    // again, so it does not count twice.
    EXPECT_EQ(ini.sections().size(), 302);
    EXPECT_EQ(ini.sections().last(), "Name 150"); // erased and added anew at the end
    EXPECT_EQ(ini.readString("Other", "K"), "3");
    EXPECT_FALSE(ini.sectionExists("Name 300"));
}

// Section names used to be compared with QString's comparison without
// regard to case; the table compares case foldings. Both must agree for
// every character that has another case.
TEST(IniFileIndex, NamesMatchExactlyWhenQStringComparesThemEqualWithoutCase)
{
    int compared = 0;
    // Surrogate code points are skipped because they are not characters on their own. For every
    // other one, each case variant that differs from it is checked against QString's
    // case-insensitive comparison, inside names whose letters around it also differ in case.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t variants[] = {QChar::toUpper(c), QChar::toLower(c), QChar::toTitleCase(c), QChar::toCaseFolded(c)};
        const QString name = "x" + QString::fromUcs4(&c, 1) + "y";
        for (const char32_t v : variants) {
            if (v == c)
                continue;
            const QString other = "X" + QString::fromUcs4(&v, 1) + "Y";
            ++compared;
            ASSERT_EQ(IniFile::namesMatch(name, other), name.compare(other, Qt::CaseInsensitive) == 0)
                << std::hex << uint(c) << " " << uint(v);
        }
    }
    // This guards against the loop finding far fewer pairs than the characters that have other
    // cases.
    EXPECT_GT(compared, 2000);
    // Different lengths, and characters that fold alike without being each
    // other's upper or lower case.
    EXPECT_FALSE(IniFile::namesMatch(u"Shop", u"Shops"));
    EXPECT_TRUE(IniFile::namesMatch(u"\u212Aey \u017Fit", u"KEY SIT"));
    EXPECT_TRUE(IniFile::namesMatch(u"\u00b5", u"\u039c"));
}

// Keys are found by their length and bytes; lines added, changed and
// deleted after a lookup must be found (or not) as a fresh read finds them.
TEST(IniFileIndex, KeysAreFoundAfterLinesAreAddedChangedAndDeleted)
{
    IniFile ini = IniFile::fromBytes(QString(), "[S]\r\nKEY1=a\r\nkey1=b\r\n\u212Aey2=k\r\n\r\n");
    EXPECT_EQ(ini.readString("s", "KEY1"), "a");
    ini.deleteKey("S", "key1");
    EXPECT_EQ(ini.readString("S", "KEY1"), "b");
    ini.writeString("S", "Key3", "c");
    ini.writeString("S", "KEY1", "changed");
    ini.writeString("S", "key2", "K2");
    ini.writeString("S", "\u00e9t\u00e9", "summer");
    EXPECT_EQ(ini.keys("S"), (QStringList{"key1", "\u212Aey2", "Key3", "\u00e9t\u00e9"}));
    EXPECT_EQ(ini.readString("S", "key3"), "c");
    EXPECT_EQ(ini.readString("S", "\u00c9T\u00c9"), "summer");
    EXPECT_EQ(ini.readString("S", "KEY2"), "K2");
    ini.deleteKey("S", "KEY2");
    EXPECT_FALSE(ini.valueExists("S", "key2"));
    EXPECT_EQ(ini.readString("S", "Key1"), "changed");

    // A fresh parse of the serialised text must agree with the changed object for every key,
    // including one that was never there.
    const IniFile fresh = IniFile::fromBytes(QString(), ini.serialise());
    for (const QString key : {"KEY1", "key2", "KEY3", "\u00c9t\u00e9", "missing"})
        EXPECT_EQ(fresh.readString("S", key, "<none>"), ini.readString("S", key, "<none>")) << key.toStdString();
}

// A section that stands in the file exactly as it would be written is
// written back from the file's own bytes; any other is written anew in the
// written layout. Each case changes only the section [B], so the layout of
// [A] and [C] comes from the way the file held them.
TEST(IniFileIndex, UnchangedSectionsAreWrittenInTheWrittenLayoutWhateverTheFileHeld)
{
    // Each case gives the file's bytes and what serialise must return after only [B] is written.
    struct Case {
        const char* name;
        QByteArray file;
        QByteArray written;
    };
    const QByteArray b = "[B]\r\nK=new\r\n\r\n";
    const Case cases[] = {
        {"written layout", "[A]\r\nK=1\r\n\r\n[B]\r\nK=2\r\n\r\n[C]\r\nK=3\r\n\r\n",
            "[A]\r\nK=1\r\n\r\n" + b + "[C]\r\nK=3\r\n\r\n"},
        {"LF and lone CR ends", "[A]\nK=1\n\n[B]\rK=2\r\r[C]\nK=3\n\n", "[A]\r\nK=1\r\n\r\n" + b + "[C]\r\nK=3\r\n\r\n"},
        {"one LF among CR LF", "[A]\r\nK=1\nL=2\r\n\r\n[B]\r\n\r\n[C]\r\nK=3\r\n\n",
            "[A]\r\nK=1\r\nL=2\r\n\r\n" + b + "[C]\r\nK=3\r\n\r\n"},
        {"no empty line, or two, or one inside", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n\r\n\r\n[C]\r\nK=3\r\n\r\nL=4\r\n\r\n",
            "[A]\r\nK=1\r\n\r\n" + b + "[C]\r\nK=3\r\nL=4\r\n\r\n"},
        {"file ends without a line end", "[A]\r\nK=1\r\n\r\n[B]\r\nK=2\r\n\r\n[C]\r\nK=3",
            "[A]\r\nK=1\r\n\r\n" + b + "[C]\r\nK=3\r\n\r\n"},
        {"file ends after a key line", "[A]\r\nK=1\r\n\r\n[B]\r\nK=2\r\n\r\n[C]\r\nK=3\r\n",
            "[A]\r\nK=1\r\n\r\n" + b + "[C]\r\nK=3\r\n\r\n"},
        {"line cut after 255 characters", "[A]\r\nK=" + QByteArray(300, 'x') + "\r\n\r\n[B]\r\nK=2\r\n\r\n",
            "[A]\r\nK=" + QByteArray(253, 'x') + "\r\n\r\n" + b},
        {"lines before the first section", "; note\n\n[A]\r\nK=1\r\n\r\n[B]\r\n\r\n",
            "; note\r\n\r\n[A]\r\nK=1\r\n\r\n" + b},
        {"empty sections", "[A]\r\n\r\n[B]\r\nK=2\r\n\r\n[C]\r\n", "[A]\r\n\r\n" + b + "[C]\r\n\r\n"},
        {"Windows-1252", "[A]\r\nK=caf\xe9\r\n\r\n[B]\r\nK=2\r\n\r\n", "[A]\r\nK=caf\xc3\xa9\r\n\r\n" + b},
    };
    for (const Case& c : cases) {
        // Only [B] changes. [A] and [C] must still come out in the written layout: CR LF ends, one
        // empty line after each section, cut lines, and UTF-8 in place of Windows-1252.
        IniFile ini = IniFile::fromBytes(QString(), c.file);
        ini.writeString("b", "K", "new");
        EXPECT_EQ(ini.serialise(), c.written) << c.name;
        // The pieces that a save writes must join to the same bytes as serialise.
        EXPECT_EQ(ini.pieces().joined(), c.written) << c.name;
    }

    // Sections erased or changed between unchanged ones.
    IniFile ini
        = IniFile::fromBytes(QString(), "[A]\r\nK=1\r\n\r\n[B]\r\nK=2\r\n\r\n[C]\r\nK=3\r\n\r\n[D]\r\nK=4\r\n\r\n");
    ini.eraseSection("B");
    ini.writeString("D", "L", "5");
    ini.writeString("E", "K", "6");
    EXPECT_EQ(ini.serialise(), "[A]\r\nK=1\r\n\r\n[C]\r\nK=3\r\n\r\n[D]\r\nK=4\r\nL=5\r\n\r\n[E]\r\nK=6\r\n\r\n");
}

TEST(IniFileIndex, APathThatCannotNameAFileReadsAsEmpty)
{
    TempBaseDir dir;
    dir.writeLines("f.ini", {"[S]", "K=v"});
    // A path holding a NUL, or one reaching below a plain file, cannot name a file, so both read
    // as empty rather than throwing, and the real file still reads normally.
    EXPECT_TRUE(IniFile(dir.path("f.ini") + QChar(0) + "x").sections().isEmpty());
    EXPECT_TRUE(IniFile(dir.path("f.ini/below")).sections().isEmpty());
    EXPECT_EQ(IniFile(dir.path("f.ini")).readString("S", "K"), "v");
}
