#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class SortedListWidget;

// An edit line with an always-open list below it: a name can be typed or
// picked. Picking an entry (a click, a double click, the arrow keys in the
// list) puts its text into the edit line; the focus arriving in the list
// changes nothing. A double click on an entry or in the edit line is reported
// as doubleClicked.
class NamePicker : public QWidget {
    Q_OBJECT
public:
    explicit NamePicker(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QStringList items() const;
    void setItems(const QStringList& items);

    QLineEdit* editor() const { return m_edit; }
    SortedListWidget* list() const { return m_list; }

signals:
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    SortedListWidget* m_list;
};
