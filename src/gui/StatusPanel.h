#pragma once

#include "core/submission/SubmissionRun.h"

#include <QFrame>

class BlinkLabel;
class BlockGauge;
class LampWidget;
class QLabel;
class SevenSegmentCounter;

// The black status panel of the Submit tab: fixed captions (their spelling
// included) on the left, what the run shows on the right.
class StatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);

    // Follows what the run shows.
    void follow(SubmissionRun& run);

    // Paused: the lamp turns orange and the status says so; resumed, the
    // request is being sent again.
    void showPaused();
    void showResumed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setLamp(SubmissionRun::Lamp lamp);

    BlinkLabel* m_status = nullptr;
    LampWidget* m_lamp = nullptr;
    QLabel* m_site = nullptr;
    QLabel* m_engine = nullptr;
    SevenSegmentCounter* m_successCount = nullptr;
    SevenSegmentCounter* m_failureCount = nullptr;
    SevenSegmentCounter* m_doneCount = nullptr;
    SevenSegmentCounter* m_leftCount = nullptr;
    BlockGauge* m_doneGauge = nullptr;
    BlockGauge* m_leftGauge = nullptr;
};
