#pragma once

#include "base/workfolder/guardedstring.h"

#include <QString>

#include <atomic>

// What the program's one conversion is doing, for whoever looks on: the window (may it
// close, is work going on) and the hot-directory dispatch (is a print still awaited). Only
// the print step writes it; everyone else reads. Exactly one conversion runs at a time
// (ConversionTurn), so the program has one.
class ConversionState {
public:
    static ConversionState &program();

    // Printed, and waiting for the printer's answer.
    bool waiting() const { return m_waiting.load(); }
    // The last document printed, and its book is being made.
    bool converted() const { return m_converted.load(); }
    // Why the last document gave no PDF; empty when it did or was never tried.
    QString lastStatus() const { return m_lastStatus.get(); }

    void setWaiting(bool waiting) { m_waiting = waiting; }
    void setFinished(bool converted, const QString &status)
    {
        m_converted = converted;
        m_lastStatus.set(status);
    }

private:
    ConversionState() = default;
    std::atomic<bool> m_waiting{false};
    std::atomic<bool> m_converted{false};
    GuardedString m_lastStatus;
};
