/*
 * Event filters that refuse typed characters before the watched widget sees them. TKeyFilter asks
 * a caller-supplied predicate, and TTypedLengthLimit checks the resulting length. Each filter is
 * parented to its widget, so it lives as long as that widget. Both let through every key that
 * TypesCharacter says types no character; the Is... predicates are building blocks for Accepts
 * functions.
 */
#include "gui/util/keyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

TKeyFilter::TKeyFilter(QObject *parent, Accepts accepts, bool beep)
    : QObject(parent)
    , m_accepts(std::move(accepts))
    , m_beep(beep)
{
}

void TKeyFilter::install(QObject *widget, Accepts accepts, bool beep)
{
    widget->installEventFilter(new TKeyFilter(widget, std::move(accepts), beep));
}

bool TKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        if (!TypesCharacter(key) || m_accepts(key))
            return false;
        if (m_beep)
            QApplication::beep();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TTypedLengthLimit::TTypedLengthLimit(QLineEdit *edit, int limit)
    : QObject(edit)
    , m_edit(edit)
    , m_limit(limit)
{
}

void TTypedLengthLimit::install(QLineEdit *edit, int limit)
{
    edit->installEventFilter(new TTypedLengthLimit(edit, limit));
}

bool TTypedLengthLimit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto &key = static_cast<const QKeyEvent &>(*event);
        // The resulting length is the current text, minus the selection that typing replaces, plus
        // the new text. With 10 characters, 3 selected and limit 8, one typed character gives 8
        // and is allowed; with nothing selected it gives 11 and is refused.
        if (TypesCharacter(key)
            && m_edit->text().size() - m_edit->selectedText().size() + key.text().size() > m_limit)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

bool IsDigitKey(const QKeyEvent &event)
{
    const QString text = event.text();
    return text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

bool IsEditingKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Backspace;
}

bool IsEnterKey(const QKeyEvent &event)
{
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool IsCopyOrPaste(const QKeyEvent &event)
{
    return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Paste);
}

bool IsNavigationKey(const QKeyEvent &event)
{
    // Keys that type no character (arrows, Home, Delete, Tab ...) are not filtered.
    return event.text().isEmpty() || event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab
        || event.key() == Qt::Key_Escape;
}

bool TypesCharacter(const QKeyEvent &event)
{
    const QString text = event.text();
    // Only Ctrl and Meta turn a key into a shortcut, so Shift+a still types. Text with any
    // non-printable character, such as the carriage return Enter produces, does not count as
    // typing.
    if (text.isEmpty() || event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::MetaModifier))
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}
