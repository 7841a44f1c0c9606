#include "render/watermark/watermarkgeometry.h"

#include <gtest/gtest.h>

TEST(RoundHalfToEven, HalvesGoToTheEvenNeighbour)
{
    EXPECT_EQ(RoundHalfToEven(58.5), 58);
    EXPECT_EQ(RoundHalfToEven(526.5), 526);
    EXPECT_EQ(RoundHalfToEven(3.5), 4);
    EXPECT_EQ(RoundHalfToEven(-0.5), 0);
    EXPECT_EQ(RoundHalfToEven(-1.5), -2);
    EXPECT_EQ(RoundHalfToEven(84.1), 84);
    EXPECT_EQ(RoundHalfToEven(756.9), 757);
}

TEST(NormaliseAngle, BringsAnyAngleIntoOneTurn)
{
    EXPECT_EQ(NormaliseAngle(-90), 270);
    EXPECT_EQ(NormaliseAngle(360), 0);
    EXPECT_EQ(NormaliseAngle(725), 5);
    EXPECT_EQ(NormaliseAngle(-359), 1);
}

struct MarginCase {
    double top, left, right, bottom;
    TWmRect expected;
};

class MarginBoxTable : public ::testing::TestWithParam<MarginCase> {};

TEST_P(MarginBoxTable, OnTheTextPreviewPage)
{
    const auto &c = GetParam();
    EXPECT_EQ(MarginBox(585, 841, c.top, c.left, c.right, c.bottom), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Margins, MarginBoxTable,
    ::testing::Values(MarginCase{0, 0, 0, 0, {0, 0, 585, 841}},
                      // 10 %: 58.5 and 526.5 round to the even neighbours
                      MarginCase{0.1, 0.1, 0.1, 0.1, {58, 84, 526, 757}},
                      // 0.5 is half the page, 1.0 is one point, negative values are points
                      MarginCase{0.5, 0.5, 0.5, 0.5, {292, 420, 292, 420}},
                      MarginCase{1.0, 1.0, 1.0, 1.0, {1, 1, 584, 840}},
                      MarginCase{72, -10, 36, 0, {-10, 72, 549, 841}}));

TEST(RotatedTextBox, QuarterTurnSwapsTheSidesAndStartsBottomLeft)
{
    const TRotatedBox box = RotatedTextBox(90, 30, 200);
    EXPECT_EQ(box.bw, 30);
    EXPECT_EQ(box.bh, 200);
    EXPECT_EQ(box.ox, 0);
    EXPECT_EQ(box.oy, 200);
}

struct RotationCase {
    int theta;
    TRotatedBox expected;
};

class RotatedTextBoxTable : public ::testing::TestWithParam<RotationCase> {};

TEST_P(RotatedTextBoxTable, OffsetsInEachQuadrant)
{
    const auto &c = GetParam();
    const TRotatedBox box = RotatedTextBox(c.theta, 50, 200);
    EXPECT_EQ(box.bw, c.expected.bw);
    EXPECT_EQ(box.bh, c.expected.bh);
    EXPECT_EQ(box.ox, c.expected.ox);
    EXPECT_EQ(box.oy, c.expected.oy);
}

INSTANTIATE_TEST_SUITE_P(
    Quadrants, RotatedTextBoxTable,
    ::testing::Values(RotationCase{0, {200, 50, 0, 0}},
                      // 30 degrees: 173.2 + 25 and 100 + 43.3
                      RotationCase{30, {198, 143, 0, 100}},
                      RotationCase{180, {200, 50, 200, 50}},
                      RotationCase{270, {50, 200, 50, 0}},
                      // outside one turn: normalised first
                      RotationCase{-90, {50, 200, 50, 0}},
                      RotationCase{450, {50, 200, 0, 200}}));

struct PlaceCase {
    int position;
    QPoint expected;
};

class PlaceInBoxTable : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceInBoxTable, NinePlacesAndTheRest)
{
    const TWmRect marginBox{10, 20, 111, 221}; // 101 x 201
    EXPECT_EQ(PlaceInBox(GetParam().position, marginBox, 40, 60), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Positions, PlaceInBoxTable,
                         ::testing::Values(PlaceCase{WM_LT, {10, 20}}, PlaceCase{WM_LM, {10, 90}},
                                           PlaceCase{WM_LB, {10, 161}}, PlaceCase{WM_MT, {40, 20}},
                                           PlaceCase{WM_MM, {40, 90}}, PlaceCase{WM_MB, {40, 161}},
                                           PlaceCase{WM_RT, {71, 20}}, PlaceCase{WM_RM, {71, 90}},
                                           PlaceCase{WM_RB, {71, 161}}, PlaceCase{9, {10, 20}},
                                           PlaceCase{-1, {10, 20}}));

TEST(PlaceInBox, BottomRightTouchesThePageEdges)
{
    const TWmRect page = MarginBox(585, 841, 0, 0, 0, 0);
    const QPoint corner = PlaceInBox(WM_RB, page, 120, 30);
    EXPECT_EQ(corner.x() + 120, 585);
    EXPECT_EQ(corner.y() + 30, 841);
}

TEST(PlaceInBox, LargerBoxSticksOutTowardsTheNamedSides)
{
    // (100 - 151) div 2 drops the fraction towards zero: -25
    EXPECT_EQ(PlaceInBox(WM_MM, TWmRect{0, 0, 100, 100}, 151, 151), QPoint(-25, -25));
    EXPECT_EQ(PlaceInBox(WM_RB, TWmRect{0, 0, 100, 100}, 151, 151), QPoint(-51, -51));
}

TEST(FitRotatedBox, WideRectangleScalesByHeightAndCentresHorizontally)
{
    const TFittedText fit = FitRotatedBox(TWmRect{0, 0, 500, 100}, 0, 50, 200);
    ASSERT_TRUE(fit.Valid);
    EXPECT_DOUBLE_EQ(fit.Scale, 2.0);
    EXPECT_EQ(fit.BoxStart, QPoint(50, 0));
    EXPECT_EQ(fit.TextCorner, QPoint(50, 0));
    // 50 free on the right as well
    EXPECT_EQ(500 - (fit.BoxStart.x() + int(200 * fit.Scale)), 50);
}

TEST(FitRotatedBox, TallRectangleScalesByWidthAndCentresVertically)
{
    const TFittedText fit = FitRotatedBox(TWmRect{10, 20, 110, 420}, 90, 25, 100);
    ASSERT_TRUE(fit.Valid);
    // rotated box 25 x 100 into 100 x 400: a = 0.25, r = 0.25, not wider
    EXPECT_DOUBLE_EQ(fit.Scale, 4.0);
    EXPECT_EQ(fit.BoxStart, QPoint(10, 20));
    EXPECT_EQ(fit.TextCorner, QPoint(10, 420));
}

TEST(FitRotatedBox, EmptyRectangleOrTextDrawsNothing)
{
    EXPECT_FALSE(FitRotatedBox(TWmRect{0, 0, 0, 100}, 0, 50, 200).Valid);
    EXPECT_FALSE(FitRotatedBox(TWmRect{0, 0, 100, -5}, 0, 50, 200).Valid);
    EXPECT_FALSE(FitRotatedBox(TWmRect{0, 0, 100, 100}, 0, 0, 0).Valid);
}

TEST(TileGrid, CellAtTwentyCoversTheTextPage)
{
    const TTileGrid grid = TileGrid(TWmRect{0, 0, 585, 841}, TWmRect{20, 20, 120, 70});
    EXPECT_EQ(grid.First, (TWmRect{-80, -30, 20, 20}));
    EXPECT_EQ(grid.Rows, 18);
    EXPECT_EQ(grid.Columns, 7);
}

TEST(TileGrid, CellThatMissesThePageGivesNothing)
{
    const TTileGrid grid = TileGrid(TWmRect{0, 0, 585, 841}, TWmRect{600, 0, 700, 50});
    EXPECT_EQ(grid.Rows, 0);
    EXPECT_EQ(grid.Columns, 0);
}

TEST(TileGrid, EmptyCellEndsAtOnce)
{
    EXPECT_EQ(TileGrid(TWmRect{0, 0, 585, 841}, TWmRect{20, 20, 20, 70}).Rows, 0);
    EXPECT_EQ(TileGrid(TWmRect{0, 0, 585, 841}, TWmRect{20, 20, 120, 10}).Columns, 0);
}

TEST(TileGrid, CellSpanningThePageWithoutACornerInsideStillCounts)
{
    // margins of 0 with "Fit to margins": the cell is the page plus the gaps
    const TTileGrid grid = TileGrid(TWmRect{0, 0, 585, 841}, TWmRect{0, 0, 590, 846});
    EXPECT_EQ(grid.First, (TWmRect{0, 0, 590, 846}));
    EXPECT_EQ(grid.Rows, 1);
    EXPECT_EQ(grid.Columns, 1);
    // a text wider than the page, repeated downwards
    const TTileGrid wide = TileGrid(TWmRect{0, 0, 585, 841}, TWmRect{-57, 400, 648, 500});
    EXPECT_EQ(wide.First.Top, 0);
    EXPECT_EQ(wide.Rows, 9);
    EXPECT_EQ(wide.Columns, 1);
}

TEST(TileGrid, CellLargerThanThePageIsOneCopy)
{
    const TTileGrid grid = TileGrid(TWmRect{0, 0, 100, 100}, TWmRect{-10, -10, 200, 200});
    EXPECT_EQ(grid.First, (TWmRect{-10, -10, 200, 200}));
    EXPECT_EQ(grid.Rows, 1);
    EXPECT_EQ(grid.Columns, 1);
}

TEST(FitAspect, WideImageFillsTheWidthOfTheImagePage)
{
    const TFittedRect fit = FitAspect(TWmRect{0, 0, 595, 841}, 100, 50);
    EXPECT_EQ(fit.Rect, (TWmRect{0, 272, 595, 569}));
    EXPECT_DOUBLE_EQ(fit.Scale, 297.0 / 50);
}

TEST(FitAspect, TallImageFillsTheHeight)
{
    const TFittedRect fit = FitAspect(TWmRect{0, 0, 500, 100}, 50, 100);
    EXPECT_EQ(fit.Rect, (TWmRect{225, 0, 275, 100}));
    EXPECT_DOUBLE_EQ(fit.Scale, 1.0);
}

TEST(FitAspect, ZeroSidedItemCountsAsOne)
{
    const TFittedRect fit = FitAspect(TWmRect{0, 0, 100, 100}, 0, 0);
    EXPECT_EQ(fit.Rect, (TWmRect{0, 0, 100, 100}));
    EXPECT_DOUBLE_EQ(fit.Scale, 100.0);
}
