#include "MainWindowFixture.h"
#include "core/settings/RegistrySettings.h"
#include "gui/widgets/SortedListWidget.h"

#include <QCheckBox>
#include <QSettings>
#include <QTimer>

namespace {

using Settings = MainWindowFixture;

TEST_F(Settings, FirstStartShowsTheDefaults)
{
    writeCatalogue();
    TForm1& w = open();
    EXPECT_EQ(w.tarnname->text(), "Morvex");
    EXPECT_EQ(w.tarnurl->text(), "http://www.brennmoor.com");
    EXPECT_EQ(w.proxyport->text(), "80");
    EXPECT_EQ(w.timeoutcb->currentText(), "60");
    EXPECT_EQ(w.emailfrom->text(), "Morvex by Brennmoor");
    EXPECT_EQ(w.emailsubj->text(), "Morvex Report");
    EXPECT_EQ(w.Timer1->interval(), 60);
    for (QCheckBox* box : w.findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(w.FirstTime);
}

TEST_F(Settings, FirstCloseWritesAllValuesAndFirstTimeOff)
{
    writeCatalogue();
    open();
    ASSERT_TRUE(closeWindow());
    QSettings s("Brennmoor", "Morvex");
    s.beginGroup("init");
    QStringList written = s.childKeys();
    written.sort();
    QStringList expected = RegistrySettings::writeOrder();
    expected.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(s.value("FirstTime").toString(), "0");
    EXPECT_EQ(s.value("TarnURL").toString(), "http://www.brennmoor.com");
    EXPECT_EQ(s.value("ProxyPort").toString(), "80");
}

TEST_F(Settings, FlagsTickOnlyForTheNumberOne)
{
    struct Case { QVariant stored; bool ticked; };
    const Case cases[] = {{"1", true}, {"0x1", true}, {"0X01", true}, {"2", false}, {"yes", false}, {"", false},
        {"0", false}, {"-1", false}};
    writeCatalogue();
    for (const Case& c : cases) {
        clearSettings();
        putSetting("AutoHTML", c.stored);
        TForm1 w;
        EXPECT_EQ(w.htmlcheck->isChecked(), c.ticked) << c.stored.toString().toStdString();
    }
}

TEST_F(Settings, FirstUseFlagIsOnUnlessZero)
{
    struct Case { QVariant stored; bool on; };
    const Case cases[] = {{"0", false}, {"0x0", false}, {"1", true}, {"2", true}, {"abc", true}, {"", true}};
    for (const Case& c : cases) {
        clearSettings();
        putSetting("FirstTime", c.stored);
        writeCatalogue();
        TForm1 w;
        EXPECT_EQ(w.FirstTime, c.on) << c.stored.toString().toStdString();
        EXPECT_EQ(w.firstUseDue(), c.on);
    }
}

TEST_F(Settings, NamesAreFoundWhateverTheirCase)
{
    writeCatalogue();
    putSetting("TARNNAME", "Upper");
    putSetting("autotext", "1");
    TForm1& w = open();
    EXPECT_EQ(w.tarnname->text(), "Upper");
    EXPECT_TRUE(w.textcheck->isChecked());
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(getSetting("TARNNAME").toString(), "Upper");
    EXPECT_FALSE(getSetting("TarnName").isValid());
}

TEST_F(Settings, ValueOfAnotherTypeStopsReadingWithItsError)
{
    writeCatalogue();
    putSetting("tarnname", "Read first");
    putSetting("HTTPTimeOut", "30");
    putSetting("ProxyPort", QStringList{"1", "2"});
    TForm1& w = open();
    EXPECT_EQ(services.errors(), QStringList{"Invalid data type for 'ProxyPort'"});
    EXPECT_EQ(w.tarnname->text(), "Read first");
    EXPECT_EQ(w.timeoutcb->currentText(), "60"); // read after the bad value: the form's default
    EXPECT_EQ(w.ListBox1->count(), 3);           // the rest of start-up still runs
}

TEST_F(Settings, ValueOfAnotherTypeBeforeTheFirstUseFlagOpensNoDialog)
{
    writeCatalogue();
    putSetting("FirstTime", "0");
    putSetting("tarnurl", QStringList{"a", "b"});
    TForm1& w = open();
    EXPECT_FALSE(w.firstUseDue());
    EXPECT_EQ(services.errors(), QStringList{"Invalid data type for 'tarnurl'"});
}

TEST_F(Settings, PortOrTimeOutThatIsNoNumberIsReported)
{
    writeCatalogue();
    putSetting("ProxyPort", "eighty");
    putSetting("HTTPTimeOut", "soon");
    TForm1& w = open();
    EXPECT_EQ(services.errors(),
        (QStringList{"'eighty' is not a valid integer value", "'soon' is not a valid integer value"}));
    EXPECT_EQ(w.HTTP1.port, 80);
    EXPECT_EQ(w.ListBox1->count(), 3);
}

TEST_F(Settings, ProxyServerIsUsedEvenWithTheBoxUnticked)
{
    writeCatalogue();
    putSetting("Proxy", "0");
    putSetting("ProxyServer", "cache.example");
    putSetting("ProxyPort", "3128");
    TForm1& w = open();
    EXPECT_FALSE(w.proxyserver->isEnabled());
    EXPECT_EQ(w.HTTP1.server, "cache.example");
    EXPECT_EQ(w.HTTP2.server, "cache.example");
    EXPECT_EQ(w.HTTP1.port, 3128);
    EXPECT_EQ(w.HTTP2.port, 3128);
}

TEST_F(Settings, TickedProxyEnablesTheEdits)
{
    writeCatalogue();
    putSetting("Proxy", "1");
    TForm1& w = open();
    EXPECT_TRUE(w.proxycheck->isChecked());
    EXPECT_TRUE(w.proxyserver->isEnabled());
    EXPECT_TRUE(w.proxyport->isEnabled());
}

} // namespace
