#pragma once

#include <QString>

// The program's one line about itself: the main window's band, the options dialog's banner
// and the about box show it alike.
inline const QString ProgramTagline = QStringLiteral("Word-processor documents into ePub books");
