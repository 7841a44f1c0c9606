#pragma once

#include "testworld.h"

#include <QString>

// Readies this test process to run the chain itself in its world, as the program's start
// does: the build's program folder and interface texts, the virtual printer installed, the
// work folder on drive C: with its exchange files. False with the reason when a step fails.
bool PrepareChainInProcess(QString *error = nullptr);
