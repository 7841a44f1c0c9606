#pragma once

#include "engine/documentengine.h"

#include <QString>

#include <memory>

// A document engine of the test's own (not the process-wide one), started from the build's
// program folder.
std::unique_ptr<engine::DocumentEngine> MakeTestEngine();

QString CorpusFile(const QString &relativePath);

// Whether a process with this id still exists (a zombie counts as gone).
bool ProcessAlive(qint64 pid);

// The engine processes (not zombies) serving this test world's user socket.
QList<qint64> EngineProcessesOfThisUser();
