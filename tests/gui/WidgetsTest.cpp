/*
 * Tests the custom widgets one by one, outside any main window: how the counter, lamp, gauge and
 * blink label turn a value into what is shown; how the lines edit and sorted list keep their
 * contents; and how the plain-text view stores appended text, breaks it into rows and maps clicks
 * to characters. The timing tests wait on the widgets' own timers. The memory test measures heap
 * growth with heapInArenas, and the long-line test counts the rows laid out for a paint with
 * rowsLaidOutToPaint.
 */
#include "gui/widgets/BlinkLabel.h"
#include "gui/widgets/BlockGauge.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/PlainTextView.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SortedListWidget.h"
#include "support/ProcessMemory.h"
#include "PlainTextViewPaint.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

// The display is three characters, right-aligned. Zero and negatives show blank, and 1000 is
// stored as 999.
TEST(SevenSegmentCounter, ShowsZeroBlankAndClampsToThreeDigits)
{
    SevenSegmentCounter c;
    EXPECT_EQ(c.displayText(), "   ");
    c.setValue(7);
    EXPECT_EQ(c.displayText(), "  7");
    c.setValue(1000);
    EXPECT_EQ(c.value(), 999);
    c.setValue(-3);
    EXPECT_EQ(c.displayText(), "   ");
}

TEST(LampWidget, DarkGreenWhenOffColourWhenLit)
{
    LampWidget l;
    l.setColor(Qt::red);
    // Unlit, the lamp shows dark green, whatever colour it has been given.
    EXPECT_EQ(l.shownColor(), QColor(0, 68, 0));
    l.setLit(true);
    EXPECT_EQ(l.shownColor(), QColor(Qt::red));
}

TEST(LinesEdit, KeepsLinesSetFromCodeAndCountsTypedText)
{
    LinesEdit m;
    EXPECT_TRUE(m.lines().isEmpty());
    // One empty line is kept as one line, which is different from no lines.
    m.setLines({""});
    EXPECT_EQ(m.lines(), QStringList{""});
    m.clearLines();
    EXPECT_TRUE(m.lines().isEmpty());
    QTest::keyClicks(&m, "abc");
    // Typed Return splits the text into lines: "abc" and "def".
    QTest::keyClick(&m, Qt::Key_Return);
    QTest::keyClicks(&m, "def");
    EXPECT_EQ(m.lines(), (QStringList{"abc", "def"}));
}

TEST(LinesEdit, TypingStopsAtTheLimit)
{
    LinesEdit m;
    m.setMaxLength(5);
    QTest::keyClicks(&m, "abcdefgh");
    // Keystrokes past the fifth character are dropped, not truncated later.
    EXPECT_EQ(m.toPlainText(), "abcde");
}

TEST(BlinkLabel, HidesAndShowsItsTextWhileBlinking)
{
    BlinkLabel l;
    l.setText("Attempting to Post Site");
    l.setBlinking(true);
    // Waits for both phases: hidden, then shown again. The text itself stays set throughout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !l.textShown(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return l.textShown(); }, 2000));
    EXPECT_EQ(l.text(), "Attempting to Post Site");
    l.setBlinking(false);
    EXPECT_TRUE(l.textShown());
}

TEST(BlockGauge, LightsItsShareOfBlocks)
{
    BlockGauge g;
    struct Case {
        int max, value, lit;
    };
    // Worked with a 20-block gauge: 5 of 10 lights 10 blocks, 1 of 3 lights 20/3 = 6.67, rounded
    // to 7, a maximum of 0 lights none, a negative value lights none, and 12 of 10 is held to 20.
    const Case cases[] = {{10, 0, 0}, {10, 5, 10}, {10, 10, 20}, {3, 1, 7}, {0, 5, 0}, {10, -2, 0}, {10, 12, 20}};
    for (const Case& c : cases) {
        g.setMaximum(c.max);
        g.setValue(c.value);
        EXPECT_EQ(g.litBlocks(20), c.lit) << c.max << "/" << c.value;
    }
}

TEST(LampWidget, BlinksBetweenItsColourAndDark)
{
    LampWidget l;
    l.setColor(QColor(255, 128, 64));
    l.setBlinking(true);
    l.setLit(true);
    EXPECT_EQ(l.shownColor(), QColor(255, 128, 64));
    // While blinking and lit, the lamp alternates between its colour and the unlit dark green.
    EXPECT_TRUE(QTest::qWaitFor([&] { return l.shownColor() == QColor(0, 68, 0); }, 3000));
}

TEST(SortedListWidget, AddsEachEntryAtItsPlaceEqualOnesAfterTheOthers)
{
    struct Case {
        const char* what;
        QStringList added;
        QStringList shown;
        QList<int> rows;
    };
    // Order ignores case, and an entry equal to others goes after them. In the last case, "BETA"
    // and then "Beta" land at rows 2 and 3, after "beta". Each number in rows is where that entry
    // went at the moment it was added.
    const Case cases[] = {
        {"in order", {"Alpha", "beta", "Gamma"}, {"Alpha", "beta", "Gamma"}, {0, 1, 2}},
        {"first", {"Beta", "Gamma", "alpha"}, {"alpha", "Beta", "Gamma"}, {0, 1, 0}},
        {"between", {"Alpha", "Gamma", "Beta", "Delta"}, {"Alpha", "Beta", "Delta", "Gamma"}, {0, 1, 1, 2}},
        {"equal but for case", {"beta", "Alpha", "BETA", "Beta"}, {"Alpha", "beta", "BETA", "Beta"}, {0, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        SortedListWidget list;
        list.setSorted(true);
        QList<int> rows;
        for (const QString& text : c.added)
            rows << list.add(text);
        EXPECT_EQ(list.items(), c.shown) << c.what;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

// A list of thousands of engines, shown and with a row selected, holds little
// beyond the texts themselves, which it shares with whoever gave them.
TEST(SortedListWidget, ThousandsOfRowsCostLittleBeyondTheirTexts)
{
    QStringList texts;
    for (int i = 0; i < 10000; ++i)
        texts << QStringLiteral("Engine %1").arg(i, 5, 10, QLatin1Char('0'));
    SortedListWidget list;
    list.setSorted(true);
    list.resize(200, 300);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    // Growth is measured from here, so it covers the rows, the selection, the insertion and a
    // paint, but not the texts built above.
    const size_t before = heapInArenas();
    list.setItems(texts);
    list.setCurrentRow(5000);
    // "Engine 05000a" sorts right after "Engine 05000", so it lands at row 5001.
    list.add(QStringLiteral("Engine 05000a"));
    list.repaint();
    const size_t grown = heapInArenas() - before;
    EXPECT_EQ(list.count(), 10001);
    EXPECT_EQ(list.itemText(5001), "Engine 05000a");
    // A list of items of their own takes about 190 bytes a row.
    EXPECT_LT(grown, size_t{100} * 10000) << "bytes per row: " << grown / 10000;
}

// A text grown by appends of any size, small ones and one far larger than
// the text, past many times its first buffer, is exactly what was appended,
// broken into the rows the whole text gets at once; a new text starts afresh.
TEST(PlainTextView, AppendsOfAnySizeKeepTheTextWhole)
{
    PlainTextView grown;
    PlainTextView whole;
    for (PlainTextView* view : {&grown, &whole}) {
        view->resize(300, 200);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }
    // The second setText replaces "dropped" entirely.
    grown.setText("dropped");
    grown.setText("first\n");
    QString expected = "first\n";
    for (int n = 0; expected.size() < 3 * 1024 * 1024; ++n) {
        const QString piece = n == 40 ? QString("big line\n").repeated(200 * 1024)
                                      : QString("line %1 of some words\r\n").arg(n).repeated(1 + n % 700);
        grown.append(piece);
        // The view stores CRLF as LF, so the expected text converts the same way.
        expected += QString(piece).replace("\r\n", "\n");
        // Checked after each append so a failure names the first piece that went wrong.
        ASSERT_EQ(grown.text().size(), expected.size()) << "after piece " << n;
    }
    EXPECT_TRUE(grown.text() == expected);
    whole.setText(expected);
    // A text set whole may finish laying out its rows later, hence the wait. The appended one is
    // expected to be complete already.
    ASSERT_TRUE(QTest::qWaitFor([&] { return whole.hasAllRows(); }, 20000));
    EXPECT_TRUE(grown.hasAllRows());
    EXPECT_EQ(grown.rowCount(), whole.rowCount());
    // A new setText discards the 3 MiB text, and later appends continue from the new one.
    grown.setText("again");
    grown.append(" and on");
    EXPECT_EQ(grown.text(), "again and on");
}

// Where a row's characters are painted and where a click lands agree, for
// lines broken into rows and lines that are not, so the mouse selects what
// it points at.
TEST(PlainTextView, ClicksAndCharactersAgreeOnEveryRow)
{
    PlainTextView view;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString longLine = QString("alpha beta gamma delta ").repeated(20);
    // A lone "\r" also ends a line, and is kept as LF like CRLF.
    view.setText("short\r\n" + longLine + "\rx\n\nlast");
    EXPECT_EQ(view.text(), "short\n" + longLine + "\nx\n\nlast") << "every line break kept as LF";
    EXPECT_GT(view.rowCount(), 5 + 2) << "the long line takes rows of its own";
    // The offset under the viewport's bottom-right pixel bounds the loop to characters on screen.
    // Being past 46 means the loop reaches beyond the first 40 characters of the long line.
    const int lastInView = view.offsetAt(QPoint(view.viewport()->width() - 1, view.viewport()->height() - 1));
    ASSERT_GT(lastInView, 6 + 40);
    for (int offset = 0; offset < lastInView; ++offset) {
        // Line breaks are skipped because they have no painted character to click on.
        if (view.text()[offset] == u'\n')
            continue;
        const QRect r = view.characterRect(offset);
        // One pixel inside the character's left edge, at its vertical middle.
        ASSERT_EQ(view.offsetAt(QPoint(r.left() + 1, r.center().y())), offset) << "at " << offset;
    }

    // Dragging over "beta" selects it; Ctrl+A and Ctrl+C copy the whole text.
    const int beta = int(view.text().indexOf("beta"));
    const QRect from = view.characterRect(beta);
    const QRect to = view.characterRect(beta + 4);
    // The drag runs from the left edge of "b" to the left edge of the blank after "beta", so
    // exactly its four characters are selected.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(from.left() + 1, from.center().y()));
    QTest::mouseMove(view.viewport(), QPoint(to.left() + 1, to.center().y()));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(to.left() + 1, to.center().y()));
    EXPECT_EQ(view.selectedText(), "beta");
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), view.text());
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    // The text ends "\n\nlast", so size() - 4 is the offset of the "l" on the last row.
    EXPECT_EQ(view.offsetAt(QPoint(1, view.viewport()->height() - 1)), view.text().size() - 4) << "on \"last\"";
}

// A line with no blank at all, longer than any screen, is broken into rows
// all the same, and never between the two halves of a character.
TEST(PlainTextView, ALineWithoutBlanksIsBrokenIntoRowsBetweenCharacters)
{
    PlainTextView view;
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Each repetition is 3 UTF-16 units ("a" plus a surrogate pair), giving 300,000 units with no
    // blank to break at.
    const QString smiles = QString::fromUtf8("a\U0001F600").repeated(100000);
    view.setText(smiles);
    ASSERT_GT(view.rowCount(), 1000);
    // Only the rows on screen, plus two, are laid out for a paint, not the whole text.
    EXPECT_LE(rowsLaidOutToPaint(&view), view.viewport()->height() / view.fontMetrics().lineSpacing() + 2);
    // Every 97th row is sampled, and the scroll value is held to the scroll bar's maximum near the
    // end.
    for (int row = 0; row < view.rowCount(); row += 97) {
        view.verticalScrollBar()->setValue(std::min(row, view.verticalScrollBar()->maximum()));
        const int first = view.offsetAt(QPoint(0, 1));
        // A row starting on a low surrogate would mean a pair had been split between two rows.
        EXPECT_FALSE(view.text()[first].isLowSurrogate()) << "row starting at " << first;
    }
}
