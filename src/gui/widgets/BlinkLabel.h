#pragma once

#include "gui/widgets/ValueLabel.h"

#include <QTimer>

// A label whose text can blink: while blinking, the text disappears and
// reappears every 300 ms. text() always gives the real text.
class BlinkLabel : public ValueLabel {
    Q_OBJECT
public:
    explicit BlinkLabel(QWidget* parent = nullptr);

    bool blinking() const { return m_timer.isActive(); }
    void setBlinking(bool on);
    // Whether the text is drawn right now.
    bool textShown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer m_timer;
    bool m_shown = true;
};
