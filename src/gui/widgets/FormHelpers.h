#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QAbstractItemView;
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

enum class TypeAhead { Off, On };

// An editable combo box whose text changes only by picking a choice: a typed
// character (Backspace too) is dropped; keys that type nothing, Delete, Tab
// and the context menu still work. With type-ahead, the first letters of a
// choice typed in quick succession pick it, the list closed or open.
QComboBox* makePickOnly(QComboBox* box, TypeAhead typeAhead = TypeAhead::Off);

// Escape in a window of ours that is no dialog presses its Close button, as
// Escape closes a dialog. A control that takes Escape itself keeps it.
void closeOnEscape(QWidget* window, QAbstractButton* closeButton);

// A list marks the entry it is on when it has the focus; with no such entry
// (an empty list) it marks its whole area instead, so the focus is never
// out of sight.
void markFocusAlways(QAbstractItemView* list);

// Runs handler whenever the focus moves into page (or a control inside it)
// from another control of the same window; coming back from a dialog or
// another program is no entry.
void onEntered(QWidget* page, std::function<void()> handler);

} // namespace FormHelpers
