#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;

// Drops the key presses a field does not take, before they reach it.
class TKeyFilter : public QObject {
    Q_OBJECT
public:
    using Accepts = std::function<bool(const QKeyEvent &)>;

    // Installs itself on the widget; `beep` sounds the system bell for a dropped key.
    static void install(QObject *widget, Accepts accepts, bool beep = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TKeyFilter(QObject *parent, Accepts accepts, bool beep);
    Accepts m_accepts;
    bool m_beep;
};

// Key classes the option fields are built from.
bool IsDigitKey(const QKeyEvent &event);
bool IsEditingKey(const QKeyEvent &event); // backspace
bool IsEnterKey(const QKeyEvent &event);
bool IsCopyOrPaste(const QKeyEvent &event);
// Keys that type no character (cursor, focus, Delete); every field keeps them.
bool IsNavigationKey(const QKeyEvent &event);
// Whether a key types a character into a field: printable text without Ctrl. Backspace,
// Delete, arrows, Home, End, selection with Shift, undo and every other shortcut do not,
// and the fields' filters always let them through; they only refuse characters.
bool TypesCharacter(const QKeyEvent &event);
