#pragma once

class QWidget;

// Enter (and Return) on a focused push or tool button of the window presses it, as the
// space bar does. Qt's own buttons take Enter only inside dialogs, and tool buttons never.
// Call once the window's buttons exist.
void EnterPressesButtons(QWidget *window);
