#include "MainWindowFixture.h"

#include <QSettings>

// A start-up that ends early (a data file missing after a broken update, a
// setting of the wrong type) must not cost the user what it never read:
// closing writes back only what was loaded.

namespace {

class EarlyStart : public MainWindowFixture {
protected:
    // The user's files as an earlier session left them; bytes a rewrite
    // would never reproduce (a Windows-1252 letter, no CR LF at the end).
    const QByteArray lastSite = "[LastSaved]\r\nFORWARD=https://\r\nURL=www.kept.example\r\nTITLE=Caf\xe9 kept";
    const QByteArray customMessage = "Dear reader,\r\n\r\nkept as written";

    void writeUserFiles()
    {
        dir.writeBytes("sites/last.mvz", lastSite);
        dir.writeBytes("sites/custmsg.mvz", customMessage);
    }
};

TEST_F(EarlyStart, MissingDataFileLeavesTheLastSiteAndCustomMessageAsTheyWere)
{
    struct Case {
        const char* missing;
        const char* message;
    };
    const Case cases[] = {
        {"data/categories.mvz", "Category Data Missing - Please Re-Install Morvex"},
        {"data/sites.mvz", "Search Engine Index Missing - Please Re-Install or update datafiles."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        writeCatalogue();
        QFile::remove(dir.path(QString::fromLatin1(c.missing)));
        writeUserFiles();
        services.messages.clear();
        open();
        ASSERT_EQ(services.texts(), QStringList{QString::fromLatin1(c.message)});

        ASSERT_TRUE(closeWindow());
        EXPECT_EQ(dir.readBytes("sites/last.mvz"), lastSite);
        EXPECT_EQ(dir.readBytes("sites/custmsg.mvz"), customMessage);
        window.reset();
    }
}

// Once the last site and the message were loaded, closing saves them as
// edited: the guard holds back only what was never read.
TEST_F(EarlyStart, CompleteStartSavesTheEditedSiteAndMessage)
{
    writeCatalogue();
    writeUserFiles();
    open();
    ui<QLineEdit>("titleEdit")->setText("Edited");
    ASSERT_TRUE(closeWindow());
    EXPECT_TRUE(dir.readLines("sites/last.mvz").contains("TITLE=Edited"));
    EXPECT_TRUE(dir.readLines("sites/last.mvz").contains("URL=www.kept.example"));
    EXPECT_EQ(dir.readBytes("sites/custmsg.mvz"), QByteArray("Dear reader,\r\n\r\nkept as written\r\n"));
}

// A setting of another type stops the reading: it and every setting after it
// were never read, so closing leaves them as stored; those read before it
// are written back.
TEST_F(EarlyStart, SettingsNeverReadAreLeftAsStored)
{
    writeCatalogue();
    putSetting("tarnname", "Read before");
    putSetting("ProxyPort", QStringList{"not", "text"});
    putSetting("HTTPTimeOut", "45");
    putSetting("SMTPServer", "smtp.stored.example");
    putSetting("FailureWAV", "/stored/failure.wav");
    open();
    ASSERT_EQ(services.errors(), QStringList{"Invalid data type for 'ProxyPort'"});
    ui<QLineEdit>("reportNameEdit")->setText("Edited name");
    ui<QLineEdit>("smtpServerEdit")->setText("shown default replaced");

    ASSERT_TRUE(closeWindow());
    EXPECT_EQ(getSetting("tarnname").toString(), "Edited name");
    EXPECT_EQ(getSetting("ProxyPort").toStringList(), (QStringList{"not", "text"}));
    EXPECT_EQ(getSetting("HTTPTimeOut").toString(), "45");
    EXPECT_EQ(getSetting("SMTPServer").toString(), "smtp.stored.example");
    EXPECT_EQ(getSetting("FailureWAV").toString(), "/stored/failure.wav");
}

} // namespace
