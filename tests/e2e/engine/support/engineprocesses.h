#pragma once

#include <QList>

// The user's document engine as the end-to-end suites look for it in /proc.

// Whether a process with this id still exists (a zombie counts as gone).
bool ProcessAlive(qint64 pid);

// The engine processes (not zombies) serving this test world's user socket.
QList<qint64> EngineProcessesOfThisUser();
