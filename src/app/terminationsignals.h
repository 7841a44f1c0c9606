#pragma once

#include "base/util/cancellation.h"

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT, turned into a signal on the main thread: the desktop ending its
// session or Ctrl+C close the program as closing its window does. The handler itself only
// requests the given stop (so work on the main thread without an event loop, the command
// line's conversion, stops too) and wakes the main thread. A second signal ends the process
// at once, by that signal.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(Cancellation *stop = nullptr, QObject *parent = nullptr);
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
