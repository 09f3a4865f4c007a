#include "gui/widgets/NamePicker.h"

#include "gui/widgets/SortedListWidget.h"

#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The list of names. Qt makes the first entry current when the focus arrives
// by the keyboard; that is no choice of the user's, so it is not announced.
class NameList : public SortedListWidget {
public:
    using SortedListWidget::SortedListWidget;
    bool focusArriving() const { return m_focusArriving; }

protected:
    void focusInEvent(QFocusEvent* e) override
    {
        m_focusArriving = true;
        SortedListWidget::focusInEvent(e);
        m_focusArriving = false;
    }

private:
    bool m_focusArriving = false;
};

} // namespace

NamePicker::NamePicker(QWidget* parent)
    : QWidget(parent)
    , m_edit(new QLineEdit(this))
    , m_list(new NameList(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_list, 1);
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);

    // Moving through the list with the mouse or the keys picks the entry;
    // the focus merely arriving in the list leaves the typed name alone.
    connect(m_list, &SortedListWidget::currentTextChanged, this, [this](const QString& t) {
        if (m_list->currentIndex().isValid() && !static_cast<NameList*>(m_list)->focusArriving())
            m_edit->setText(t);
    });
    // A click picks even the entry that the focus made current.
    connect(m_list, &QAbstractItemView::clicked, this,
        [this](const QModelIndex& index) { m_edit->setText(m_list->itemText(index.row())); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        m_edit->setText(m_list->itemText(index.row()));
        emit doubleClicked();
    });
}

QString NamePicker::text() const
{
    return m_edit->text();
}

void NamePicker::setText(const QString& text)
{
    m_edit->setText(text);
}

QStringList NamePicker::items() const
{
    return m_list->items();
}

void NamePicker::setItems(const QStringList& items)
{
    // Replacing the entries must not change the typed text.
    const QSignalBlocker block(m_list);
    m_list->setItems(items);
}

bool NamePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::MouseButtonDblClick)
        emit doubleClicked();
    return QWidget::eventFilter(watched, event);
}
