#include "core/io/SortedList.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

// One collator per thread (a collator is not to be shared between threads),
// made again only when the program's locale has changed.
const QCollator& collator()
{
    struct Kept {
        QLocale locale{QLocale::C};
        QCollator collator{QLocale(QLocale::C)};
        bool made = false;
    };
    thread_local Kept kept;
    const QLocale locale;
    if (!kept.made || kept.locale != locale) {
        kept.locale = locale;
        kept.collator
            = QCollator(locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale);
        kept.collator.setCaseSensitivity(Qt::CaseInsensitive);
        kept.collator.setNumericMode(false);
        kept.made = true;
    }
    return kept.collator;
}

} // namespace

namespace SortedList {

bool lessThan(const QString& a, const QString& b)
{
    return collator().compare(a, b) < 0;
}

QStringList sorted(QStringList list)
{
    if (list.size() < 2)
        return list;
    // Each entry's key is made once, not at each of the n log n comparisons.
    const QCollator& c = collator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(list.size()));
    for (const QString& s : std::as_const(list))
        keys.push_back(c.sortKey(s));
    std::vector<qsizetype> order(size_t(list.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
        [&keys](qsizetype a, qsizetype b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    QStringList out;
    out.reserve(list.size());
    for (const qsizetype i : order)
        out << std::move(list[i]);
    return out;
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
