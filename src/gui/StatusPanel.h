#pragma once

#include "core/submission/SubmissionRun.h"

#include <QFrame>

class BlinkLabel;
class BlockGauge;
class LampWidget;
class QLabel;
class SevenSegmentCounter;
class ValueLabel;

// The black status panel of the Submit tab: fixed captions (their spelling
// included) on the left, what the run shows on the right.
//
// The run changes its texts several times per engine. A text that leaves
// the panel's size hints as they were is laid out inside the panel only:
// the window around it is not laid out and painted again for it.
class StatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit StatusPanel(QWidget* parent = nullptr);
    ~StatusPanel() override;

    // Follows what the run shows.
    void follow(SubmissionRun& run);

    // Paused: the lamp turns orange and the status says so; resumed, the
    // request is being sent again.
    void showPaused();
    void showResumed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Grid;
    // What the layout around the panel takes from it.
    struct Hints {
        QSize size;
        QSize minimum;
        Qt::Orientations expanding;
        bool heightForWidth = false;
        bool operator==(const Hints&) const = default;
    };

    void setLamp(SubmissionRun::Lamp lamp);
    Hints hints() const;
    void requestLayout();
    void layOut();

    Grid* m_grid = nullptr;
    Hints m_hints;
    bool m_hintsTold = false;    // m_hints is what the layout around was last told
    bool m_layoutPending = false;

    BlinkLabel* m_status = nullptr;
    LampWidget* m_lamp = nullptr;
    ValueLabel* m_site = nullptr;
    ValueLabel* m_engine = nullptr;
    SevenSegmentCounter* m_successCount = nullptr;
    SevenSegmentCounter* m_failureCount = nullptr;
    SevenSegmentCounter* m_doneCount = nullptr;
    SevenSegmentCounter* m_leftCount = nullptr;
    BlockGauge* m_doneGauge = nullptr;
    BlockGauge* m_leftGauge = nullptr;
};
