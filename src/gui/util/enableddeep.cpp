/*
 * Recursively sets the enabled state of a widget tree, children before their parent. A null widget
 * does nothing.
 */
#include "gui/util/enableddeep.h"

#include <QWidget>

void SetEnabledDeep(QWidget *widget, bool enabled)
{
    if (!widget)
        return;
    const QList<QWidget *> children = widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children)
        SetEnabledDeep(child, enabled);
    widget->setEnabled(enabled);
}
