/*
 * Tests flattenDescription, how LastSite::save writes its section into sites/last.mvz while
 * keeping the rest of the file, and what LastSite::load returns when that file is missing.
 */
#include "core/site/LastSite.h"
#include "core/workspace/Workspace.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

TEST(SiteRecord, FlattensTheDescriptionWithABlankAfterEveryLine)
{
    EXPECT_EQ(flattenDescription({"abc", "def"}), "abc def ");
    EXPECT_EQ(flattenDescription({""}), " ");
    EXPECT_EQ(flattenDescription({}), "");
}

TEST(LastSite, LastSiteKeepsOtherSectionsAndWritesKeysInOrder)
{
    TempBaseDir dir;
    dir.writeLines("sites/last.mvz", {"[Other]", "K=v", "[LastSaved]", "TITLE=old", "EXTRA=x"});
    SiteRecord s;
    s.title = "new";
    s.desc = {"a", "b"};
    LastSite::save(Workspace(dir.base()), s);
    const QStringList lines = dir.readLines("sites/last.mvz");
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"[Other]", "K=v", ""}));
    // The existing TITLE key is updated in place and the unknown EXTRA is kept. Missing keys are
    // appended, and the description is written flattened under the lowercase key desc.
    EXPECT_EQ(lines.mid(3, 6), (QStringList{"[LastSaved]", "TITLE=new", "EXTRA=x", "FORWARD=", "URL=", "desc=a b "}));
    const SiteRecord back = LastSite::load(Workspace(dir.base()));
    EXPECT_EQ(back.title, "new");
    EXPECT_EQ(back.desc, QStringList{"a b "});
}

TEST(LastSite, MissingLastSiteIsAnEmptyRecordWithOneEmptyLine)
{
    TempBaseDir dir;
    const SiteRecord s = LastSite::load(Workspace(dir.base()));
    SiteRecord expected;
    expected.desc = {""};
    EXPECT_EQ(s, expected);
}
