/*
 * Tests CategoryTable's two views of one list: texts() gives the category texts in position order,
 * and numberOf maps a text back to its position. A lookup must match exactly in case, blanks and
 * spelling, and any miss gives 0.
 */
#include "core/catalogue/CategoryTable.h"

#include <gtest/gtest.h>

TEST(CategoryTable, LooksTextsUpExactly)
{
    struct Case {
        QString text;
        int number;
    };
    // 0 is both the first category and the fallback, so a result of 0 alone cannot tell a miss
    // from 'Arts & Entertainment => General'.
    const Case cases[] = {
        {"Arts & Entertainment => General", 0},
        {"Arts & Entertainment => Books", 1},
        {"Business => Law", 26},
        {"Computer => Consultants", 36},
        {"Government => General", 71},
        {"Military => General", 98},
        {"Miscellaneous", 99},
        {"Personal", 100},
        {"Transportation = General", 117},
        {"Transportation => Helecopter", 123},
        {"Travel => Hotels", 136},
        {"Travel => Publications", 137},
        {"Travel => Agents", 138},
        // No exact match falls back to 0.
        {"Transportation => General", 0},
        {"Business => law", 0},
        {"Business => Law ", 0},
        {" Business => Law", 0},
        {"Business", 0},
        {"Transportation => Helicopter", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryTable::numberOf(c.text), c.number) << c.text.toStdString();
}

TEST(CategoryTable, EveryTextHasItsOwnPosition)
{
    const QStringList& texts = CategoryTable::texts();
    ASSERT_EQ(texts.size(), 139);
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(texts.at(i).isEmpty()) << i;
        // If the table held two equal texts, one of them would fail here, since numberOf gives a
        // single number.
        EXPECT_EQ(CategoryTable::numberOf(texts.at(i)), i) << texts.at(i).toStdString();
    }
}
