#include "core/io/MorvexError.h"
#include "core/workspace/Workspace.h"
#include "gui/Accessibility.h"
#include "gui/MainWindow.h"
#include "gui/Pictures.h"
#include "gui/SingleInstance.h"
#include "gui/SplashScreen.h"
#include "gui/TerminationSignals.h"
#include "gui/UiServices.h"

#include <QApplication>

#include <cstdio>
#include <optional>
#include <string_view>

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

// Morvex takes no arguments; -h/--help and -v/--version answer on the
// terminal, before anything needs a display. Any other argument is refused,
// named. Gives the exit code when it answered.
std::optional<int> answerArguments(int argc, char** argv)
{
    std::optional<std::string_view> request;
    for (int n = 1; n < argc; ++n) {
        const std::string_view argument = argv[n];
        if (argument == "-h" || argument == "--help" || argument == "-v" || argument == "--version") {
            if (!request)
                request = argument;
            continue;
        }
        std::fprintf(stderr,
            "morvex: unknown argument '%.*s'\n"
            "Try 'morvex --help'.\n",
            int(argument.size()), argument.data());
        return 2;
    }
    if (!request)
        return std::nullopt;
    if (*request == "-v" || *request == "--version") {
        std::printf("Morvex %s\n", MORVEX_VERSION);
        return 0;
    }
    std::printf("Usage: morvex [--help | --version]\n"
                "Morvex promotes web sites: it submits them to search engines and directories\n"
                "and checks where they rank. Its working folder is the folder current when it\n"
                "starts: it reads its data from data/ there and keeps sites/, reports/, batch/\n"
                "and error.log beside it. A second start on a folder where Morvex already\n"
                "runs brings that window to the front.\n"
                "\n"
                "  -h, --help     show this text and exit\n"
                "  -v, --version  show the version and exit\n");
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (const auto exitCode = answerArguments(argc, argv))
        return *exitCode;

    MorvexApplication app(argc, argv);
    Accessibility::install();
    // One window per working folder: a second start brings the first forward.
    SingleInstance instance{Workspace()};
    if (instance.role() == SingleInstance::Role::Forwarded)
        return 0;
    if (instance.role() == SingleInstance::Role::Unanswered) {
        std::fprintf(stderr, "morvex: Morvex runs on this folder already but does not answer\n");
        return 1;
    }
    QApplication::setApplicationName(QStringLiteral("Morvex"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(productIcon());
    // Lets a Wayland desktop find the installed entry, and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.brennmoor.Morvex"));
    TerminationSignals termination;

    auto* splash = new SplashScreen;
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    MainWindow window;
    while (splash->isActive() && !termination.wasReceived())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    delete splash;

    // Asked to end while starting: end as File > Exit would.
    if (termination.wasReceived() && window.close())
        return 0;
    termination.closeOnSignal(&window);
    instance.bringForward(&window);

    window.show();
    return app.exec();
}
