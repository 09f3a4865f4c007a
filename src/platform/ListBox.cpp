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
        const QStringList all = items();
        row = int(std::upper_bound(all.begin(), all.end(), text, lessThan) - all.begin());
    }
    insertItem(row, text);
    return row;
}

QString ListBox::itemText(int row) const
{
    const QListWidgetItem* i = item(row);
    return i ? i->text() : QString();
}
