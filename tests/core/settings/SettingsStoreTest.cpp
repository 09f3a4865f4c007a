/*
 * Tests SettingsStore, which reads and writes named text values in the application's QSettings,
 * and BuiltinSettings, whose built-in addresses a stored setting replaces. Names are matched
 * without regard to case, and a write goes back under the name already stored.
 */
#include "core/settings/BuiltinSettings.h"
#include "core/io/MorvexError.h"
#include "core/settings/SettingsStore.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

TEST(SettingsStore, NamesCompareWithoutCaseAndKeepTheStoredName)
{
    TempBaseDir dir;
    putSetting("tarnname", "Shop Co");
    SettingsStore store;
    // "TarnName" finds the value stored as "tarnname".
    EXPECT_EQ(store.readText("TarnName", "Morvex"), "Shop Co");
    store.writeText("TarnName", "New");
    EXPECT_EQ(getSetting("tarnname").toString(), "New");
    // The write went to the stored spelling, so no second key with the asked spelling appears.
    EXPECT_FALSE(getSetting("TarnName").isValid());
}

TEST(SettingsStore, MissingGivesDefaultAndOtherTypesAreRefused)
{
    TempBaseDir dir;
    putSetting("List", QStringList{"a", "b"});
    SettingsStore store;
    EXPECT_EQ(store.readText("Nothing", "dflt"), "dflt");
    // A list is neither text nor missing, so reading it as text throws, naming the setting as it
    // was asked for.
    EXPECT_EQ(store.kind("list"), SettingsStore::Kind::Other);
    try {
        store.readText("List", "");
        FAIL();
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), QString("Invalid data type for 'List'"));
    }
}

// A settings file that cannot be replaced (a folder stands where it goes,
// which stops root as well) fails the write with its message; once the way
// is clear, the next write is stored.
TEST(SettingsStore, AWriteTheDiskRefusesFailsWithItsMessage)
{
    TempBaseDir dir;
    const QString file = QSettings("Brennmoor", "Morvex").fileName();
    QFile::remove(file);
    // A folder where the settings file goes makes the write fail.
    ASSERT_TRUE(QDir().mkpath(file));
    SettingsStore store;
    try {
        store.writeText("TarnName", "Refused");
        ADD_FAILURE() << "the write was not refused";
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), QString("Failed to set data for 'TarnName'"));
    }
    // Once the folder is gone, a new store writes normally.
    ASSERT_TRUE(QDir(file).removeRecursively());
    SettingsStore later;
    later.writeText("TarnName", "Stored");
    EXPECT_EQ(getSetting("TarnName").toString(), "Stored");
}

TEST(BuiltinSettings, DefaultsAreOverriddenBySettings)
{
    TempBaseDir dir;
    EXPECT_EQ(BuiltinSettings::makerUrl(), "http://www.brennmoor.com");
    putSetting("MakerURL", "http://127.0.0.1:8123");
    EXPECT_EQ(BuiltinSettings::makerUrl(), "http://127.0.0.1:8123");
    // hostOf drops the scheme and keeps the host and port.
    EXPECT_EQ(BuiltinSettings::hostOf(BuiltinSettings::makerUrl()), "127.0.0.1:8123");
    EXPECT_EQ(BuiltinSettings::hostOf("http://www.brennmoor.com"), "www.brennmoor.com");
    putSetting("SubmissionHost AltaVista", "127.0.0.1:9");
    EXPECT_EQ(BuiltinSettings::submissionHost("AltaVista", "x"), "127.0.0.1:9");
    // A missing stored host gives back the default the caller passed.
    EXPECT_EQ(BuiltinSettings::submissionHost("Lycos", "lycos.com"), "lycos.com");
}
