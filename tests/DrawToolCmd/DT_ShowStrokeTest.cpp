// The stroke outlines shown over a washed drawing: open ends and junctions of the drawing's strokes, found
// after its layers are merged into one, and the manager building them for the current cell.

#include "DT_ShowStroke.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace dt_show_stroke_test
{

using namespace draw_tool_fixture;

namespace
{
GR_StrokeData Line(GR_Point2d const& from, GR_Point2d const& to)
{
    GR_StrokeData data;
    GR_BezierPath2d path;
    path.Append(from, true);
    path.Append(to, true);
    data.SetPath(path);
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(3), 1.0f, true));
    return data;
}

// Each line in a layer of its own, so that only the merge makes them meet.
void AddLines(GR_DrawingAccess& access, std::initializer_list<std::pair<GR_Point2d, GR_Point2d>> lines)
{
    for (auto const& [from, to] : lines)
    {
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.Insert(Line(from, to), access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr));
        access.EndOperations(true);
    }
}
} // namespace

class ShowStrokeTest : public DrawToolTest
{
};

TEST_F(ShowStrokeTest, OpenEndsAndJunctionsAreMarkedAndPlainJoinsAreNot)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    GR_DrawingAccess& access = *tools->GetVectorToolContext()->GetCurrentDrawingAccess();
    // Three lines meeting at (100, 100); two lines joined end to end at (400, 0).
    AddLines(access, {{{100, 100}, {0, 100}},
                      {{100, 100}, {200, 100}},
                      {{100, 100}, {100, 200}},
                      {{300, 0}, {400, 0}},
                      {{400, 0}, {500, 0}}});
    ASSERT_EQ(drawing->GetLayerCount(), 5);

    DT_ShowStroke shown;
    shown.Build(view.ops);
    std::vector<std::pair<GR_Point2d, bool>> points;
    for (DT_ShowStroke::InterestPoint const& point : shown.GetInterestPoints())
        points.emplace_back(point.first, point.third);
    std::vector<std::pair<GR_Point2d, bool>> const expected{{{0, 100}, false},   {{100, 100}, true},
                                                            {{100, 200}, false}, {{200, 100}, false},
                                                            {{300, 0}, false},   {{500, 0}, false}};
    EXPECT_EQ(points, expected);
    EXPECT_EQ(shown.GetStrokes().size(), 5u);
    for (auto const& stroke : shown.GetStrokes())
        EXPECT_FALSE(stroke.second) << "no stroke is painted on both sides";
    EXPECT_EQ(drawing->GetLayerCount(), 5) << "the drawing shown is left as it was";

    // Without a drawing in the current cell nothing is shown.
    Select(vectorLevel, 7);
    shown.Build(view.ops);
    EXPECT_TRUE(shown.GetInterestPoints().empty());
    EXPECT_TRUE(shown.GetStrokes().empty());
}

} // namespace dt_show_stroke_test
