#include "gui/widgets/ValueLabel.h"

#include <QAccessible>

ValueLabel::ValueLabel(QWidget* parent)
    : QLabel(parent)
{
}

QString ValueLabel::value() const
{
    const QString shown = text();
    return shown == m_idleText ? QString() : shown;
}

void ValueLabel::setText(const QString& text)
{
    const QString before = value();
    QLabel::setText(text);
    const QString now = value();
    if (now == before)
        return;
    // The value is the label's text to a screen reader: the whole of it
    // changed.
    QAccessibleTextUpdateEvent event(this, 0, before, now);
    QAccessible::updateAccessibility(&event);
}
