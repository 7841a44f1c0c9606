#pragma once

// The access keys (Alt + the letter after a single "&") of what a user sees of a window at
// once. Two controls with one key make Alt+key only move between them; each must have its
// own.

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace accesskeys {

// The lower-case letter after a single "&" of a text; a null character when none.
inline QChar KeyOf(const QString &text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

// Keys carried by more than one visible control of the window, with the controls' names;
// empty when every key is its own.
inline QMap<QChar, QStringList> SharedKeys(const QWidget *window)
{
    QMap<QChar, QStringList> owners;
    const auto note = [&owners](const QString &text, const QString &who) {
        const QChar key = KeyOf(text);
        if (!key.isNull())
            owners[key] << who;
    };
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window)
            continue;
        const QString name = widget->objectName();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            note(button->text(), name);
        else if (const auto *label = qobject_cast<const QLabel *>(widget); label && label->buddy())
            note(label->text(), name);
        else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            note(group->title(), name);
        else if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                note(tabs->tabText(i), name + QStringLiteral(" tab ") + QString::number(i));
    }
    QMap<QChar, QStringList> shared;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it->size() > 1)
            shared.insert(it.key(), it.value());
    return shared;
}

// The same for the entries of a menu.
inline QMap<QChar, QStringList> SharedKeys(const QMenu *menu)
{
    QMap<QChar, QStringList> owners, shared;
    for (const QAction *action : menu->actions()) {
        const QChar key = KeyOf(action->text());
        if (action->isVisible() && !key.isNull())
            owners[key] << action->text();
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it->size() > 1)
            shared.insert(it.key(), it.value());
    return shared;
}

// "s: sbtSorvaneAs, sbtSetting; ..." for a failure message.
inline std::string Describe(const QMap<QChar, QStringList> &shared)
{
    QStringList parts;
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
        parts << QString(it.key()) + QStringLiteral(": ") + it->join(QStringLiteral(", "));
    return parts.join(QStringLiteral("; ")).toStdString();
}

} // namespace accesskeys
