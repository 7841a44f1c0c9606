#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QLineEdit;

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

// Limits what can be typed into a line edit to a number of characters while a longer text
// put there by the program (a stored value shown whole) stays whole, which QLineEdit's own
// maximum length would cut.
class TTypedLengthLimit : public QObject {
    Q_OBJECT
public:
    static void install(QLineEdit *edit, int limit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TTypedLengthLimit(QLineEdit *edit, int limit);
    QLineEdit *m_edit;
    int m_limit;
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
