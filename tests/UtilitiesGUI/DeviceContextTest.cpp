// Drawing through the device context: every coordinate kept inside the drawable range.
#include "PL_DeviceContext.h"
#include "PL_Window.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace device_context_test
{

namespace
{
constexpr unsigned long kRed = 0x0000ff;

// A small image whose painter maps drawing x = `originX` onto pixel column 0, so that the edge of the
// drawable range can be looked at.
struct Canvas
{
    explicit Canvas(int originX) : image(64, 8, QImage::Format_ARGB32)
    {
        image.fill(Qt::white);
        painter.begin(&image);
        painter.translate(-originX, 0);
        context.SetPainter(&painter);
        context.ChangePen(kRed, 1);
        context.ChangeBrush(kRed);
    }
    ~Canvas() { painter.end(); }
    bool Painted(int column, int row) const { return image.pixelColor(column, row) != QColor(Qt::white); }
    int PaintedColumns(int row) const
    {
        int painted = 0;
        for (int x = 0; x < image.width(); ++x)
            painted += Painted(x, row) ? 1 : 0;
        return painted;
    }

    QImage image;
    QPainter painter;
    PL_DeviceContext context;
};
} // namespace

TEST(PL_DeviceContext, LineStartsAtTheLeftEdgeOfTheRange)
{
    double x1 = -20000, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(PL_DeviceContext::ClipSegment(x1, y1, x2, y2));
    EXPECT_EQ(x1, -16384);
    EXPECT_EQ(y1, 0);

    // Drawn: pixel column 0 is drawing x -16400, so the line begins at column 16.
    Canvas canvas(-16400);
    canvas.context.MoveTo(UT_Point(-20000, 2));
    canvas.context.LineTo(UT_Point(-16300, 2));
    // The square cap may reach half a pixel further; nothing of the line left of the range is drawn.
    EXPECT_FALSE(canvas.Painted(14, 2));
    EXPECT_TRUE(canvas.Painted(17, 2));
    EXPECT_TRUE(canvas.Painted(40, 2));
    EXPECT_EQ(canvas.context.GetPenPosition(), UT_Point(-16300, 2));
}

TEST(PL_DeviceContext, SegmentsAreInterpolatedOntoTheRange)
{
    struct Case
    {
        double x1, y1, x2, y2;
        bool drawn;
        double cx1, cy1, cx2, cy2;
    };
    Case const cases[] = {
        {-20000, 0, -17000, 10, false, 0, 0, 0, 0},     // wholly left
        {0, 0, 20000, 20000, true, 0, 0, 16383, 16383}, // diagonal leaving at the corner
        {0, -40000, 0, 0, true, 0, -16384, 0, 0},       // vertical, cut in y only
        {-32768, 100, 32768, 100, true, -16384, 100, 16383, 100},
    };
    for (Case const& c : cases)
    {
        double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        ASSERT_EQ(PL_DeviceContext::ClipSegment(x1, y1, x2, y2), c.drawn);
        if (!c.drawn)
            continue;
        EXPECT_NEAR(std::min(x1, x2), std::min(c.cx1, c.cx2), 1);
        EXPECT_NEAR(std::max(x1, x2), std::max(c.cx1, c.cx2), 1);
        EXPECT_NEAR(std::min(y1, y2), std::min(c.cy1, c.cy2), 1);
        EXPECT_NEAR(std::max(y1, y2), std::max(c.cy1, c.cy2), 1);
    }
}

TEST(PL_DeviceContext, RectangleIsClippedAndPolygonOutOfRangeDrawsNothing)
{
    // Column 0 is drawing x 16350: a rectangle out to 20000 stops at the range's end (column 33).
    Canvas rect(16350);
    rect.context.FillRect(UT_Rect(16350, 0, 20000, 4));
    EXPECT_TRUE(rect.Painted(0, 1));
    EXPECT_TRUE(rect.Painted(32, 1));
    EXPECT_FALSE(rect.Painted(40, 1));

    Canvas polygon(16350);
    polygon.context.FillPolygon({UT_Point(16350, 0), UT_Point(20000, 0), UT_Point(16350, 6)});
    EXPECT_EQ(polygon.PaintedColumns(1), 0);
    // Inside the range it draws.
    polygon.context.FillPolygon({UT_Point(16350, 0), UT_Point(16380, 0), UT_Point(16350, 6)});
    EXPECT_GT(polygon.PaintedColumns(1), 0);

    // The origin is added before the range is checked.
    Canvas shifted(16350);
    shifted.context.SetOrigin(UT_Point(16350, 0));
    shifted.context.FillPolygon({UT_Point(0, 0), UT_Point(40, 0), UT_Point(0, 6)});
    EXPECT_EQ(shifted.PaintedColumns(1), 0);
    shifted.context.DrawText(UT_String("x"), UT_Point(100, 5), kRed);
    EXPECT_EQ(shifted.PaintedColumns(5), 0);
}

TEST(PL_DeviceContext, ClipRectIsTheViewportInDrawingCoordinates)
{
    QImage image(50, 30, QImage::Format_ARGB32);
    QPainter painter(&image);
    PL_DeviceContext context(&painter);
    context.SetOrigin(UT_Point(10, 5));
    UT_Rect clip;
    ASSERT_TRUE(context.GetClipRect(clip));
    EXPECT_EQ(clip, UT_Rect(-10, -5, 39, 24));
    EXPECT_TRUE(context.RectIsVisible(UT_Rect(0, 0, 5, 5)));
    EXPECT_FALSE(context.RectIsVisible(UT_Rect(100, 100, 120, 120)));
    PL_DeviceContext none;
    UT_Rect untouched(1, 2, 3, 4);
    EXPECT_FALSE(none.GetClipRect(untouched));
    EXPECT_EQ(untouched, UT_Rect(1, 2, 3, 4));
}

TEST(PL_Window, WithoutAWidgetEveryQueryIsNeutral)
{
    PL_Window empty;
    UT_Rect rect(1, 2, 3, 4);
    empty.GetClientRect(rect);
    EXPECT_EQ(rect, UT_Rect(1, 2, 3, 4));
    EXPECT_EQ(empty.GetMouseLocation(), UT_Point(0, 0));
    empty.Invalidate();

    QWidget widget;
    widget.resize(40, 30);
    PL_Window window(&widget);
    window.GetClientRect(rect);
    EXPECT_EQ(rect, UT_Rect(0, 0, 39, 29));
    EXPECT_EQ(window.GetQWidget(), &widget);

    // A handle outliving its widget answers as one without a widget.
    auto* const passing = new QWidget;
    passing->resize(10, 10);
    PL_Window const gone(passing);
    delete passing;
    EXPECT_EQ(gone.GetQWidget(), nullptr);
    UT_Rect kept(1, 2, 3, 4);
    gone.GetClientRect(kept);
    EXPECT_EQ(kept, UT_Rect(1, 2, 3, 4));
    EXPECT_EQ(gone.GetMouseLocation(), UT_Point(0, 0));
    gone.Invalidate();
    PL_DeviceContext context;
    context.Create(PL_Window());
    EXPECT_EQ(context.GetPainter(), nullptr);
}

} // namespace device_context_test
