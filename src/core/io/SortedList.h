#pragma once

#include <QString>
#include <QStringList>

// The order of every sorted list the program shows (engines, sites, a run's
// outcomes, categories, batch files): ascending as the user's language sorts
// words, without regard to letter case ("Émile" among the e's, not after
// "z"); entries that compare equal keep the order they came in, and a new
// one goes after them. Under the C locale, which knows no order of letters
// beyond ASCII, the order common to most languages serves.
namespace SortedList {

bool lessThan(const QString& a, const QString& b);

// The list sorted so.
QStringList sorted(QStringList list);

// Whether the list already is in that order.
bool isSorted(const QStringList& list);

// The row a new entry takes in a list of `count` entries sorted so, read
// through textAt(row): after the last entry that does not sort after it.
template <typename TextAt>
int insertionRow(int count, TextAt textAt, const QString& text)
{
    // Entries mostly come in order, so one look at the last entry nearly
    // always spares the search.
    if (count == 0 || !lessThan(text, textAt(count - 1)))
        return count;
    int low = 0, high = count - 1;
    while (low < high) {
        const int mid = (low + high) / 2;
        if (lessThan(text, textAt(mid)))
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Inserts into a list sorted so; gives back the row.
int insert(QStringList& list, const QString& text);

} // namespace SortedList
