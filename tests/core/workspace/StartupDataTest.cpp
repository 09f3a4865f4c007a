/*
 * Tests the startup helpers: flattening a description, the version notice, and saving and loading
 * the last site record in sites/last.mvz under a temporary base folder.
 */
#include "core/workspace/StartupData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

TEST(StartupData, FlattensTheDescriptionWithABlankAfterEveryLine)
{
    // Every line gets a trailing blank, so one empty line gives a single space, while no lines
    // give an empty string.
    EXPECT_EQ(flattenDescription({"abc", "def"}), "abc def ");
    EXPECT_EQ(flattenDescription({""}), " ");
    EXPECT_EQ(flattenDescription({}), "");
}

TEST(StartupData, NoticeOnlyForAnotherVersion)
{
    EXPECT_FALSE(StartupData::versionNotice("2.35", "http://m.example").has_value());
    // Versions are compared as exact text, so a trailing space counts as another version.
    EXPECT_TRUE(StartupData::versionNotice("2.35 ", "http://m.example").has_value());
    EXPECT_EQ(*StartupData::versionNotice("2.50", "http://www.m.example"),
        "You are running an outdated version of Morvex.  Please visit Brennmoor at www.m.example to get version "
        "2.50.  This message will display only once.");
}

TEST(StartupData, LastSiteKeepsOtherSectionsAndWritesKeysInOrder)
{
    TempBaseDir dir;
    dir.writeLines("sites/last.mvz", {"[Other]", "K=v", "[LastSaved]", "TITLE=old", "EXTRA=x"});
    SiteRecord s;
    s.title = "new";
    s.desc = {"a", "b"};
    StartupData::saveLastSite(dir.base(), s);
    const QStringList lines = dir.readLines("sites/last.mvz");
    // Other sections are kept and followed by a blank line. In [LastSaved], existing keys stay in
    // place, the unknown EXTRA survives, and missing keys are appended, with desc flattened to one
    // line.
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"[Other]", "K=v", ""}));
    EXPECT_EQ(lines.mid(3, 6), (QStringList{"[LastSaved]", "TITLE=new", "EXTRA=x", "FORWARD=", "URL=", "desc=a b "}));
    const SiteRecord back = StartupData::loadLastSite(dir.base());
    EXPECT_EQ(back.title, "new");
    // Read back, the description is one flattened line, not the two lines it was saved from.
    EXPECT_EQ(back.desc, QStringList{"a b "});
}

TEST(StartupData, MissingLastSiteIsAnEmptyRecordWithOneEmptyLine)
{
    TempBaseDir dir;
    // With no file, every field is empty except desc, which holds one empty line.
    const SiteRecord s = StartupData::loadLastSite(dir.base());
    SiteRecord expected;
    expected.desc = {""};
    EXPECT_EQ(s, expected);
}
