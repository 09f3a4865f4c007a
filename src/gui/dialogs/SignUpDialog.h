#pragma once

#include "core/update/SignUp.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "First Time Use": the invitation to the maker's mailing list, offered at
// the first start. An accepted answer thanks the user and closes the dialog;
// anything else leaves it open, with what was typed, for another try.
class SignUpDialog : public QDialog {
    Q_OBJECT
public:
    explicit SignUpDialog(QWidget* owner);
    ~SignUpDialog() override;

    // What the fields hold now.
    SignUpForm form() const;

    // Replaces the proxy button by the Server and Port fields, for good.
    void showProxyFields();
    // Posts the form; returns when the answer is in.
    void send();

public slots:
    // Closing while a request runs stops it; the dialog closes once it has.
    void reject() override;

private:
    void setBusyCursor(bool busy);

    SignUp* m_signUp;
    QLineEdit* m_firstNameEdit = nullptr;
    QLineEdit* m_lastNameEdit = nullptr;
    QLineEdit* m_emailEdit = nullptr;
    QCheckBox* m_morvexNewsBox = nullptr;
    QCheckBox* m_otherNewsBox = nullptr;
    QPushButton* m_proxyButton = nullptr;
    QLabel* m_proxyServerLabel = nullptr;
    QLineEdit* m_proxyServerEdit = nullptr;
    QLabel* m_proxyPortLabel = nullptr;
    QLineEdit* m_proxyPortEdit = nullptr;
    QPushButton* m_sendButton = nullptr;
    bool m_busyCursor = false;
    bool m_closeWhenStopped = false;
};
