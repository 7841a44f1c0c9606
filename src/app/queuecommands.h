#pragma once

#include "base/util/cancellation.h"

#include <QString>
#include <QStringList>

// `orvalis worker` and `orvalis submit`: the arguments are those after the command word.

// The worker's help: its options and the queue's topology.
QString WorkerUsageText();
QString SubmitUsageText();

// Whether the words ask only for their help ("--help" or "-h").
bool QueueHelpAsked(const QStringList &arguments);

// Runs the worker until `stop` is requested (SIGTERM, SIGINT); answers the exit code.
int RunWorkerCommand(const QStringList &arguments, const Cancellation &stop);
int RunSubmitCommand(const QStringList &arguments, const Cancellation &stop);
