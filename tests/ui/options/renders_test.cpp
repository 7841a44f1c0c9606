// Pictures of the ten pages with the shipped language file, for people to look at, and a
// check that no caption is cut off. The pictures go to $ORVALIS_RENDER_DIR, or to
// renders/options beside the test binary.
#include "optionsfixture.h"

#include "gui/options/tfrmoption.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

QString renderFolder()
{
    const QString chosen = qEnvironmentVariable("ORVALIS_RENDER_DIR");
    return chosen.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/renders/options") : chosen;
}

// A visible caption narrower than its text needs is cut off.
QStringList clippedCaptions(QWidget *page)
{
    QStringList clipped;
    const auto check = [&clipped](QWidget *widget, const QString &text) {
        if (!widget->isVisibleTo(widget->window()) || text.isEmpty())
            return;
        if (widget->width() < widget->minimumSizeHint().width() || widget->height() < widget->minimumSizeHint().height())
            clipped << widget->objectName() + QStringLiteral(": ") + text;
    };
    for (QLabel *label : page->findChildren<QLabel *>())
        if (!label->wordWrap())
            check(label, label->text());
    for (QAbstractButton *button : page->findChildren<QAbstractButton *>())
        check(button, button->text());
    return clipped;
}

} // namespace

TEST_F(OptionsDialogTest, RendersEveryPageWithItsCaptionsWhole)
{
    const QString folder = renderFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    auto *pages = child<QTabWidget>("pcOption");
    dialog().show();
    for (int i = 0; i < TfrmOption::PageCount; ++i) {
        dialog().selectPage(i);
        QApplication::processEvents();
        const QImage picture = dialog().grab().toImage();
        const QString name = QStringLiteral("%1/options-%2-%3.png")
                                 .arg(folder)
                                 .arg(i + 1, 2, 10, QLatin1Char('0'))
                                 .arg(pages->widget(i)->objectName());
        ASSERT_TRUE(picture.save(name)) << name.toStdString();
        EXPECT_EQ(picture.size(), dialog().size() * picture.devicePixelRatio());
        EXPECT_EQ(clippedCaptions(pages->widget(i)), QStringList()) << pages->widget(i)->objectName().toStdString();
    }
    // The watermark page once more with its tool column shown.
    child<QAbstractButton>("chkwatermark")->click();
    dialog().selectPage(TfrmOption::PageWatermark);
    QApplication::processEvents();
    EXPECT_TRUE(dialog().grab().toImage().save(folder + QStringLiteral("/options-03-tsWatermark-on.png")));
    EXPECT_EQ(clippedCaptions(pages->widget(TfrmOption::PageWatermark)), QStringList());
}
