#pragma once

#include <QLabel>

// A label that shows a value, and a filler text (a dotted line) while there
// is none. Screen readers are told the value only: the filler reads as
// empty, not as fifty full stops.
class ValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit ValueLabel(QWidget* parent = nullptr);

    void setIdleText(const QString& text) { m_idleText = text; }
    // The text, or nothing while it is the filler.
    QString value() const;

    // Shows the text and tells screen readers of the value that changed with
    // it. Hides QLabel::setText, which tells them nothing of a named label.
    void setText(const QString& text);

private:
    QString m_idleText;
};
