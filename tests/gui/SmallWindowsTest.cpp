#include "MainWindowFixture.h"
#include "gui/ErrorLogWindow.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/widgets/LinesEdit.h"

#include <QAction>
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
    // The Options tab's buttons (the error-log viewers have their own "Clear
    // Error Log").
    QPushButton* optionsButton(const char* name) const { return find<QPushButton>(ui("optionsPage"), name); }
    // The error-log viewers, oldest first.
    QList<ErrorLogWindow*> logViewers() const
    {
        return window->findChildren<ErrorLogWindow*>(Qt::FindDirectChildrenOnly);
    }
    static QStringList listOf(const ErrorLogWindow* v)
    {
        const auto* list = find<QListWidget>(v, "errorLogList");
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST_F(SmallWindows, ViewingWithoutALogOpensNothing)
{
    optionsButton("viewErrorLogButton")->click();
    EXPECT_EQ(services.texts(), QStringList{"There is no error log to view"});
    EXPECT_TRUE(window->findChildren<ErrorLogWindow*>().isEmpty());
}

TEST_F(SmallWindows, ClearOnOptionsBeforeAnyViewerWritesTheHeading)
{
    dir.writeLines("error.log", {"Morvex Error Log...", "=-=-", "User Skipped Engine: Lycos"});
    optionsButton("clearErrorLogButton")->click();
    EXPECT_EQ(dir.readBytes("error.log"), QByteArray("Morvex Error Log...\r\n"));
    EXPECT_EQ(services.texts(), QStringList{"Error Log Cleared"});
}

TEST_F(SmallWindows, ClearOnOptionsEmptiesOnlyTheNewestViewer)
{
    dir.writeLines("error.log", {"Morvex Error Log...", "line"});
    optionsButton("viewErrorLogButton")->click();
    optionsButton("viewErrorLogButton")->click();
    const auto viewers = logViewers();
    ASSERT_EQ(viewers.size(), 2);
    ErrorLogWindow* first = viewers.first();
    ErrorLogWindow* second = viewers.last();
    EXPECT_EQ(first->windowTitle(), "Morvex Error Log");
    EXPECT_EQ(listOf(second), (QStringList{"Morvex Error Log...", "line"}));
    optionsButton("clearErrorLogButton")->click();
    EXPECT_TRUE(listOf(second).isEmpty());
    EXPECT_EQ(listOf(first).size(), 2);
    find<QPushButton>(first, "clearErrorLogButton")->click();
    EXPECT_TRUE(listOf(first).isEmpty());
    find<QPushButton>(first, "closeButton")->click();
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(services.texts(), (QStringList{"Error Log Cleared", "Error Log Cleared"}));
}

TEST_F(SmallWindows, ClearThatCannotWriteReportsAndKeepsTheList)
{
    dir.writeLines("error.log", {"line"});
    optionsButton("viewErrorLogButton")->click();
    QFile::remove(dir.path("error.log"));
    QDir().mkpath(dir.path("error.log"));
    optionsButton("clearErrorLogButton")->click();
    EXPECT_EQ(services.errors().size(), 1);
    EXPECT_FALSE(services.texts().contains("Error Log Cleared"));
    ASSERT_EQ(logViewers().size(), 1);
    EXPECT_EQ(listOf(logViewers().last()), QStringList{"line"});
}

TEST_F(SmallWindows, DebugOpensAnotherResponsesWindowEachPress)
{
    services.dialogHandlers.push_back([](QDialog* d) {
        find<QPushButton>(d, "debugButton")->click();
        find<QPushButton>(d, "debugButton")->click();
        find<QPushButton>(d, "closeButton")->click();
        return d->result();
    });
    ui<QAction>("aboutAction")->trigger();
    EXPECT_TRUE(run().isTracing());
    const auto windows = window->findChildren<ResponseTraceWindow*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(windows.size(), 2);
    ResponseTraceWindow* older = windows.first();
    ResponseTraceWindow* newest = windows.last();
    EXPECT_EQ(newest->windowTitle(), "HTTP Responses");
    EXPECT_EQ(find<LinesEdit>(newest, "receivedTextEdit")->lines(), QStringList{""});

    // The newest window is the one the run's answers go to.
    emit run().answerStarted("Lycos");
    emit run().answerReceived("<p>thanks</p>");
    EXPECT_EQ(newest->windowTitle(), "Lycos");
    EXPECT_EQ(find<LinesEdit>(newest, "receivedTextEdit")->lines(), (QStringList{"", "<p>thanks</p>"}));
    EXPECT_EQ(older->windowTitle(), "HTTP Responses");
    EXPECT_EQ(find<LinesEdit>(older, "receivedTextEdit")->lines(), QStringList{""});

    find<QPushButton>(newest, "closeButton")->click();
    EXPECT_FALSE(newest->isVisible());
    EXPECT_TRUE(run().isTracing());
}

TEST_F(SmallWindows, ResponsesWindowLoadsThePageButNothingItPointsTo)
{
    dir.writeBytes("page.htm", "<p>answer</p><img src=\"secret.png\">");
    dir.writeBytes("secret.png", "not shown");
    ResponseTraceWindow view(window.get());
    auto* page = find<ResponseView>(&view, "responseView");
    page->setSource(QUrl::fromLocalFile(dir.path("page.htm")));
    EXPECT_TRUE(page->toPlainText().contains("answer"));
    EXPECT_FALSE(page->loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir.path("secret.png"))).isValid());
    EXPECT_FALSE(page->loadResource(QTextDocument::HtmlResource, QUrl("file:///etc/hostname")).isValid());
}

TEST_F(SmallWindows, DebugButtonHidesUnderCloseAndIsReachedByItsKey)
{
    AboutDialog about(window.get());
    about.show();
    QApplication::processEvents();
    auto* close = find<QPushButton>(&about, "closeButton");
    auto* web = find<QPushButton>(&about, "brennmoorWebButton");
    auto* debug = find<QPushButton>(&about, "debugButton");
    EXPECT_TRUE(close->geometry().contains(debug->geometry()));
    EXPECT_EQ(debug->shortcut(), QKeySequence(Qt::ALT | Qt::Key_D));
    EXPECT_EQ(close->nextInFocusChain(), web);
    EXPECT_EQ(web->nextInFocusChain(), debug);
}

} // namespace
