#pragma once

#include <QIcon>
#include <QPixmap>

// The product picture of the splash window and the About box, drawn in code
// so it scales with the screen and needs no image file. `size` is in logical
// pixels; the picture holds `pixelRatio` device pixels for each, so it stays
// sharp on a scaled screen (pass the showing widget's devicePixelRatioF()).
QPixmap productPicture(const QSize& size, qreal pixelRatio);

// The program's icon, in the sizes the desktop installs (drawn from
// dist/icons/morvex.svg).
QIcon productIcon();
