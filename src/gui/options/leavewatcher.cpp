/*
 * Calls a stored action each time the watched object loses the keyboard focus; the watcher is a
 * child of the field, so it is deleted with it, and the focus-out still reaches the field because
 * the filter returns the base result.
 */
#include "gui/options/leavewatcher.h"

#include <QEvent>

TLeaveWatcher::TLeaveWatcher(QObject *parent, std::function<void()> action)
    : QObject(parent)
    , m_action(std::move(action))
{
}

void TLeaveWatcher::install(QObject *field, std::function<void()> action)
{
    field->installEventFilter(new TLeaveWatcher(field, std::move(action)));
}

bool TLeaveWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        m_action();
    return QObject::eventFilter(watched, event);
}
