#pragma once

#include <QSize>

// The size the user gave the main window, kept in the user hive under
// "Software\Korvena\Tessivo\Window" (dword values "Width" and "Height"), so the next start
// opens with it. No size stored answers an empty size.
QSize StoredWindowSize();
bool StoreWindowSize(const QSize &size);
