#pragma once

class QWidget;

// Lets the user create the work folder with the work folder dialog and writes the exchange
// files there fresh (the folder becomes the WorkFolder). False when the user cancelled:
// the caller then ends the program.
bool CreatetmpFolder(QWidget *parent = nullptr);
