#pragma once

#include <QPixmap>

// The product picture of the splash window and the About box, drawn in code
// so it scales with the screen and needs no image file.
QPixmap productPicture(const QSize& size);
