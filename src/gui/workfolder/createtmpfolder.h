#pragma once

class QWidget;

// Creates the work folder and writes the exchange files there fresh (the folder becomes the
// WorkFolder). With one drive mapped the folder goes there without asking (and the run log
// says so); with more the user picks one in the work folder dialog. False when the user
// cancelled: the caller then ends the program. When it may not ask (no window can be seen),
// it says why on standard error and in the run log instead of showing the dialog, and
// answers false.
bool CreatetmpFolder(QWidget *parent = nullptr, bool mayAsk = true);
