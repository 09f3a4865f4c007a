/*
 * Checks three display widgets through their public accessors: the counter's three-character text
 * and its cap at 999, the lamp's colour unlit versus lit, and the memo's line list set from code
 * versus built from simulated keystrokes, plus its typing limit.
 */
#include "platform/LampWidget.h"
#include "platform/MemoEdit.h"
#include "platform/SevenSegmentCounter.h"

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
    // An unlit lamp shows this dark green whatever colour was set.
    EXPECT_EQ(l.shownColor(), QColor(0, 64, 0));
    l.setLit(true);
    EXPECT_EQ(l.shownColor(), QColor(Qt::red));
}

TEST(MemoEdit, KeepsLinesSetFromCodeAndCountsTypedText)
{
    MemoEdit m;
    EXPECT_TRUE(m.lines().isEmpty());
    // A single empty line set from code is kept as one entry.
    m.setLines({""});
    EXPECT_EQ(m.lines(), QStringList{""});
    m.clearLines();
    EXPECT_TRUE(m.lines().isEmpty());
    QTest::keyClicks(&m, "abc");
    QTest::keyClick(&m, Qt::Key_Return);
    QTest::keyClicks(&m, "def");
    EXPECT_EQ(m.lines(), (QStringList{"abc", "def"}));
}

TEST(MemoEdit, TypingStopsAtTheLimit)
{
    MemoEdit m;
    m.setMaxLength(5);
    QTest::keyClicks(&m, "abcdefgh");
    EXPECT_EQ(m.toPlainText(), "abcde");
}
