#include "gui/SplashScreen.h"
#include "gui/legacy/submitUnit.h"
#include "core/io/MorvexError.h"
#include "gui/UiServices.h"

#include <QApplication>
#include <QMessageBox>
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

    splashfrm = new Tsplashfrm;
    splashfrm->show();
    splashfrm->repaint();
    QApplication::processEvents();

    TForm1 form;
    while (splashfrm->SplashActive)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    delete splashfrm;
    splashfrm = nullptr;

    if (QScreen* screen = form.screen())
        form.move(screen->availableGeometry().center() - form.rect().center());
    form.show();
    return app.exec();
}
