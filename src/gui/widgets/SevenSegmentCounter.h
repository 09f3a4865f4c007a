#pragma once

#include <QWidget>

// A three-digit seven-segment display, aqua on black. It shows 0 to 999;
// zero shows as a blank display, and values outside the range are clamped.
class SevenSegmentCounter : public QWidget {
    Q_OBJECT
public:
    static constexpr int Maximum = 999;

    // Named by its owner (its caption); assistive technology reads the count
    // as its value.
    explicit SevenSegmentCounter(QWidget* parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    // The digits as the display shows them: blanks for leading zeros, three
    // blanks for zero.
    QString displayText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_value = 0;
};
