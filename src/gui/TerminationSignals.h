#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QSocketNotifier;

// Ctrl+C in a terminal (SIGINT) and a logout (SIGTERM) would end the process
// on the spot, and with it everything the main window saves as it closes.
// While an instance lives, both signals are caught and heard in the event
// loop instead: the window given to closeOnSignal() is closed as File > Exit
// closes it, after a modal dialog in front of it is dismissed as Escape
// dismisses it (a logout must not wait for an answer nobody gives).
// One instance at a time; the previous handling comes back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    void closeOnSignal(QWidget* window) { m_window = window; }
    bool wasReceived() const { return m_received; }

signals:
    void received();

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    QPointer<QWidget> m_window;
    bool m_received = false;
};
