#pragma once

#include <QString>
#include <QtGlobal>

constexpr qint64 kMiB = 1024 * 1024;

// A limit the engine was given in MiB: its command-line option, else the environment
// variable, else the default (in bytes). 0 when the text is not a positive number.
qint64 LimitSettingBytes(const QString &option, const char *environmentVariable, qint64 defaultBytes);
