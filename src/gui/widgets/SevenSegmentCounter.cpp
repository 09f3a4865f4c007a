/*
 * Draws a three-cell seven-segment counter. setValue clamps and stores the count, tells assistive
 * technology of the new value and asks for a repaint. paintEvent takes displayText's three
 * characters and gives each cell's rectangle to drawDigit, which fills all seven bars from a
 * bitmask, each either lit or dim. A blank character lights no bar, but its dim bars are still
 * drawn.
 */
#include "gui/widgets/SevenSegmentCounter.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace {
// Segments a to g lit for each digit, bit 0 = a.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void drawDigit(QPainter& p, const QRectF& r, int digit, const QColor& on, const QColor& off)
{
    const qreal w = r.width(), h = r.height();
    // Bar thickness is 16% of the cell width, never less than 2; for example, a cell 10 wide gives
    // 1.6, which is raised to 2.
    const qreal t = std::max<qreal>(2.0, w * 0.16);
    const qreal x0 = r.left(), y0 = r.top(), ym = r.top() + h / 2;
    // Each vertical bar runs from the inner edge of a horizontal bar to the edge of g. For b, that
    // is from y0+t to ym-t/2, so the bars meet without overlapping.
    const QRectF seg[7] = {
        {x0 + t, y0, w - 2 * t, t}, // a
        {x0 + w - t, y0 + t, t, h / 2 - 1.5 * t}, // b
        {x0 + w - t, ym + t / 2, t, h / 2 - 1.5 * t}, // c
        {x0 + t, y0 + h - t, w - 2 * t, t}, // d
        {x0, ym + t / 2, t, h / 2 - 1.5 * t}, // e
        {x0, y0 + t, t, h / 2 - 1.5 * t}, // f
        {x0 + t, ym - t / 2, w - 2 * t, t}, // g
    };
    // A digit of -1 means a blank cell: no bit is set, so every bar is drawn in the off colour.
    // The digit must be -1 or 0 to 9, because it indexes the table.
    const unsigned char bits = digit >= 0 ? kSegments[digit] : 0;
    for (int i = 0; i < 7; ++i)
        p.fillRect(seg[i], (bits >> i) & 1 ? on : off);
}
} // namespace

SevenSegmentCounter::SevenSegmentCounter(QWidget* parent)
    : QWidget(parent)
{
    // The whole rect is filled black before anything is drawn, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SevenSegmentCounter::setValue(int value)
{
    // For example, 1500 becomes 999 and -3 becomes 0.
    value = std::clamp(value, 0, Maximum);
    // An unchanged value sends no accessibility event and causes no repaint.
    if (value == m_value)
        return;
    m_value = value;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, m_value);
        QAccessible::updateAccessibility(&changed);
    }
    update();
}

QString SevenSegmentCounter::displayText() const
{
    if (m_value == 0)
        return QStringLiteral("   ");
    // For example, 42 gives " 42", and the leading space draws as a blank cell.
    return QString::number(m_value).rightJustified(3, u' ');
}

QSize SevenSegmentCounter::sizeHint() const
{
    return {48, 25};
}

QSize SevenSegmentCounter::minimumSizeHint() const
{
    return {36, 20};
}

void SevenSegmentCounter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QColor on(0, 255, 255);
    const QColor off(0, 40, 40);
    const QString text = displayText();
    const qreal pad = 3;
    // For example, a width of 48 gives (48-6)/3 = 14 per cell. Each digit is drawn 76% as wide
    // (10.64), with a 12% margin (1.68) on each side.
    const qreal cellW = (width() - 2 * pad) / 3.0;
    for (int i = 0; i < 3; ++i) {
        const QRectF cell(pad + i * cellW + cellW * 0.12, pad, cellW * 0.76, height() - 2 * pad);
        const QChar c = text.at(i);
        drawDigit(p, cell, c.isDigit() ? c.digitValue() : -1, on, off);
    }
}
