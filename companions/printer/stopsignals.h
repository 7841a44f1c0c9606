#pragma once

#include "base/platform/runprogram.h"

#include <chrono>

// The printer side runs its tools (qpdf) one at a time. When it is asked to stop (SIGTERM,
// SIGINT, SIGHUP) the running tool's process group is killed at once, so ending the printer
// side ends exactly its own tools.
namespace StopSignals {

// Installs the stop handlers; call once at start.
void Install();

// The stop signal received, 0 while none was.
int Received();

// Runs a tool with a time limit, capturing its output and error output; a tool is not
// started once a stop has arrived.
platform::RunResult RunTool(const QString &program, const QStringList &arguments, std::chrono::milliseconds timeout);

} // namespace StopSignals
