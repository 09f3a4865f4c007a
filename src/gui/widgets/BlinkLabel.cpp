/*
 * The label's text blinks through a timer that flips m_shown every 300 ms and repaints. paintEvent
 * draws either the full label or only its frame, depending on m_shown.
 */
#include "gui/widgets/BlinkLabel.h"

#include <QPainter>

BlinkLabel::BlinkLabel(QWidget* parent)
    : ValueLabel(parent)
{
    m_timer.setInterval(300);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_shown = !m_shown;
        update();
    });
}

void BlinkLabel::setBlinking(bool on)
{
    if (on == blinking())
        return;
    // Every start or stop begins or ends with the text visible.
    m_shown = true;
    if (on)
        m_timer.start();
    else
        m_timer.stop();
    update();
}

void BlinkLabel::paintEvent(QPaintEvent* e)
{
    if (m_shown)
        QLabel::paintEvent(e);
    else
        // The frame without the label's text is the blink's dark phase.
        QFrame::paintEvent(e); // NOLINT(bugprone-parent-virtual-call)
}
