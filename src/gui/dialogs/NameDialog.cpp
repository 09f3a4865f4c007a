/*
 * Builds the shared name-dialog frame from a Look, which sets the window flags, caption, labels
 * and whether a Delete button exists. The name picker's edit line and list hold the name being
 * worked on. Subclasses read that name through name() and keep the offered names in step through
 * saveNamedList and deleteNamedList, whose scope guards write the names back into the picker
 * whatever the store answers. showEvent centres the window, focuses the picker and calls the
 * subclass's fill. OK runs accepted.
 */
#include "gui/dialogs/NameDialog.h"

#include "core/site/SavedLists.h"
#include "gui/Guarded.h"
#include "gui/widgets/NamePicker.h"
#include "gui/widgets/SortedListWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

NameDialog::NameDialog(const Look& look, QWidget* owner)
    : QDialog(owner,
        look.frame == Frame::Fixed
            ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint
            : Qt::WindowFlags(Qt::Dialog))
{
    setObjectName(QLatin1String(look.objectName));
    setWindowTitle(look.caption);

    m_nameBox = new NamePicker(this);
    m_nameBox->setObjectName(QStringLiteral("nameBox"));
    m_nameBox->list()->setObjectName(QStringLiteral("nameList"));
    m_nameBox->list()->setAccessibleName(look.listName);
    m_label = new QLabel(look.label, this);
    m_label->setObjectName(QStringLiteral("nameLabel"));
    // The buddy makes the label's mnemonic, if it has one, focus the edit line.
    m_label->setBuddy(m_nameBox->editor());
    QString accessible = look.label;
    // A label such as "Please select a site to load:" gives the screen-reader name without its
    // trailing colon.
    if (accessible.endsWith(u':'))
        accessible.chop(1);
    m_nameBox->editor()->setAccessibleName(accessible);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    if (look.withDelete) {
        m_deleteButton = new QPushButton(QStringLiteral("Delete"), this);
        m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
        m_deleteButton->setAutoDefault(false);
        buttons->addWidget(m_deleteButton);
        connect(m_deleteButton, &QPushButton::clicked, this, [this] { guarded(this, [this] { deleteNamed(); }); });
    }
    buttons->addStretch(1);

    auto* body = new QVBoxLayout;
    body->addWidget(m_label);
    body->addWidget(m_nameBox, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // SetFixedSize pins the dialog to its layout's size hint; a sizeable dialog only starts at 360
    // by 260.
    if (look.frame == Frame::Fixed)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        resize(360, 260);
    m_nameBox->setMinimumSize(240, 180);

    connect(m_okButton, &QPushButton::clicked, this, &NameDialog::okPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (look.doubleClickIsOk)
        connect(m_nameBox, &NamePicker::doubleClicked, m_okButton, &QPushButton::click);
}

QString NameDialog::name() const
{
    return m_nameBox->text();
}

bool NameDialog::saveNamedList(const SavedLists& lists, const QStringList& items)
{
    // The save may append to this copy; the guard writes it back whether the save refused or not.
    QStringList names = m_nameBox->items();
    // A name added before a write failed stays offered, as it was appended.
    const auto shown = qScopeGuard([&] { m_nameBox->setItems(names); });
    const QString refusal = lists.save(m_nameBox->text(), items, names);
    if (!refusal.isEmpty())
        tell(refusal);
    return refusal.isEmpty();
}

void NameDialog::deleteNamedList(const SavedLists& lists)
{
    QStringList names = m_nameBox->items();
    const auto shown = qScopeGuard([&] { m_nameBox->setItems(names); });
    if (const QString refusal = lists.remove(m_nameBox->text(), names); !refusal.isEmpty())
        tell(refusal);
}

void NameDialog::tell(const QString& message)
{
    UiServices::instance().showMessage(this, message);
}

void NameDialog::okPressed()
{
    bool close = true;
    // If accepted throws, close stays true, so the dialog still closes after the error box.
    guarded(this, [&] { close = accepted(); });
    if (close)
        accept();
}

void NameDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_nameBox->setFocus();
    // Runs on every show, after centring and focus, so a reopened dialog re-reads its files; an
    // error in fill shows the error box and the dialog stays open.
    guarded(this, [this] { fill(); });
}
