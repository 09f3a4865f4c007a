#pragma once

// What the benchmarks that drive the real main window share: services that
// answer at once, files written or the benchmark ended, parts found by name.
#include "gui/Accessibility.h"
#include "gui/UiServices.h"

#include <QByteArray>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QFile>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <utility>

namespace {

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Answers every message at once, so the run never waits for a person; an
// error box ends the benchmark.
class SilentServices : public QtUiServices {
public:
    void showMessage(QWidget*, const QString&) override { }
    void showError(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
        std::exit(1);
    }
    int execDialog(QDialog*) override { return QDialog::Rejected; } // the first-use offer must not wait for anyone
};

// With MORVEX_BENCH_SLOW_EVENTS set, names on stderr each event that held
// the event loop longer than two frames, to find what a stall was.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        if (!s_watch)
            return QApplication::notify(receiver, event);
        QElapsedTimer clock;
        clock.start();
        const int type = event->type();
        const bool done = QApplication::notify(receiver, event);
        if (clock.elapsed() > 33)
            std::fprintf(stderr, "slow event: %lld ms, type %d, %s \"%s\"\n", clock.elapsed(), type,
                receiver->metaObject()->className(), qPrintable(receiver->objectName()));
        return done;
    }
    static inline const bool s_watch = !qEnvironmentVariableIsEmpty("MORVEX_BENCH_SLOW_EVENTS");
};

// What a benchmark may leave as it finds it, when what it measures depends
// on it; each is set up unless said otherwise.
struct BenchSetup {
    bool offscreenUnlessNamed = true;
    bool accessibility = true; // the program's own accessible interfaces
};

// The application of a benchmark that drives the real window: offscreen
// unless a platform is named, settings in a folder of their own, libcurl set
// up and services that answer at once.
class BenchApplication {
public:
    BenchApplication(int& argc, char** argv, BenchSetup setup = {})
        : m_settings(settingsFolder(setup))
        , m_app(argc, argv)
    {
        if (setup.accessibility)
            Accessibility::install(); // as the program starts
        curl_global_init(CURL_GLOBAL_DEFAULT);
        UiServices::install(&m_services);
    }

private:
    static QString settingsFolder(const BenchSetup& setup)
    {
        if (setup.offscreenUnlessNamed && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir folder;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
        return folder.path();
    }

    QString m_settings;
    TimedApplication m_app;
    SilentServices m_services;
};

// A figure of the process's memory in megabytes: "VmRSS:" what it holds now,
// "VmHWM:" the most it has held.
inline double residentMegabytes(const char* field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A part of the window by its objectName; the benchmark cannot run without it.
template <typename T>
T& part(const QObject& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found) {
        std::fprintf(stderr, "no %s in the main window\n", name);
        std::exit(1);
    }
    return *found;
}

// Shows a window and waits (five seconds at most) until the platform has
// exposed it and it has been painted once.
inline bool showExposed(QWidget& window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!window.windowHandle()->isExposed() && waited.elapsed() < 5000)
        QApplication::processEvents();
    QApplication::processEvents(); // its first painting
    return window.windowHandle()->isExposed();
}

// Tells whether a widget has been painted since it was last asked.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    bool takePainted() { return std::exchange(m_painted, false); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        m_painted |= event->type() == QEvent::Paint;
        return false;
    }

private:
    bool m_painted = false;
};

// Handles events until the watched widget has been painted (a second at most).
inline void untilPainted(PaintWatch& watch)
{
    QElapsedTimer waited;
    waited.start();
    while (!watch.takePainted() && waited.elapsed() < 1000)
        QApplication::processEvents();
}

} // namespace
