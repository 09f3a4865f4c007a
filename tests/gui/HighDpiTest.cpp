#include "gui/SplashScreen.h"
#include "gui/dialogs/AboutDialog.h"

#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

// This program runs on a screen scaled by 2, as a high-resolution display is:
// the scale must be in place before the application starts.
namespace {
const bool scaledScreen = qputenv("QT_SCALE_FACTOR", "2");
} // namespace

namespace {

// The product picture is drawn with the screen's pixels, not blown up from
// half as many (which shows blurred).
TEST(HighDpi, ProductPictureIsDrawnAtTheScreensResolution)
{
    ASSERT_TRUE(scaledScreen);
    AboutDialog about;
    SplashScreen splash;
    for (QWidget* w : {static_cast<QWidget*>(&about), static_cast<QWidget*>(&splash)}) {
        SCOPED_TRACE(w->objectName().toStdString());
        ASSERT_EQ(w->devicePixelRatioF(), 2.0);
        const auto* picture = w->findChild<QLabel*>("productPicture");
        ASSERT_NE(picture, nullptr);
        const QPixmap pm = picture->pixmap();
        EXPECT_EQ(pm.devicePixelRatio(), 2.0);
        EXPECT_EQ(pm.size(), pm.deviceIndependentSize().toSize() * 2);
    }
    EXPECT_EQ(about.findChild<QLabel*>("productPicture")->pixmap().deviceIndependentSize().toSize(), QSize(265, 89));
    EXPECT_EQ(splash.findChild<QLabel*>("productPicture")->pixmap().deviceIndependentSize().toSize(), QSize(270, 90));
}

} // namespace
