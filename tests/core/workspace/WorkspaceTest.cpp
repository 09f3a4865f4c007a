/*
 * Checks that Workspace::versionNotice gives a notice only when the version text differs exactly,
 * trailing space included, and checks the wording it builds.
 */
#include "core/workspace/Workspace.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

TEST(Workspace, NoticeOnlyForAnotherVersion)
{
    EXPECT_FALSE(Workspace::versionNotice("2.35", "http://m.example").has_value());
    EXPECT_TRUE(Workspace::versionNotice("2.35 ", "http://m.example").has_value());
    EXPECT_EQ(*Workspace::versionNotice("2.50", "http://www.m.example"),
        "You are running an outdated version of Morvex.  Please visit Brennmoor at www.m.example to get version "
        "2.50.  This message will display only once.");
}
