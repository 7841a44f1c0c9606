#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box of the program goes through this one interface, so widget tests can
// answer it instead of a person.
class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                            const QString &text, QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) = 0;

    void inform(QWidget *parent, const QString &caption, const QString &text);
    void warn(QWidget *parent, const QString &caption, const QString &text);
    bool confirm(QWidget *parent, const QString &caption, const QString &text);

    // The prompt in use: real message boxes unless a test installed its own.
    static UserPrompt &current();
    // Installs a prompt (nullptr restores the real one); the caller keeps ownership.
    static void install(UserPrompt *prompt);
};

// Whether anyone can see a window of this program: not on the platforms that draw nowhere
// (QT_QPA_PLATFORM offscreen or minimal, as for a service without a desktop).
bool WindowsCanBeSeen();

// Real modal message boxes.
class MessageBoxPrompt : public UserPrompt {
public:
    QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                    const QString &text, QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton) override;
};
