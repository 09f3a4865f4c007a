#include "gui/widgets/ValueLabel.h"

#include "gui/Accessibility.h"

ValueLabel::ValueLabel(QWidget* parent)
    : QLabel(parent)
{
    Accessibility::install(); // named by its caption, its value apart
}

QString ValueLabel::value() const
{
    const QString shown = text();
    return shown == m_idleText ? QString() : shown;
}
