#pragma once

#include <QString>

// Pages and files the main window opens.
inline const QString GhostscriptDownloadPage = QStringLiteral("https://ghostscript.com/releases/gsdnld.html");
// Beside the program.
inline const QString CommandLineHelpFile = QStringLiteral("Command line.txt");
inline const QString UserGuideFile = QStringLiteral("User guide.html");
