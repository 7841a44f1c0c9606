#include "mainwindowtestsupport.h"

#include "gui/mainwindow/tfrmadddirprogressing.h"
#include "gui/mainwindow/statuspanels.h"
#include "settings/securityset.h"
#include "settings/settingssession.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>

#include <functional>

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
};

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
             progress->setWindowTitle(QStringLiteral("Converting documents"));
             progress->labelSorvane()->setText(QStringLiteral("Converting 2 of 5"));
             progress->fileName()->setText(QStringLiteral("Annual report.docx"));
             progress->progressBar()->setValue(120);
             progress->show();
             w.sbStatus()->progressBar()->setValue(40);
         }},
    };
    for (const Screen &screen : screens) {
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
        EXPECT_EQ(saved.size(), QSize(TfrmMain::ClientWidth, TfrmMain::ClientHeight));
        progress->hide();
    }
}
