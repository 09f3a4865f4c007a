#include "core/io/ListFile.h"
#include "core/io/TextFile.h"
#include "support/TestEnv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(TextFile, SplitsAtEveryKindOfLineEnd)
{
    struct Case { QString text; QStringList lines; };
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
    struct Case { QByteArray bytes; bool valid; };
    const Case cases[] = {
        {"", true}, {"plain ascii text, longer than eight bytes", true}, {"\xc3\xa9", true},
        {"\xe2\x82\xac", true}, {"\xf0\x9f\x98\x80", true},
        {"\xe9", false},               // a Windows-1252 e acute
        {"abcdefgh\xc3", false},       // cut short at the end
        {"\xc0\xaf", false},           // overlong
        {"\xed\xa0\x80", false},       // surrogate
        {"\xf4\x90\x80\x80", false},   // beyond U+10FFFF
        {"\xc3\x28", false},           // bad continuation
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFile::isUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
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
