#include "MainWindowFixture.h"

#include "gui/HelpTopics.h"
#include "gui/Pictures.h"
#include "gui/TerminationSignals.h"

#include <QDialog>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

// How Morvex meets the desktop: its icon, where it finds its help file, and
// the signals of a terminal's Ctrl+C and of a logout, which must end it as
// File > Exit does.

namespace {

const int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

class ProductIcon : public MainWindowFixture { };

TEST_F(ProductIcon, TheWindowCarriesTheIconInEveryInstalledSize)
{
    writeCatalogue();
    const QList<QSize> sizes = open().windowIcon().availableSizes();
    for (const int size : iconSizes) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(sizes.contains(QSize(size, size)));
        // The installed file of each size is the size it is named for.
        const QImage installed(QStringLiteral(MORVEX_SOURCE_DIR "/dist/icons/morvex-%1.png").arg(size));
        EXPECT_EQ(installed.size(), QSize(size, size));
    }
}

class TerminationSignal : public MainWindowFixture {
protected:
    void openEdited()
    {
        writeCatalogue();
        putSetting("FirstTime", "0");
        open().show();
        ui<QLineEdit>("titleEdit")->setText("Kept at the end");
    }

    // What the window's shutdown leaves behind.
    void expectShutdownRan()
    {
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
        EXPECT_TRUE(dir.readLines("sites/last.mvz").contains("TITLE=Kept at the end"));
        EXPECT_EQ(getSetting("HTTPTimeOut").toString(), "60");
    }
};

TEST_F(TerminationSignal, InterruptAndTerminateCloseTheWindowAsExitDoes)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        openEdited();
        TerminationSignals termination;
        QSignalSpy received(&termination, &TerminationSignals::received);
        termination.closeOnSignal(window.get());
        std::raise(signal);
        expectShutdownRan();
        EXPECT_EQ(received.count(), 1);
        EXPECT_TRUE(termination.wasReceived());
        window.reset();
        clearSettings();
        QFile::remove(dir.path("sites/last.mvz"));
    }
}

// A logout must not wait for an answer nobody gives: a dialog in front of the
// window is dismissed, as Escape would, and the window then closes.
TEST_F(TerminationSignal, ModalDialogIsDismissedFirst)
{
    openEdited();
    TerminationSignals termination;
    termination.closeOnSignal(window.get());
    QDialog dialog(window.get());
    QTimer::singleShot(0, &dialog, [] { std::raise(SIGTERM); });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    expectShutdownRan();
}

// Before the window is given (start-up), the request is kept for main to see.
TEST(TerminationSignals, RequestBeforeAnyWindowIsKept)
{
    TerminationSignals termination;
    QSignalSpy received(&termination, &TerminationSignals::received);
    EXPECT_FALSE(termination.wasReceived());
    std::raise(SIGTERM);
    QTRY_VERIFY_WITH_TIMEOUT(termination.wasReceived(), 10000);
    EXPECT_EQ(received.count(), 1);
}

TEST(TerminationSignals, GoneItGivesBackThePreviousHandling)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    sigaction(SIGTERM, &ignore, &before);
    {
        TerminationSignals termination;
        struct sigaction during = {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, SIG_IGN);
    }
    struct sigaction after = {};
    sigaction(SIGTERM, &before, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
}

// The help file is found where each layout puts it: beside the program in a
// build tree, under share/ of the prefix once installed (the program lies in
// libexec/morvex there).
TEST(HelpFile, IsFoundBesideTheProgramOrInItsInstalledPlace)
{
    struct Case {
        const char* name;
        QString program; // the program's folder
        QStringList files; // the help files there are
        QString expected; // the help file opened
    };
    const QString installed = "libexec/morvex";
    const Case cases[] = {
        {"build tree", "build", {"build/Morvex.html"}, "build/Morvex.html"},
        {"installed", installed, {"share/morvex/Morvex.html"}, "share/morvex/Morvex.html"},
        {"both, the one beside first", installed, {"libexec/morvex/Morvex.html", "share/morvex/Morvex.html"},
            "libexec/morvex/Morvex.html"},
        {"neither, the one beside", installed, {}, "libexec/morvex/Morvex.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir scratch;
        const QDir root(scratch.path());
        for (const QString& file : c.files) {
            root.mkpath(QFileInfo(file).path());
            QFile(root.filePath(file)).open(QIODevice::WriteOnly);
        }
        root.mkpath(c.program);
        EXPECT_EQ(HelpTopics::file(root.filePath(c.program)), root.filePath(c.expected));
    }
}

} // namespace
