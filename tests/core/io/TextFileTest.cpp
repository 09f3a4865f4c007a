#include "core/io/ListFile.h"
#include "core/io/MorvexError.h"
#include "core/io/TextFile.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(TextFile, SplitsAtEveryKindOfLineEnd)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFile::splitLines(c.text), c.lines) << c.text.toStdString();
}

TEST(TextFile, ReadsUtf8AndFallsBackToWindows1252)
{
    EXPECT_EQ(TextFile::decode("Caf\xc3\xa9"), QString::fromUtf8("Café"));
    EXPECT_EQ(TextFile::decode("Caf\xe9 \x80"), QString::fromUtf8("Café €"));
}

TEST(ListFile, WritesCrLfAfterEveryItemAndReadsBack)
{
    TempBaseDir dir;
    ListFile::save(dir.path("l.mvz"), {"one", "", QString::fromUtf8("drei é")});
    EXPECT_EQ(dir.readBytes("l.mvz"), QByteArray("one\r\n\r\ndrei \xc3\xa9\r\n"));
    EXPECT_EQ(ListFile::load(dir.path("l.mvz")), (QStringList{"one", "", QString::fromUtf8("drei é")}));
    ListFile::save(dir.path("l.mvz"), {});
    EXPECT_TRUE(dir.readBytes("l.mvz").isEmpty());
}

TEST(TextFile, RecognisesValidUtf8)
{
    struct Case {
        QByteArray bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true}, {"plain ascii text, longer than eight bytes", true}, {"\xc3\xa9", true}, {"\xe2\x82\xac", true},
        {"\xf0\x9f\x98\x80", true}, {"\xe9", false}, // a Windows-1252 e acute
        {"abcdefgh\xc3", false}, // cut short at the end
        {"\xc0\xaf", false}, // overlong
        {"\xed\xa0\x80", false}, // surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\xc3\x28", false}, // bad continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFile::isUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}

// A view of part of a buffer is judged on its own bytes: what follows it in
// memory, such as the first byte of a character that the next read
// completes, is no part of it. Valid views of the lengths at which the fast
// ASCII steps end exactly at the view's end, followed by each kind of byte
// that would be wrong there.
TEST(TextFile, JudgesAViewWithoutTheBytesAfterIt)
{
    const QByteArray ascii(96, 'a');
    const QByteArray euro = "\xe2\x82\xac";
    for (const qsizetype length : {8, 16, 24, 32, 40, 64, 96}) {
        for (const QByteArray& view : {ascii.first(length), (euro + ascii).first(length + 3)}) {
            for (const QByteArray after : {"\xc3", "\xe2\x82", "\xf0", "\xff", "\x80"}) {
                const QByteArray buffer = view + after;
                EXPECT_TRUE(TextFile::isUtf8(QByteArrayView(buffer).first(view.size())))
                    << view.size() << " bytes followed by " << after.toHex().toStdString();
            }
        }
    }
}

TEST(ListFile, AnItemIsOneLineAndAByteOrderMarkIsNoPartOfTheFirst)
{
    TempBaseDir dir;
    ListFile::save(dir.path("l.mvz"), {"My\nShop", "next"});
    EXPECT_EQ(ListFile::load(dir.path("l.mvz")), (QStringList{"My", "next"}));
    dir.writeBytes("bom.mvz", "\xEF\xBB\xBFYahoo\r\nLycos\r\n");
    EXPECT_EQ(ListFile::load(dir.path("bom.mvz")), (QStringList{"Yahoo", "Lycos"}));
}

TEST(TextFile, AtomicWriteFollowsLinksAndTakesShortTemporaryNames)
{
    TempBaseDir dir;
    dir.writeLines("real.mvz", {"old"});
    QFile::link(dir.path("real.mvz"), dir.path("link.mvz"));
    ListFile::save(dir.path("link.mvz"), {"new"});
    EXPECT_TRUE(QFileInfo(dir.path("link.mvz")).isSymLink());
    EXPECT_EQ(dir.readLines("real.mvz"), QStringList{"new"});

    const QString longName = QString(250, u'n') + ".mvb";
    ListFile::save(dir.path(longName), {"x"});
    EXPECT_EQ(dir.readLines(longName), QStringList{"x"});
}

// Only the mark that opens a file is skipped; any further U+FEFF is text. A
// file whose text itself begins with one is written with a mark before it.
TEST(TextFile, OnlyTheByteOrderMarkAtTheVeryStartIsSkipped)
{
    const QString mark(QChar(0xFEFF));
    struct Case {
        QByteArray bytes;
        QString text;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF"
         "a",
            "a"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "a",
            mark + "a"},
        {"a\xEF\xBB\xBF", "a" + mark},
        {"a\r\n\xEF\xBB\xBF"
         "b",
            "a\r\n" + mark + "b"},
        // Not UTF-8: after the mark, the bytes are Windows-1252 characters.
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "caf\xe9",
            QString::fromUtf8("ï»¿café")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFile::decode(c.bytes), c.text) << c.bytes.toHex().toStdString();
    EXPECT_EQ(TextFile::fromUtf8("\xEF\xBB\xBF\xEF\xBB\xBFx"), mark + mark + "x");

    TempBaseDir dir;
    const QStringList items{mark + "Shop", "next" + mark};
    ListFile::save(dir.path("l.mvz"), items);
    EXPECT_EQ(dir.readBytes("l.mvz"), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFShop\r\nnext\xEF\xBB\xBF\r\n"));
    EXPECT_EQ(ListFile::load(dir.path("l.mvz")), items);
}

// The system cuts a path at a NUL, so the file renamed into place would be
// another one: "mvzprofiles.mvz\0x.mvz" once replaced the profile store.
TEST(TextFile, AtomicWriteRefusesAPathHoldingANul)
{
    TempBaseDir dir;
    dir.writeLines("mvzprofiles.mvz", {"[Shop]"});
    const QString path = dir.path("mvzprofiles.mvz") + QChar(0) + "x.mvz";
    try {
        TextFile::writeAtomic(path, "list\r\n");
        FAIL() << "no error";
    } catch (const MorvexError& e) {
        EXPECT_TRUE(e.message().startsWith("Cannot create file " + dir.path("mvzprofiles.mvz")))
            << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QChar(0)));
    }
    EXPECT_EQ(dir.readBytes("mvzprofiles.mvz"), QByteArray("[Shop]\r\n"));
    EXPECT_EQ(QDir(dir.base()).entryList(QDir::Files | QDir::Hidden), QStringList{"mvzprofiles.mvz"});
}

namespace {

// The id of a process that has just ended and been reaped.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace

// An interrupted save leaves its temporary behind; the next write to the
// folder removes those of processes that are gone, and nothing else.
TEST(TextFile, TemporariesOfEndedProcessesGoAtTheNextWriteOrWhenAsked)
{
    const pid_t ended = endedProcess();
    ASSERT_NE(::kill(ended, 0), 0);
    TempBaseDir dir;
    const QString endedTemp = TextFile::temporaryName(ended, 0);
    const QString endedLater = TextFile::temporaryName(ended, 3);
    const QString ours = TextFile::temporaryName(::getpid(), 5);
    const QString parents = TextFile::temporaryName(::getppid(), 0);
    const QStringList kept = {
        ours,
        parents,
        ".mvtmp." + QString::number(ended) + ".0.mvb", // a list that merely looks like one
        ".mvtmp." + QString::number(ended),
        ".mvtmp.0.0",
        ".mvtmp.-1.0",
        ".mvtmp.99999999999.0",
        "keep.mvz",
    };
    for (const QString& f : kept + QStringList{endedTemp, endedLater})
        dir.writeBytes(f, "partial");
    dir.writeBytes("other/" + endedTemp, "partial"); // another folder
    QDir().mkpath(dir.path(TextFile::temporaryName(ended, 1))); // a folder of that name
    QFile::link(dir.path("keep.mvz"), dir.path(TextFile::temporaryName(ended, 2))); // a link

    TextFile::writeAtomic(dir.path("new.mvz"), "x");

    QStringList expected
        = kept + QStringList{"new.mvz", "other", TextFile::temporaryName(ended, 1), TextFile::temporaryName(ended, 2)};
    expected.sort();
    EXPECT_EQ(filesIn(dir.base()), expected);
    EXPECT_EQ(filesIn(dir.path("other")), QStringList{endedTemp});

    EXPECT_EQ(TextFile::removeStaleTemporaries(dir.path("other")), 1);
    EXPECT_TRUE(filesIn(dir.path("other")).isEmpty());
    EXPECT_EQ(TextFile::removeStaleTemporaries(dir.base()), 0);
    EXPECT_EQ(TextFile::removeStaleTemporaries(dir.path("no such folder")), 0);
    EXPECT_EQ(dir.readBytes(ours), QByteArray("partial"));
}

// Nothing is replaced before every file of a set is written: a file that
// cannot be written leaves the others as they were, and no temporary.
TEST(TextFile, ASetWithAFileThatCannotBeWrittenReplacesNothing)
{
    TempBaseDir dir;
    dir.writeBytes("s/a.mvz", "old a");
    dir.writeBytes("s/b.mvz", "old b");
    {
        TextFile::AtomicWriteSet set;
        set.stage(dir.path("s/a.mvz"), TextFile::Pieces("new a"));
        set.stage(dir.path("s/b.mvz"), TextFile::Pieces("new b"));
        EXPECT_THROW(set.stage(dir.path("s/missing/c.mvz"), TextFile::Pieces("c")), MorvexError);
        EXPECT_FALSE(set.isEmpty());
    }
    EXPECT_EQ(dir.readBytes("s/a.mvz"), QByteArray("old a"));
    EXPECT_EQ(dir.readBytes("s/b.mvz"), QByteArray("old b"));
    EXPECT_EQ(filesIn(dir.path("s")), (QStringList{"a.mvz", "b.mvz"}));
}

// A file that already holds the bytes is left alone: same inode, same
// times. One whose bytes differ in any way is replaced.
TEST(TextFile, ASetSkipsOnlyAFileThatHoldsExactlyTheSameBytes)
{
    struct Case {
        const char* name;
        QByteArray before;
        QList<QByteArray> pieces;
        bool skipped;
    };
    const Case cases[] = {
        {"same bytes", "one\r\ntwo\r\n", {"one\r\ntwo\r\n"}, true},
        {"same bytes in pieces", "one\r\ntwo\r\n", {"on", "e\r\nt", "wo\r\n"}, true},
        {"empty", "", {}, true},
        {"same size, one byte changed", "one\r\ntwo\r\n", {"one\r\ntwO\r\n"}, false},
        {"longer", "one\r\n", {"one\r\n", "two\r\n"}, false},
        {"shorter", "one\r\ntwo\r\n", {"one\r\n"}, false},
    };
    for (const Case& c : cases) {
        TempBaseDir dir;
        dir.writeBytes("l.mvz", c.before);
        struct stat before { };
        ASSERT_EQ(::stat(QFile::encodeName(dir.path("l.mvz")).constData(), &before), 0);
        TextFile::Pieces pieces;
        QByteArray all;
        for (const QByteArray& p : c.pieces) {
            pieces.append(p);
            all += p;
        }
        TextFile::AtomicWriteSet set;
        EXPECT_EQ(set.stage(dir.path("l.mvz"), pieces, TextFile::AtomicWriteSet::IfUnchanged::Skip), !c.skipped)
            << c.name;
        set.commit();
        struct stat after { };
        ASSERT_EQ(::stat(QFile::encodeName(dir.path("l.mvz")).constData(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.skipped) << c.name;
        if (c.skipped) {
            EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.name;
        }
        EXPECT_EQ(dir.readBytes("l.mvz"), all) << c.name;
    }
    // A file not there yet is written.
    TempBaseDir dir;
    TextFile::AtomicWriteSet set;
    EXPECT_TRUE(set.stage(dir.path("new.mvz"), TextFile::Pieces("x"), TextFile::AtomicWriteSet::IfUnchanged::Skip));
    set.commit();
    EXPECT_EQ(dir.readBytes("new.mvz"), QByteArray("x"));
}

// Lines are split as bytes and decoded one by one; they must come out as
// decoding the whole text and splitting it gives them.
TEST(TextFile, ReadLinesGivesWhatDecodingAndSplittingTheWholeGives)
{
    const QByteArray cases[] = {
        "",
        "a",
        "a\r\nb\r\n",
        "a\nb",
        "a\rb\r",
        "a\r\n\r\n",
        "\r\n",
        "\n\n\r",
        "\xEF\xBB\xBF"
        "a\r\nb",
        "\xEF\xBB\xBF\xEF\xBB\xBF"
        "a",
        "a\r\n\xEF\xBB\xBF"
        "b\r\n",
        "caf\xc3\xa9\r\n\xe2\x98\x95\r\n\xf0\x9f\x98\x80",
        "caf\xe9\r\n\x80",
        "\xEF\xBB\xBF"
        "caf\xe9",
    };
    TempBaseDir dir;
    for (const QByteArray& bytes : cases) {
        dir.writeBytes("l.mvz", bytes);
        EXPECT_EQ(TextFile::readLines(dir.path("l.mvz")), TextFile::splitLines(TextFile::decode(bytes)))
            << bytes.toHex().toStdString();
    }
}
