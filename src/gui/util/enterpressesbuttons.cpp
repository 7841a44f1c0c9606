/*
 * Installs one shared event filter, owned by the window, on each push and tool button that exists
 * at call time, so Enter or Return clicks the focused button. Buttons created afterwards are not
 * covered.
 */
#include "gui/util/enterpressesbuttons.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Keypad Enter carries KeypadModifier, which is masked out. Any other modifier, such as
        // Shift or Ctrl, lets the key pass.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!button->isEnabled() || !button->isVisible())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // The focused button takes Enter before a window-wide Enter (the cover's Next).
            key->accept();
            return true;
        }
        // A held Enter clicks once: auto-repeated presses are swallowed without clicking.
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
};

} // namespace

void EnterPressesButtons(QWidget *window)
{
    auto *filter = new EnterPresses(window);
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button))
            button->installEventFilter(filter);
    }
}
