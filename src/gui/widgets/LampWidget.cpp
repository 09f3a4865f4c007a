/*
 * Draws the lamp as a circle filled with shownColor(), which is dark while off or in the dark half
 * of a blink. A one-second timer flips the blink phase, and it runs only while the lamp is both
 * lit and blinking. setLit is where the timer is started or stopped, so setBlinking goes through
 * it. setLit and setMeaning compare state() before and after a change, so screen readers hear only
 * of a real change.
 */
#include "gui/widgets/LampWidget.h"

#include <QAccessible>
#include <QPainter>

LampWidget::LampWidget(QWidget* parent)
    : QWidget(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_phaseOn = !m_phaseOn;
        update();
    });
}

QColor LampWidget::shownColor() const
{
    const QColor dark(0, 68, 0);
    if (!m_lit)
        return dark;
    if (m_blinking && !m_phaseOn)
        return dark;
    return m_color;
}

void LampWidget::setColor(const QColor& c)
{
    m_color = c;
    update();
}

void LampWidget::setLit(bool lit)
{
    const QString before = state();
    m_lit = lit;
    // Each call restarts the blink on its bright half, so a lamp just lit shows its colour at
    // once.
    m_phaseOn = true;
    if (m_lit && m_blinking)
        m_timer.start();
    else
        m_timer.stop();
    update();
    tellStateIfChanged(before);
}

void LampWidget::setBlinking(bool blinking)
{
    m_blinking = blinking;
    // Re-applying the present lit state starts or stops the timer to match; blinking alone never
    // changes the spoken state, so nothing is announced.
    setLit(m_lit);
}

QString LampWidget::state() const
{
    return m_lit ? m_meaning : QStringLiteral("off");
}

void LampWidget::setMeaning(const QString& meaning)
{
    const QString before = state();
    m_meaning = meaning;
    tellStateIfChanged(before);
}

void LampWidget::tellStateIfChanged(const QString& before)
{
    const QString now = state();
    if (now == before)
        return;
    // Screen readers are told the state as the lamp's description.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

void LampWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The circle takes the shorter side less two pixels, centred, leaving room for the outline; at
    // the 17 by 17 size hint it is 15 across, starting at 1.
    const int d = qMin(width(), height()) - 2;
    const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(shownColor());
    p.drawEllipse(r);
}
