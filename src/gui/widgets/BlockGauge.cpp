/*
 * The gauge draws clamped value/maximum as lit blocks, repainting and notifying accessibility when
 * the value changes.
 */
#include "gui/widgets/BlockGauge.h"

#include <QAccessible>
#include <QPainter>
#include <algorithm>

BlockGauge::BlockGauge(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rect black, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BlockGauge::setValue(int v)
{
    if (v == m_value)
        return;
    m_value = v;
    update();
    QAccessibleValueChangeEvent event(this, v);
    QAccessible::updateAccessibility(&event);
}

void BlockGauge::setMaximum(int m)
{
    m_maximum = m;
    update();
}

int BlockGauge::percent() const
{
    // Adding m_maximum/2 rounds to nearest: a value of 1 with a maximum of 3 gives (100+1)/3 = 33.
    return m_maximum <= 0 ? 0 : int((qint64(std::clamp(m_value, 0, m_maximum)) * 100 + m_maximum / 2) / m_maximum);
}

void BlockGauge::setBlockColor(const QColor& c)
{
    m_color = c;
    update();
}

int BlockGauge::litBlocks(int total) const
{
    if (m_maximum <= 0 || total <= 0)
        return 0;
    const int v = std::clamp(m_value, 0, m_maximum);
    return int((qint64(v) * total + m_maximum / 2) / m_maximum);
}

void BlockGauge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int block = 6, gap = 2;
    // With a width of 150 this gives (150−2)/8 = 18 blocks; even a very narrow gauge gets at least
    // 1.
    const int total = std::max(1, (width() - gap) / (block + gap));
    const int lit = litBlocks(total);
    for (int i = 0; i < lit; ++i)
        p.fillRect(gap + i * (block + gap), 2, block, height() - 4, m_color);
}
