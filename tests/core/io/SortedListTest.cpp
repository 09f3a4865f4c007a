// The one order of the program's sorted lists: as the user's language sorts
// words, letter case ignored, equal entries in the order they came.
#include "core/io/SortedList.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

// The program's locale for one test, put back afterwards.
struct LocaleForTest {
    explicit LocaleForTest(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleForTest() { QLocale::setDefault(previous); }
    QLocale previous;
};

// Every entry added one at a time, as the lists on screen grow.
QStringList insertedOneByOne(const QStringList& entries)
{
    QStringList list;
    for (const QString& e : entries)
        SortedList::insert(list, e);
    return list;
}

} // namespace

TEST(SortedList, SortsAsTheUsersLanguageDoesLetterCaseIgnoredEqualOnesAsTheyCame)
{
    struct Case {
        const char* what;
        QLocale locale;
        QStringList given;
        QStringList expected;
    };
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    const Case cases[] = {
        {"accented letters among their own", english, {"zz", "Émile", "emu", "Eagle", "apple"},
            {"apple", "Eagle", "Émile", "emu", "zz"}},
        {"letter case ignored, equal ones kept in order", english, {"beta", "Alpha", "BETA", "Beta", "alpha"},
            {"Alpha", "alpha", "beta", "BETA", "Beta"}},
        {"an accent is no letter case: the plain word first", english, {"résumé", "Resume", "RESUME"},
            {"Resume", "RESUME", "résumé"}},
        {"German puts ö among the o's", german, {"zebra", "Öl", "ost"}, {"Öl", "ost", "zebra"}},
        {"Swedish puts ö after z", swedish, {"zebra", "Öl", "ost"}, {"ost", "zebra", "Öl"}},
        {"the C locale sorts accented letters among their own too", QLocale::c(), {"Zoe", "Ärger", "Anna", "Bert"},
            {"Anna", "Ärger", "Bert", "Zoe"}},
        {"addresses", english, {"http://www.b.example", "HTTP://www.a.example", "http://www.é.example"},
            {"HTTP://www.a.example", "http://www.b.example", "http://www.é.example"}},
    };
    for (const Case& c : cases) {
        LocaleForTest locale(c.locale);
        EXPECT_EQ(SortedList::sorted(c.given), c.expected) << c.what;
        // An entry added to a sorted list finds the same place.
        EXPECT_EQ(insertedOneByOne(c.given), c.expected) << c.what;
        EXPECT_TRUE(SortedList::isSorted(c.expected)) << c.what;
        if (c.given != c.expected) {
            EXPECT_FALSE(SortedList::isSorted(c.given)) << c.what;
        }
    }
}

TEST(SortedList, FollowsTheLocaleWhenItChanges)
{
    const QStringList words{"zebra", "öl"};
    {
        LocaleForTest locale(QLocale(QLocale::Swedish, QLocale::Sweden));
        EXPECT_FALSE(SortedList::lessThan("öl", "zebra"));
    }
    {
        LocaleForTest locale(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_TRUE(SortedList::lessThan("öl", "zebra"));
        EXPECT_EQ(SortedList::sorted(words), (QStringList{"öl", "zebra"}));
    }
}
