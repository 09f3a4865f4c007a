/*
 * Builds a frameless, always-on-top 270×90 window holding the product picture, centres it on its
 * screen's available area, and starts a single-shot 1800 ms timer whose timeout clears the flag
 * isActive() reports.
 */
#include "gui/SplashScreen.h"

#include "gui/Pictures.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("splashScreen"));
    setWindowTitle(QStringLiteral("Morvex"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("productPicture"));
    picture->setPixmap(productPicture(QSize(270, 90), devicePixelRatioF()));
    picture->setAccessibleName(QStringLiteral("Morvex"));
    layout->addWidget(picture);
    setFixedSize(270, 90);
    // The fixed size is set first because centring subtracts rect().center(), which depends on it.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());

    m_timer.setSingleShot(true);
    m_timer.setInterval(1800);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_active = false; });
    m_timer.start();
}
