#include "MainWindowFixture.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/ErrorLogWindow.h"
#include "gui/widgets/LinesEdit.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

namespace {

class SmallWindows : public MainWindowFixture {
protected:
    void SetUp() override
    {
        writeCatalogue();
        open();
    }
    QStringList listOf(Tlogview* v) const
    {
        QStringList out;
        for (int i = 0; i < v->lTrace->count(); ++i)
            out << v->lTrace->item(i)->text();
        return out;
    }
};

TEST_F(SmallWindows, ViewingWithoutALogOpensNothing)
{
    window->BitBtn4->click();
    EXPECT_EQ(services.texts(), QStringList{"There is no error log to view"});
    EXPECT_EQ(logview, nullptr);
}

TEST_F(SmallWindows, ClearOnOptionsBeforeAnyViewerWritesTheHeading)
{
    dir.writeLines("error.log", {"Morvex Error Log...", "=-=-", "User Skipped Engine: Lycos"});
    window->BitBtn8->click();
    EXPECT_EQ(dir.readBytes("error.log"), QByteArray("Morvex Error Log...\r\n"));
    EXPECT_EQ(services.texts(), QStringList{"Error Log Cleared"});
}

TEST_F(SmallWindows, ClearOnOptionsEmptiesOnlyTheNewestViewer)
{
    dir.writeLines("error.log", {"Morvex Error Log...", "line"});
    window->BitBtn4->click();
    Tlogview* first = logview;
    window->BitBtn4->click();
    Tlogview* second = logview;
    ASSERT_NE(first, second);
    EXPECT_EQ(first->windowTitle(), "Morvex Error Log");
    EXPECT_EQ(listOf(second), (QStringList{"Morvex Error Log...", "line"}));
    window->BitBtn8->click();
    EXPECT_TRUE(listOf(second).isEmpty());
    EXPECT_EQ(listOf(first).size(), 2);
    first->BitBtn8->click();
    EXPECT_TRUE(listOf(first).isEmpty());
    first->BitBtn1->click();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(services.texts(), (QStringList{"Error Log Cleared", "Error Log Cleared"}));
}

TEST_F(SmallWindows, ClearThatCannotWriteReportsAndKeepsTheList)
{
    dir.writeLines("error.log", {"line"});
    window->BitBtn4->click();
    QFile::remove(dir.path("error.log"));
    QDir().mkpath(dir.path("error.log"));
    window->BitBtn8->click();
    EXPECT_EQ(services.errors().size(), 1);
    EXPECT_FALSE(services.texts().contains("Error Log Cleared"));
    EXPECT_EQ(listOf(logview), QStringList{"line"});
}

TEST_F(SmallWindows, DebugOpensAnotherResponsesWindowEachPress)
{
    services.dialogHandlers.push_back([](QDialog* d) {
        auto* about = qobject_cast<TAbout*>(d);
        about->Button1->click();
        about->Button1->click();
        about->BitBtn1->click();
        return d->result();
    });
    window->AboutMorvex1->trigger();
    EXPECT_EQ(window->DebugMode, 1);
    const auto windows = window->findChildren<Tdebugfrm*>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(debugfrm, windows.last());
    EXPECT_EQ(debugfrm->windowTitle(), "HTTP Responses");
    EXPECT_EQ(debugfrm->debuglist->lines(), QStringList{""});
    debugfrm->Button1->click();
    EXPECT_FALSE(debugfrm->isVisible());
    EXPECT_EQ(window->DebugMode, 1);
}

TEST_F(SmallWindows, ResponsesWindowLoadsThePageButNothingItPointsTo)
{
    dir.writeBytes("page.htm", "<p>answer</p><img src=\"secret.png\">");
    dir.writeBytes("secret.png", "not shown");
    Tdebugfrm view(window.get());
    view.HTML1->setSource(QUrl::fromLocalFile(dir.path("page.htm")));
    EXPECT_TRUE(view.HTML1->toPlainText().contains("answer"));
    EXPECT_FALSE(view.HTML1->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir.path("secret.png"))).isValid());
    EXPECT_FALSE(view.HTML1->loadResource(QTextDocument::HtmlResource, QUrl("file:///etc/hostname")).isValid());
}

TEST_F(SmallWindows, DebugButtonHidesUnderCloseAndIsReachedByItsKey)
{
    TAbout about(window.get());
    about.show();
    QApplication::processEvents();
    EXPECT_TRUE(about.BitBtn1->geometry().contains(about.Button1->geometry()));
    EXPECT_EQ(about.Button1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_D));
    EXPECT_EQ(about.BitBtn1->nextInFocusChain(), about.BitBtn2);
    EXPECT_EQ(about.BitBtn2->nextInFocusChain(), about.Button1);
}

} // namespace
