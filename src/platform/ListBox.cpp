/*
 * A QListWidget that can keep its entries in order, ignoring letter case. setItems stable-sorts
 * the whole list, add inserts by binary search, and turning sorting on re-sorts what is already
 * there.
 */
#include "ListBox.h"

#include <algorithm>

ListBox::ListBox(QWidget* parent)
    : QListWidget(parent)
{
}

bool ListBox::lessThan(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void ListBox::setSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        setItems(items());
}

QStringList ListBox::items() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void ListBox::setItems(const QStringList& items)
{
    QStringList list = items;
    if (m_sorted)
        std::stable_sort(list.begin(), list.end(), lessThan);
    clear();
    addItems(list);
}

int ListBox::add(const QString& text)
{
    int row = count();
    if (m_sorted) {
        // Binary search over the entries themselves: after the last entry
        // that does not sort after the new one.
        int low = 0, high = count();
        while (low < high) {
            const int mid = (low + high) / 2;
            // Equal entries stay before the new one. For example, adding "b" to "a","B","c" gives
            // row 2, after "B".
            if (lessThan(text, item(mid)->text()))
                high = mid;
            else
                low = mid + 1;
        }
        row = low;
    }
    insertItem(row, text);
    return row;
}

QString ListBox::itemText(int row) const
{
    const QListWidgetItem* i = item(row);
    // A row out of range gives an empty string.
    return i ? i->text() : QString();
}
