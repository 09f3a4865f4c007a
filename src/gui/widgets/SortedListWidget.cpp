#include "gui/widgets/SortedListWidget.h"

#include "core/io/SortedList.h"
#include "gui/widgets/FormHelpers.h"

#include <QEvent>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

// The view's own delegate, which remembers the size it gave each row until
// the row's data, the view's font (or the resolution it is drawn at) or its
// style change; rows added or taken move the sizes of the others along.
// Its sizes are the standard delegate's, so the list lays out and paints as
// before.
class SortedListWidget::SizeCache : public QStyledItemDelegate {
public:
    explicit SizeCache(QListWidget* list)
        : QStyledItemDelegate(list)
    {
        const QAbstractItemModel* model = list->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this, model](const QModelIndex&, int first, int last) {
            if (m_valid && first <= qsizetype(m_sizes.size()))
                m_sizes.insert(m_sizes.begin() + first, size_t(last) - size_t(first) + 1, QSize());
            keepIfInStep(model);
        });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this, model](const QModelIndex&, int first, int last) {
            if (m_valid && last < qsizetype(m_sizes.size()))
                m_sizes.erase(m_sizes.begin() + first, m_sizes.begin() + last + 1);
            keepIfInStep(model);
        });
        connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                const int last = std::min(bottomRight.row(), int(m_sizes.size()) - 1);
                for (int row = std::max(topLeft.row(), 0); row <= last; ++row)
                    m_sizes[size_t(row)] = QSize();
            });
        connect(model, &QAbstractItemModel::rowsMoved, this, &SizeCache::clear);
        connect(model, &QAbstractItemModel::layoutChanged, this, &SizeCache::clear);
        connect(model, &QAbstractItemModel::modelReset, this, &SizeCache::clear);
    }

    // Forgets every size, e.g. when the font changes.
    void clear()
    {
        m_valid = false;
        m_sizes.clear();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A wrapped text's size follows the width it is given.
        if (option.features & QStyleOptionViewItem::WrapText)
            return QStyledItemDelegate::sizeHint(option, index);
        const int rows = index.model()->rowCount();
        if (!m_valid || qsizetype(m_sizes.size()) != rows || option.font != m_font
            || option.fontMetrics.fontDpi() != m_fontDpi || option.decorationSize != m_decorationSize
            || option.decorationPosition != m_decorationPosition || option.direction != m_direction) {
            // Sizes measured for other options, or rows not told of: all
            // are measured again.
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
        QSize& size = m_sizes[size_t(row)];
        if (!size.isValid())
            size = QStyledItemDelegate::sizeHint(option, index);
        return size;
    }

private:
    // After a change of rows the sizes must stand row for row for the model's.
    void keepIfInStep(const QAbstractItemModel* model)
    {
        if (m_valid && qsizetype(m_sizes.size()) != model->rowCount())
            clear();
    }

    mutable std::vector<QSize> m_sizes; // per row; invalid: not measured yet
    mutable bool m_valid = false; // m_sizes stands for the model's rows
    mutable QFont m_font;
    mutable qreal m_fontDpi = 0;
    mutable QSize m_decorationSize;
    mutable QStyleOptionViewItem::Position m_decorationPosition = QStyleOptionViewItem::Left;
    mutable Qt::LayoutDirection m_direction = Qt::LeftToRight;
};

SortedListWidget::SortedListWidget(QWidget* parent)
    : QListWidget(parent)
    , m_sizes(new SizeCache(this))
{
    setItemDelegate(m_sizes);
    FormHelpers::markFocusAlways(this);
}

void SortedListWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_sizes->clear();
    QListWidget::changeEvent(event);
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
    // Lists mostly arrive in order already (a run's queue does, at every
    // run): one look at each neighbour then spares the sort.
    if (!m_sorted || SortedList::isSorted(items)) {
        clear();
        addItems(items);
        return;
    }
    clear();
    addItems(SortedList::sorted(items));
}

int SortedListWidget::add(const QString& text)
{
    // Searched over the entries themselves.
    const auto textAt = [this](int row) { return item(row)->text(); };
    const int row = m_sorted ? SortedList::insertionRow(count(), textAt, text) : count();
    insertItem(row, text);
    return row;
}

QString SortedListWidget::itemText(int row) const
{
    const QListWidgetItem* i = item(row);
    return i ? i->text() : QString();
}
