#include "gui/widgets/SortedListWidget.h"

#include <algorithm>

SortedListWidget::SortedListWidget(QWidget* parent)
    : QListWidget(parent)
{
}

bool SortedListWidget::lessThan(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

void SortedListWidget::setSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        setItems(items());
}

QStringList SortedListWidget::items() const
{
    QStringList out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void SortedListWidget::setItems(const QStringList& items)
{
    QStringList list = items;
    if (m_sorted)
        std::stable_sort(list.begin(), list.end(), lessThan);
    clear();
    addItems(list);
}

int SortedListWidget::add(const QString& text)
{
    int row = count();
    // Entries mostly come in order, as a run records its engines: one look
    // at the last entry then spares the search.
    if (m_sorted && row > 0 && lessThan(text, item(row - 1)->text())) {
        // Binary search over the entries themselves: after the last entry
        // that does not sort after the new one.
        int low = 0, high = row - 1;
        while (low < high) {
            const int mid = (low + high) / 2;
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

QString SortedListWidget::itemText(int row) const
{
    const QListWidgetItem* i = item(row);
    return i ? i->text() : QString();
}
