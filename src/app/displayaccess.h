#pragma once

#include <QString>
#include <QStringList>

// Whether the windows of a start can be shown at all, asked before the application object is
// made: Qt ends the process with an abort when it cannot reach the display it is meant for.

// True when the platform Qt will use can be reached: an X server that accepts the connection
// (DISPLAY), a Wayland compositor's socket when Qt has its Wayland plugin, or a platform the
// user named in QT_QPA_PLATFORM that needs no display (offscreen, vnc …). Otherwise false,
// with the reason.
bool DisplayAvailable(QString *reason);

// What a start that needs a display says without one: what it wanted to show, the reason,
// and how to convert without a display.
QString NoDisplayMessage(const QStringList &arguments, const QString &reason);

// The exit code of a start whose windows cannot be shown.
inline constexpr int NoDisplayExitCode = 13;
