#include "gui/dialogs/PauseDialog.h"

#include "gui/widgets/BlinkLabel.h"
#include "gui/widgets/LampWidget.h"
#include "gui/legacy/submitUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPause* Pause = nullptr;

TPause::TPause(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Pause"));
    setWindowTitle(QStringLiteral("Morvex Paused"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("The current submission run is paused.  Press 'Resume' to continue."), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    BitBtn1 = new QPushButton(QStringLiteral("Resume"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
    setFixedSize(sizeHint().expandedTo(QSize(193, 81)));
    connect(BitBtn1, &QPushButton::clicked, this, &TPause::BitBtn1Click);
}

void TPause::BitBtn1Click()
{
    if (Form1) {
        Form1->statusl->setText(QStringLiteral("Attempting to Post Site"));
        Form1->Led->setColor(QColor(0, 255, 0));
    }
    accept();
}
