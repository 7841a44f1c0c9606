// The windows' built-in texts and the shipped English language file say the same, and
// neither keeps the wording that read as mistakes.
#include "mainwindowtestsupport.h"

#include "gui/options/tfrmoption.h"
#include "gui/watermark/tfrmimage.h"
#include "gui/watermark/tfrmtextset.h"
#include "gui/workfolder/selectfolderdialog.h"
#include "gui/workview/tfrmadddirprogressing.h"
#include "base/lang/filltext.h"
#include "base/lang/languagefile.h"
#include "base/lang/languagestrings.h"
#include "base/platform/programfile.h"
#include "base/settings/settingssession.h"
#include "base/util/inifile.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include <memory>

namespace {

// The text a language key "name.Caption" sets, as the window shows it without the file.
QString BuiltInCaption(QWidget *window, const QString &name)
{
    // The window itself answers to a key named after its objectName, compared without case, and
    // that key sets its title bar text.
    if (name.compare(window->objectName(), Qt::CaseInsensitive) == 0)
        return window->windowTitle();
    // findChild searches all descendants by object name; a null result fails every cast below and
    // falls through to the tab search.
    QObject *object = window->findChild<QObject *>(name);
    if (auto *button = qobject_cast<QAbstractButton *>(object))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(object))
        return label->text();
    if (auto *group = qobject_cast<QGroupBox *>(object))
        return group->title();
    if (auto *action = qobject_cast<QAction *>(object))
        return action->text();
    // A tab page has no caption of its own, so its key sets the label of the tab that holds it;
    // indexOf gives -1 for a null object or a widget outside that tab widget.
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        if (const int page = tabs->indexOf(qobject_cast<QWidget *>(object)); page >= 0)
            return tabs->tabText(page);
    // A key that names no control yields a marker text holding the name, so the comparison fails
    // and shows which key points at nothing.
    return QStringLiteral("<no control %1>").arg(name);
}

QString ShippedLanguageFile()
{
    return platform::ProgramFile(QStringLiteral("English.lng"));
}

} // namespace

TEST(Texts, TheBuiltInCaptionsAreTheLanguageFilesOwn)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    IniFile english;
    ASSERT_TRUE(english.load(ShippedLanguageFile()));
    // Built without a language file, every window shows its own texts.
    const QString shipped = LanguageFile;
    // The global is empty only while the windows below are constructed and is put back right
    // after, so later code in the process reads the shipped file again.
    LanguageFile.clear();
    TfrmMain main(env.services(calls));
    TfrmOption options;
    TfrmTextSet textEditor;
    TfrmImage imageEditor;
    TfrmSelectFolder workFolder;
    TfrmAddDirProgressing progress;
    LanguageFile = shipped;
    QWidget *windows[] = {&main, &options, &textEditor, &imageEditor, &workFolder, &progress};
    for (QWidget *window : windows) {
        const QString section = window->objectName();
        // Each window's section is named after its objectName; a missing section stops the test at
        // once.
        ASSERT_TRUE(english.hasSection(section)) << section.toStdString();
        for (const auto &[key, value] : english.entries(section)) {
            if (!key.endsWith(QLatin1String(".Caption")))
                continue;
            // Only the part before the first dot is kept, so "btnNext.Caption" gives "btnNext".
            const QString name = key.section(QLatin1Char('.'), 0, 0);
            EXPECT_EQ(BuiltInCaption(window, name).toStdString(), value.toStdString())
                << section.toStdString() << " " << key.toStdString();
        }
    }
}

TEST(Texts, NoWordingThatReadsAsAMistake)
{
    QFile file(QStringLiteral(ORVALIS_SOURCE_DIR "/data/English.lng"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString english = QString::fromUtf8(file.readAll());
    // Each phrase is looked for as a plain substring of the whole file; the "\r" and "\n" forms
    // catch a phrase at a line end under either line-ending style.
    for (const char *fault : {"Num/Pre", "( such as", "char is not allow", "Watermark(Stamp)", "Out Directory",
                              "Browse..\r", "Browse..\n", "=use %", "=&degree", "gbUnit.Caption=Unit\r"})
        EXPECT_FALSE(english.contains(QString::fromLatin1(fault))) << fault;
    // These entries must be present with their access-key markers exactly as written.
    for (const char *label :
         {"lblSubject.Caption=Sub&ject:", "lblAuthor.Caption=&Author:", "lblKeywords.Caption=&Keywords:"})
        EXPECT_TRUE(english.contains(QString::fromLatin1(label))) << label;
}

TEST(Texts, MessageBoxesTakeTheirWordingFromTheLanguageFile)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    TfrmMain window(env.services(calls));
    // A file the desktop could not open.
    platform::DesktopShell::reportFailure(QStringLiteral("/books/a.epub"), QStringLiteral("no reader"));
    // The environment's prompt records each question instead of showing a box, so exactly one
    // record means the failure was reported once.
    ASSERT_EQ(env.prompt.asked.size(), 1);
    EXPECT_EQ(env.prompt.asked[0].caption, Strings[130]);
    EXPECT_EQ(env.prompt.asked[0].text, FillText(Strings[1], {"/books/a.epub", "no reader"}));
    // Pinning the finished sentence as well checks both FillText's substitution and the file's
    // wording of entry 1.
    EXPECT_EQ(env.prompt.asked[0].text, QStringLiteral("\"/books/a.epub\" could not be opened: no reader."));
    // Every text a message box or a dialog title takes from the code's side is in the file.
    for (int index : {1, 2, 3, 4, 5, 6, 7, 33, 34, 35, 77, 78, 128})
        EXPECT_FALSE(Strings[index].isEmpty()) << index;
}
