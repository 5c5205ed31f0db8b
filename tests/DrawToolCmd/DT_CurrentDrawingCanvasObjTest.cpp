// The drawing view's object for the current drawing draws a layer the brush just added on top alone only when
// a whole draw of the drawing would end with that very layer, drawn as everything else: not for a layer under
// the top one, nor while the drawing is washed under its stroke outlines, outlined, or not a vector drawing.
// The same holds for drawing the drawing without that top layer.
// The pictures themselves are compared in the OpenGL canvas tests; here the real tools make the layers.

#include "DrawToolFixture.h"

#include "CGraphicOps.h"
#include "DT_CurrentDrawingCanvasObj.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolsSettings.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace dt_current_drawing_canvas_obj_test
{
using namespace draw_tool_fixture;

namespace
{
class CurrentDrawingCanvasObjTest : public DrawToolTest
{
protected:
    // A brush stroke across the view, a new layer on top of the current drawing.
    void Stroke(int y)
    {
        std::vector<UT_Point> points;
        for (int i = 0; i <= 30; ++i)
            points.emplace_back(100 + 6 * i, y + static_cast<int>(15 * std::sin(i / 5.0)));
        Down(points.front().x, points.front().y, 0.7f);
        Move(std::vector<UT_Point>(points.begin() + 1, points.end()), 0.7f);
        Up(points.back().x, points.back().y);
    }
};
} // namespace

TEST_F(CurrentDrawingCanvasObjTest, DrawsTheAddedLayerAloneOnlyWhereTheWholeDrawEndsWithIt)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    Stroke(150);
    Stroke(170);
    ASSERT_EQ(drawing->GetLayerCount(), 2);
    GR_Layer const* const under = drawing->GetLayerAt(0);
    GR_Layer const* const top = drawing->GetLayerAt(1);
    DT_CurrentDrawingCanvasObj object(tools.get());
    object.Draw(view.ops);
    EXPECT_TRUE(object.DrawTopLayer(view.ops, top));
    EXPECT_TRUE(object.DrawWithoutTopLayer(view.ops, top));

    struct Case
    {
        char const* what;
        GR_Layer const* layer;
        // Puts the condition in place and back.
        std::function<void(bool)> set;
    };
    std::vector<Case> const cases = {
        {"a layer under the top one", under, [](bool) {}},
        {"no layer", nullptr, [](bool) {}},
        {"the stroke outlines shown over the washed drawing", top,
         [this](bool on) { tools->GrabToolSettings().SetShowStroke(on); }},
        {"an outline of the drawing", top, [this](bool on) { view.ops.m_outline = on; }},
        {"the current cell on the bitmap level", top,
         [this](bool on) { Select(on ? bitmapLevel : vectorLevel, 0); }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.set(true);
        EXPECT_FALSE(object.DrawTopLayer(view.ops, c.layer));
        EXPECT_FALSE(object.DrawWithoutTopLayer(view.ops, c.layer));
        c.set(false);
        EXPECT_TRUE(object.DrawTopLayer(view.ops, top));
        EXPECT_TRUE(object.DrawWithoutTopLayer(view.ops, top));
    }
}

} // namespace dt_current_drawing_canvas_obj_test
