#include "gui/dialogs/NameDialog.h"

#include "core/site/SavedLists.h"
#include "gui/widgets/NamePicker.h"
#include "gui/Guarded.h"
#include "gui/widgets/SortedListWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

NameDialog::NameDialog(QWidget* owner, const char* objectName, const QString& caption, const QString& labelText,
    const char* nameBoxName, const QString& listName, Frame frame, bool withDelete)
    : QDialog(owner,
          frame == Frame::Fixed ? Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                  | Qt::MSWindowsFixedSizeDialogHint
                                : Qt::WindowFlags(Qt::Dialog))
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);

    m_nameBox = new NamePicker(this);
    m_nameBox->setObjectName(QLatin1String(nameBoxName));
    m_nameBox->list()->setObjectName(QLatin1String(nameBoxName) + QStringLiteral("List"));
    m_nameBox->list()->setAccessibleName(listName);
    label = new QLabel(labelText, this);
    label->setBuddy(m_nameBox->editor());
    QString accessible = labelText;
    if (accessible.endsWith(u':'))
        accessible.chop(1);
    m_nameBox->editor()->setAccessibleName(accessible);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    if (withDelete) {
        deletesite = new QPushButton(QStringLiteral("Delete"), this);
        deletesite->setObjectName(QStringLiteral("deletesite"));
        deletesite->setAutoDefault(false);
        buttons->addWidget(deletesite);
        connect(deletesite, &QPushButton::clicked, this, [this] { guarded(this, [this] { deletesiteClick(); }); });
    }
    buttons->addStretch(1);

    auto* body = new QVBoxLayout;
    body->addWidget(label);
    body->addWidget(m_nameBox, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    if (frame == Frame::Fixed)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    else
        resize(360, 260);
    m_nameBox->setMinimumSize(240, 180);

    connect(BitBtn1, &QPushButton::clicked, this, &NameDialog::okPressed);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

bool NameDialog::saveNamedList(const SavedLists& lists, const QStringList& items)
{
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
    guarded(this, [&] { close = BitBtn1Click(); });
    if (close)
        accept();
}

void NameDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    m_nameBox->setFocus();
    guarded(this, [this] { FormShow(); });
}
