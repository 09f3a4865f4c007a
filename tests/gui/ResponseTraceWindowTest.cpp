#include "core/io/HtmlText.h"
#include "core/io/TextFile.h"
#include "core/net/HttpClient.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/widgets/PlainTextView.h"
#include "PlainTextViewPaint.h"
#include "support/ProcessMemory.h"
#include "support/TestEnv.h"

#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

PlainTextView* viewOf(ResponseTraceWindow& window)
{
    return window.findChild<PlainTextView*>("responseView");
}

// An answer cut at 4 MB, all of it one paragraph of links, as a search engine
// sends it. Showing it costs memory of the order of its size, all of it is
// shown, and no painting, wherever the view is scrolled to, lays out more
// than the rows on screen: the window is never held for long at a time,
// however long the answer.
TEST(ResponseTrace, ALongAnswerCostsMemoryOfTheOrderOfItsSizeAndLaysOutOnlyWhatIsInView)
{
    TempBaseDir dir;
    ResponseTraceWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QByteArray piece;
    int links = 0;
    while (piece.size() < 16 * 1024)
        piece += "<b>word</b> <a href=\"http://www.result" + QByteArray::number(links++) + ".test/\">Result</a> ";
    const qsizetype answerSize = 4 * 1024 * 1024;
    PlainTextView* view = viewOf(window);
    const auto answerShown = [view] { return !view->text().isEmpty() && view->hasAllRows(); };
    qsizetype sent = 0;
    qint64 residentBefore = 0;
    // A second answer, as in a run: the first one's blocks, freed, are where
    // the second one's come from.
    for (int answer = 0; answer < 2; ++answer) {
        if (answer == 1) {
            ASSERT_TRUE(QTest::qWaitFor(answerShown, 20000));
            view->setText(QString());
            residentBefore = resident();
            ASSERT_GT(residentBefore, 0);
        }
        window.beginAnswer("Engine");
        for (sent = 0; sent < answerSize; sent += piece.size())
            window.appendAnswer(piece);
        if (answer == 0)
            window.showAnswer(dir.path("temp.htm"));
    }

    const qint64 heapBefore = heapInUse();
    // This program runs its tests one after the other, and the big answer
    // comes first, so the peak is its.
    const qint64 peakBefore = peakResident();
    window.showAnswer(dir.path("temp.htm"));
    ASSERT_TRUE(QTest::qWaitFor(answerShown, 20000));
    const int onScreen = view->viewport()->height() / view->fontMetrics().lineSpacing() + 2;
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 1000) << "the answer takes many screens";
    for (int at : {0, bar->maximum() / 3, bar->maximum() / 2, bar->maximum()}) {
        bar->setValue(at);
        EXPECT_LE(rowsLaidOutToPaint(view), onScreen) << "scrolled to row " << at;
        EXPECT_GT(view->rowsLaidOutByLastPaint(), 0) << "scrolled to row " << at;
    }
    EXPECT_LT(peakResident() - peakBefore, 6 * answerSize) << "at the most, while the page was shown";
    EXPECT_LT(heapInUse() - heapBefore, 3 * answerSize) << "held once it is shown";
    // What the answer took while it arrived and was made into text goes
    // back: the process keeps about the text shown.
    EXPECT_LT(resident() - residentBefore, 2 * answerSize) << "resident once it is shown";

    const QString shown = view->text();
    EXPECT_TRUE(shown.startsWith("word Result word Result"));
    EXPECT_EQ(shown.count("Result"), links * (sent / piece.size()));
}

// A long page is made into text and broken into rows a part at a time: the
// window goes on with other events before its page is whole, and the page
// shown in the end is exactly the page's text. A newer answer takes the place
// of a page still being made.
TEST(ResponseTrace, ALongPageIsShownBetweenOtherEventsAndWhole)
{
    TempBaseDir dir;
    ResponseTraceWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QByteArray page = "<html><head><title>Results</title><script>if (a < b) x('</p>');</script></head><body>";
    for (int n = 0; page.size() < 4 * 1024 * 1024; ++n)
        page += "<p>Result&nbsp;" + QByteArray::number(n) + " &amp; <b>more</b>  words</p><pre> a  b\n</pre>\n";
    page += "</body></html>";
    const QString whole = HtmlText::visibleText(QString::fromUtf8(page));
    PlainTextView* view = viewOf(window);
    const auto shownWhole = [&] { return view->hasAllRows() && view->text() == whole; };

    window.beginAnswer("Engine");
    window.appendAnswer(page);
    int eventsBeforeWhole = 0;
    QTimer other;
    other.setInterval(0);
    QObject::connect(&other, &QTimer::timeout, [&] { eventsBeforeWhole += !shownWhole(); });
    other.start();
    window.showAnswer(dir.path("temp.htm"));
    EXPECT_FALSE(shownWhole()) << "the page is not made while the window waits";
    ASSERT_TRUE(QTest::qWaitFor(shownWhole, 20000));
    EXPECT_GE(eventsBeforeWhole, 8) << "other events ran while the page was made";

    window.beginAnswer("Engine");
    window.appendAnswer(page);
    window.showAnswer(dir.path("temp.htm"));
    window.beginAnswer("Next");
    window.appendAnswer("<p>thanks</p>");
    window.showAnswer(dir.path("temp.htm"));
    EXPECT_EQ(view->text(), "thanks");
    int later = 0;
    QObject::connect(&other, &QTimer::timeout, [&] { ++later; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return later > 200; }, 20000));
    EXPECT_EQ(view->text(), "thanks") << "the older page never comes back";
}

// The saved answer holds the lines the window received, each ended by CR LF
// and in UTF-8, whatever line breaks the pieces used and wherever a piece cut
// a character; a page that begins with U+FEFF keeps it behind a mark.
TEST(ResponseTrace, TheSavedAnswerHoldsTheReceivedLines)
{
    TempBaseDir dir;
    ResponseTraceWindow window;
    window.beginAnswer("Engine");
    window.showAnswer(dir.path("temp.htm")); // the window's first empty line goes
    struct Case {
        const char* what;
        QList<QByteArray> pieces;
        bool cut;
        QByteArray file;
    };
    const QList<Case> cases = {
        {"breaks of every kind, and empty lines", {"a\r\nb\rc\nd", "\r\n", "e\n\n"}, false,
            "a\r\nb\r\nc\r\nd\r\n\r\ne\r\n\r\n"},
        {"a CR LF cut between pieces", {"a\r", "\nb"}, false, "a\r\n\r\nb\r\n"},
        {"a character cut between pieces, each starting a line", {"m\xC3", "\xBCller\n"}, false, "m\r\n\xC3\xBCller\r\n"},
        {"U+FEFF first", {"\xEF\xBB\xBF\xEF\xBB\xBFx"}, false, "\xEF\xBB\xBF\xEF\xBB\xBFx\r\n"},
        {"Windows-1252", {"caf\xE9\n"}, false, "caf\xC3\xA9\r\n"},
        {"an answer cut short", {"<p>part"}, true, "<p>part\r\n\r\n" + HttpClient::bodyCutNote().toUtf8() + "\r\n"},
        {"nothing received", {}, false, ""},
    };
    for (const Case& c : cases) {
        window.beginAnswer("Engine");
        for (const QByteArray& piece : c.pieces)
            window.appendAnswer(piece);
        if (c.cut)
            window.noteAnswerCut();
        const QString received = window.findChild<PlainTextView*>("receivedTextEdit")->text();
        window.showAnswer(dir.path("temp.htm"));
        const QByteArray file = dir.readBytes("temp.htm");
        EXPECT_EQ(file, c.file) << c.what;
        if (!c.pieces.isEmpty()) {
            EXPECT_EQ(TextFile::readLines(dir.path("temp.htm")).join(u'\n'), received) << c.what;
        }
    }
}

} // namespace
