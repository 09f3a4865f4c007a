#pragma once

#include <QString>
#include <QStringList>

// The order of every sorted list the program shows (engines, sites, a run's
// outcomes, categories): ascending without regard to letter case; entries
// that compare equal keep the order they came in, and a new one goes after
// them.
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
