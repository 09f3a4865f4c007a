#include "core/workspace/Workspace.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

TEST(Workspace, FlattensTheDescriptionWithABlankAfterEveryLine)
{
    EXPECT_EQ(flattenDescription({"abc", "def"}), "abc def ");
    EXPECT_EQ(flattenDescription({""}), " ");
    EXPECT_EQ(flattenDescription({}), "");
}

TEST(Workspace, NoticeOnlyForAnotherVersion)
{
    EXPECT_FALSE(Workspace::versionNotice("2.35", "http://m.example").has_value());
    EXPECT_TRUE(Workspace::versionNotice("2.35 ", "http://m.example").has_value());
    EXPECT_EQ(*Workspace::versionNotice("2.50", "http://www.m.example"),
        "You are running an outdated version of Morvex.  Please visit Brennmoor at www.m.example to get version "
        "2.50.  This message will display only once.");
}

TEST(Workspace, LastSiteKeepsOtherSectionsAndWritesKeysInOrder)
{
    TempBaseDir dir;
    dir.writeLines("sites/last.mvz", {"[Other]", "K=v", "[LastSaved]", "TITLE=old", "EXTRA=x"});
    SiteRecord s;
    s.title = "new";
    s.desc = {"a", "b"};
    Workspace(dir.base()).saveLastSite(s);
    const QStringList lines = dir.readLines("sites/last.mvz");
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"[Other]", "K=v", ""}));
    EXPECT_EQ(lines.mid(3, 6), (QStringList{"[LastSaved]", "TITLE=new", "EXTRA=x", "FORWARD=", "URL=", "desc=a b "}));
    const SiteRecord back = Workspace(dir.base()).loadLastSite();
    EXPECT_EQ(back.title, "new");
    EXPECT_EQ(back.desc, QStringList{"a b "});
}

TEST(Workspace, MissingLastSiteIsAnEmptyRecordWithOneEmptyLine)
{
    TempBaseDir dir;
    const SiteRecord s = Workspace(dir.base()).loadLastSite();
    SiteRecord expected;
    expected.desc = {""};
    EXPECT_EQ(s, expected);
}
