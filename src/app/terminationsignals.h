#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT, turned into a signal on the main thread: the desktop ending its
// session or Ctrl+C close the program as closing its window does. The handler itself only
// sets CancelRequested and CancelSignal (so a running conversion stops, also one on the main
// thread without an event loop) and wakes the main thread. A second signal ends the process
// at once, by that signal.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether a termination signal arrived since this object was made.
    bool received() const { return m_received; }

Q_SIGNALS:
    void terminationRequested();

private:
    void onWake();
    QSocketNotifier *m_notifier = nullptr;
    bool m_received = false;
};
