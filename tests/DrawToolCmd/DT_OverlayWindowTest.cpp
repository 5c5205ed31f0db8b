// The figures tools draw on the overlay laid over a canvas widget: the translucent rubber band and its
// erasure, the lasso's newest segments, and the text cursor.

#include "DT_OverlayWindow.h"
#include "CGraphicOps.h"
#include "UT_Point.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace dt_overlay_window_test
{

namespace
{
int Alpha(DT_OverlayWindow& overlay, int x, int y)
{
    return qAlpha(overlay.GetImage().pixel(x, y));
}
} // namespace

TEST(DT_OverlayWindowTest, RubberBandsLassosAndTheTextCursorAreDrawnAndErased)
{
    QWidget canvas;
    canvas.resize(200, 100);
    DT_OverlayWindow overlay(&canvas);
    CGraphicOps ops;
    ASSERT_EQ(overlay.GetImage().size(), QSize(200, 100));

    // Given with its corners swapped: the same rectangle.
    overlay.DrawSelectRect(ops, 80, 60, 20, 10, true);
    QRgb const inside = overlay.GetImage().pixel(50, 30);
    EXPECT_GT(qBlue(inside), 0);
    EXPECT_EQ(qRed(inside), 0);
    EXPECT_NEAR(qAlpha(inside), 56, 2) << "translucent fill";
    int edge = 0;
    for (int x = 18; x <= 22; ++x)
        edge = std::max(edge, Alpha(overlay, x, 30));
    EXPECT_GT(edge, qAlpha(inside)) << "the outline is more opaque";
    EXPECT_EQ(Alpha(overlay, 10, 30), 0);
    overlay.EraseSelectRect(ops, 20, 10, 80, 60, true);
    EXPECT_EQ(Alpha(overlay, 50, 30), 0);
    EXPECT_EQ(Alpha(overlay, 20, 10), 0);

    // A lasso of three points: a count of one draws only the newest segment, a larger count all of them,
    // a single point nothing.
    std::vector<UT_Point> const lasso{UT_Point(10, 90), UT_Point(10, 20), UT_Point(150, 20)};
    overlay.DrawLassoPath(ops, lasso, 1, true);
    EXPECT_GT(Alpha(overlay, 100, 20), 0);
    EXPECT_EQ(Alpha(overlay, 10, 50), 0);
    overlay.DrawLassoPath(ops, lasso, 9, true);
    EXPECT_GT(Alpha(overlay, 10, 50), 0);
    overlay.Clear();
    overlay.DrawLassoPath(ops, {UT_Point(5, 5)}, 3, true);
    EXPECT_EQ(Alpha(overlay, 5, 5), 0);

    overlay.DrawTextCursor(ops, UT_Point(120, 10), UT_Point(120, 40));
    QRgb const caret = overlay.GetImage().pixel(120, 25);
    EXPECT_EQ(qAlpha(caret), 255);
    EXPECT_EQ(qRed(caret) + qGreen(caret) + qBlue(caret), 0);
    overlay.EraseTextCursor(ops, UT_Point(120, 10), UT_Point(120, 40));
    EXPECT_EQ(Alpha(overlay, 120, 25), 0);
}

} // namespace dt_overlay_window_test
