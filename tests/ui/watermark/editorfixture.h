#pragma once

#include "gui/dialogs/userprompt.h"
#include "lang/languagefile.h"
#include "lang/languagestrings.h"
#include "platform/programfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// Answers every message box with OK and remembers what it was asked.
class RecordingPrompt : public UserPrompt {
public:
    QMessageBox::StandardButton ask(QWidget *, QMessageBox::Icon icon, const QString &caption, const QString &text,
                                    QMessageBox::StandardButtons, QMessageBox::StandardButton) override
    {
        ++count;
        lastIcon = icon;
        lastCaption = caption;
        lastText = text;
        return QMessageBox::Ok;
    }
    int count = 0;
    QMessageBox::Icon lastIcon = QMessageBox::NoIcon;
    QString lastCaption;
    QString lastText;
};

// The program's own language file and background page, and a prompt that answers.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LanguageFile = QStringLiteral(ORVALIS_SOURCE_DIR "/data/English.lng");
        LoadLanguageStrings(Strings.table(), InterfaceStrings::LastIndex, LanguageFile, QStringLiteral("Strings"));
        platform::SetProgramFolder(QStringLiteral(ORVALIS_SOURCE_DIR "/data"));
        UserPrompt::install(&prompt);
    }
    void TearDown() override
    {
        UserPrompt::install(nullptr);
        platform::SetProgramFolder(QString());
    }

    // Lets events run until the condition holds or five seconds pass.
    static bool waitFor(const std::function<bool()> &condition)
    {
        QDeadlineTimer deadline(5000);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    template <class W> static W *child(QWidget *dialog, const char *name)
    {
        W *widget = dialog->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    RecordingPrompt prompt;
};
