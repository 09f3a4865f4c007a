#include "core/io/MorvexError.h"
#include "gui/MainWindow.h"
#include "gui/SplashScreen.h"
#include "gui/UiServices.h"

#include <QApplication>
#include <QScreen>

namespace {
// Last line of defence: an exception that escapes a handler is shown in the
// standard error box instead of ending the program.
class MorvexApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            UiServices::instance().showError(activeWindow(), errorText(e));
        } catch (...) {
            UiServices::instance().showError(activeWindow(), QStringLiteral("Unknown error"));
        }
        return false;
    }
};
} // namespace

int main(int argc, char** argv)
{
    MorvexApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvex"));
    QApplication::setQuitOnLastWindowClosed(false);

    auto* splash = new SplashScreen;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    MainWindow window;
    while (splash->isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    delete splash;

    if (QScreen* screen = window.screen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
