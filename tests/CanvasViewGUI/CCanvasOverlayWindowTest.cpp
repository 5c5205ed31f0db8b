// The figures tools draw on the overlay laid over a canvas widget: the translucent rubber band and its
// erasure, the lasso's newest segments, and the text cursor; the layer following the widget's size; without
// the overlay's layer, the same figures on the view's canvas over the picture it saved, and nothing while it
// has none.

#include "CCanvasOverlayWindow.h"
#include "CGraphicOps.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_Point2d.h"
#include "TracingCanvas.h"
#include "UT_Point.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace canvas_overlay_window_test
{

namespace
{
int Alpha(DT_OverlayWindow& overlay, int x, int y)
{
    return qAlpha(overlay.GetImage().pixel(x, y));
}

// A canvas that has saved its picture, or not, and says so when asked to put it back.
class SavingCanvas : public TracingCanvas
{
public:
    bool RestoreOverlay() override
    {
        m_log.push_back("RestoreOverlay");
        return m_saved;
    }
    bool m_saved = true;
};

// New overlays without their layer for the life of the object.
class WithoutOverlayLayer
{
public:
    WithoutOverlayLayer() { DT_OverlayWindow::SetUseOverlayWindow(false); }
    ~WithoutOverlayLayer() { DT_OverlayWindow::SetUseOverlayWindow(true); }
};

VS_Vector Model(CGraphicOps const& ops, int x, int y)
{
    GR_Point2d model;
    ops.DeviceToModel(UT_Point(x, y), model);
    return VS_Vector(static_cast<float>(model.x), static_cast<float>(model.y), 0.0f);
}

bool Near(VS_Vector const& a, VS_Vector const& b)
{
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}
} // namespace

TEST(CCanvasOverlayWindowTest, RubberBandsLassosAndTheTextCursorAreDrawnAndErased)
{
    QWidget canvas;
    canvas.resize(200, 100);
    CCanvasOverlayWindow overlay(&canvas);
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

    // The layer lies over the whole canvas, lets the mouse through and follows the canvas's new size.
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 200, 100));
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_TransparentForMouseEvents));
    canvas.show();
    canvas.resize(300, 150);
    EXPECT_EQ(overlay.geometry(), QRect(0, 0, 300, 150));
    EXPECT_EQ(overlay.GetImage().size(), QSize(300, 150));
}

TEST(CCanvasOverlayWindowTest, WithoutItsLayerTheFiguresGoOnTheCanvasOverItsSavedPicture)
{
    WithoutOverlayLayer const off;
    QWidget widget;
    widget.resize(200, 100);
    CCanvasOverlayWindow overlay(&widget);
    EXPECT_FALSE(overlay.HasOverlayWindow());
    EXPECT_FALSE(overlay.isVisible());
    SavingCanvas canvas;
    CGraphicOps ops;
    ops.SetWindowCoord(UT_Rect(0, 0, 200, 100));
    GR_GraphicOpsCanvas const binding(ops, &canvas);
    QColor const highlight = widget.palette().color(QPalette::Active, QPalette::Highlight);
    canvas.Clear();

    // The rubber band: the saved picture back first, then a translucent darker fill and the outline closed in
    // the highlight colour, in model coordinates.
    overlay.DrawSelectRect(ops, 20, 10, 80, 60, true);
    ASSERT_GE(canvas.m_log.size(), 2u);
    EXPECT_EQ(canvas.m_log[0], "RestoreOverlay");
    EXPECT_EQ(canvas.m_log[1], "BeginDraw(true, false, false)");
    EXPECT_EQ(canvas.m_log.back(), "EndDraw(true)");
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    TracingCanvas::Draw const& fill = canvas.m_draws[0];
    ASSERT_EQ(fill.vertices.size(), 4u);
    EXPECT_TRUE(Near(fill.vertices[0], Model(ops, 20, 10)));
    EXPECT_TRUE(Near(fill.vertices[2], Model(ops, 80, 60)));
    QColor const darker = highlight.darker(120);
    EXPECT_EQ(ToText(fill.colours[0]), ToText(VS_RGBA(static_cast<unsigned char>(darker.red()),
                                                      static_cast<unsigned char>(darker.green()),
                                                      static_cast<unsigned char>(darker.blue()), 50)));
    TracingCanvas::Draw const& outline = canvas.m_draws[1];
    ASSERT_EQ(outline.vertices.size(), 5u);
    EXPECT_TRUE(Near(outline.vertices.front(), outline.vertices.back()));
    EXPECT_EQ(outline.colours[0].a, 255);
    EXPECT_EQ(outline.colours[0].b, highlight.blue());
    // Erasing leaves the canvas alone: the next figure's restore wipes this one.
    canvas.Clear();
    overlay.EraseSelectRect(ops, 20, 10, 80, 60, true);
    overlay.EraseTextCursor(ops, UT_Point(1, 1), UT_Point(1, 9));
    EXPECT_TRUE(canvas.m_log.empty());

    // The lasso's newest segment, and the caret as a black line.
    std::vector<UT_Point> const lasso{UT_Point(10, 90), UT_Point(10, 20), UT_Point(150, 20)};
    overlay.DrawLassoPath(ops, lasso, 1, true);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    ASSERT_EQ(canvas.m_draws[0].vertices.size(), 2u);
    EXPECT_TRUE(Near(canvas.m_draws[0].vertices[1], Model(ops, 150, 20)));
    canvas.Clear();
    overlay.DrawTextCursor(ops, UT_Point(120, 10), UT_Point(120, 40));
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(ToText(canvas.m_draws[0].colours[0]), "(0, 0, 0, 255)");

    // A canvas without a saved picture takes no figure at all.
    canvas.Clear();
    canvas.m_saved = false;
    overlay.DrawSelectRect(ops, 20, 10, 80, 60, true);
    overlay.DrawLassoPath(ops, lasso, 2, true);
    overlay.DrawTextCursor(ops, UT_Point(120, 10), UT_Point(120, 40));
    EXPECT_TRUE(canvas.m_draws.empty());
    EXPECT_TRUE(canvas.Calls("BeginDraw").empty());
}

} // namespace canvas_overlay_window_test
