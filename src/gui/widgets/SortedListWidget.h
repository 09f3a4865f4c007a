#pragma once

#include <QItemSelectionModel>
#include <QListView>
#include <QStringList>

// A list of texts, one per row, that can keep itself in SortedList's order.
// The texts are all it holds, so a list of thousands costs little more than
// its texts.
//
// The view measures each entry once, not at every change of the list: a
// list that grows or shrinks by one entry at a time (as a run's lists do)
// would otherwise measure every entry's text again at each step.
class SortedListWidget : public QListView {
    Q_OBJECT
public:
    explicit SortedListWidget(QWidget* parent = nullptr);

    bool sorted() const { return m_sorted; }
    // Making the list sorted sorts what it holds.
    void setSorted(bool sorted);

    QStringList items() const;
    void setItems(const QStringList& items);
    // Adds an entry (at its place when sorted) and gives back its row.
    int add(const QString& text);
    QString itemText(int row) const;
    int count() const;
    void clear();

    // The current row moves as a plain list's does: it is selected in a
    // list of one selection, and added to the selection in one of many.
    int currentRow() const { return currentIndex().row(); }
    void setCurrentRow(int row);
    void setCurrentRow(int row, QItemSelectionModel::SelectionFlags command);
    // The rows selected, top to bottom.
    QList<int> selectedRows() const;
    void setRowSelected(int row, bool selected);
    QRect rowRect(int row) const;

    // Modest by default: the layouts give the lists whatever room is left.
    QSize sizeHint() const override { return {160, 90}; }

signals:
    // The current row's text, or an empty text when no row is current.
    void currentTextChanged(const QString& text);
    void selectedRowsChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    class SizeCache;
    class TextModel;

    TextModel* m_texts = nullptr;
    SizeCache* m_sizes = nullptr; // the item delegate
    bool m_sorted = false;
};
