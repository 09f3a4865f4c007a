#include "gui/SplashScreen.h"

#include "gui/Pictures.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

Tsplashfrm* splashfrm = nullptr;

Tsplashfrm::Tsplashfrm(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splashfrm"));
    setWindowTitle(QStringLiteral("Morvex"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    picture->setPixmap(productPicture(QSize(270, 90)));
    picture->setAccessibleName(QStringLiteral("Morvex"));
    layout->addWidget(picture);
    setFixedSize(270, 90);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    splashtimer = new QTimer(this);
    splashtimer->setSingleShot(true);
    splashtimer->setInterval(1800);
    connect(splashtimer, &QTimer::timeout, this, &Tsplashfrm::splashtimerTimer);
    FormCreate();
    splashtimer->start();
}

void Tsplashfrm::FormCreate()
{
    SplashActive = true;
}

void Tsplashfrm::splashtimerTimer()
{
    SplashActive = false;
}
