#include "MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// This program runs on a 1280 x 720 screen scaled by 150 %, as a small
// laptop's often is: its free area is smaller than the main window. The
// screen must be in place before the application starts.
namespace {

const bool smallScreen = [] {
    static QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return false;
    file.write(R"({"screens": [{"name": "Small", "x": 0, "y": 0, "width": 1280, "height": 720}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toUtf8());
    return qputenv("QT_SCALE_FACTOR", "1.5");
}();

class SmallScreen : public MainWindowFixture { };

// The window fits into the screen, menu bar included, and every control of
// its tabs can be scrolled into sight.
TEST_F(SmallScreen, TheWindowFitsAndItsTabsScroll)
{
    ASSERT_TRUE(smallScreen);
    writeCatalogue();
    open();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QRect available = window->screen()->availableGeometry();
    ASSERT_EQ(available.size(), QSize(853, 480)) << "1280 x 720 at 150 %";
    EXPECT_TRUE(available.contains(window->frameGeometry()));
    EXPECT_TRUE(window->rect().contains(window->menuBar()->geometry()));

    auto* area = ui<QScrollArea>("tabsScroller");
    auto* tabs = ui<QTabWidget>("tabs");
    EXPECT_EQ(area->widget(), tabs);
    EXPECT_GT(tabs->height(), area->viewport()->height());
    tabs->setCurrentWidget(ui("optionsPage"));
    auto* button = ui("viewErrorLogButton");
    area->ensureWidgetVisible(button);
    const QRect seen(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
    EXPECT_TRUE(area->viewport()->rect().contains(seen));
}

} // namespace
