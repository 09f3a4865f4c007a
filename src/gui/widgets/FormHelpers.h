#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

// Small helpers for building the windows in code.
namespace FormHelpers {

// Names a control for code (objectName) and for screen readers.
template <typename W>
W* named(W* w, const char* objectName, const QString& accessibleName = QString())
{
    w->setObjectName(QLatin1String(objectName));
    if (!accessibleName.isEmpty())
        w->setAccessibleName(accessibleName);
    return w;
}

// A label that names its control, as buddy and as the control's accessible
// name (the caption without its accelerator mark and closing colon).
inline QLabel* labelFor(const QString& caption, QWidget* control, QWidget* parent)
{
    auto* l = new QLabel(caption, parent);
    l->setBuddy(control);
    if (control->accessibleName().isEmpty()) {
        QString n = caption;
        n.remove(u'&');
        if (n.endsWith(u':'))
            n.chop(1);
        control->setAccessibleName(n.trimmed());
    }
    return l;
}

} // namespace FormHelpers
