// The contour editor on real drawings, driven by pointer messages into the drawing tool manager: picking of
// anchors, handles and strokes at the pixel distances the user sees, component and anchor selection, anchor,
// handle and segment drags, inserting and deleting anchors, moving components; every edit one undo step
// "Contour Editing" that undo takes back.

#include "DT_ContourEditingTool.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "GR_BezierPath2d.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_PickableObj.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_UndoRedoManager.h"
#include "VS_PickingCanvas.h"

#include <cmath>
#include <memory>
#include <vector>

namespace dt_contour_editing_tool_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;
using Tool = DT_ContourEditingTool;
using ComponentPick = GR_AnchorData<std::pair<GR_Layer*, GR_Contour*>>;
using HandlePick = GR_AnchorData<std::pair<GR_Point2d, GR_Point2d>>;

namespace
{
// Model y is up: the pixel (x, y) of the view is the model point (x, 600 - y).
GR_Point2d M(double x, double y)
{
    return GR_Point2d(x, 600.0 - y);
}

GR_LineStyle Pencil()
{
    return GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(0), 1.0f, true);
}

GR_StrokeData* Polyline(std::vector<GR_Point2d> const& points)
{
    auto* const data = new GR_StrokeData();
    GR_BezierPath2d path;
    for (GR_Point2d const& point : points)
        path.Append(point, true);
    data->SetPath(path);
    data->SetLineStyle(Pencil());
    return data;
}

// A closed curve of four cubic pieces through the four points of a diamond around (cx, cy) in pixels.
GR_StrokeData* Loop(double cx, double cy, double r)
{
    GR_Point2d const anchors[4] = {M(cx + r, cy), M(cx, cy - r), M(cx - r, cy), M(cx, cy + r)};
    double const k = 0.55 * r;
    GR_Vector2d const tangents[4] = {GR_Vector2d(0, k), GR_Vector2d(-k, 0), GR_Vector2d(0, -k),
                                     GR_Vector2d(k, 0)};
    GR_BezierPath2d path;
    path.Append(anchors[0], true);
    for (int i = 0; i < 4; ++i)
    {
        int const j = (i + 1) % 4;
        path.Append(anchors[i] + tangents[i], false);
        path.Append(anchors[j] - tangents[j], false);
        path.Append(anchors[j], true);
    }
    auto* const data = new GR_StrokeData();
    data->SetPath(path);
    data->SetLineStyle(Pencil());
    return data;
}

int Pieces(GR_VectorDrawingObj const& drawing, bool visibleOnly)
{
    int pieces = 0;
    for (GR_Layer const* const layer : drawing.GetLayers())
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
            if (!visibleOnly || stroke->GetLineStyle().GetLineType() != GR_LineStyle::NoLine)
                pieces += stroke->GetBezierPath().GetNumPieces();
    return pieces;
}

std::vector<GR_Point2d> Anchors(GR_VectorDrawingObj const& drawing)
{
    std::vector<GR_Point2d> out;
    for (GR_Layer const* const layer : drawing.GetLayers())
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
        {
            GR_BezierPath2d const& path = stroke->GetBezierPath();
            for (int k = 0; k < path.GetNumPointsOnCurve(); ++k)
                out.push_back(path.GetPoint(unsigned(path.GetOnCurveIndex(k))));
        }
    return out;
}

bool HasAnchorAt(GR_VectorDrawingObj const& drawing, GR_Point2d const& p, double tolerance = 1.0 / 1024)
{
    for (GR_Point2d const& a : Anchors(drawing))
        if (std::abs(a.x - p.x) <= tolerance && std::abs(a.y - p.y) <= tolerance)
            return true;
    return false;
}
} // namespace

class ContourEditingToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        tools->SetDrawingView(&view);
        drawing = MakeDrawing(0);
        ASSERT_NE(drawing, nullptr);
    }

    GR_Layer* AddLayer(std::vector<GR_StrokeData*> records)
    {
        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access->CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        access->EndOperations(true);
        for (GR_StrokeData* const data : records)
            delete data;
        return layer;
    }

    Tool& Editor()
    {
        tools->OnContourEditorTool();
        EXPECT_EQ(tools->GetDrawingToolID(), Manager::eContourEditorTool);
        auto* const tool = dynamic_cast<Tool*>(tools->GetDrawingTool());
        EXPECT_NE(tool, nullptr);
        return *tool;
    }

    void Click(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(x, y, 1.0f, flags);
        Up(x, y, flags);
    }

    // A drag in steps of a few pixels, as the pointer reports it.
    void DragBy(UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(from.x, from.y, 1.0f, flags);
        for (int i = 1; i <= 8; ++i)
            Move({UT_Point(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8)}, 1.0f, flags);
        Up(to.x, to.y, flags);
    }

    GR_VectorDrawingObj* drawing = nullptr;
};

TEST_F(ContourEditingToolTest, PicksAnAnchorWithinSixPixelsAndOffersDeleteSmoothAndItsOwnSelection)
{
    AddLayer({Polyline({M(100, 100), M(300, 100), M(300, 300), M(100, 300), M(100, 100)})});
    Tool& tool = Editor();
    EXPECT_TRUE(tool.IsSupportingFeature(CDrawTool::Feature(8)));
    EXPECT_TRUE(tool.IsSupportingFeature(CDrawTool::Feature(2)));
    EXPECT_TRUE(tool.IsSupportingFeature(CDrawTool::Feature(1)));
    EXPECT_FALSE(tool.IsSupportingFeature(CDrawTool::Feature(4)));
    EXPECT_FALSE(tool.IsSupportingFeature(CDrawTool::Feature(64)));
    EXPECT_FALSE(tool.SelectionExist());

    // A click on the stroke selects its component: its four corners become anchors, none selected.
    std::size_t const steps = Undo().GetUndoCount();
    Click(200, 100);
    ASSERT_EQ(tool.GetSelectedComponents().size(), 1u);
    EXPECT_EQ(tool.GetAnchors().size(), 4u);
    EXPECT_TRUE(tool.SelectionExist());
    EXPECT_EQ(Undo().GetUndoCount(), steps);

    {
        std::unique_ptr<GR_PickableObj> const six(tool.PickGeometricalyAt(UT_Point(306, 100)));
        auto const* const anchor = dynamic_cast<GR_AnchorData<GR_Point2d>*>(six.get());
        ASSERT_NE(anchor, nullptr);
        EXPECT_EQ(anchor->GetData(), M(300, 100));
    }
    {
        // Seven pixels off the corner and off both sides: nothing.
        std::unique_ptr<GR_PickableObj> const seven(tool.PickGeometricalyAt(UT_Point(307, 93)));
        EXPECT_EQ(dynamic_cast<GR_AnchorData<GR_Point2d>*>(seven.get()), nullptr);
        EXPECT_EQ(seven.get(), nullptr);
    }
    {
        // On the stroke between anchors: the component.
        std::unique_ptr<GR_PickableObj> const stroke(tool.PickGeometricalyAt(UT_Point(200, 104)));
        EXPECT_NE(dynamic_cast<ComponentPick*>(stroke.get()), nullptr);
    }
    EXPECT_EQ(tool.GetCursor(UT_Point(303, 100)), RM_CursorManagerInterface::eHandleClose);
    keys.modifiers = Qt::ControlModifier;
    EXPECT_EQ(tool.GetCursor(UT_Point(303, 100)), RM_CursorManagerInterface::eContourReset);
    EXPECT_EQ(tool.GetCursor(UT_Point(500, 500)), RM_CursorManagerInterface::eSelectLasso);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(tool.GetCursor(UT_Point(500, 500)), RM_CursorManagerInterface::eContour);
    EXPECT_EQ(tool.GetCursor(UT_Point(200, 101)), RM_CursorManagerInterface::ePolyDrag);
    keys.modifiers = Qt::AltModifier;
    EXPECT_EQ(tool.GetCursor(UT_Point(200, 101)), RM_CursorManagerInterface::eContourPlus);
    keys.modifiers = Qt::ControlModifier;
    EXPECT_EQ(tool.GetCursor(UT_Point(200, 101)), RM_CursorManagerInterface::eContourOn);
    keys.modifiers = Qt::NoModifier;

    // A click on an anchor selects it; Escape lets everything go.
    Click(300, 100);
    ASSERT_EQ(tool.GetMoveSet().size(), 1u);
    EXPECT_TRUE(tool.GetAnchors().at(M(300, 100)).selected);
    EXPECT_TRUE(tool.OnKeyDown(PL_Keyboard::Key(Qt::Key_Escape), false));
    EXPECT_FALSE(tool.SelectionExist());

    // A click on empty space clears; with Shift the selection stays and the pivot moves there.
    Click(200, 100);
    Click(300, 100);
    Click(500, 500, PL_Keyboard::Flags(int(Qt::ShiftModifier)));
    EXPECT_TRUE(tool.SelectionExist());
    EXPECT_EQ(tool.GetPivot(), M(500, 500));
    Click(500, 500);
    EXPECT_FALSE(tool.SelectionExist());
    EXPECT_EQ(Undo().GetUndoCount(), steps);
}

TEST_F(ContourEditingToolTest, SelectingAnAnchorShowsItsHandlesAndTheFarHandlesOfItsPieces)
{
    AddLayer({Loop(300, 300, 100)});
    Tool& tool = Editor();
    Click(400, 300);
    ASSERT_EQ(tool.GetAnchors().size(), 4u);
    Click(400, 300);
    int shown = 0;
    for (auto const& [key, anchor] : tool.GetAnchors())
        for (auto const& [access, handle] : anchor.accesses)
            shown += handle.shown ? 1 : 0;
    // Its two handles and the handle of each neighbour on the pieces it touches.
    EXPECT_EQ(shown, 4);
    // The handle below the anchor in the picture is picked as a handle.
    std::unique_ptr<GR_PickableObj> const pick(tool.PickGeometricalyAt(UT_Point(400, 300 - 55)));
    EXPECT_NE(dynamic_cast<HandlePick*>(pick.get()), nullptr);
    EXPECT_EQ(tool.GetCursor(UT_Point(400, 245)), RM_CursorManagerInterface::eHandleOpen);
}

TEST_F(ContourEditingToolTest, DraggingAnAnchorMovesItAndItsHandlesInOneUndoStep)
{
    AddLayer({Polyline({M(100, 300), M(200, 300), M(300, 300)})});
    Tool& tool = Editor();
    Click(150, 300);
    std::size_t const steps = Undo().GetUndoCount();
    DragBy(UT_Point(200, 300), UT_Point(200, 260));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Contour Editing"));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(200, 260)));
    EXPECT_FALSE(HasAnchorAt(*drawing, M(200, 300)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(100, 300)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(300, 300)));
    // The moved anchor stays selected on the rebuilt stroke.
    ASSERT_EQ(tool.GetAnchors().count(M(200, 260)), 1u);
    EXPECT_TRUE(tool.GetAnchors().at(M(200, 260)).selected);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(HasAnchorAt(*drawing, M(200, 300)));

    // A press that stays within two pixels changes nothing.
    tool.ResetTool();
    Click(150, 300);
    std::size_t const before = Undo().GetUndoCount();
    DragBy(UT_Point(200, 300), UT_Point(202, 298));
    EXPECT_EQ(Undo().GetUndoCount(), before);
    EXPECT_TRUE(HasAnchorAt(*drawing, M(200, 300)));
}

TEST_F(ContourEditingToolTest, ShiftDuringAnAnchorDragRotatesAboutThePivot)
{
    AddLayer({Polyline({M(200, 300), M(300, 300)})});
    Tool& tool = Editor();
    Click(250, 300);
    PL_Keyboard::Flags const shift(int(Qt::ShiftModifier));
    // A Shift click on empty space keeps the selection and puts the pivot there.
    Click(200, 400, shift);
    ASSERT_EQ(tool.GetPivot(), M(200, 400));
    ASSERT_TRUE(tool.SelectionExist());
    std::size_t const steps = Undo().GetUndoCount();
    // The first move, along the ray from the pivot, starts the rotation; then straight above the pivot:
    // 45 degrees about it.
    Down(300, 300, 1.0f, shift);
    Move({UT_Point(303, 297)}, 1.0f, shift);
    Move({UT_Point(260, 280)}, 1.0f, shift);
    Move({UT_Point(200, 259)}, 1.0f, shift);
    Up(200, 259, shift);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_TRUE(HasAnchorAt(*drawing, GR_Point2d(200.0, 200.0 + 100.0 * std::sqrt(2.0)), 0.01));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(200, 300)));
}

TEST_F(ContourEditingToolTest, DraggingASegmentMovesItsControlPointsByAQuarterMoreThanThePointer)
{
    AddLayer({Polyline({M(100, 300), M(300, 300)})});
    Tool& tool = Editor();
    Click(200, 300);
    ASSERT_TRUE(tool.SelectionExist());
    std::size_t const steps = Undo().GetUndoCount();
    DragBy(UT_Point(200, 300), UT_Point(200, 260));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Contour Editing"));
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    std::vector<GR_VectorStroke*> const strokes(drawing->GetLayerAt(0)->GetStrokes().begin(),
                                                drawing->GetLayerAt(0)->GetStrokes().end());
    ASSERT_EQ(strokes.size(), 1u);
    GR_BezierPath2d const& path = strokes.front()->GetBezierPath();
    // The straight piece became a cubic whose inner points moved 1.25 x 40 pixels up.
    ASSERT_EQ(path.GetNumPoints(), 4u);
    GR_Point2d first = path.GetPoint(1);
    GR_Point2d second = path.GetPoint(2);
    if (first.x > second.x)
        std::swap(first, second);
    EXPECT_NEAR(first.x, 100.0 + 200.0 / 3.0, 0.01);
    EXPECT_NEAR(second.x, 100.0 + 400.0 / 3.0, 0.01);
    EXPECT_NEAR(first.y, 300.0 + 50.0, 0.01);
    EXPECT_NEAR(second.y, 300.0 + 50.0, 0.01);
    EXPECT_TRUE(HasAnchorAt(*drawing, M(100, 300)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(300, 300)));
    ASSERT_TRUE(Undo().Undo());
    std::vector<GR_VectorStroke*> const back(drawing->GetLayerAt(0)->GetStrokes().begin(),
                                             drawing->GetLayerAt(0)->GetStrokes().end());
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.front()->GetBezierPath().GetNumPoints(), 2u);
}

TEST_F(ContourEditingToolTest, DeletingOneAnchorOfAClosedFourPieceContourLeavesThreePieces)
{
    AddLayer({Loop(300, 300, 100)});
    Tool& tool = Editor();
    ASSERT_EQ(Pieces(*drawing, true), 4);
    Click(371, 229);
    Click(300, 200);
    ASSERT_EQ(tool.GetMoveSet().size(), 1u);
    std::size_t const steps = Undo().GetUndoCount();
    tools->OnClear();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Contour Editing"));
    EXPECT_EQ(Pieces(*drawing, true), 3);
    EXPECT_FALSE(HasAnchorAt(*drawing, M(300, 200)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(400, 300)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(200, 300)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(300, 400)));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Pieces(*drawing, true), 4);
    EXPECT_TRUE(HasAnchorAt(*drawing, M(300, 200)));

    // With no anchor selected nothing happens.
    tool.ResetTool();
    Click(371, 229);
    std::size_t const none = Undo().GetUndoCount();
    tool.DeleteSelection(UT_String());
    EXPECT_EQ(Undo().GetUndoCount(), none);
}

TEST_F(ContourEditingToolTest, DeletingTheMiddleAnchorOfStraightPiecesGivesOneStraightLine)
{
    AddLayer({Polyline({M(100, 300), M(200, 250), M(300, 300)})});
    Tool& tool = Editor();
    Click(150, 275);
    Click(200, 250);
    ASSERT_EQ(tool.GetMoveSet().size(), 1u);
    tools->OnClear();
    EXPECT_FALSE(HasAnchorAt(*drawing, M(200, 250)));
    EXPECT_EQ(Pieces(*drawing, true), 1);
    for (GR_Layer const* const layer : drawing->GetLayers())
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
            EXPECT_EQ(stroke->GetBezierPath().GetNumPoints(), 2u);
}

TEST_F(ContourEditingToolTest, AltClickOnASelectedComponentAddsAnAnchorThere)
{
    AddLayer({Polyline({M(100, 300), M(300, 300)})});
    Editor();
    Click(200, 300);
    std::size_t const steps = Undo().GetUndoCount();
    Click(150, 300, PL_Keyboard::Flags(int(Qt::AltModifier)));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_TRUE(HasAnchorAt(*drawing, M(150, 300)));
    EXPECT_EQ(Pieces(*drawing, true), 2);
}

TEST_F(ContourEditingToolTest, CommandDragOnAComponentMovesItsStrokesRoundedToA1024th)
{
    AddLayer({Polyline({M(100, 300), M(300, 300)}), Polyline({M(100, 100), M(300, 100)})});
    Tool& tool = Editor();
    Click(200, 300);
    keys.modifiers = Qt::ControlModifier;
    std::size_t const steps = Undo().GetUndoCount();
    DragBy(UT_Point(200, 300), UT_Point(250, 320), PL_Keyboard::Flags(int(Qt::ControlModifier)));
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_TRUE(HasAnchorAt(*drawing, M(150, 320)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(350, 320)));
    // The other stroke stays.
    EXPECT_TRUE(HasAnchorAt(*drawing, M(100, 100)));
    EXPECT_EQ(tool.GetDragMode(), 0);
}

TEST_F(ContourEditingToolTest, SnappingFindsTheStrokeWithinTenPixelsOnlyWhenTheSettingIsOn)
{
    AddLayer({Polyline({M(100, 300), M(300, 300)})});
    Tool& tool = Editor();
    DT_ToolsSettings& settings = tools->GrabToolSettings();
    bool const was = settings.GetSnapToContour();
    settings.SetSnapToContour(false);
    EXPECT_EQ(tool.Snap(UT_Point(200, 308)), M(200, 308));
    settings.SetSnapToContour(true);
    EXPECT_EQ(tool.Snap(UT_Point(200, 308)), M(200, 300));
    EXPECT_EQ(tool.Snap(UT_Point(200, 320)), M(200, 320));
    settings.SetSnapToContour(was);
}

TEST_F(ContourEditingToolTest, TheStoredSelectionRoundsToA1024thAndComesBack)
{
    AddLayer({Polyline({M(100, 300), M(200, 300), M(300, 300)})});
    Tool& tool = Editor();
    Click(150, 300);
    Click(200, 300);
    std::set<Tool::SelectionItem> items;
    tool.StoreSelection(items);
    ASSERT_EQ(items.size(), 3u);
    tool.ResetTool();
    EXPECT_FALSE(tool.SelectionExist());
    tool.RestoreSelection(items);
    EXPECT_EQ(tool.GetAnchors().size(), 3u);
    ASSERT_EQ(tool.GetMoveSet().size(), 1u);
    EXPECT_EQ(*tool.GetMoveSet().begin(), M(200, 300));
    // A point that meets no stroke brings nothing back and keeps the rest.
    items.insert(Tool::SelectionItem{GR_Point2d(5, 5), true});
    tool.RestoreSelection(items);
    EXPECT_EQ(tool.GetAnchors().size(), 3u);
}

} // namespace dt_contour_editing_tool_test

namespace dt_contour_editing_tool_test
{
namespace
{
// The points of the only stroke of the drawing's only layer.
std::vector<GR_Point2d> OnlyPath(GR_VectorDrawingObj const& drawing)
{
    std::vector<GR_Point2d> points;
    if (drawing.GetLayerCount() != 1 || drawing.GetLayerAt(0)->GetStrokes().size() != 1)
        return points;
    GR_BezierPath2d const& path = drawing.GetLayerAt(0)->GetStrokes().front()->GetBezierPath();
    for (unsigned i = 0; i < path.GetNumPoints(); ++i)
        points.push_back(path.GetPoint(i));
    return points;
}

bool Near(GR_Point2d const& a, GR_Point2d const& b, double tolerance = 0.01)
{
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

bool Contains(std::vector<GR_Point2d> const& points, GR_Point2d const& p, double tolerance = 0.01)
{
    for (GR_Point2d const& q : points)
        if (Near(p, q, tolerance))
            return true;
    return false;
}
} // namespace

// The anchor at the right of the loop (pixel (400, 300)) is smooth: its handles point straight up and down,
// 55 pixels long.
TEST_F(ContourEditingToolTest, HandleDragsTurnTheOppositeHandleUnlessCommandIsHeld)
{
    AddLayer({Loop(300, 300, 100)});
    Tool& tool = Editor();
    auto selectRightAnchor = [&]
    {
        tool.ResetTool();
        Click(371, 229);
        Click(400, 300);
        ASSERT_TRUE(tool.GetAnchors().at(M(400, 300)).selected);
    };
    GR_Point2d const anchor = M(400, 300);

    selectRightAnchor();
    std::size_t const steps = Undo().GetUndoCount();
    DragBy(UT_Point(400, 245), UT_Point(440, 245));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Contour Editing"));
    std::vector<GR_Point2d> path = OnlyPath(*drawing);
    EXPECT_TRUE(Contains(path, M(440, 245)));
    GR_Vector2d const dragged = M(440, 245) - anchor;
    GR_Point2d const opposite = anchor - dragged.GetNormalizedVector() * 55.0;
    EXPECT_TRUE(Contains(path, opposite, 0.01)) << opposite.x << "," << opposite.y;
    EXPECT_FALSE(Contains(path, M(400, 355)));
    ASSERT_TRUE(Undo().Undo());

    // With Command held the opposite handle stays where it was.
    selectRightAnchor();
    keys.modifiers = Qt::ControlModifier;
    DragBy(UT_Point(400, 245), UT_Point(440, 245));
    keys.modifiers = Qt::NoModifier;
    path = OnlyPath(*drawing);
    EXPECT_TRUE(Contains(path, M(440, 245)));
    EXPECT_TRUE(Contains(path, M(400, 355)));
    ASSERT_TRUE(Undo().Undo());

    // A Command click on the anchor collapses both handles onto it.
    selectRightAnchor();
    PL_Keyboard::Flags const command(int(Qt::ControlModifier));
    Click(400, 300, command);
    path = OnlyPath(*drawing);
    EXPECT_FALSE(Contains(path, M(400, 245)));
    EXPECT_FALSE(Contains(path, M(400, 355)));
    int atAnchor = 0;
    for (GR_Point2d const& p : path)
        atAnchor += Near(p, anchor) ? 1 : 0;
    // The anchor as the start and the end of the closed path, and its two handles.
    EXPECT_EQ(atAnchor, 4);
    ASSERT_TRUE(Undo().Undo());

    // A Command drag from it spreads its two handles half a turn apart, the first under the pointer.
    selectRightAnchor();
    DragBy(UT_Point(400, 300), UT_Point(430, 300), command);
    path = OnlyPath(*drawing);
    EXPECT_TRUE(Contains(path, M(430, 300)));
    EXPECT_TRUE(Contains(path, M(370, 300)));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(Contains(OnlyPath(*drawing), M(400, 355)));
}

TEST_F(ContourEditingToolTest, ShiftClicksToggleAnchorsAndTwoAdjacentAnchorsGoUnderOneBridge)
{
    AddLayer({Polyline({M(100, 300), M(200, 250), M(300, 250), M(400, 300)})});
    Tool& tool = Editor();
    PL_Keyboard::Flags const shift(int(Qt::ShiftModifier));
    Click(150, 275);
    Click(200, 250);
    Click(300, 250, shift);
    EXPECT_EQ(tool.GetMoveSet().size(), 2u);
    Click(300, 250, shift);
    EXPECT_EQ(tool.GetMoveSet().size(), 1u);
    EXPECT_FALSE(tool.GetAnchors().at(M(300, 250)).selected);
    Click(300, 250, shift);
    ASSERT_EQ(tool.GetMoveSet().size(), 2u);
    std::size_t const steps = Undo().GetUndoCount();
    tools->OnClear();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Pieces(*drawing, true), 1);
    EXPECT_TRUE(HasAnchorAt(*drawing, M(100, 300)));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(400, 300)));
    EXPECT_FALSE(HasAnchorAt(*drawing, M(200, 250)));
}

TEST_F(ContourEditingToolTest, AltDuringAnAnchorDragScalesAboutThePivotWithADenominatorOfAtLeast100)
{
    AddLayer({Polyline({M(100, 300), M(200, 300)})});
    Tool& tool = Editor();
    PL_Keyboard::Flags const alt(int(Qt::AltModifier));
    PL_Keyboard::Flags const shift(int(Qt::ShiftModifier));
    Click(150, 300);
    Click(100, 500, shift);
    ASSERT_EQ(tool.GetPivot(), M(100, 500));
    // The anchor at (200, 300) in pixels lies 200 * sqrt(2) model units from the pivot; the first move
    // starts the scaling at 2 pixels further out along the same ray, then the pointer goes twice as far.
    Down(200, 300, 1.0f, alt);
    Move({UT_Point(203, 297)}, 1.0f, alt);
    Move({UT_Point(306, 94)}, 1.0f, alt);
    Up(306, 94, alt);
    EXPECT_TRUE(HasAnchorAt(*drawing, M(100, 500) + (M(200, 300) - M(100, 500)) * 2.0, 0.01));
    EXPECT_TRUE(HasAnchorAt(*drawing, M(100, 300)));
}

TEST_F(ContourEditingToolTest, SmoothingRefitsTheSelectedComponentsInOneStep)
{
    std::vector<GR_Point2d> zigzag;
    for (int i = 0; i <= 20; ++i)
        zigzag.push_back(M(100 + 10 * i, 300 + (i % 2 == 0 ? 0 : 4)));
    AddLayer({Polyline(zigzag)});
    Tool& tool = Editor();
    Click(100, 300);
    ASSERT_TRUE(tool.SelectionExist());
    std::size_t const steps = Undo().GetUndoCount();
    tools->OnCommandSmoothSelection();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Contour Editing"));
    EXPECT_LT(Anchors(*drawing).size(), zigzag.size());
    // The components stay selected, no anchor.
    EXPECT_TRUE(tool.SelectionExist());
    EXPECT_TRUE(tool.GetMoveSet().empty());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Anchors(*drawing).size(), zigzag.size());
}

TEST_F(ContourEditingToolTest, ARectangleMarqueeSelectsTheAnchorsInsideIt)
{
    AddLayer({Polyline({M(100, 300), M(200, 300), M(300, 300)}), Polyline({M(100, 100), M(300, 100)})});
    Tool& tool = Editor();
    DragBy(UT_Point(150, 280), UT_Point(250, 320));
    EXPECT_EQ(tool.GetDragMode(), 0);
    ASSERT_EQ(tool.GetSelectedComponents().size(), 1u);
    ASSERT_EQ(tool.GetMoveSet().size(), 1u);
    EXPECT_EQ(*tool.GetMoveSet().begin(), M(200, 300));
    // Select all takes every component and every anchor.
    EXPECT_TRUE(tool.SelectAll());
    EXPECT_EQ(tool.GetSelectedComponents().size(), 2u);
    EXPECT_EQ(tool.GetMoveSet().size(), 5u);
}

} // namespace dt_contour_editing_tool_test

namespace dt_contour_editing_tool_test
{

// A painted region: its paint layer holds copies of the outline that share their paths with the strokes.
class ContourEditingSharedTest : public ContourEditingToolTest
{
protected:
    void SetUp() override
    {
        ContourEditingToolTest::SetUp();
        view.picking = &picking;
        tools->SetDrawingView(&view);
        CM_PaletteList* const palettes = project->GetMainPaletteList();
        palettes->CreateDefaultPalette();
        view.ops.AttachPalettes(palettes, scene->GetDopeSheetId());
        CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
        pen.SetColorID(palettes->GetPalette(0u)->GetColorAt(0)->GetColorId());
        tools->GetVectorToolContext()->SetPenStyle(pen);
        tools->GrabToolSettings().SetGapValue(DT_ToolsSettings::eGapDisabled);
    }

    void TearDown() override
    {
        view.picking = nullptr;
        ContourEditingToolTest::TearDown();
    }

    VS_PickingCanvas picking{800, 600, false};
};

TEST_F(ContourEditingSharedTest, AnAnchorAddedToAStrokeSharedByTwoLayersGoesIntoBothInOneStep)
{
    AddLayer({Polyline({M(100, 100), M(300, 100), M(300, 300), M(100, 300), M(100, 100)})});
    tools->OnPaintTool();
    Down(200, 200);
    Up(200, 200);
    ASSERT_EQ(drawing->GetLayerCount(), 2);
    int const before = int(Anchors(*drawing).size());
    Tool& tool = Editor();
    Click(200, 100);
    ASSERT_TRUE(tool.SelectionExist());
    std::size_t const steps = Undo().GetUndoCount();
    Click(150, 100, PL_Keyboard::Flags(int(Qt::AltModifier)));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    // Each layer's copy of the outline has the new anchor.
    for (GR_Layer const* const layer : drawing->GetLayers())
    {
        bool found = false;
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
        {
            GR_BezierPath2d const& path = stroke->GetBezierPath();
            for (int k = 0; k < path.GetNumPointsOnCurve(); ++k)
            {
                GR_Point2d const p = path.GetPoint(unsigned(path.GetOnCurveIndex(k)));
                found = found || (std::abs(p.x - 150.0) < 1.0 / 1024 && std::abs(p.y - 500.0) < 1.0 / 1024);
            }
        }
        EXPECT_TRUE(found) << int(layer->GetLayerType());
    }
    EXPECT_EQ(int(Anchors(*drawing).size()), before + 2);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(int(Anchors(*drawing).size()), before);
}

} // namespace dt_contour_editing_tool_test
