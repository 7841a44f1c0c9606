#pragma once

#include "gui/dialogs/userprompt.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for the person at the screen: answers every message box with a set button and
// records what was asked. Installed for the lifetime of the object.
class RecordingPrompt : public UserPrompt {
public:
    struct Question {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    explicit RecordingPrompt(QMessageBox::StandardButton answer = QMessageBox::Ok) : answer(answer)
    {
        UserPrompt::install(this);
    }
    ~RecordingPrompt() override { UserPrompt::install(nullptr); }
    RecordingPrompt(const RecordingPrompt &) = delete;
    RecordingPrompt &operator=(const RecordingPrompt &) = delete;

    QMessageBox::StandardButton ask(QWidget *, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        asked.append({icon, caption, text, buttons});
        return answer;
    }

    QStringList texts() const
    {
        QStringList all;
        for (const Question &question : asked)
            all << question.text;
        return all;
    }
    // The latest question, or an empty one when nothing was asked.
    Question last() const { return asked.isEmpty() ? Question() : asked.constLast(); }

    QMessageBox::StandardButton answer;
    QList<Question> asked;
};
