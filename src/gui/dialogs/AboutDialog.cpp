#include "gui/dialogs/AboutDialog.h"

#include "gui/Pictures.h"
#include "core/settings/BuiltinSettings.h"
#include "gui/ResponseTraceWindow.h"
#include "gui/Guarded.h"
#include "gui/legacy/submitUnit.h"


#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAbout* About = nullptr;

TAbout::TAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About Morvex"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(productPicture(QSize(265, 89)));
    picture->setAlignment(Qt::AlignCenter);
    picture->setAccessibleName(QStringLiteral("Morvex"));
    layout->addWidget(picture);
    auto* version = new QLabel(QStringLiteral("Morvex(tm) Version 2.42"), this);
    version->setObjectName(QStringLiteral("versionlabel"));
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: navy; font-weight: bold; font-size: 16px;"));
    layout->addWidget(version);
    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    BitBtn2 = new QPushButton(QStringLiteral("Brennmoor Web"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(280, 301)));

    // The small "&Debug" button lies under "Close", which is drawn over it: it
    // is reached only by its accelerator or the Tab key.
    Button1 = new QPushButton(QStringLiteral("&Debug"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFixedSize(43, 17);
    Button1->setAutoDefault(false);
    BitBtn1->raise();
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, Button1);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Button1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtn2Click(); }); });
}

void TAbout::BitBtn1Click()
{
    accept();
}

void TAbout::BitBtn2Click()
{
    UiServices::instance().openUrl(BuiltinSettings::makerUrl() + QStringLiteral("/home.htm"));
}

void TAbout::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    Button1->move(BitBtn1->geometry().center() - QPoint(Button1->width() / 2, Button1->height() / 2));
    BitBtn1->raise();
}

void TAbout::Button1Click()
{
    Form1->DebugMode = 1;
    // Each press makes another window; the newest is the one the run feeds.
    // It lives until the main window goes.
    debugfrm = new Tdebugfrm(Form1);
    debugfrm->show();
}
