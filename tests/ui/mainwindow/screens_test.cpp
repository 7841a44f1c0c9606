#include "mainwindowtestsupport.h"

#include "gui/workview/tfrmadddirprogressing.h"
#include "gui/workview/statuspanels.h"
#include "gui/batch/tbatchpanel.h"
#include "gui/batch/tfrmselectdir.h"
#include "gui/options/tfrmoption.h"
#include "gui/watermark/tfrmimage.h"
#include "gui/watermark/tfrmtextset.h"
#include "gui/workfolder/selectfolderdialog.h"
#include "base/watermark/watermarkentry.h"
#include "base/watermark/watermarklist.h"
#include "base/lang/filltext.h"
#include "base/lang/languagestrings.h"
#include "base/settings/securityset.h"
#include "base/settings/settingssession.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>

#include <functional>
#include <iterator>
#include <vector>

// Renders every state of the main window to PNG files, into $ORVALIS_SCREENS_DIR when set
// (scripts/render-screens.sh), otherwise into a temporary folder, and checks on the way
// that every text on the screen has the room it needs with the shipped English.lng.

namespace {

// The widgets whose text does not fit: wider or taller than the room they were given.
QStringList clippedTexts(QWidget *root)
{
    QStringList clipped;
    auto check = [&](QWidget *w, const QString &text) {
        if (!w->isVisible() || text.isEmpty())
            return;
        const QSize needed = w->sizeHint();
        if (needed.width() > w->width() || needed.height() > w->height())
            clipped << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                           .arg(w->objectName(), text)
                           .arg(needed.width())
                           .arg(needed.height())
                           .arg(w->width())
                           .arg(w->height());
    };
    for (QLabel *label : root->findChildren<QLabel *>())
        if (!label->wordWrap() && label->pixmap().isNull())
            check(label, label->text());
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>())
        check(button, button->text());
    return clipped;
}

struct Screen {
    const char *file;
    std::function<void(TfrmMain &)> arrange;
    QSize size{TfrmMain::ClientWidth, TfrmMain::ClientHeight};
};

// Forty documents of every kind with long names, as a real list has them.
void FillList(TfrmMain &w, const QTemporaryDir &folder)
{
    const char *kinds[] = {"docx", "doc", "rtf", "txt", "wri", "dot"};
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        const QString path = folder.filePath(QStringLiteral("Quarterly report %1 of the northern region.%2")
                                                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                                                 .arg(QString::fromLatin1(kinds[i % 6])));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(1000 * (i + 1), 'x'));
        paths << path;
    }
    w.batchPanel()->AddDocuments(paths);
}

} // namespace

TEST(Screens, EveryStateRendersWithEveryTextInFull)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    ServiceCalls calls;
    QTemporaryDir scratch;
    const QString outputFolder = qEnvironmentVariableIsSet("ORVALIS_SCREENS_DIR")
        ? qEnvironmentVariable("ORVALIS_SCREENS_DIR")
        : scratch.path();
    QDir().mkpath(outputFolder);

    const Screen screens[] = {
        {"cover.png", [](TfrmMain &) {}},
        {"batch.png", [](TfrmMain &w) { w.showBatchPanel(); }},
        {"empty-list.png", [](TfrmMain &w) { w.showBatchPanel(); }},
        {"hot-directory.png", [](TfrmMain &w) { w.showHotdirPanel(); }},
        {"running-batch.png",
         [](TfrmMain &w) {
             w.showBatchPanel();
             TfrmAddDirProgressing *progress = w.progressWindow();
             progress->setWindowTitle(Strings[125]);
             progress->showRunProgress(1, 5, QStringLiteral("Annual report.docx"));
             progress->show();
             w.sbStatus()->progressBar()->setValue(40);
         }},
    };
    QTemporaryDir documents;
    const Screen more[] = {
        {"batch-long-list-resized.png",
         [&documents](TfrmMain &w) {
             w.showBatchPanel();
             FillList(w, documents);
             w.resize(1100, 680);
         },
         QSize(1100, 680)},
        {"status-during-run.png",
         [](TfrmMain &w) {
             w.showBatchPanel();
             TfrmAddDirProgressing *progress = w.progressWindow();
             progress->setWindowTitle(Strings[125]);
             progress->showRunProgress(2, 5, QStringLiteral("standardized_text with a long name of its own.docx"));
             progress->show();
             w.sbStatus()->setPanelText(0, Strings[112]);
             w.sbStatus()->setPanelText(1, QStringLiteral("standardized_text with a long name of its own.docx"));
             w.sbStatus()->progressBar()->setValue(60);
         }},
    };
    std::vector<Screen> all(std::begin(screens), std::end(screens));
    all.insert(all.end(), std::begin(more), std::end(more));
    for (const Screen &screen : all) {
        SecuritySet->hAutoRuntype = 0;
        TfrmMain window(env.services(calls));
        window.setProgressWindow(new TfrmAddDirProgressing(&window));
        window.show();
        screen.arrange(window);
        QApplication::processEvents();

        EXPECT_EQ(clippedTexts(&window), QStringList()) << screen.file;
        QImage image = window.grab().toImage();
        TfrmAddDirProgressing *progress = window.progressWindow();
        if (progress->isVisible()) {
            EXPECT_EQ(clippedTexts(progress), QStringList()) << screen.file;
            // The progress window sits in the middle of the screen, over the main window.
            QPainter painter(&image);
            const QImage over = progress->grab().toImage();
            painter.drawImage((image.width() - over.width()) / 2, (image.height() - over.height()) / 2, over);
        }
        const QString path = outputFolder + QLatin1Char('/') + QString::fromLatin1(screen.file);
        ASSERT_TRUE(image.save(path)) << qPrintable(path);
        const QImage saved(path);
        EXPECT_EQ(saved.size(), screen.size);
        progress->hide();
    }
}

TEST(Screens, TheQuestionAfterCancelRendersWithItsCounts)
{
    MainWindowEnvironment env;
    const QString outputFolder = qEnvironmentVariableIsSet("ORVALIS_SCREENS_DIR")
        ? qEnvironmentVariable("ORVALIS_SCREENS_DIR")
        : QDir::tempPath();
    // The box as the end of a cancelled run asks it (MessageBoxPrompt).
    QMessageBox box(QMessageBox::Question, Strings[130], FillText(Strings[127], {QStringLiteral("2"), QStringLiteral("5")}),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Ok);
    box.show();
    QApplication::processEvents();
    EXPECT_TRUE(box.text().contains(QStringLiteral("2 of 5")));
    EXPECT_EQ(clippedTexts(&box), QStringList());
    const QString path = outputFolder + QStringLiteral("/cancelled-run-question.png");
    EXPECT_TRUE(box.grab().save(path)) << qPrintable(path);
}

TEST(Screens, EveryDialogRendersWithEveryTextInFull)
{
    MainWindowEnvironment env;
    SettingsSession settings;
    QTemporaryDir scratch;
    const QString outputFolder =
        qEnvironmentVariableIsSet("ORVALIS_SCREENS_DIR") ? qEnvironmentVariable("ORVALIS_SCREENS_DIR") : scratch.path();
    QDir().mkpath(outputFolder);
    const auto save = [&outputFolder](QWidget *window, const char *file) {
        window->show();
        QApplication::processEvents();
        EXPECT_TRUE(clippedTexts(window).isEmpty()) << file << ": " << clippedTexts(window).join("; ").toStdString();
        const QString path = outputFolder + QLatin1Char('/') + QString::fromLatin1(file);
        EXPECT_TRUE(window->grab().save(path)) << qPrintable(path);
    };

    TfrmOption options;
    const char *pages[] = {"options-properties.png",  "options-security.png",    "options-watermark.png",
                           "options-viewer.png",      "options-page-number.png", "options-page-setting.png",
                           "options-page-layout.png", "options-start-up.png",    "options-bookmark.png",
                           "options-timeout.png"};
    for (int page = 0; page < int(std::size(pages)); ++page) {
        options.selectPage(page);
        save(&options, pages[page]);
    }
    options.hide();

    // Both editors as the Watermark page opens them for a new watermark.
    const auto showEditor = [&save](TWatermarkEditor &editor, int kind, int name, int heading, const char *file) {
        TWatermarkList list;
        TWaterMark entry(Strings[name], kind);
        editor.setWindowTitle(Strings[heading]);
        editor.setHeading(Strings[heading]);
        editor.Open(&entry, true, &list);
        save(&editor, file);
        editor.hide();
    };
    TfrmTextSet textEditor;
    showEditor(textEditor, WatermarkKind::Text, 60, 61, "text-watermark-editor.png");
    TfrmImage imageEditor;
    showEditor(imageEditor, WatermarkKind::Image, 73, 72, "image-watermark-editor.png");

    TfrmSelectDir addFolder;
    addFolder.prepare(scratch.path(), true);
    save(&addFolder, "add-folder.png");
    addFolder.hide();
    TfrmSelectFolder workFolder;
    save(&workFolder, "work-folder.png");
    workFolder.hide();

    QMessageBox box(QMessageBox::Question, Strings[130],
                    FillText(Strings[128], {QStringLiteral("4"), QStringLiteral("1")}),
                    QMessageBox::Ok | QMessageBox::Cancel);
    save(&box, "run-with-failures-question.png");
}
