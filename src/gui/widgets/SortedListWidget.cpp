#include "gui/widgets/SortedListWidget.h"

#include "core/io/SortedList.h"
#include "gui/widgets/FormHelpers.h"

#include <QEvent>
#include <QStringListModel>
#include <QStyledItemDelegate>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

// The texts, as rows that can be selected and nothing more: no check box,
// no editing, no dragging by the view (the pages drag on their own terms).
class SortedListWidget::TextModel : public QStringListModel {
public:
    using QStringListModel::QStringListModel;

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
};

// The view's own delegate, which remembers the size it gave each row until
// the row's data, the view's font (or the resolution it is drawn at) or its
// style change; rows added or taken move the sizes of the others along.
// Its sizes are the standard delegate's, so the list lays out and paints as
// before.
//
// It also keeps how many rows have each width and each height. While every
// row measured is as high as the others, the view lays its rows out as rows
// of one size, the widest row's: a list of thousands is then laid out again
// at each change without asking for every row's size, and its rows stand
// where rows of their own sizes would (each row is drawn as wide as the
// widest anyway). A row of another height turns that off again.
class SortedListWidget::SizeCache : public QStyledItemDelegate {
public:
    explicit SizeCache(SortedListWidget* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
        const QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this, model](const QModelIndex&, int first, int last) {
            if (m_valid && first <= qsizetype(m_sizes.size()))
                m_sizes.insert(m_sizes.begin() + first, size_t(last) - size_t(first) + 1, QSize());
            keepIfInStep(model);
        });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { forgetRows(first, last); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this, model](const QModelIndex&, int first, int last) {
            if (m_valid && last < qsizetype(m_sizes.size()))
                m_sizes.erase(m_sizes.begin() + first, m_sizes.begin() + last + 1);
            keepIfInStep(model);
        });
        connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                forgetRows(topLeft.row(), bottomRight.row());
            });
        connect(model, &QAbstractItemModel::rowsMoved, this, &SizeCache::clear);
        connect(model, &QAbstractItemModel::layoutChanged, this, &SizeCache::clear);
        connect(model, &QAbstractItemModel::modelReset, this, &SizeCache::clear);
    }

    // Forgets every size, e.g. when the font changes.
    void clear() const
    {
        m_valid = false;
        m_sizes.clear();
        m_widths.clear();
        m_heights.clear();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A wrapped text's size follows the width it is given.
        if (option.features & QStyleOptionViewItem::WrapText) {
            setOneSize(false);
            return QStyledItemDelegate::sizeHint(option, index);
        }
        const int rows = index.model()->rowCount();
        if (!m_valid || qsizetype(m_sizes.size()) != rows || option.font != m_font
            || option.fontMetrics.fontDpi() != m_fontDpi || option.decorationSize != m_decorationSize
            || option.decorationPosition != m_decorationPosition || option.direction != m_direction) {
            // Sizes measured for other options, or rows not told of: all
            // are measured again.
            clear();
            m_sizes.assign(size_t(rows), QSize());
            m_valid = true;
            m_font = option.font;
            m_fontDpi = option.fontMetrics.fontDpi();
            m_decorationSize = option.decorationSize;
            m_decorationPosition = option.decorationPosition;
            m_direction = option.direction;
        }
        const int row = index.row();
        if (row < 0 || row >= rows || index.column() != 0)
            return QStyledItemDelegate::sizeHint(option, index);
        if (!m_list->uniformItemSizes()) {
            // The view asks row after row; after the last, it may take the
            // rows as of one size from the next layout on.
            const QSize own = measured(option, index.model()->index(row, 0, index.parent()));
            if (row == rows - 1 && m_heights.size() == 1)
                setOneSize(true);
            return own;
        }
        // The view asks once per layout, for one row: it stands for all.
        const QAbstractItemModel* model = index.model();
        for (int r = 0; r < rows; ++r)
            if (!m_sizes[size_t(r)].isValid())
                measured(option, model->index(r, 0, index.parent()));
        if (m_heights.size() != 1) {
            setOneSize(false);
            return m_sizes[size_t(row)];
        }
        return {m_widths.rbegin()->first, m_heights.begin()->first};
    }

private:
    // A row's size, measured when not known; the counts follow.
    const QSize& measured(const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QSize& size = m_sizes[size_t(index.row())];
        if (!size.isValid()) {
            size = QStyledItemDelegate::sizeHint(option, index);
            ++m_widths[size.width()];
            ++m_heights[size.height()];
        }
        return size;
    }

    // A row whose size no longer stands leaves the counts.
    void forget(QSize& size) const
    {
        if (!size.isValid())
            return;
        for (auto [counts, value] : {std::pair{&m_widths, size.width()}, std::pair{&m_heights, size.height()}}) {
            const auto at = counts->find(value);
            if (at != counts->end() && --at->second == 0)
                counts->erase(at);
        }
        size = QSize();
    }

    // Rows told of may lie beyond the sizes kept, which are then not known.
    void forgetRows(int first, int last) const
    {
        const int end = std::min(last, int(m_sizes.size()) - 1);
        for (int row = std::max(first, 0); row <= end; ++row)
            forget(m_sizes[size_t(row)]);
    }

    // The view takes its rows as of one size, or each as of its own, from
    // its next layout on; a change in the middle of a layout waits for it to
    // end, and leaving one size lays the rows out again.
    void setOneSize(bool one) const
    {
        if (m_list->uniformItemSizes() == one)
            return;
        QMetaObject::invokeMethod(
            m_list,
            [list = m_list, one] {
                if (list->uniformItemSizes() == one)
                    return;
                list->setUniformItemSizes(one);
                if (!one)
                    list->scheduleDelayedItemsLayout();
            },
            Qt::QueuedConnection);
    }

    // After a change of rows the sizes must stand row for row for the model's.
    void keepIfInStep(const QAbstractItemModel* model)
    {
        if (m_valid && qsizetype(m_sizes.size()) != model->rowCount())
            clear();
    }

    SortedListWidget* m_list;
    mutable std::vector<QSize> m_sizes; // per row; invalid: not measured yet
    mutable std::map<int, int> m_widths; // of the rows measured: how many have each
    mutable std::map<int, int> m_heights;
    mutable bool m_valid = false; // m_sizes stands for the model's rows
    mutable QFont m_font;
    mutable qreal m_fontDpi = 0;
    mutable QSize m_decorationSize;
    mutable QStyleOptionViewItem::Position m_decorationPosition = QStyleOptionViewItem::Left;
    mutable Qt::LayoutDirection m_direction = Qt::LeftToRight;
};

SortedListWidget::SortedListWidget(QWidget* parent)
    : QListView(parent)
    , m_texts(new TextModel(this))
{
    setModel(m_texts);
    m_sizes = new SizeCache(this);
    setItemDelegate(m_sizes);
    setEditTriggers(NoEditTriggers);
    FormHelpers::markFocusAlways(this);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) { emit currentTextChanged(current.data().toString()); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &SortedListWidget::selectedRowsChanged);
}

void SortedListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_sizes->clear();
    QListView::changeEvent(event);
}

void SortedListWidget::setSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        setItems(items());
}

QStringList SortedListWidget::items() const
{
    return m_texts->stringList();
}

void SortedListWidget::setItems(const QStringList& items)
{
    // Lists mostly arrive in order already (a run's queue does, at every
    // run): one look at each neighbour then spares the sort.
    if (!m_sorted || SortedList::isSorted(items))
        m_texts->setStringList(items);
    else
        m_texts->setStringList(SortedList::sorted(items));
}

int SortedListWidget::add(const QString& text)
{
    // Searched over the entries themselves.
    const auto textAt = [this](int row) { return itemText(row); };
    const int row = m_sorted ? SortedList::insertionRow(count(), textAt, text) : count();
    m_texts->insertRows(row, 1);
    m_texts->setData(m_texts->index(row), text);
    return row;
}

QString SortedListWidget::itemText(int row) const
{
    return m_texts->index(row).data().toString();
}

int SortedListWidget::count() const
{
    return m_texts->rowCount();
}

void SortedListWidget::clear()
{
    m_texts->setStringList({});
}

void SortedListWidget::setCurrentRow(int row)
{
    const SelectionMode mode = selectionMode();
    setCurrentRow(row,
        mode == SingleSelection   ? QItemSelectionModel::ClearAndSelect
            : mode == NoSelection ? QItemSelectionModel::NoUpdate
                                  : QItemSelectionModel::SelectCurrent);
}

void SortedListWidget::setCurrentRow(int row, QItemSelectionModel::SelectionFlags command)
{
    selectionModel()->setCurrentIndex(m_texts->index(row), command);
}

QList<int> SortedListWidget::selectedRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows << row;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void SortedListWidget::setRowSelected(int row, bool selected)
{
    selectionModel()->select(m_texts->index(row), selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QRect SortedListWidget::rowRect(int row) const
{
    return visualRect(m_texts->index(row));
}
