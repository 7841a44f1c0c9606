#pragma once

#include "gui/mainwindow/tfrmmain.h"

#include <QStringList>

// The program's run from the command words to the end of the message loop, with the
// application object already made (a QApplication whenever StartNeedsDisplay says so).
// The settings records are loaded first and saved last on every way out; the answer is
// the process's exit code: 10 for a second instance, the conversion's code for a
// command-line conversion, 12 when the settings file cannot be read, 0 otherwise.
int RunOrvalis(const QStringList &arguments, const MainWindowServices &services = MainWindowServices::standard());

// The exit code of a start that found another instance running.
inline constexpr int SecondInstanceExitCode = 10;
// The exit code of any start whose settings file cannot be read (its path and the reason
// are told first): starting with defaults would overwrite the user's settings at the end.
inline constexpr int SettingsUnreadableExitCode = 12;
// The single-instance lock's name.
inline const QString SingleInstanceName = QStringLiteral("Orvalis");
