#pragma once

#include <QString>

// Starting the program when the user logs on: the Run value "Orvalis" holding the program
// file (as the settings readers expect it) and an XDG autostart desktop entry, which is
// what a Linux session actually starts.

inline const QString AutoRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");
inline const QString AutoRunValueName = QStringLiteral("Orvalis");

// $XDG_CONFIG_HOME/autostart/orvalis.desktop (~/.config when the variable is unset).
QString AutoRunDesktopEntryPath();

// One argument of a desktop entry's Exec key, quoted where it holds a reserved character
// and escaped for the entry's string syntax ("%" doubled).
QString DesktopEntryExecArgument(const QString &argument);

// Writes both entries (enable) or removes both (disable); removing what is not there
// succeeds. Both are always attempted; false, with the reasons, when either fails.
bool SetAutoRun(bool enable, const QString &programFile, QString *error = nullptr);
