#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT, turned into a signal on the main thread: the desktop ending its
// session or Ctrl+C close the program as closing its window does. The handler itself only
// sets CancelRequested (so a running conversion stops waiting) and wakes the main thread.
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
