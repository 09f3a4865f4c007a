#include "gui/Accessibility.h"

#include "gui/ErrorLogWindow.h"
#include "gui/ImportWindow.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/SplashScreen.h"
#include "gui/StatusPanel.h"
#include "gui/widgets/BlockGauge.h"
#include "gui/widgets/LampWidget.h"
#include "gui/widgets/PlainTextView.h"
#include "gui/widgets/SevenSegmentCounter.h"
#include "gui/widgets/ValueLabel.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <algorithm>

namespace {

// A display of a whole number from 0 up, which only the program changes.
class NumberDisplayInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    NumberDisplayInterface(QWidget* display, QAccessible::Role role)
        : QAccessibleWidget(display, role)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return valueText();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return value(); }
    void setCurrentValue(const QVariant&) override { } // a display: only the program changes it
    QVariant maximumValue() const override { return maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

protected:
    virtual int value() const = 0;
    virtual int maximum() const = 0;
    virtual QString valueText() const { return QString::number(value()); }
};

class CounterInterface : public NumberDisplayInterface {
public:
    explicit CounterInterface(SevenSegmentCounter* counter)
        : NumberDisplayInterface(counter, QAccessible::StaticText)
    {
    }

protected:
    int value() const override { return static_cast<SevenSegmentCounter*>(widget())->value(); }
    int maximum() const override { return SevenSegmentCounter::Maximum; }
};

// A lamp is named by what it lights for and tells its state ("sending",
// "off") as its description, unless it has one of its own: screen readers
// read the description after the name.
class LampInterface : public QAccessibleWidget {
public:
    explicit LampInterface(LampWidget* lamp)
        : QAccessibleWidget(lamp, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString own = QAccessibleWidget::text(t);
        if (t == QAccessible::Description && own.isEmpty())
            return static_cast<LampWidget*>(widget())->state();
        return own;
    }
};

// A block gauge is a progress bar: its value out of its maximum.
class GaugeInterface : public NumberDisplayInterface {
public:
    explicit GaugeInterface(BlockGauge* gauge)
        : NumberDisplayInterface(gauge, QAccessible::ProgressBar)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = NumberDisplayInterface::state();
        s.readOnly = true;
        return s;
    }

protected:
    int value() const override { return gauge()->value(); }
    int maximum() const override { return gauge()->maximum(); }
    QString valueText() const override { return QStringLiteral("%1%").arg(gauge()->percent()); }

private:
    BlockGauge* gauge() const { return static_cast<BlockGauge*>(widget()); }
};

// A widget that gives a reader text it cannot change.
class ReadOnlyTextWidget : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    using QAccessibleWidget::QAccessibleWidget;
    using QAccessibleWidget::text;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    QString text(int start, int end) const override
    {
        const QString all = content();
        start = std::clamp(start, 0, int(all.size()));
        end = std::clamp(end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    int characterCount() const override { return int(content().size()); }

protected:
    virtual QString content() const = 0;
};

// Text that a reader can read but neither select nor change, given by the
// object as one string.
class ReadOnlyStringInterface : public ReadOnlyTextWidget {
public:
    using ReadOnlyTextWidget::ReadOnlyTextWidget;

    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int offset) const override
    {
        const QString all = content();
        if (offset < 0 || offset >= all.size())
            return QRect();
        return rectAt(all, widget()->fontMetrics(), widget()->contentsRect(), offset);
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        const QString all = content();
        const QFontMetrics metrics = widget()->fontMetrics();
        const QRect area = widget()->contentsRect();
        for (int offset = 0; offset < all.size(); ++offset)
            if (rectAt(all, metrics, area, offset).contains(point))
                return offset;
        return -1;
    }
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

private:
    // On one line from the left of the widget's contents. The advance of the
    // whole text before the offset, not a sum of single characters, so that
    // kerning between them counts.
    QRect rectAt(const QString& all, const QFontMetrics& metrics, const QRect& area, int offset) const
    {
        const QPoint topLeft(area.left() + metrics.horizontalAdvance(all.left(offset)), area.top());
        return QRect(widget()->mapToGlobal(topLeft), QSize(metrics.horizontalAdvance(all.at(offset)), area.height()));
    }
};

// A value label is named by its caption (the label whose buddy it is) and
// gives what it shows as its text: nothing while it shows its filler.
class ValueLabelInterface : public ReadOnlyStringInterface {
public:
    explicit ValueLabelInterface(ValueLabel* label)
        : ReadOnlyStringInterface(label, QAccessible::StaticText)
    {
    }

protected:
    QString content() const override { return static_cast<ValueLabel*>(widget())->value(); }
};

// A combo box as Qt presents it (its pop-up list and edit line as children,
// opening the list as its action), but named by its caption: the accessible
// name or its label. Only a box with neither is named by its text.
class ComboBoxInterface : public QAccessibleWidget {
public:
    explicit ComboBoxInterface(QComboBox* box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name: {
            const QString caption = QAccessibleWidget::text(t);
            return caption.isEmpty() ? box()->currentText() : caption;
        }
        case QAccessible::Value:
            return box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        QLineEdit* edit = box()->lineEdit();
        if (edit && QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size()).contains(x, y))
            return child(1);
        return nullptr;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    QString localizedActionDescription(const QString& action) const override
    {
        if (action == showMenuAction() || action == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QString();
    }

    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A page of read-only text (the answer in "HTTP Responses", the ranking
// check's last page) as what it is for a reader: text of many lines that can
// be read and selected but not changed.
class ReadOnlyTextInterface : public ReadOnlyTextWidget {
public:
    using ReadOnlyTextWidget::text;

    explicit ReadOnlyTextInterface(PlainTextView* view)
        : ReadOnlyTextWidget(view, QAccessible::EditableText)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = ReadOnlyTextWidget::state();
        s.multiLine = true;
        s.editable = false;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return view()->text();
        return QAccessibleWidget::text(t);
    }

    // The text interface, in the text's character offsets.
    void selection(int index, int* start, int* end) const override
    {
        const bool selected = index == 0 && view()->hasSelection();
        *start = selected ? view()->selectionStart() : 0;
        *end = selected ? view()->selectionEnd() : 0;
    }
    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override { view()->setSelection(view()->cursorPosition(), view()->cursorPosition()); }
    void setSelection(int, int start, int end) override { view()->setSelection(start, end); }
    int cursorPosition() const override { return view()->cursorPosition(); }
    void setCursorPosition(int position) override { view()->setSelection(position, position); }
    QRect characterRect(int offset) const override
    {
        const QRect r = view()->characterRect(offset);
        return QRect(view()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return view()->offsetAt(view()->viewport()->mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override
    {
        view()->setSelection(start, end);
        view()->ensureVisible(start);
    }
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return QString();
    }

protected:
    QString content() const override { return view()->text(); }

private:
    PlainTextView* view() const { return static_cast<PlainTextView*>(widget()); }
};

// One of our own windows made from a plain widget. Qt's own plain-widget
// windows (a menu's pop-up above all) have interfaces of their own, which
// this must not hide.
bool isOwnPlainWindow(const QString& className, const QWidget* widget)
{
    const QMetaObject* type = widget->metaObject();
    if (!widget->isWindow() || className != QLatin1String(type->className()))
        return false;
    for (const QMetaObject* own : {&ErrorLogWindow::staticMetaObject, &ResponseTraceWindow::staticMetaObject,
             &ImportWindow::staticMetaObject, &SplashScreen::staticMetaObject})
        if (type == own)
            return true;
    return false;
}

QAccessibleInterface* factory(const QString& className, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    if (auto* counter = qobject_cast<SevenSegmentCounter*>(widget);
        counter && className == QLatin1String("SevenSegmentCounter"))
        return new CounterInterface(counter);
    if (auto* box = qobject_cast<QComboBox*>(widget); box && className == QLatin1String("QComboBox"))
        return new ComboBoxInterface(box);
    if (auto* view = qobject_cast<PlainTextView*>(widget); view && className == QLatin1String("PlainTextView"))
        return new ReadOnlyTextInterface(view);
    if (auto* lamp = qobject_cast<LampWidget*>(widget); lamp && className == QLatin1String("LampWidget"))
        return new LampInterface(lamp);
    if (auto* gauge = qobject_cast<BlockGauge*>(widget); gauge && className == QLatin1String("BlockGauge"))
        return new GaugeInterface(gauge);
    if (auto* label = qobject_cast<ValueLabel*>(widget); label && className == QLatin1String("ValueLabel"))
        return new ValueLabelInterface(label);
    // Qt would take the panel for a frame, which screen readers announce as
    // a top-level window.
    if (qobject_cast<StatusPanel*>(widget) && className == QLatin1String("StatusPanel"))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    if (isOwnPlainWindow(className, widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    return nullptr;
}

} // namespace

namespace Accessibility {

void install()
{
    // Factories made later are asked first, so these come after Qt's own,
    // which the application object installs.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(factory);
}

} // namespace Accessibility
