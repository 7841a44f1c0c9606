#pragma once

class QWidget;

// Sets the enabled state of every child widget, at every depth, and finally of the widget
// itself. Each child gets its own explicit state, so enabling the widget alone later does
// not bring back children this disabled.
void SetEnabledDeep(QWidget *widget, bool enabled);
