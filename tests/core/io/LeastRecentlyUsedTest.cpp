#include "core/io/LeastRecentlyUsed.h"

#include <QString>
#include <algorithm>
#include <functional>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using Table = LeastRecentlyUsed<QString, int>;

// The keys a table keeps, looked at without changing their order of use.
QStringList keptOf(const Table& table, const QStringList& candidates)
{
    QStringList kept;
    for (const QString& key : candidates)
        if (table.peek(key))
            kept << key;
    return kept;
}

} // namespace

// Each step on a table of three, then what it keeps: the entry used longest
// ago gives way to a new one, and a use or a replacement makes an entry the
// most recent.
TEST(LeastRecentlyUsed, DropsTheEntryUsedLongestAgo)
{
    const QStringList all{"a", "b", "c", "d", "e"};
    struct Step {
        const char* what;
        std::function<void(Table&)> apply;
        QStringList kept;
    };
    const Step steps[] = {
        {"three put",
            [](Table& t) {
                t.put("a", 1);
                t.put("b", 2);
                t.put("c", 3);
            },
            {"a", "b", "c"}},
        {"a fourth drops the first", [](Table& t) { t.put("d", 4); }, {"b", "c", "d"}},
        {"a use saves b from the next drop",
            [](Table& t) {
                ASSERT_NE(t.use("b"), nullptr);
                t.put("e", 5);
            },
            {"b", "d", "e"}},
        {"a look without use saves nothing",
            [](Table& t) {
                ASSERT_NE(t.peek("d"), nullptr);
                t.put("a", 6);
            },
            {"a", "b", "e"}},
        {"a replaced value is a use and drops nothing",
            [](Table& t) {
                t.put("b", 7);
                t.put("c", 8);
            },
            {"b", "c", "a"}},
        {"a removed entry frees its place",
            [](Table& t) {
                t.remove("a");
                t.remove("nothing");
                t.put("d", 9);
            },
            {"b", "c", "d"}},
    };
    Table table(3);
    for (const Step& step : steps) {
        step.apply(table);
        QStringList expected = step.kept;
        expected.sort();
        EXPECT_EQ(keptOf(table, all), expected) << step.what;
        EXPECT_EQ(table.size(), expected.size()) << step.what;
    }
    EXPECT_EQ(*table.peek("b"), 7);
    EXPECT_EQ(*table.peek("c"), 8);
    EXPECT_EQ(*table.use("d"), 9);
    EXPECT_EQ(table.use("a"), nullptr);
}

// A table far smaller than the keys that pass through it keeps exactly the
// last ones used, however many went before, and a table of one still keeps one.
TEST(LeastRecentlyUsed, KeepsTheLastUsedWhateverPassedThrough)
{
    for (const qsizetype capacity : {qsizetype{0}, qsizetype{1}, qsizetype{64}}) {
        Table table(capacity);
        const qsizetype bound = std::max<qsizetype>(capacity, 1);
        EXPECT_EQ(table.capacity(), bound);
        for (int pass = 0; pass < 3; ++pass)
            for (int i = 0; i < 10000; ++i)
                table.put(QString::number(i), i);
        EXPECT_EQ(table.size(), bound);
        for (int i = 0; i < 10000; ++i) {
            const int* kept = table.peek(QString::number(i));
            EXPECT_EQ(kept != nullptr, i >= 10000 - bound) << "capacity " << capacity << " key " << i;
            if (kept) {
                EXPECT_EQ(*kept, i);
            }
        }
    }
}
