#include "gui/Accessibility.h"

#include "gui/ErrorLogWindow.h"
#include "gui/ImportWindow.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/SplashScreen.h"
#include "gui/widgets/SevenSegmentCounter.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace {

class CounterInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit CounterInterface(SevenSegmentCounter* counter)
        : QAccessibleWidget(counter, QAccessible::StaticText)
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
            return QString::number(counter()->value());
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return counter()->value(); }
    void setCurrentValue(const QVariant&) override {} // a display: only the program counts
    QVariant maximumValue() const override { return SevenSegmentCounter::Maximum; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    SevenSegmentCounter* counter() const { return static_cast<SevenSegmentCounter*>(widget()); }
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
    if (auto* counter = qobject_cast<SevenSegmentCounter*>(widget); counter && className == QLatin1String("SevenSegmentCounter"))
        return new CounterInterface(counter);
    if (auto* box = qobject_cast<QComboBox*>(widget); box && className == QLatin1String("QComboBox"))
        return new ComboBoxInterface(box);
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
