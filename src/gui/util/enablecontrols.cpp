/*
 * Enables or disables a list of widgets and skips null entries. It works on each widget alone or
 * depth-first through its whole child tree.
 */
#include "gui/util/enablecontrols.h"

#include <QWidget>

namespace {

void setSubtreeEnabled(QWidget *widget, bool enabled)
{
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        setSubtreeEnabled(child, enabled);
    widget->setEnabled(enabled);
}

} // namespace

void SetControlsEnabled(const QList<QWidget *> &controls, bool enabled, EnableReach reach)
{
    for (QWidget *control : controls) {
        if (!control)
            continue;
        if (reach == EnableReach::Subtree)
            setSubtreeEnabled(control, enabled);
        else if (control->isEnabled() != enabled)
            control->setEnabled(enabled);
    }
}
