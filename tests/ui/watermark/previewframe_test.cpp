#include "gui/watermark/positionbuttons.h"
#include "gui/watermark/watermarkpreviewframe.h"
#include "render/watermark/previewpage.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

// The page picture is exactly the size the previews are made for, inside its shadow and
// back, and a preview shown replaces it.
TEST(WatermarkPreviewFrame, PagePictureHasThePreviewSizeAndShowsEachPreview)
{
    TWatermarkPreviewFrame frame;
    auto *page = frame.findChild<QLabel *>("Imagepreview");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->size(), PreviewControlSize);
    EXPECT_EQ(frame.size(), PreviewControlSize + QSize(40, 44));
    EXPECT_TRUE(frame.rect().contains(page->mapTo(&frame, page->rect().bottomRight())));
    EXPECT_EQ(frame.Picture().pixelColor(5, 5), QColor(Qt::white));

    QImage preview(PreviewControlSize, QImage::Format_RGB32);
    preview.fill(Qt::red);
    frame.ShowPicture(preview);
    EXPECT_EQ(frame.Picture().size(), PreviewControlSize);
    EXPECT_EQ(frame.Picture().pixelColor(5, 5), QColor(Qt::red));
}

// One of the nine pressed at a time; a position outside them presses none.
TEST(PositionButtons, OnePressedAtATimeAndUnknownPositionsPressNone)
{
    TPositionButtons buttons;
    EXPECT_EQ(buttons.Position(), -1);
    for (TwmPosition position : {WM_LT, WM_MM, WM_RB}) {
        buttons.SetPosition(position);
        EXPECT_EQ(buttons.Position(), position);
        EXPECT_TRUE(buttons.Button(position)->isChecked());
    }
    EXPECT_EQ(buttons.findChild<QToolButton *>("btnLB"), buttons.Button(WM_LB));
    buttons.SetPosition(42);
    EXPECT_EQ(buttons.Position(), -1);
    int clicks = 0;
    QObject::connect(&buttons, &TPositionButtons::positionClicked, [&clicks] { ++clicks; });
    buttons.Button(WM_MT)->click();
    EXPECT_EQ(buttons.Position(), WM_MT);
    EXPECT_EQ(clicks, 1);
}
