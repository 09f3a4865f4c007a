/*
 * Tests the main window's small windows: the error-log viewers opened from the Options tab, the
 * HTTP response windows opened by the About dialog's debug button, and the About dialog's hidden
 * button. SetUp writes the catalogue and opens the main window before every test. The helpers find
 * the viewers among the window's direct children and read a viewer's list row by row. Tests work
 * the windows through their buttons, or by emitting the run's answer signals, then check the files
 * in the test folder and the texts the scripted services collected.
 */
#include "MainWindowFixture.h"
#include "gui/ErrorLogWindow.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/dialogs/AboutDialog.h"
#include "gui/widgets/PlainTextView.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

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
        // Only direct children are searched, so a viewer counts here only while the main window is
        // its parent; the tests take the last one as the newest.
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
    // Clearing keeps only the heading line; the file then ends in CRLF.
    dir.writeLines("error.log", {"Morvex Error Log...", "=-=-", "User Skipped Engine: Lycos"});
    // No viewer is open yet, so the clear works on the file alone.
    optionsButton("clearErrorLogButton")->click();
    EXPECT_EQ(dir.readBytes("error.log"), QByteArray("Morvex Error Log...\r\n"));
    EXPECT_EQ(services.texts(), QStringList{"Error Log Cleared"});
}

TEST_F(SmallWindows, ClearOnOptionsEmptiesOnlyTheNewestViewer)
{
    dir.writeLines("error.log", {"Morvex Error Log...", "line"});
    optionsButton("viewErrorLogButton")->click();
    // Two presses open two viewers; the second does not reuse the first.
    optionsButton("viewErrorLogButton")->click();
    const auto viewers = logViewers();
    ASSERT_EQ(viewers.size(), 2);
    ErrorLogWindow* first = viewers.first();
    ErrorLogWindow* second = viewers.last();
    EXPECT_EQ(first->windowTitle(), "Morvex Error Log");
    EXPECT_EQ(listOf(second), (QStringList{"Morvex Error Log...", "line"}));
    // The Options button reaches only the newest viewer, which ends empty while the older one
    // keeps its two rows.
    optionsButton("clearErrorLogButton")->click();
    EXPECT_TRUE(listOf(second).isEmpty());
    EXPECT_EQ(listOf(first).size(), 2);
    // A viewer's own clear button empties its own list.
    find<QPushButton>(first, "clearErrorLogButton")->click();
    EXPECT_TRUE(listOf(first).isEmpty());
    find<QPushButton>(first, "closeButton")->click();
    EXPECT_FALSE(first->isVisible());
    // One message per clear; closing a viewer adds none.
    EXPECT_EQ(services.texts(), (QStringList{"Error Log Cleared", "Error Log Cleared"}));
}

TEST_F(SmallWindows, ClearThatCannotWriteReportsAndKeepsTheList)
{
    dir.writeLines("error.log", {"line"});
    optionsButton("viewErrorLogButton")->click();
    QFile::remove(dir.path("error.log"));
    // A folder in place of the log file makes the clear's write fail.
    QDir().mkpath(dir.path("error.log"));
    optionsButton("clearErrorLogButton")->click();
    EXPECT_EQ(services.errors().size(), 1);
    EXPECT_FALSE(services.texts().contains("Error Log Cleared"));
    ASSERT_EQ(logViewers().size(), 1);
    // The failed clear leaves the open viewer's rows as they were.
    EXPECT_EQ(listOf(logViewers().last()), QStringList{"line"});
}

TEST_F(SmallWindows, DebugOpensAnotherResponsesWindowEachPress)
{
    // Runs as the About dialog's modal body: two debug presses, then close.
    services.dialogHandlers.push_back([](QDialog* d) {
        find<QPushButton>(d, "debugButton")->click();
        find<QPushButton>(d, "debugButton")->click();
        find<QPushButton>(d, "closeButton")->click();
        return d->result();
    });
    ui<QAction>("aboutAction")->trigger();
    // Tracing stays on after the About dialog has closed.
    EXPECT_TRUE(run().isTracing());
    const auto windows = window->findChildren<ResponseTraceWindow*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(windows.size(), 2);
    ResponseTraceWindow* older = windows.first();
    ResponseTraceWindow* newest = windows.last();
    EXPECT_EQ(newest->windowTitle(), "HTTP Responses");
    const auto received = [](ResponseTraceWindow* w) { return find<PlainTextView>(w, "receivedTextEdit")->text(); };
    EXPECT_EQ(received(newest), "");

    // The newest window is the one the run's answers go to. The received
    // text starts as one empty line, which the saved answer keeps.
    emit run().answerStarted("Lycos");
    emit run().answerReceived("<p>thanks</p>");
    EXPECT_EQ(newest->windowTitle(), "Lycos");
    EXPECT_EQ(received(newest), "\n<p>thanks</p>");
    EXPECT_EQ(older->windowTitle(), "HTTP Responses");
    EXPECT_EQ(received(older), "");
    emit run().answerEnded();
    // Ending the answer saves the received text to temp.htm with CRLF line ends, clears the
    // received pane and shows only the page's text in the response view.
    EXPECT_EQ(dir.readBytes("temp.htm"), "\r\n<p>thanks</p>\r\n");
    EXPECT_EQ(received(newest), "");
    EXPECT_EQ(find<PlainTextView>(newest, "responseView")->text(), "thanks");

    find<QPushButton>(newest, "closeButton")->click();
    EXPECT_FALSE(newest->isVisible());
    // Closing a trace window does not turn tracing off.
    EXPECT_TRUE(run().isTracing());
}

// The window shows what a reader sees of the page: nothing the page names is
// loaded and nothing in it runs, whatever the answer asks for.
TEST_F(SmallWindows, ResponsesWindowShowsThePagesTextAndLoadsNothing)
{
    dir.writeBytes("secret.txt", "not shown");
    // Made directly, outside any run, to feed it an answer that names a local file, a file URL and
    // a script.
    ResponseTraceWindow view(window.get());
    view.beginAnswer("Lycos");
    view.appendAnswer("<html><head><title>Thanks</title><link rel=stylesheet href=\"secret.txt\"></head>\r\n"
                      "<body><p>answer &amp; more</p><img src=\"secret.txt\"><iframe src=\"file:///etc/hostname\">"
                      "</iframe><script>document.write('written')</script></body></html>");
    // The answer as received is written to the given path; the view shows only its text.
    view.showAnswer(dir.path("page.htm"));
    // The entity is decoded, and the title, stylesheet, image, frame and script add nothing to the
    // shown text.
    EXPECT_EQ(find<PlainTextView>(&view, "responseView")->text(), "answer & more");
    EXPECT_TRUE(dir.readBytes("page.htm").contains("<html><head><title>Thanks</title>")) << "the answer as received";
}

TEST_F(SmallWindows, DebugButtonHidesUnderCloseAndIsReachedByItsKey)
{
    AboutDialog about(window.get());
    about.show();
    // Lets the layout settle, so the geometries compared below are final.
    QApplication::processEvents();
    auto* close = find<QPushButton>(&about, "closeButton");
    auto* web = find<QPushButton>(&about, "brennmoorWebButton");
    auto* debug = find<QPushButton>(&about, "debugButton");
    // The debug button lies inside the close button's area, under it, so it is reached by Alt+D or
    // by the focus chain.
    EXPECT_TRUE(close->geometry().contains(debug->geometry()));
    EXPECT_EQ(debug->shortcut(), QKeySequence(Qt::ALT | Qt::Key_D));
    // Tab order runs close, web button, then debug.
    EXPECT_EQ(close->nextInFocusChain(), web);
    EXPECT_EQ(web->nextInFocusChain(), debug);
}

} // namespace
