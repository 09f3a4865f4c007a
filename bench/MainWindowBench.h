#pragma once

// What the benchmarks that drive the real main window share: services that
// answer at once, files written or the benchmark ended, parts found by name.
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
#include <QString>
#include <cstdio>
#include <cstdlib>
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
