/*
 * Routes prompts through one replaceable UserPrompt: current() answers the installed prompt, or a
 * file-level MessageBoxPrompt when none is installed. inform, warn and confirm each reduce to one
 * ask call with a fixed icon, buttons and default. WindowsCanBeSeen tells whether the Qt platform
 * shows windows at all.
 */
#include "gui/dialogs/userprompt.h"

#include <QGuiApplication>

namespace {
MessageBoxPrompt g_messageBoxes;
UserPrompt *g_installed = nullptr;
} // namespace

void UserPrompt::inform(QWidget *parent, const QString &caption, const QString &text)
{
    ask(parent, QMessageBox::Information, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

void UserPrompt::warn(QWidget *parent, const QString &caption, const QString &text)
{
    ask(parent, QMessageBox::Warning, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool UserPrompt::confirm(QWidget *parent, const QString &caption, const QString &text)
{
    // No is the default, so Enter declines; any result but Yes gives false.
    return ask(parent, QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool WindowsCanBeSeen()
{
    const QString platform = QGuiApplication::platformName();
    // The "offscreen" and "minimal" Qt platforms show no windows on screen.
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

UserPrompt &UserPrompt::current()
{
    return g_installed ? *g_installed : static_cast<UserPrompt &>(g_messageBoxes);
}

void UserPrompt::install(UserPrompt *prompt)
{
    // The prompt is stored, not taken over: it must outlive its use, and null restores the message
    // boxes.
    g_installed = prompt;
}

QMessageBox::StandardButton MessageBoxPrompt::ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                                  const QString &text, QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    // exec returns the clicked standard button's value, cast back to the enum.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
