#include "gui/widgets/ValueLabel.h"

ValueLabel::ValueLabel(QWidget* parent)
    : QLabel(parent)
{
}

QString ValueLabel::value() const
{
    const QString shown = text();
    return shown == m_idleText ? QString() : shown;
}
