#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A round signal lamp. Lit, it shows its colour; blinking, it alternates
// between its colour and dark every second; switched off it is dark green.
// For those who cannot see it, it tells its state in words: "off", or while
// lit what its owner says the light means ("sending", "checking").
class LampWidget : public QWidget {
    Q_OBJECT
public:
    explicit LampWidget(QWidget* parent = nullptr);

    bool isLit() const { return m_lit; }
    bool isBlinking() const { return m_blinking; }
    QColor color() const { return m_color; }
    // The colour drawn right now.
    QColor shownColor() const;

    void setColor(const QColor& c);
    void setLit(bool lit);
    void setBlinking(bool blinking);

    QString state() const;
    // The word for the light while lit.
    void setMeaning(const QString& meaning);

    QSize sizeHint() const override { return {17, 17}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void tellStateIfChanged(const QString& before);

    QColor m_color = Qt::green;
    bool m_lit = false;
    bool m_blinking = false;
    bool m_phaseOn = true;
    QString m_meaning = QStringLiteral("lit");
    QTimer m_timer;
};
