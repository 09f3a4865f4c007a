#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Shows a stream of changes at most once per frame. A run changes what the
// window shows several times per engine, and a fast engine takes well under
// a frame: shown as they come, the changes would be laid out and painted many
// times for every picture a person can see. The owner keeps the latest state
// and hands this object the function that puts it on screen.
class FramePacer : public QObject {
public:
    // About sixty pictures a second.
    static constexpr int FrameMs = 16;

    FramePacer(std::function<void()> show, QObject* parent);

    // Something changed: it is shown at the next frame, once events are
    // handled again.
    void schedule();
    // What waits is shown now: before the program waits for a person, and at
    // the end of a run, when every figure must stand as it is.
    void showNow();
    bool isPending() const { return m_pending; }

private:
    std::function<void()> m_show;
    QTimer m_timer;
    QElapsedTimer m_lastShown; // invalid until the first showing
    bool m_pending = false;
};
