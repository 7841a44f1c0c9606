/*
 * Base fixture for the watermark editor tests. Before each test it loads the interface strings
 * from the source tree's English language file, points the program folder at the data folder and
 * installs a recording prompt. After each test the prompt and the folder are cleared.
 */
#pragma once

#include "recordingprompt.h"
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"
#include "base/platform/programfile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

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


    template <class W> static W *child(QWidget *dialog, const char *name)
    {
        W *widget = dialog->findChild<W *>(QString::fromLatin1(name));
        // A missing widget is a non-fatal failure that names it, and null is returned.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    RecordingPrompt prompt;
};
