#pragma once

#include <QTimer>
#include <QWidget>

// The borderless start-up picture. It stays active for 1800 ms from its
// creation; program start waits for that before freeing it.
class Tsplashfrm : public QWidget {
    Q_OBJECT
public:
    explicit Tsplashfrm(QWidget* parent = nullptr);

    bool SplashActive = false;
    QTimer* splashtimer = nullptr;

    void FormCreate();
    void splashtimerTimer();
};

extern Tsplashfrm* splashfrm;
