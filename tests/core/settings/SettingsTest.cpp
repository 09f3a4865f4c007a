#include "core/io/MorvexError.h"
#include "core/settings/Options.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"
#include "support/StoredSettings.h"
#include "support/TestEnv.h"

#include <QSettings>
#include <QSignalSpy>
#include <optional>
#include <gtest/gtest.h>

namespace {

// A store over the real settings that records the order of what is asked of
// it, and can refuse one value's write.
class RecordingStore : public SettingsStore {
public:
    Kind kind(const QString& name) const override
    {
        asked << name;
        return SettingsStore::kind(name);
    }
    void writeText(const QString& name, const QString& value) override
    {
        if (name == failingName)
            throw MorvexError(QStringLiteral("Failed to set data for '%1'").arg(name));
        written << name;
        SettingsStore::writeText(name, value);
    }
    mutable QStringList asked;
    QStringList written;
    QString failingName;
};

using K = Options::Key;

// Whether the options hold the stored value of v, that is, whether it was read.
bool taken(const Options& options, const StoredSetting& v)
{
    if (!v.key)
        return options.firstTimeRead() && !options.firstTime();
    if (v.flag)
        return options.flag(*v.key);
    return options.text(*v.key) == QLatin1String(v.stored);
}

const QStringList ReadOrder = [] {
    QStringList names;
    for (const StoredSetting& v : StoredSettings)
        names << QString::fromLatin1(v.name);
    return names;
}();

// Every value stored as text, in one write.
void putAllStored()
{
    QSettings s("Brennmoor", "Morvex");
    for (const StoredSetting& v : StoredSettings)
        s.setValue(QStringLiteral("init/") + v.name, QString::fromLatin1(v.stored));
}

TEST(Settings, AreReadAndWrittenInTheirOwnOrders)
{
    TempBaseDir dir;
    RecordingStore store;
    Options options;
    QStringList read;
    Settings::load(store, options, read);
    EXPECT_EQ(store.asked, ReadOrder);
    EXPECT_EQ(read, ReadOrder);
    Settings::save(store, options, read);
    EXPECT_EQ(store.written, SettingsWriteOrder);
    EXPECT_EQ(getSetting("FirstTime").toString(), "0");
}

TEST(Settings, ValuesTakeTheirDefaultsAndFlagsTheirTicks)
{
    TempBaseDir dir;
    putSetting("PROXYSERVER", "cache.example");
    putSetting("ProxyPort", "3128");
    putSetting("AutoText", "0x1");
    putSetting("WAVFailure", "2");
    SettingsStore store;
    Options options;
    QStringList read;
    Settings::load(store, options, read);
    EXPECT_EQ(options.text(K::ReportName), "Morvex");
    EXPECT_EQ(options.text(K::MailFromName), "Morvex by Brennmoor");
    EXPECT_EQ(options.text(K::TimeOut), "60");
    EXPECT_EQ(options.text(K::ProxyServer), "cache.example");
    // The defaults as others (the Options tab) ask for them.
    EXPECT_EQ(Settings::defaultText(K::MailFromName), "Morvex by Brennmoor");
    EXPECT_EQ(Settings::defaultText(K::ProxyPort), "80");
    EXPECT_EQ(Settings::defaultText(K::AutoText), "");
    EXPECT_TRUE(options.flag(K::AutoText));
    EXPECT_FALSE(options.flag(K::SoundAfterFailure));
    EXPECT_FALSE(options.flag(K::UseProxy));
    // The proxy is used whether or not its box is ticked.
    EXPECT_EQ(options.proxy().server, "cache.example");
    EXPECT_EQ(options.proxy().port, 3128);
}

TEST(Settings, AValueOfAnotherTypeStopsTheReadingAndWhatWasNotReadIsNotWritten)
{
    TempBaseDir dir;
    putSetting("AutoHTML", QStringList{"1", "2"});
    putSetting("SMTPServer", "mail.example");
    SettingsStore store;
    Options options;
    QStringList read;
    try {
        Settings::load(store, options, read);
        FAIL();
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), "Invalid data type for 'AutoHTML'");
    }
    EXPECT_EQ(read, ReadOrder.mid(0, 7));
    EXPECT_FALSE(options.firstTimeRead());

    RecordingStore writer;
    Settings::save(writer, options, read);
    EXPECT_EQ(writer.written,
        (QStringList{"TarnName", "TarnURL", "Proxy", "ProxyServer", "ProxyPort", "HTTPTimeOut", "AutoMail"}));
    EXPECT_EQ(getSetting("SMTPServer").toString(), "mail.example");
    EXPECT_FALSE(getSetting("FirstTime").isValid());
}

// Every stored value, read at start, reaches the option it belongs to.
TEST(Settings, EveryStoredSettingIsRead)
{
    TempBaseDir dir;
    putAllStored();
    SettingsStore store;
    Options options;
    QStringList read;
    Settings::load(store, options, read);
    for (const StoredSetting& v : StoredSettings)
        EXPECT_TRUE(taken(options, v)) << v.name;
}

// A value of another type stops the reading where it stands: the values
// before it are taken, none after it. Placed at each position in turn, it
// pins the order the values are read in.
TEST(Settings, AValueOfAnotherTypeAtEachPositionStopsTheReadingThere)
{
    const int count = int(std::size(StoredSettings));
    for (int bad = 0; bad < count; ++bad) {
        TempBaseDir dir;
        putAllStored();
        putSetting(StoredSettings[bad].name, QStringList{"not", "text"});
        SettingsStore store;
        Options options;
        QStringList read;
        try {
            Settings::load(store, options, read);
            ADD_FAILURE() << "no error with " << StoredSettings[bad].name << " bad";
        } catch (const MorvexError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Invalid data type for '%1'").arg(StoredSettings[bad].name));
        }
        EXPECT_EQ(read, ReadOrder.mid(0, bad)) << StoredSettings[bad].name;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(taken(options, StoredSettings[i]), i < bad)
                << StoredSettings[i].name << " with " << StoredSettings[bad].name << " bad";
    }
}

// A value that cannot be written stops the writing there: the values before
// it are stored, it and the ones after are not. Failing each in turn pins
// the order the values are written in.
TEST(Settings, AFailedWriteAtEachPositionStopsTheRest)
{
    for (int failing = 0; failing < SettingsWriteOrder.size(); ++failing) {
        TempBaseDir dir;
        RecordingStore store;
        store.failingName = SettingsWriteOrder[failing];
        Options options;
        try {
            Settings::save(store, options, ReadOrder);
            ADD_FAILURE() << "no error with " << SettingsWriteOrder[failing].toStdString() << " failing";
        } catch (const MorvexError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Failed to set data for '%1'").arg(SettingsWriteOrder[failing]));
        }
        EXPECT_EQ(store.written, SettingsWriteOrder.mid(0, failing));
        for (int i = 0; i < SettingsWriteOrder.size(); ++i)
            EXPECT_EQ(getSetting(SettingsWriteOrder[i]).isValid(), i < failing)
                << SettingsWriteOrder[i].toStdString() << " with " << SettingsWriteOrder[failing].toStdString()
                << " failing";
    }
}

TEST(Settings, FlagsTickOnlyForTheNumberOne)
{
    struct Case {
        QVariant stored; // invalid: not stored at all
        bool ticked;
    };
    const Case cases[] = {{"1", true}, {"0x1", true}, {"0X01", true}, {"2", false}, {"yes", false}, {"", false},
        {"0", false}, {"-1", false}, {QVariant(), false}};
    for (const Case& c : cases) {
        TempBaseDir dir;
        if (c.stored.isValid())
            putSetting("AutoHTML", c.stored);
        SettingsStore store;
        Options options;
        options.setFlag(K::AutoHtml, !c.ticked); // the reading sets it either way
        QStringList read;
        Settings::load(store, options, read);
        EXPECT_EQ(options.flag(K::AutoHtml), c.ticked) << c.stored.toString().toStdString();
    }
}

TEST(Settings, FirstUseFlagIsOnUnlessZero)
{
    struct Case {
        QVariant stored; // invalid: not stored at all
        bool on;
    };
    const Case cases[]
        = {{"0", false}, {"0x0", false}, {"1", true}, {"2", true}, {"abc", true}, {"", true}, {QVariant(), true}};
    for (const Case& c : cases) {
        TempBaseDir dir;
        if (c.stored.isValid())
            putSetting("FirstTime", c.stored);
        SettingsStore store;
        Options options;
        QStringList read;
        Settings::load(store, options, read);
        EXPECT_EQ(options.firstTime(), c.on) << c.stored.toString().toStdString();
        EXPECT_TRUE(options.firstTimeRead());
    }
}

TEST(Options, AnnounceOnlyChangesAndKeepTheLastWholePortNumber)
{
    Options options;
    QSignalSpy changed(&options, &Options::changed);
    options.setText(Options::Key::ProxyPort, "80");
    options.setFlag(Options::Key::AutoMail, false);
    EXPECT_EQ(changed.count(), 0);
    options.setText(Options::Key::ProxyPort, "8080");
    options.setText(Options::Key::ProxyPort, "eighty");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(options.text(Options::Key::ProxyPort), "eighty");
    EXPECT_EQ(options.proxy().port, 8080);
    // A port keeps the low 16 bits of the number.
    options.setText(Options::Key::ProxyPort, "65617");
    EXPECT_EQ(options.proxy().port, 81);
}

} // namespace
