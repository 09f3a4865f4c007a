#include "gui/widgets/FormHelpers.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>

namespace FormHelpers {

namespace {

    // Keys reach the box first (it is its edit line's focus proxy).
    class PickOnlyFilter : public QObject {
    public:
        PickOnlyFilter(QComboBox* box, TypeAhead typeAhead)
            : QObject(box)
            , m_box(box)
            , m_typeAhead(typeAhead)
        {
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::KeyPress)
                return QObject::eventFilter(watched, event);
            const auto* key = static_cast<QKeyEvent*>(event);
            switch (key->key()) {
            case Qt::Key_Delete:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                return false;
            default:
                if (key->text().isEmpty())
                    return false;
                if (m_typeAhead == TypeAhead::On && key->text().at(0).isPrint())
                    typeAhead(key->text());
                return true;
            }
        }

    private:
        // Searches the choices as the open list does by itself (the same search,
        // so keys typed closed and open add up), from the choice shown; while
        // the box shows no choice of its list, from the first.
        void typeAhead(const QString& text)
        {
            QAbstractItemView* view = m_box->view();
            const int shown = m_box->findText(m_box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            view->setCurrentIndex(m_box->model()->index(shown, m_box->modelColumn(), m_box->rootModelIndex()));
            view->keyboardSearch(text);
            const int found = view->currentIndex().row();
            if (found >= 0 && found != shown)
                m_box->setCurrentIndex(found);
        }

        QComboBox* m_box;
        TypeAhead m_typeAhead;
    };

    class EscapeCloses : public QObject {
    public:
        EscapeCloses(QWidget* window, QAbstractButton* closeButton)
            : QObject(window)
            , m_closeButton(closeButton)
        {
        }

        // A key no control took goes on to the window.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel)) {
                m_closeButton->click();
                return true;
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        QAbstractButton* m_closeButton;
    };

    // Paints the view's area as usual, then the focus mark around it when no
    // entry carries one.
    class FocusMark : public QObject {
    public:
        explicit FocusMark(QAbstractItemView* view)
            : QObject(view)
            , m_view(view)
        {
            view->viewport()->installEventFilter(this);
        }

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::Paint || m_painting || watched != m_view->viewport() || !m_view->hasFocus()
                || m_view->currentIndex().isValid())
                return QObject::eventFilter(watched, event);
            m_painting = true;
            QCoreApplication::sendEvent(watched, event);
            m_painting = false;
            QWidget* area = m_view->viewport();
            QPainter painter(area);
            QStyleOptionFocusRect option;
            option.initFrom(area);
            // Marked whether the focus came by the keyboard or the mouse.
            option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
            option.rect = area->rect().adjusted(1, 1, -1, -1);
            option.backgroundColor = area->palette().color(area->backgroundRole());
            m_view->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, m_view);
            return true;
        }

    private:
        QAbstractItemView* m_view;
        bool m_painting = false;
    };

} // namespace

void setHint(QWidget* w, const QString& hint)
{
    w->setToolTip(hint);
    // Not every control hands its tool tip to assistive technology (the
    // lists do not), so the hint is its description as well.
    w->setAccessibleDescription(hint);
}

void nameBy(QLabel* caption, QWidget* control)
{
    caption->setBuddy(control);
    if (control->accessibleName().isEmpty()) {
        QString n = caption->text();
        n.remove(u'&');
        if (n.endsWith(u':'))
            n.chop(1);
        control->setAccessibleName(n.trimmed());
    }
}

QLabel* labelFor(const QString& caption, QWidget* control, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    nameBy(l, control);
    return l;
}

void makeRoomFor(QLineEdit* edit, const QString& text)
{
    // The line edit keeps 2 pixels clear on either side of its text, inside
    // its text margins; the style adds the frame around that.
    constexpr int innerMargin = 2;
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    const int inner = edit->fontMetrics().horizontalAdvance(text) + 2 * innerMargin + margins.left() + margins.right()
        + 1; // the cursor after the last character
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QSize outer
        = edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->sizeHint().height()), edit);
    if (outer.width() > edit->minimumWidth())
        edit->setMinimumWidth(outer.width());
}

QComboBox* makePickOnly(QComboBox* box, TypeAhead typeAhead)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->installEventFilter(new PickOnlyFilter(box, typeAhead));
    return box;
}

void closeOnEscape(QWidget* window, QAbstractButton* closeButton)
{
    window->installEventFilter(new EscapeCloses(window, closeButton));
}

void markFocusAlways(QAbstractItemView* list)
{
    new FocusMark(list);
}

void onEntered(QWidget* page, std::function<void()> handler)
{
    auto inside
        = [](const QWidget* w, const QWidget* container) { return w && (w == container || container->isAncestorOf(w)); };
    QObject::connect(qApp, &QApplication::focusChanged, page,
        [page, inside, handler = std::move(handler)](QWidget* old, QWidget* now) {
            if (old && old->window() == page->window() && inside(now, page) && !inside(old, page))
                handler();
        });
}

} // namespace FormHelpers
