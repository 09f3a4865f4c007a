#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;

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

// A control's hint: the tool tip the mouse shows and the description
// assistive technology reads. Every hint in the program is set here.
void setHint(QWidget* w, const QString& hint);

// A label that names its control, as buddy and as the control's accessible
// name (the caption without its accelerator mark and closing colon).
QLabel* labelFor(const QString& caption, QWidget* control, QWidget* parent);
// The same for a caption label that already exists.
void nameBy(QLabel* caption, QWidget* control);

// Widens the edit, if need be, until `text` shows whole in it.
void makeRoomFor(QLineEdit* edit, const QString& text);

// An editable combo box whose text changes only by picking a choice: a typed
// character (Backspace too) is dropped; keys that type nothing, Delete, Tab
// and the context menu still work.
QComboBox* makePickOnly(QComboBox* box);

// Runs handler whenever the focus moves into page (or a control inside it)
// from another control of the same window; coming back from a dialog or
// another program is no entry.
void onEntered(QWidget* page, std::function<void()> handler);

} // namespace FormHelpers
