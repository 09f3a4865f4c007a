#pragma once

#include "core/submission/SubmissionRun.h"

#include <QFrame>
#include <optional>

class BlinkLabel;
class FramePacer;
class BlockGauge;
class LampWidget;
class QLabel;
class SevenSegmentCounter;
class ValueLabel;

// The black status panel of the Submit tab: fixed captions (their spelling
// included) on the left, what the run shows on the right.
//
// The run changes what the panel shows several times per engine: the panel
// shows it at most once per frame, and at once before the program waits for
// a person and when the run ends.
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
    // Shows what the run has changed since the last frame now.
    void showNow();

    // The idle text of the site and engine lines: 50 full stops.
    static QString idleText();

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

    // What the run changed since the panel last showed it; unset: unchanged.
    struct Pending {
        std::optional<QString> status;
        std::optional<bool> blinking;
        std::optional<QString> site;
        std::optional<QString> engine;
        std::optional<SubmissionRun::RequestState> lamp;
        std::optional<int> gaugeMaximum;
        std::optional<int> doneGauge;
        std::optional<int> leftGauge;
        std::optional<int> doneCount;
        std::optional<int> leftCount;
        std::optional<int> successCount;
        std::optional<int> failureCount;
    };

    // Keeps a change of the run to be shown at the next frame.
    template <typename T>
    void keep(std::optional<T>& field, const T& value);
    void showPending();
    void setLamp(SubmissionRun::RequestState state);
    Hints hints() const;
    void requestLayout();
    void layOut();

    Pending m_pending;
    FramePacer* m_pacer = nullptr;
    Grid* m_grid = nullptr;
    Hints m_hints;
    bool m_hintsTold = false; // m_hints is what the layout around was last told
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
