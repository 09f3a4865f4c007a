#include "core/io/MorvexError.h"
#include "core/settings/Options.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsStore.h"
#include "support/TestEnv.h"

#include <QSignalSpy>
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

const QStringList ReadOrder
    = {"tarnname", "tarnurl", "Proxy", "ProxyServer", "ProxyPort", "HTTPTimeOut", "AutoMail", "AutoHTML", "AutoText",
        "PBForward", "FirstTime", "SMTPServer", "EMAILaddr", "EMAILFrom", "EMAILSubject", "WAVSubmission", "WAVSiteRun",
        "WAVComplete", "WAVFailure", "SubmissionWAV", "SiteRunWAV", "CompleteWAV", "FailureWAV"};
const QStringList WriteOrder
    = {"TarnName", "TarnURL", "Proxy", "ProxyServer", "ProxyPort", "HTTPTimeOut", "FirstTime", "AutoMail", "AutoHTML",
        "AutoText", "PBForward", "SMTPServer", "EMAILaddr", "EMAILFrom", "EMAILSubject", "WAVSubmission", "WAVSiteRun",
        "WAVComplete", "WAVFailure", "SubmissionWAV", "SiteRunWAV", "CompleteWAV", "FailureWAV"};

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
    EXPECT_EQ(store.written, WriteOrder);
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
    using K = Options::Key;
    EXPECT_EQ(options.text(K::ReportName), "Morvex");
    EXPECT_EQ(options.text(K::MailFromName), "Morvex by Brennmoor");
    EXPECT_EQ(options.text(K::TimeOut), "60");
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

TEST(Settings, AFailedWriteStopsTheRest)
{
    TempBaseDir dir;
    RecordingStore store;
    store.failingName = "ProxyPort";
    Options options;
    try {
        Settings::save(store, options, ReadOrder);
        FAIL();
    } catch (const MorvexError& e) {
        EXPECT_EQ(e.message(), "Failed to set data for 'ProxyPort'");
    }
    EXPECT_EQ(store.written, (QStringList{"TarnName", "TarnURL", "Proxy", "ProxyServer"}));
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
