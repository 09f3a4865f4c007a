#pragma once

#include "gui/UiServices.h"

#include <QStringList>

#include <QDialog>

class QLabel;
class QPushButton;
class SavedLists;
class NamePicker;

// The common frame of the dialogs that save, load and delete something by
// name: a label, a name box, OK (BitBtn1), Cancel (BitBtn2) and for the load
// dialogs "Delete" (deletesite). The work lies in the subclass's handlers;
// this class runs them from the buttons, each guarded so that an error shows
// the standard error box. OK closes the dialog with an OK result after its
// work, even when that work failed, unless it refused the name (the user can
// then correct it). Delete leaves the dialog open.
class NameDialog : public QDialog {
    Q_OBJECT
public:
    enum class Frame { Fixed, Sizeable };

    QLabel* label = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* deletesite = nullptr; // load dialogs only

    // Fills the dialog's lists from their files; runs when it is shown.
    virtual void FormShow() {}
    // The OK work; gives back false when it refused the name.
    virtual bool BitBtn1Click() = 0;
    virtual void deletesiteClick() {}

    // Shows a refusal or notice in a message box.
    void tell(const QString& message);

protected:
    NameDialog(QWidget* owner, const char* objectName, const QString& caption, const QString& labelText,
        const char* nameBoxName, const QString& listName, Frame frame, bool withDelete);

    // The saved-list work on the name box's text and items: Save gives back
    // false when it refused the name; a refusal is shown either way.
    bool saveNamedList(const SavedLists& lists, const QStringList& items);
    void deleteNamedList(const SavedLists& lists);

    void showEvent(QShowEvent* e) override;

    NamePicker* m_nameBox = nullptr;

private:
    void okPressed();
};

// Creates a dialog owned by owner, keeps it in its global form variable while
// it is shown modally, and frees it when it closes.
template <typename D>
int execNameDialog(D*& global, QWidget* owner)
{
    D dialog(owner);
    global = &dialog;
    struct Clear {
        D*& g;
        ~Clear() { g = nullptr; }
    } clear{global};
    return UiServices::instance().execDialog(&dialog);
}
