#include "MainWindowFixture.h"
#include "gui/widgets/SortedListWidget.h"
#include "support/StoredSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTimer>

namespace {

class Settings : public MainWindowFixture {
protected:
    // Whether the window shows the stored value of `v`, that is, whether it
    // was read.
    bool taken(const StoredSetting& v) const
    {
        if (!v.control)
            return options().firstTimeRead() && !options().firstTime();
        QWidget* c = ui(v.control);
        if (auto* box = qobject_cast<QCheckBox*>(c))
            return box->isChecked();
        if (auto* combo = qobject_cast<QComboBox*>(c))
            return combo->currentText() == QLatin1String(v.stored);
        return qobject_cast<QLineEdit*>(c)->text() == QLatin1String(v.stored);
    }
};

TEST_F(Settings, FirstStartShowsTheDefaults)
{
    writeCatalogue();
    open();
    EXPECT_EQ(ui<QLineEdit>("reportNameEdit")->text(), "Morvex");
    EXPECT_EQ(ui<QLineEdit>("reportUrlEdit")->text(), "http://www.brennmoor.com");
    EXPECT_EQ(ui<QLineEdit>("proxyPortEdit")->text(), "80");
    EXPECT_EQ(ui<QComboBox>("timeOutBox")->currentText(), "60");
    EXPECT_EQ(ui<QLineEdit>("mailFromNameEdit")->text(), "Morvex by Brennmoor");
    EXPECT_EQ(ui<QLineEdit>("mailSubjectEdit")->text(), "Morvex Report");
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_TRUE(options().firstTime());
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
    QStringList expected = SettingsWriteOrder;
    expected.sort();
    EXPECT_EQ(written, expected);
    EXPECT_EQ(s.value("FirstTime").toString(), "0");
    EXPECT_EQ(s.value("TarnURL").toString(), "http://www.brennmoor.com");
    EXPECT_EQ(s.value("ProxyPort").toString(), "80");
}

// The window applies the settings' rules (tested with the settings): every
// stored value shows in its control, and the close writes each back.
TEST_F(Settings, StoredValuesAreShownAndWrittenBack)
{
    writeCatalogue();
    for (const StoredSetting& v : StoredSettings)
        putSetting(v.name, QString::fromLatin1(v.stored));
    open();
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
    for (const StoredSetting& v : StoredSettings)
        EXPECT_TRUE(taken(v)) << v.name;

    ui<QLineEdit>("reportNameEdit")->setText("Changed Name");
    ui<QCheckBox>("autoMailBox")->setChecked(false);
    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(getSetting("tarnname").toString(), "Changed Name");
    EXPECT_EQ(getSetting("AutoMail").toString(), "0");
    EXPECT_EQ(getSetting("FailureWAV").toString(), "/stored/failure.wav");
}

// The store itself refusing every write: the error box names the first
// value, the last site is not saved, the window stays open; a later close
// runs the whole sequence again.
TEST_F(Settings, SettingThatCannotBeWrittenKeepsTheWindowOpenAndTheLastSiteUnsaved)
{
    writeCatalogue();
    ::MainWindow& w = open();
    ui<QLineEdit>("titleEdit")->setText("Kept title");
    const QString file = QSettings("Brennmoor", "Morvex").fileName();
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file)); // a folder where the settings file should be
    struct RemoveFolder {
        QString path;
        ~RemoveFolder() { QDir(path).removeRecursively(); }
    } removeFolder{file};

    EXPECT_FALSE(closeWindow());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(services.errors(), QStringList{"Failed to set data for 'TarnName'"});
    EXPECT_TRUE(dir.exists("sites/custmsg.mvz")); // the step before the settings ran
    EXPECT_FALSE(dir.exists("sites/last.mvz")); // the step after them did not

    ASSERT_TRUE(QDir(file).removeRecursively());
    services.messages.clear();
    EXPECT_TRUE(closeWindow());
    EXPECT_TRUE(services.messages.empty()) << services.texts().join("|").toStdString();
    EXPECT_EQ(getSetting("FirstTime").toString(), "0");
    EXPECT_TRUE(dir.readLines("sites/last.mvz").contains("TITLE=Kept title"));
}

TEST_F(Settings, ValueOfAnotherTypeStopsReadingWithItsError)
{
    writeCatalogue();
    putSetting("tarnname", "Read first");
    putSetting("HTTPTimeOut", "30");
    putSetting("ProxyPort", QStringList{"1", "2"});
    open();
    EXPECT_EQ(services.errors(), QStringList{"Invalid data type for 'ProxyPort'"});
    EXPECT_EQ(ui<QLineEdit>("reportNameEdit")->text(), "Read first");
    EXPECT_EQ(ui<QComboBox>("timeOutBox")->currentText(), "60"); // read after the bad value: the form's default
    EXPECT_EQ(ui<SortedListWidget>("availableList")->count(), 3); // the rest of start-up still runs
}

TEST_F(Settings, ValueOfAnotherTypeBeforeTheFirstUseFlagOpensNoDialog)
{
    writeCatalogue();
    putSetting("FirstTime", "0");
    putSetting("tarnurl", QStringList{"a", "b"});
    open();
    EXPECT_FALSE(options().firstTime() && options().firstTimeRead());
    EXPECT_EQ(services.errors(), QStringList{"Invalid data type for 'tarnurl'"});
}

TEST_F(Settings, PortOrTimeOutThatIsNoNumberIsReported)
{
    writeCatalogue();
    putSetting("ProxyPort", "eighty");
    putSetting("HTTPTimeOut", "soon");
    open();
    EXPECT_EQ(services.errors(),
        (QStringList{"'eighty' is not a valid integer value", "'soon' is not a valid integer value"}));
    EXPECT_EQ(options().proxy().port, 80);
    EXPECT_EQ(ui<SortedListWidget>("availableList")->count(), 3);
}

// Both HTTP clients (the run's and the ranking check's) take the proxy the
// options hold.
TEST_F(Settings, ProxyServerIsUsedEvenWithTheBoxUnticked)
{
    writeCatalogue();
    putSetting("Proxy", "0");
    putSetting("ProxyServer", "cache.example");
    putSetting("ProxyPort", "3128");
    open();
    EXPECT_FALSE(ui<QLineEdit>("proxyServerEdit")->isEnabled());
    EXPECT_EQ(options().proxy().server, "cache.example");
    EXPECT_EQ(options().proxy().port, 3128);
}

TEST_F(Settings, TickedProxyEnablesTheEdits)
{
    writeCatalogue();
    putSetting("Proxy", "1");
    open();
    EXPECT_TRUE(ui<QCheckBox>("proxyBox")->isChecked());
    EXPECT_TRUE(ui<QLineEdit>("proxyServerEdit")->isEnabled());
    EXPECT_TRUE(ui<QLineEdit>("proxyPortEdit")->isEnabled());
}

} // namespace
