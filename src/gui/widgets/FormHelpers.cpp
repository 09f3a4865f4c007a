#include "gui/widgets/FormHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace FormHelpers {

namespace {

// Keys reach the box first (it is its edit line's focus proxy).
class PickOnlyFilter : public QObject {
public:
    using QObject::QObject;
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
            return !key->text().isEmpty();
        }
    }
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

QComboBox* makePickOnly(QComboBox* box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->installEventFilter(new PickOnlyFilter(box));
    return box;
}

void onEntered(QWidget* page, std::function<void()> handler)
{
    auto inside = [](const QWidget* w, const QWidget* container) {
        return w && (w == container || container->isAncestorOf(w));
    };
    QObject::connect(qApp, &QApplication::focusChanged, page,
        [page, inside, handler = std::move(handler)](QWidget* old, QWidget* now) {
            if (old && old->window() == page->window() && inside(now, page) && !inside(old, page))
                handler();
        });
}

} // namespace FormHelpers
