#pragma once

#include <QList>

class QWidget;

// How far enabling a control reaches.
enum class EnableReach {
    // The control alone; its children follow it as widgets do.
    Control,
    // The control and every widget below it, each set on its own: enabling the control alone
    // later does not bring back children this disabled.
    Subtree,
};

// Enables or disables each control. For the control alone only a change is passed on:
// setting a child of a disabled parent disabled would mark it disabled for good, and it
// would stay so once the parent is enabled again.
void SetControlsEnabled(const QList<QWidget *> &controls, bool enabled, EnableReach reach = EnableReach::Control);
