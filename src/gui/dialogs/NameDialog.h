#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class NamePicker;
class SavedLists;

// The common frame of the dialogs that save, load and delete something by
// name: a label, a name box (an edit line over the list of saved names), OK,
// Cancel and, for the load dialogs, Delete. The work lies in the subclass;
// this class runs it from the buttons, each guarded so that an error shows
// the standard error box. OK closes the dialog with an OK result after its
// work, even when that work failed, unless it refused the name (the user can
// then correct it). Delete leaves the dialog open.
class NameDialog : public QDialog {
    Q_OBJECT
public:
    enum class Frame { Fixed, Sizeable };

    QString name() const;

protected:
    struct Look {
        const char* objectName;
        QString caption;
        QString label;
        QString listName; // what screen readers call the list of names
        Frame frame;
        bool withDelete;
        bool doubleClickIsOk; // a double click on a name presses OK
    };
    NameDialog(const Look& look, QWidget* owner);

    // Fills the dialog's lists from their files; runs when it is shown.
    virtual void fill() { }
    // The OK work; gives back false when it refused the name.
    virtual bool accepted() = 0;
    virtual void deleteNamed() { }

    // Shows a refusal or notice in a message box.
    void tell(const QString& message);

    // The saved-list work on the name box's text and names: Save gives back
    // false when it refused the name; a refusal is shown either way.
    bool saveNamedList(const SavedLists& lists, const QStringList& items);
    void deleteNamedList(const SavedLists& lists);

    void showEvent(QShowEvent* e) override;

    NamePicker* m_nameBox = nullptr;

private:
    void okPressed();

    QLabel* m_label = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
