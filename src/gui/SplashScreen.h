#pragma once

#include <QTimer>
#include <QWidget>

// The borderless start-up picture. It stays active for 1800 ms from its
// creation; program start waits for that before freeing it.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    bool isActive() const { return m_active; }

private:
    QTimer m_timer;
    bool m_active = true;
};
