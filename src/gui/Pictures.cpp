#include "gui/Pictures.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap productPicture(const QSize& size, qreal pixelRatio)
{
    // Drawn at the screen's own resolution, in logical coordinates.
    QPixmap pm(size * pixelRatio);
    pm.setDevicePixelRatio(pixelRatio);
    const QRect area(QPoint(0, 0), size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0, 0, 96));
    g.setColorAt(1, QColor(0, 128, 160));
    p.fillRect(area, g);
    // A few rising "signal" arcs: the site going out to the engines.
    p.setPen(QPen(QColor(0, 255, 255, 150), 2));
    for (int i = 1; i <= 3; ++i) {
        const int r = i * size.height() / 5;
        p.drawArc(QRect(14 - r, size.height() - 14 - r, 2 * r, 2 * r), 0, 90 * 16);
    }
    QFont title(QStringLiteral("Sans Serif"));
    title.setBold(true);
    title.setPixelSize(size.height() * 2 / 5);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(area.adjusted(0, 0, 0, -size.height() / 5), Qt::AlignCenter, QStringLiteral("Morvex"));
    QFont sub = title;
    sub.setBold(false);
    sub.setPixelSize(qMax(9, size.height() / 8));
    p.setFont(sub);
    p.drawText(area.adjusted(0, size.height() / 2, 0, -4), Qt::AlignCenter,
        QStringLiteral("web site promotion by Brennmoor"));
    return pm;
}

QIcon productIcon()
{
    // The resource lives in this static library: make sure it is linked in.
    Q_INIT_RESOURCE(icons);
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/morvex-%1.png").arg(size), QSize(size, size));
    return icon;
}
