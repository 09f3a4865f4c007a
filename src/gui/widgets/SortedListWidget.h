#pragma once

#include <QListWidget>
#include <QStringList>

// A list of texts that can keep itself in SortedList's order.
//
// The view measures each entry once, not at every change of the list: a
// list that grows or shrinks by one entry at a time (as a run's lists do)
// would otherwise measure every entry's text again at each step.
class SortedListWidget : public QListWidget {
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

    // Modest by default: the layouts give the lists whatever room is left.
    QSize sizeHint() const override { return {160, 90}; }

protected:
    void changeEvent(QEvent* event) override;

private:
    class SizeCache;

    SizeCache* m_sizes = nullptr; // the item delegate
    bool m_sorted = false;
};
