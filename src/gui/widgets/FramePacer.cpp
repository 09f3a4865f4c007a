#include "gui/widgets/FramePacer.h"

#include <algorithm>

FramePacer::FramePacer(std::function<void()> show, QObject* parent)
    : QObject(parent)
    , m_show(std::move(show))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FramePacer::showNow);
}

void FramePacer::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    // A change after a quiet spell is shown at the next pass of events, with
    // whatever else that step of the run changes; one within a frame of the
    // last showing waits for the rest of that frame.
    const qint64 sinceShown = m_lastShown.isValid() ? m_lastShown.elapsed() : FrameMs;
    m_timer.start(int(std::max<qint64>(0, FrameMs - sinceShown)));
}

void FramePacer::showNow()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_timer.stop();
    m_lastShown.start();
    m_show();
}
