#pragma once

#include <QColor>
#include <QWidget>

// A gauge of coloured blocks on black: the share of blocks lit follows
// value / maximum. A value outside 0..maximum is drawn clamped but kept.
class BlockGauge : public QWidget {
    Q_OBJECT
public:
    explicit BlockGauge(QWidget* parent = nullptr);

    int value() const { return m_value; }
    int maximum() const { return m_maximum; }
    void setValue(int v);
    void setMaximum(int m);
    void setBlockColor(const QColor& c);
    // The share shown, in whole percent.
    int percent() const;
    // Blocks lit of the given total.
    int litBlocks(int total) const;

    QSize sizeHint() const override { return {150, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_value = 0;
    int m_maximum = 100;
    QColor m_color = Qt::yellow;
};
