#pragma once

#include "base/engine/documentengine.h"
#include "engineprocesses.h"

#include <QString>

#include <memory>

// A document engine of the test's own (not the process-wide one), started from the build's
// program folder.
std::unique_ptr<engine::DocumentEngine> MakeTestEngine();

QString CorpusFile(const QString &relativePath);
