#pragma once

#include "recordingprompt.h"
#include "gui/options/tfrmoption.h"
#include "base/settings/settingssession.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class QWidget;

// Every test starts from an empty registry and watermark folder, with its own settings
// session, the shipped language file and a program folder without a starting list.
class OptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh session, as at the next program start (the current one saves first).
    void restartSettings();
    TfrmOption &dialog();
    template <class T> T *child(const char *name);
    // Writes a list file of text watermarks with these names.
    void writeWatermarkList(const QStringList &names);
    QStringList watermarkFileNames();
    // Sends a key press with its text, as typing does.
    static void type(QWidget *widget, const QString &text);
    static void leave(QWidget *widget);

    RecordingPrompt m_prompt;
    QTemporaryDir m_programFolder;
    std::unique_ptr<SettingsSession> m_session;
    std::unique_ptr<TfrmOption> m_dialog;
};

template <class T> T *OptionsDialogTest::child(const char *name)
{
    T *widget = dialog().template findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}
