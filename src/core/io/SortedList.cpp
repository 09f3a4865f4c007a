#include "core/io/SortedList.h"

#include <algorithm>

namespace SortedList {

bool lessThan(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

QStringList sorted(QStringList list)
{
    std::stable_sort(list.begin(), list.end(), lessThan);
    return list;
}

bool isSorted(const QStringList& list)
{
    return std::is_sorted(list.begin(), list.end(), lessThan);
}

int insert(QStringList& list, const QString& text)
{
    const int row = insertionRow(
        int(list.size()), [&list](int i) -> const QString& { return list.at(i); }, text);
    list.insert(row, text);
    return row;
}

} // namespace SortedList
