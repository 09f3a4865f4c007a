/*
 * Builds the first-start sign-up form and posts it through a SignUp object that the dialog owns.
 * send blocks until the answer is in. SignUp's busyChanged signal drives the wait cursor and the
 * Send button. A close asked for while a request runs aborts the request and sets
 * m_closeWhenStopped. send's scope guard then restores the cursor and button, and finishes that
 * close. setBusyCursor tracks m_busyCursor, so each override cursor it sets is restored only once.
 */
#include "gui/dialogs/SignUpDialog.h"

#include "gui/Guarded.h"
#include "gui/widgets/FormHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using FormHelpers::labelFor;
using FormHelpers::named;

namespace {

// Word-wrapped label for the longer texts in the dialog.
QLabel* wrappedText(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The flags give a title, a system menu and a close button, plus the fixed-size hint, and no other
// buttons.
SignUpDialog::SignUpDialog(QWidget* owner)
    : QDialog(owner,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_signUp(new SignUp(this))
{
    setObjectName(QStringLiteral("signUpDialog"));
    setWindowTitle(SignUp::Caption);
    m_signUp->setObjectName(QStringLiteral("signUp"));

    auto* layout = new QVBoxLayout(this);
    auto* welcome = named(new QLabel(SignUp::Welcome, this), "welcomeLabel");
    // The welcome font is bold and half as large again, for example 9 pt becomes 13.5 pt.
    QFont big = welcome->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    welcome->setFont(big);
    layout->addWidget(welcome);
    layout->addWidget(wrappedText(SignUp::Privacy, this));
    layout->addWidget(wrappedText(SignUp::MailPromise, this));

    auto* fields = new QGridLayout;
    m_firstNameEdit = named(new QLineEdit(this), "firstNameEdit");
    m_lastNameEdit = named(new QLineEdit(this), "lastNameEdit");
    m_emailEdit = named(new QLineEdit(this), "signUpEmailEdit");
    fields->addWidget(labelFor(SignUp::FirstNameLabel, m_firstNameEdit, this), 0, 0);
    fields->addWidget(m_firstNameEdit, 0, 1);
    fields->addWidget(labelFor(SignUp::LastNameLabel, m_lastNameEdit, this), 0, 2);
    fields->addWidget(m_lastNameEdit, 0, 3);
    fields->addWidget(labelFor(SignUp::EmailLabel, m_emailEdit, this), 1, 0);
    fields->addWidget(m_emailEdit, 1, 1, 1, 3);
    layout->addLayout(fields);

    // The checkboxes and proxy fields start from a default-built SignUpForm, so an untouched form
    // sends its defaults.
    const SignUpForm defaults;
    m_morvexNewsBox = named(new QCheckBox(SignUp::MorvexAnnouncementsBox, this), "morvexNewsBox");
    m_morvexNewsBox->setChecked(defaults.morvexAnnouncements);
    m_otherNewsBox = named(new QCheckBox(SignUp::OtherAnnouncementsBox, this), "brennmoorNewsBox");
    m_otherNewsBox->setChecked(defaults.otherAnnouncements);
    layout->addWidget(m_morvexNewsBox);
    layout->addWidget(m_otherNewsBox);

    // The proxy button and the fields it gives way to share one row.
    auto* proxyRow = new QHBoxLayout;
    m_proxyButton = named(new QPushButton(SignUp::ProxyButton, this), "showProxyButton");
    // Without autoDefault, Enter pressed while the proxy button has focus still goes to Send.
    m_proxyButton->setAutoDefault(false);
    m_proxyServerEdit = named(new QLineEdit(defaults.proxyServer, this), "signUpProxyServerEdit");
    m_proxyPortEdit = named(new QLineEdit(defaults.proxyPort, this), "signUpProxyPortEdit");
    m_proxyServerLabel = labelFor(SignUp::ProxyServerLabel, m_proxyServerEdit, this);
    m_proxyPortLabel = labelFor(SignUp::ProxyPortLabel, m_proxyPortEdit, this);
    proxyRow->addWidget(m_proxyButton, 1);
    proxyRow->addWidget(m_proxyServerLabel);
    proxyRow->addWidget(m_proxyServerEdit, 3);
    proxyRow->addWidget(m_proxyPortLabel);
    proxyRow->addWidget(m_proxyPortEdit, 1);
    // The proxy fields are only hidden, and form() reads them anyway, so their defaults are sent
    // even if they are never shown.
    for (QWidget* w : {static_cast<QWidget*>(m_proxyServerLabel), static_cast<QWidget*>(m_proxyServerEdit),
             static_cast<QWidget*>(m_proxyPortLabel), static_cast<QWidget*>(m_proxyPortEdit)})
        w->hide();
    layout->addLayout(proxyRow);

    m_sendButton = named(new QPushButton(SignUp::SendButton, this), "signUpButton");
    m_sendButton->setDefault(true);
    layout->addWidget(m_sendButton);

    // The width is fixed at the size hint, but never below 450; a hint of 380 gives 450. Showing
    // the proxy fields later does not widen the dialog.
    setFixedWidth(qMax(sizeHint().width(), 450));

    connect(m_proxyButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { showProxyFields(); }); });
    connect(m_sendButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { send(); }); });
    // Busy puts up the wait cursor and disables Send. Idle reverses both.
    connect(m_signUp, &SignUp::busyChanged, this, [this](bool busy) {
        setBusyCursor(busy);
        // A second press would only be refused while the first is under way.
        m_sendButton->setEnabled(!busy);
    });
}

SignUpDialog::~SignUpDialog()
{
    // The override cursor belongs to the whole application, so it is restored if the dialog is
    // destroyed while still busy.
    setBusyCursor(false);
}

SignUpForm SignUpDialog::form() const
{
    SignUpForm f;
    f.firstName = m_firstNameEdit->text();
    f.lastName = m_lastNameEdit->text();
    f.email = m_emailEdit->text();
    f.morvexAnnouncements = m_morvexNewsBox->isChecked();
    f.otherAnnouncements = m_otherNewsBox->isChecked();
    f.proxyServer = m_proxyServerEdit->text();
    f.proxyPort = m_proxyPortEdit->text();
    return f;
}

void SignUpDialog::showProxyFields()
{
    // The button is hidden and never shown again, so the fields stay visible for the life of the
    // dialog.
    m_proxyButton->hide();
    m_proxyServerLabel->show();
    m_proxyServerEdit->show();
    m_proxyPortLabel->show();
    m_proxyPortEdit->show();
}

void SignUpDialog::send()
{
    if (m_signUp->isBusy())
        return; // the request under way is still to be answered
    // The cursor comes back however the request ends, an error included, and
    // a close asked for meanwhile is carried out once the request has ended.
    const auto settle = qScopeGuard([this] {
        // The guard also runs when send throws, so the cursor and button never stay in their busy
        // state.
        setBusyCursor(false);
        m_sendButton->setEnabled(true);
        // The base QDialog::reject is called directly, because the class's own reject would take
        // the abort path again.
        if (m_closeWhenStopped && !m_signUp->isBusy()) {
            m_closeWhenStopped = false;
            QDialog::reject();
        }
    });
    // reject can run while this waits and set m_closeWhenStopped.
    const SignUp::Result result = m_signUp->send(form());
    // When a close was asked for, the thank-you is skipped and the guard closes the dialog.
    if (m_closeWhenStopped)
        return;
    if (result.closesDialog()) {
        // The cursor is reset before the message box, so the box does not appear under the wait
        // cursor. Results that do not close the dialog leave the typed fields as they were.
        setBusyCursor(false);
        UiServices::instance().showMessage(this, SignUp::ThankYouMessage);
        accept();
    }
}

void SignUpDialog::reject()
{
    // Closing is deferred until send's guard sees the request has stopped.
    if (m_signUp->isBusy()) {
        m_closeWhenStopped = true;
        m_signUp->abort();
        return;
    }
    QDialog::reject();
}

void SignUpDialog::setBusyCursor(bool busy)
{
    // Repeating the same state does nothing. A second true therefore stacks no extra cursor, and a
    // false when none was set restores nothing.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
