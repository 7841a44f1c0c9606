/*
 * Sets up each options dialog test in a clean, isolated environment. SetUp wipes and recreates the
 * XDG config and data folders and points the program folder at a temporary directory. It loads the
 * English interface strings, installs the recording prompt and opens a settings session. The
 * dialog is only created on the first dialog() call, so tests can store settings before it loads
 * them. restartSettings and TearDown destroy the dialog before the session. The remaining helpers
 * write or read watermark lists and send synthetic key and focus events.
 */
#include "optionsfixture.h"

#include "gui/options/tfrmoption.h"
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"
#include "base/platform/programfile.h"
#include "base/settings/settingssession.h"
#include "base/watermark/textwatermark.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarkfolder.h"
#include "base/watermark/watermarklist.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStandardPaths>

void OptionsDialogTest::SetUp()
{
    // Removing and then recreating both folders means every test starts with no stored settings or
    // watermarks.
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).removeRecursively();
    QDir(qEnvironmentVariable("XDG_DATA_HOME")).removeRecursively();
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_HOME"));
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
    platform::SetProgramFolder(m_programFolder.path());
    LanguageFile = QStringLiteral(ORVALIS_SOURCE_DIR "/data/English.lng");
    // The strings are loaded up to LastIndex from the "Strings" section, so tests can compare
    // prompts against Strings[n].
    LoadLanguageStrings(Strings.table(), InterfaceStrings::LastIndex, LanguageFile, QStringLiteral("Strings"));
    UserPrompt::install(&m_prompt);
    m_session = std::make_unique<SettingsSession>();
}

void OptionsDialogTest::TearDown()
{
    // The dialog goes first, while the session it reads from still exists.
    m_dialog.reset();
    m_session.reset();
    UserPrompt::install(nullptr);
    platform::SetProgramFolder(QString());
}

void OptionsDialogTest::restartSettings()
{
    // The dialog must go before the session is replaced; otherwise it would keep showing values
    // loaded from the old one.
    m_dialog.reset();
    m_session.reset();
    m_session = std::make_unique<SettingsSession>();
}

TfrmOption &OptionsDialogTest::dialog()
{
    // The dialog is built lazily, so settings stored before the first call are what it loads.
    if (!m_dialog)
        m_dialog = std::make_unique<TfrmOption>();
    return *m_dialog;
}

void OptionsDialogTest::writeWatermarkList(const QStringList &names)
{
    PrepareWatermarkFolder();
    TWatermarkList list;
    for (const QString &name : names)
        list.Add(new TWaterMark(name, WatermarkKind::Text));
    // A failed save is a fatal gtest failure, which returns from this helper but not from the
    // calling test.
    ASSERT_TRUE(list.SaveToFile(WatermarkListFilePath()));
    DestroyWatermarkEntries(list);
}

QStringList OptionsDialogTest::watermarkFileNames()
{
    TWatermarkList list;
    list.LoadFromFile(WatermarkListFilePath());
    QStringList names;
    for (TWaterMark *entry : list.Entries())
        names << entry->Name;
    DestroyWatermarkEntries(list);
    return names;
}

void OptionsDialogTest::type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // A digit is sent with its own key code, for example '5' as Qt::Key_5, and any other
        // character as Qt::Key_A. The character itself goes in the event text, so validators and
        // filters see what would have been typed.
        QKeyEvent press(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_A, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

void OptionsDialogTest::leave(QWidget *widget)
{
    // The focus-out event carries the Tab reason, as if the user tabbed away, without moving the
    // real focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}
