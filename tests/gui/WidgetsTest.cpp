#include "gui/widgets/BlinkLabel.h"
#include "gui/widgets/BlockGauge.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/LinesEdit.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/SortedListWidget.h"
#include "support/ProcessMemory.h"

#include <QTest>
#include <gtest/gtest.h>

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
    EXPECT_EQ(l.shownColor(), QColor(0, 68, 0));
    l.setLit(true);
    EXPECT_EQ(l.shownColor(), QColor(Qt::red));
}

TEST(LinesEdit, KeepsLinesSetFromCodeAndCountsTypedText)
{
    LinesEdit m;
    EXPECT_TRUE(m.lines().isEmpty());
    m.setLines({""});
    EXPECT_EQ(m.lines(), QStringList{""});
    m.clearLines();
    EXPECT_TRUE(m.lines().isEmpty());
    QTest::keyClicks(&m, "abc");
    QTest::keyClick(&m, Qt::Key_Return);
    QTest::keyClicks(&m, "def");
    EXPECT_EQ(m.lines(), (QStringList{"abc", "def"}));
}

TEST(LinesEdit, TypingStopsAtTheLimit)
{
    LinesEdit m;
    m.setMaxLength(5);
    QTest::keyClicks(&m, "abcdefgh");
    EXPECT_EQ(m.toPlainText(), "abcde");
}

TEST(BlinkLabel, HidesAndShowsItsTextWhileBlinking)
{
    BlinkLabel l;
    l.setText("Attempting to Post Site");
    l.setBlinking(true);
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
    const size_t before = heapInArenas();
    list.setItems(texts);
    list.setCurrentRow(5000);
    list.add(QStringLiteral("Engine 05000a"));
    list.repaint();
    const size_t grown = heapInArenas() - before;
    EXPECT_EQ(list.count(), 10001);
    EXPECT_EQ(list.itemText(5001), "Engine 05000a");
    // A list of items of their own takes about 190 bytes a row.
    EXPECT_LT(grown, size_t{100} * 10000) << "bytes per row: " << grown / 10000;
}
