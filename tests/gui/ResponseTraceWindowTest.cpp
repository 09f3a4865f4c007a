#include "core/io/HtmlText.h"
#include "core/io/TextFile.h"
#include "core/net/HttpClient.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/widgets/PlainTextView.h"
#include "support/ProcessMemory.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

PlainTextView* viewOf(ResponseTraceWindow& window)
{
    return window.findChild<PlainTextView*>("responseView");
}

// Paints the view now and tells how many rows that laid out.
int rowsLaidOutToPaint(PlainTextView* view)
{
    view->viewport()->repaint();
    return view->rowsLaidOutByLastPaint();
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
    qsizetype sent = 0;
    qint64 residentBefore = 0;
    // A second answer, as in a run: the first one's blocks, freed, are where
    // the second one's come from.
    for (int answer = 0; answer < 2; ++answer) {
        if (answer == 1) {
            ASSERT_TRUE(QTest::qWaitFor([view] { return !view->text().isEmpty() && view->hasAllRows(); }, 20000));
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
    ASSERT_TRUE(QTest::qWaitFor([view] { return !view->text().isEmpty() && view->hasAllRows(); }, 20000));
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

// A text grown by appends of any size, small ones and one far larger than
// the text, past many times its first buffer, is exactly what was appended,
// broken into the rows the whole text gets at once; a new text starts afresh.
TEST(ResponseTrace, AppendsOfAnySizeKeepTheTextWhole)
{
    PlainTextView grown;
    PlainTextView whole;
    for (PlainTextView* view : {&grown, &whole}) {
        view->resize(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    grown.setText("dropped");
    grown.setText("first\n");
    QString expected = "first\n";
    for (int n = 0; expected.size() < 3 * 1024 * 1024; ++n) {
        const QString piece = n == 40 ? QString("big line\n").repeated(200 * 1024)
                                      : QString("line %1 of some words\r\n").arg(n).repeated(1 + n % 700);
        grown.append(piece);
        expected += QString(piece).replace("\r\n", "\n");
        ASSERT_EQ(grown.text().size(), expected.size()) << "after piece " << n;
    }
    EXPECT_TRUE(grown.text() == expected);
    whole.setText(expected);
    ASSERT_TRUE(QTest::qWaitFor([&] { return whole.hasAllRows(); }, 20000));
    EXPECT_TRUE(grown.hasAllRows());
    EXPECT_EQ(grown.rowCount(), whole.rowCount());
    grown.setText("again");
    grown.append(" and on");
    EXPECT_EQ(grown.text(), "again and on");
}

// Where a row's characters are painted and where a click lands agree, for
// lines broken into rows and lines that are not, so the mouse selects what
// it points at.
TEST(ResponseTrace, ClicksAndCharactersAgreeOnEveryRow)
{
    PlainTextView view;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString longLine = QString("alpha beta gamma delta ").repeated(20);
    view.setText("short\r\n" + longLine + "\rx\n\nlast");
    EXPECT_EQ(view.text(), "short\n" + longLine + "\nx\n\nlast") << "every line break kept as LF";
    EXPECT_GT(view.rowCount(), 5 + 2) << "the long line takes rows of its own";
    const int lastInView = view.offsetAt(QPoint(view.viewport()->width() - 1, view.viewport()->height() - 1));
    ASSERT_GT(lastInView, 6 + 40);
    for (int offset = 0; offset < lastInView; ++offset) {
        if (view.text()[offset] == u'\n')
            continue;
        const QRect r = view.characterRect(offset);
        ASSERT_EQ(view.offsetAt(QPoint(r.left() + 1, r.center().y())), offset) << "at " << offset;
    }

    // Dragging over "beta" selects it; Ctrl+A and Ctrl+C copy the whole text.
    const int beta = int(view.text().indexOf("beta"));
    const QRect from = view.characterRect(beta);
    const QRect to = view.characterRect(beta + 4);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(from.left() + 1, from.center().y()));
    QTest::mouseMove(view.viewport(), QPoint(to.left() + 1, to.center().y()));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(to.left() + 1, to.center().y()));
    EXPECT_EQ(view.selectedText(), "beta");
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.text());
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    EXPECT_EQ(view.offsetAt(QPoint(1, view.viewport()->height() - 1)), view.text().size() - 4) << "on \"last\"";
}

// A line with no blank at all, longer than any screen, is broken into rows
// all the same, and never between the two halves of a character.
TEST(ResponseTrace, ALineWithoutBlanksIsBrokenIntoRowsBetweenCharacters)
{
    PlainTextView view;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString smiles = QString::fromUtf8("a\U0001F600").repeated(100000);
    view.setText(smiles);
    ASSERT_GT(view.rowCount(), 1000);
    EXPECT_LE(rowsLaidOutToPaint(&view), view.viewport()->height() / view.fontMetrics().lineSpacing() + 2);
    for (int row = 0; row < view.rowCount(); row += 97) {
        view.verticalScrollBar()->setValue(std::min(row, view.verticalScrollBar()->maximum()));
        const int first = view.offsetAt(QPoint(0, 1));
        EXPECT_FALSE(view.text()[first].isLowSurrogate()) << "row starting at " << first;
    }
}

} // namespace
