// The select tool on a real drawing through the manager's input: a rectangle selects the strokes it crosses,
// a drag moves them as one "Move Object" step (a release within 2 pixels never moves), Alt-drag copies,
// corner and knob drags scale and rotate; select all; and the mirror and rotate commands, each one undo step
// whose copies land in new layers above their sources.

#include "DT_SelectTool.h"
#include "CPenStyle.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_SelectionUtil.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_DrawingAccess.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"
#include "UT_UndoRedoManager.h"

#include "GUT_CmdUI.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace dt_select_tool_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

std::vector<unsigned char> Tree(GR_VectorDrawingObj const& drawing)
{
    return TreeBytes(drawing);
}

class SelectToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        drawing = MakeDrawing(0);
        ASSERT_NE(drawing, nullptr);
        tools->SelectTool(Manager::eLineTool);
        // Three horizontal lines at device y 100, 150, 200 from x 100 to 300.
        for (int y : {100, 150, 200})
            Drag({100, y}, {300, y});
        ASSERT_EQ(StrokeCount(*drawing), 3);
        tools->SelectTool(Manager::eSelectTool);
        tool = dynamic_cast<DT_SelectTool*>(tools->GetDrawingTool());
        ASSERT_NE(tool, nullptr);
    }

    DT_DrawingSelection& Selection() const { return tools->GetSelection().GetPaintedZoneSelection(); }
    void RubberBand(UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags())
    {
        Down(from.x, from.y, 1.0f, flags);
        Move({UT_Point((from.x + to.x) / 2, (from.y + to.y) / 2), to}, 1.0f, flags);
        Up(to.x, to.y, flags);
    }
    int SelectedStrokes() const
    {
        int count = 0;
        for (auto const& [layer, entry] : Selection().m_layerMap)
            count += static_cast<int>(entry.second.size());
        return count;
    }

    GR_VectorDrawingObj* drawing = nullptr;
    DT_SelectTool* tool = nullptr;
};

TEST_F(SelectToolTest, ARectangleSelectsWhatItCrossesAndShiftKeepsTheOldSelection)
{
    RubberBand({50, 90}, {350, 160});
    EXPECT_EQ(SelectedStrokes(), 2);
    EXPECT_FALSE(tool->HasRecorder());
    RubberBand({50, 400}, {350, 450});
    EXPECT_EQ(SelectedStrokes(), 0) << "crossing nothing without Shift empties the selection";
    RubberBand({50, 90}, {350, 110});
    PL_Keyboard::Flags const shift = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift);
    keys.modifiers = Qt::ShiftModifier;
    RubberBand({50, 190}, {350, 210}, shift);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(SelectedStrokes(), 2);
    RubberBand({50, 400}, {350, 450}, shift);
    EXPECT_EQ(SelectedStrokes(), 2);
}

TEST_F(SelectToolTest, ADragMovesTheSelectionAsOneStepAndASmallOneNeverMoves)
{
    RubberBand({50, 50}, {350, 250});
    ASSERT_EQ(SelectedStrokes(), 3);
    GR_Box2d const before = PathBox(*drawing);
    std::vector<unsigned char> const tree = Tree(*drawing);
    std::size_t const steps = Undo().GetUndoCount();

    // Within 2 pixels: nothing moves, nothing is recorded.
    Down(150, 150);
    Move({UT_Point(152, 152)});
    Up(152, 152);
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(Tree(*drawing), tree);

    Down(150, 150);
    Move({UT_Point(200, 150), UT_Point(250, 150)});
    Up(250, 150);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Move Object"));
    GR_Box2d const after = PathBox(*drawing);
    EXPECT_NEAR(after.GetMin().x, before.GetMin().x + 100, 1e-6);
    EXPECT_NEAR(after.GetMax().y, before.GetMax().y, 1e-6);
    EXPECT_EQ(StrokeCount(*drawing), 3);
    EXPECT_EQ(VisibleCount(*drawing), 3);
    EXPECT_EQ(SelectedStrokes(), 3) << "the moved strokes stay selected";

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Tree(*drawing), tree);
}

// The tool and the cursor ask for the modifiers held now more than once in one message (Alt for a copy, the
// lasso key for the cursor): each message asks the window system once, and a copy still follows Alt.
TEST_F(SelectToolTest, EachMessageOfADragReadsTheHeldKeysOnce)
{
    RubberBand({50, 50}, {350, 250});
    ASSERT_EQ(SelectedStrokes(), 3);
    std::size_t const strokes = StrokeCount(*drawing);
    // Each drag starts on the middle line where the last one left it.
    int x = 150;
    for (bool const copy : {false, true})
    {
        SCOPED_TRACE(copy ? "Alt held: a copy" : "a move");
        keys.modifiers = copy ? Qt::AltModifier : Qt::NoModifier;
        Down(x, 150);
        keys.reads = 0;
        Move({UT_Point(x + 50, 150), UT_Point(x + 100, 150)});
        EXPECT_EQ(keys.reads, 1);
        keys.reads = 0;
        Up(x + 100, 150);
        x += 100;
        EXPECT_EQ(keys.reads, 1);
        EXPECT_EQ(Undo().GetUndoLabel(), UT_String(copy ? "Copy Object" : "Move Object"));
    }
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(VisibleCount(*drawing), 6) << "the copy left its sources";
    EXPECT_GE(StrokeCount(*drawing), strokes + 3);
}

// The tools keep a copy of their selection to restore after a change empties it: after a move it names the
// moved strokes, and undo and redo give back the drawing's bytes from before and after the move.
TEST_F(SelectToolTest, AMoveKeepsTheMovedStrokesToRestoreAndUndoesAndRedoesToTheSameBytes)
{
    RubberBand({50, 50}, {350, 250});
    ASSERT_EQ(SelectedStrokes(), 3);
    std::vector<unsigned char> const before = Tree(*drawing);
    Down(150, 150);
    Move({UT_Point(200, 150), UT_Point(250, 150)});
    Up(250, 150);
    std::vector<unsigned char> const after = Tree(*drawing);
    ASSERT_NE(after, before);
    std::set<GR_Layer*> moved;
    for (auto const& [layer, entry] : Selection().m_layerMap)
        moved.insert(layer);
    ASSERT_FALSE(moved.empty());

    tools->ClearSelection(false);
    ASSERT_EQ(SelectedStrokes(), 0);
    tools->RestoreSelection();
    EXPECT_EQ(SelectedStrokes(), 3);
    for (auto const& [layer, entry] : Selection().m_layerMap)
        EXPECT_TRUE(moved.count(layer)) << "the copy names the moved layers, not the sources";

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Tree(*drawing), before);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Tree(*drawing), after);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Tree(*drawing), before);
}

// The release draws again only the boxes it tells the view: each moved, scaled or turned layer's drawn box
// (its lines' thickness included) lies inside one of them, and a move tells no more than that box.
TEST_F(SelectToolTest, APermanentTransformTellsBoxesHoldingWhatItsStrokesReachAfter)
{
    RubberBand({50, 50}, {350, 250});
    ASSERT_EQ(SelectedStrokes(), 3);
    DT_VectorToolContext* const vector = tools->GetVectorToolContext();
    ASSERT_TRUE(vector && vector->GetSelection());
    for (auto const& [layer, entry] : Selection().m_layerMap)
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
            ASSERT_GT(stroke->GetLineStyle().GetThickness(), 0.0f) << "the lines' reach is what is checked";
    GR_Point2d const centre = Selection().GetBoundingBox().GetCenter();
    auto const about = [&](GR_Matrix2x3 const& m)
    {
        return GR_Matrix2x3::CreateTranslate(GR_Vector2d(-centre.x, -centre.y)) * m *
               GR_Matrix2x3::CreateTranslate(GR_Vector2d(centre.x, centre.y));
    };
    struct Case
    {
        char const* name;
        GR_Matrix2x3 matrix;
        bool move;
    };
    Case const cases[] = {
        {"a move", GR_Matrix2x3::CreateTranslate(GR_Vector2d(100, -40)), true},
        {"half the size", about(GR_Matrix2x3::CreateScale(GR_Vector2d(0.5, 0.5))), false},
        {"twice the size", about(GR_Matrix2x3::CreateScale(GR_Vector2d(2, 2))), false},
        {"a quarter turn", about(GR_Matrix2x3::CreateRotate(std::numbers::pi / 2)), false},
        {"an eighth of a turn", about(GR_Matrix2x3::CreateRotate(std::numbers::pi / 4)), false},
    };
    // The moved paths are kept in single precision: a box is compared to a thousandth of a unit.
    double const e = 1e-3;
    auto const inside = [e](GR_Box2d const& box, GR_Box2d const& outer)
    {
        return box.GetMin().x >= outer.GetMin().x - e && box.GetMin().y >= outer.GetMin().y - e &&
               box.GetMax().x <= outer.GetMax().x + e && box.GetMax().y <= outer.GetMax().y + e;
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<GR_Box2d> const told = DT_SelectTool::ChangedBoxes(Selection(), c.matrix);
        ASSERT_EQ(told.size(), 2 * Selection().m_layerMap.size());
        for (std::size_t i = 0; i < told.size(); i += 2)
            EXPECT_TRUE(std::any_of(Selection().m_layerMap.begin(), Selection().m_layerMap.end(),
                                    [&](auto const& entry)
                                    { return inside(CDrawTool::DrawnBox(*entry.first), told[i]); }));
        DT_SelectionUtil::TransformSelection(*vector, *vector->GetSelection(), c.matrix, true,
                                             UT_String("Transform"));
        ASSERT_EQ(SelectedStrokes(), 3);
        for (auto const& [layer, entry] : Selection().m_layerMap)
        {
            GR_Box2d const reach = CDrawTool::DrawnBox(*layer);
            bool held = false;
            bool same = false;
            for (std::size_t i = 1; i < told.size(); i += 2)
            {
                held = held || inside(reach, told[i]);
                same = same || (inside(reach, told[i]) && inside(told[i], reach));
            }
            EXPECT_TRUE(held);
            if (c.move)
            {
                EXPECT_TRUE(same) << "a move tells the moved reach, no wider";
            }
        }
        ASSERT_TRUE(Undo().Undo());
        RubberBand({50, 50}, {350, 250});
        ASSERT_EQ(SelectedStrokes(), 3);
    }
}

// A release may have the view draw the moved strokes' layer alone over what it kept only when the move made
// one layer and it is the drawing's top one; where they were, it may show the artwork kept without their
// layer only when they were all of the drawing's top layer.
TEST_F(SelectToolTest, OnlyOneMovedLayerOnTopOfTheDrawingIsTakenForAnAddedTopLayer)
{
    DT_VectorToolContext* const vector = tools->GetVectorToolContext();
    ASSERT_TRUE(vector && vector->GetSelection());
    struct Case
    {
        char const* what;
        std::vector<int> lines;
        bool top;
    };
    Case const cases[] = {
        {"the line of the top layer", {200}, true},
        {"a line of a layer under the top one", {100}, false},
        {"lines of two layers, the top one's among them", {150, 200}, false},
    };
    PL_Keyboard::Flags const shift = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift);
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.lines.size(); ++i)
        {
            keys.modifiers = i ? Qt::ShiftModifier : Qt::NoModifier;
            RubberBand({50, c.lines[i] - 10}, {350, c.lines[i] + 10}, i ? shift : PL_Keyboard::Flags());
        }
        keys.modifiers = Qt::NoModifier;
        ASSERT_EQ(SelectedStrokes(), int(c.lines.size()));
        GR_Layer const* const whole = DT_SelectTool::WholeTopLayer(*vector, Selection());
        EXPECT_EQ(whole, c.top ? drawing->GetTopLayer() : nullptr);
        DT_SelectionUtil::TransformSelection(*vector, *vector->GetSelection(),
                                             GR_Matrix2x3::CreateTranslate(GR_Vector2d(100, -40)), true,
                                             UT_String("Move Object"));
        GR_Layer const* const added = DT_SelectTool::AddedTopLayer(*vector, Selection());
        if (c.top)
        {
            ASSERT_NE(added, nullptr);
            EXPECT_EQ(added, drawing->GetTopLayer());
        }
        else
            EXPECT_EQ(added, nullptr);
        ASSERT_TRUE(Undo().Undo());
    }
}

TEST_F(SelectToolTest, AltDragCopiesAndLeavesTheSources)
{
    RubberBand({50, 90}, {350, 110});
    ASSERT_EQ(SelectedStrokes(), 1);
    keys.modifiers = Qt::AltModifier;
    PL_Keyboard::Flags const alt = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kOption);
    Down(150, 100, 1.0f, alt);
    Move({UT_Point(150, 300)}, 1.0f, alt);
    Up(150, 300, alt);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Copy Object"));
    EXPECT_EQ(VisibleCount(*drawing), 4);
}

TEST_F(SelectToolTest, HandleDragsScaleAndRotateUnderTheirLabels)
{
    RubberBand({50, 50}, {350, 250});
    GR_Box2d const box = Selection().GetBoundingBox();
    UT_Rect device;
    tool->GetCurrentGrOps()->ModelToDevice(box, device);
    // The right-middle handle, dragged 100 pixels right: the width doubles about the left edge.
    int const middle = (device.top + device.bottom) / 2;
    Drag({device.right, middle + 1}, {device.right + 100, middle + 1});
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Scale Object"));
    GR_Box2d const scaled = PathBox(*drawing);
    EXPECT_NEAR(scaled.GetWidth(), 300.0, 2.0);
    EXPECT_NEAR(scaled.GetMin().x, 100.0, 1.0);

    // The knob, swept a quarter turn round the pivot with Shift: 90 degrees. The pivot stayed where the
    // scale left it.
    GR_Box2d const now = Selection().GetBoundingBox();
    GR_Point2d const centre = now.GetCenter() + tool->GetObjectManipulator().GetPivotOffset();
    GR_Point2d centreDevice;
    tool->GetCurrentGrOps()->ModelToDevice(centre, centreDevice);
    tool->GetCurrentGrOps()->ModelToDevice(now, device);
    int const cx = int(std::lround(centreDevice.x));
    int const cy = int(std::lround(centreDevice.y));
    keys.modifiers = Qt::ShiftModifier;
    PL_Keyboard::Flags const shift = PL_Keyboard::Flags::FromBits(PL_Keyboard::Flags::kShift);
    GR_Point2d nowCentre;
    tool->GetCurrentGrOps()->ModelToDevice(now.GetCenter(), nowCentre);
    UT_Point const knob(device.right + 20, int(std::lround(nowCentre.y)));
    Down(knob.x, knob.y, 1.0f, shift);
    Move({UT_Point(cx + 3, cy - (knob.x - cx))}, 1.0f, shift);
    Up(cx + 3, cy - (knob.x - cx), shift);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate Object"));
    GR_Box2d const turned = PathBox(*drawing);
    EXPECT_NEAR(turned.GetWidth(), 100.0, 2.0);
    EXPECT_NEAR(turned.GetHeight(), 300.0, 2.0);
}

TEST_F(SelectToolTest, SelectAllNeedsALayerOrTextRoot)
{
    EXPECT_TRUE(tool->SelectAll());
    EXPECT_EQ(SelectedStrokes(), 3);
    GR_VectorDrawingObj* const empty = MakeDrawing(3);
    ASSERT_NE(empty, nullptr);
    tools->SelectTool(Manager::eSelectTool);
    EXPECT_FALSE(tool->SelectAll());
}

TEST_F(SelectToolTest, MirrorAndRotateCommandsAreOneStepEachIntoNewLayers)
{
    RubberBand({50, 90}, {350, 160});
    ASSERT_EQ(SelectedStrokes(), 2);
    GR_Box2d const before = PathBox(*drawing);
    int const layers = drawing->GetLayerCount();
    DT_VectorToolContext& context = *tools->GetVectorToolContext();
    std::size_t const steps = Undo().GetUndoCount();
    DT_SelectionUtil::ApplyTransform(context, tools->GetSelection(), DT_SelectionUtil::eFlipHorizontal);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Flip Horizontal"));
    // The Drawing menu's command runs the same mirror on the select tool's selection.
    GUT_CmdUI flip;
    tools->OnUpdateFlipHorizontal(&flip);
    EXPECT_TRUE(flip.m_enabled);
    tools->OnFlipHorizontal();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Flip Horizontal"));
    GR_Box2d const after = PathBox(*drawing);
    EXPECT_NEAR(after.GetMin().x, before.GetMin().x, 1e-6);
    EXPECT_NEAR(after.GetMax().y, before.GetMax().y, 1e-6);
    EXPECT_GE(drawing->GetLayerCount(), layers) << "the copies sit in new layers";
    EXPECT_EQ(VisibleCount(*drawing), 3);

    EXPECT_EQ(DT_SelectionUtil::GetTransformLabel(DT_SelectionUtil::eRotate90CCW),
              UT_String("Rotate 90° CCW"));
    EXPECT_EQ(DT_SelectionUtil::GetTransformLabel(DT_SelectionUtil::eRotate180), UT_String("Rotate 180°"));
    EXPECT_EQ(DT_SelectionUtil::GetTransformLabel(DT_SelectionUtil::eRotate90CW), UT_String("Rotate 90° CW"));
    GR_Matrix2x3 const cw = DT_SelectionUtil::GetTransformMatrix(DT_SelectionUtil::eRotate90CW);
    EXPECT_NEAR(cw.m00, std::cos(3 * std::numbers::pi / 2), 1e-12);
    EXPECT_NEAR(cw.m01, std::sin(3 * std::numbers::pi / 2), 1e-12);

    DT_SelectionUtil::ApplyTransform(context, tools->GetSelection(), DT_SelectionUtil::eRotate90CW);
    GR_Box2d const turned = PathBox(*drawing);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Rotate 90° CW"));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    GR_Box2d const restored = PathBox(*drawing);
    EXPECT_NEAR(restored.GetMin().x, before.GetMin().x, 1e-6);
    EXPECT_NEAR(restored.GetMax().x, before.GetMax().x, 1e-6);
    (void)turned;
}

TEST_F(SelectToolTest, DeletingASelectedStrokeLeavesAnInvisibleBoundary)
{
    RubberBand({50, 90}, {350, 110});
    ASSERT_EQ(SelectedStrokes(), 1);
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(*tools->GetVectorToolContext());
    ASSERT_NE(access, nullptr);
    DT_SelectionManipulator::DeleteSelection(*access, Selection());
    EXPECT_EQ(StrokeCount(*drawing), 3);
    EXPECT_EQ(VisibleCount(*drawing), 2);
}

TEST_F(SelectToolTest, PenChangesRestyleTheSelectedLinesOneStepPerSliderDrag)
{
    RubberBand({50, 90}, {350, 110});
    ASSERT_EQ(SelectedStrokes(), 1);
    GR_VectorStroke* const stroke = *Selection().m_layerMap.begin()->second.second.begin();
    ASSERT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::Thick);
    std::size_t const steps = Undo().GetUndoCount();
    CPenStyle pen;
    GR_GlobalPenStyleObservable::Instance().SetCurrentPenStyle(&pen);
    // As the pen panel sends it: through the manager, which brings the selection back after each change.
    auto send = [&](unsigned int thickness, int phase)
    {
        pen.SetMaxThickness(thickness);
        tools->OnUpdatePenstyleEditor(OB_PenStyleUpdateData(0, true, true, true, true, phase, 1));
    };
    send(0, OB_PenStyleUpdateData::eFirstOfSeries);
    EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::Unpainted);
    send(3, OB_PenStyleUpdateData::eMiddleOfSeries);
    send(4, OB_PenStyleUpdateData::eLastOfSeries);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1) << "one step for the whole drag";
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Set Pen Style"));
    EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::Thick);
    EXPECT_FLOAT_EQ(stroke->GetLineStyle().GetThickness(), 4.0f);

    tools->RestoreSelection();
    tool->DeleteSelection(UT_String("Delete"));
    GR_GlobalPenStyleObservable::Instance().SetCurrentPenStyle(nullptr);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Delete"));
    EXPECT_EQ(VisibleCount(*drawing), 2);
    EXPECT_TRUE(Selection().IsEmpty());
}

// Layers made directly: L0 with two lines, L1 and L2 with one each, bottom to top.
class ZOrderTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        drawing = MakeDrawing(0);
        ASSERT_NE(drawing, nullptr);
        context = tools->GetVectorToolContext();
        access = context->GetCurrentDrawingAccess();
        ASSERT_NE(access, nullptr);
        layers[0] = Layer({10, 20});
        layers[1] = Layer({30});
        layers[2] = Layer({40});
        ASSERT_EQ(drawing->GetLayerCount(), 3);
    }

    GR_Layer* Layer(std::vector<double> const& heights)
    {
        std::vector<GR_StrokeData*> records;
        for (double const y : heights)
        {
            auto* const record = new GR_StrokeData();
            record->GetPath().Append(GR_Point2d(0, y), true);
            record->GetPath().Append(GR_Point2d(100, y), true);
            record->SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(1), 2.0f, true));
            records.push_back(record);
        }
        return access->CreateLayerAbove(records, GR_Layer::eBrushLayer, drawing->GetTopLayer());
    }

    void SelectStroke(GR_Layer* layer, std::size_t index)
    {
        auto it = layer->GetStrokes().begin();
        std::advance(it, index);
        tools->GetSelection().GetPaintedZoneSelection().AddStrokesToSelection(*access, {*it});
    }

    // Each layer by the heights of its strokes, bottom to top.
    std::vector<std::vector<double>> Heights() const
    {
        std::vector<std::vector<double>> result;
        for (GR_Layer* const layer : drawing->GetLayers())
        {
            std::vector<double> heights;
            for (GR_VectorStroke* const stroke : layer->GetStrokes())
                heights.push_back(stroke->GetBezierPath().GetPoint(0).y);
            std::sort(heights.begin(), heights.end());
            result.push_back(heights);
        }
        return result;
    }

    GR_VectorDrawingObj* drawing = nullptr;
    DT_VectorToolContext* context = nullptr;
    GR_DrawingAccess* access = nullptr;
    GR_Layer* layers[3] = {nullptr, nullptr, nullptr};
};

TEST_F(ZOrderTest, OneStepOrdersMoveTheSelectedStrokesPastTheNeighbourLayer)
{
    using H = std::vector<std::vector<double>>;
    std::size_t const steps = Undo().GetUndoCount();
    SelectStroke(layers[0], 0);
    DT_SelectionUtil::UpOneLayer(*context, tools->GetSelection());
    EXPECT_EQ(Heights(), (H{{20}, {30}, {10}, {40}}));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Bring Forward"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Heights(), (H{{10, 20}, {30}, {40}}));

    tools->GetSelection().GetPaintedZoneSelection().Clear();
    SelectStroke(drawing->GetLayers()[2], 0);
    DT_SelectionUtil::DownOneLayer(*context, tools->GetSelection());
    EXPECT_EQ(Heights(), (H{{10, 20}, {40}, {30}}));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Send Backward"));
}

TEST_F(ZOrderTest, ToFrontKeepsTheOrderOfTheMovedNodes)
{
    using H = std::vector<std::vector<double>>;
    layers[0] = drawing->GetLayers()[0];
    Layer({50});
    Layer({60}); // five layers: 10 20 | 30 | 40 | 50 | 60
    DT_DrawingSelection& painted = tools->GetSelection().GetPaintedZoneSelection();
    painted.AddToSelection(*drawing->GetLayers()[1]);
    painted.AddToSelection(*drawing->GetLayers()[3]);
    DT_SelectionUtil::SendToFront(*context, tools->GetSelection());
    EXPECT_EQ(Heights(), (H{{10, 20}, {40}, {60}, {30}, {50}}));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Bring to Front"));
    DT_SelectionUtil::SendToBack(*context, tools->GetSelection());
    EXPECT_EQ(Heights(), (H{{30}, {50}, {10, 20}, {40}, {60}}));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Send to Back"));
}

TEST_F(ZOrderTest, GroupingThenUngroupingPutsTheNodesBackInOrder)
{
    using H = std::vector<std::vector<double>>;
    GR_Layer* const top = Layer({50}); // 10 20 | 30 | 40 | 50
    DT_DrawingSelection& painted = tools->GetSelection().GetPaintedZoneSelection();
    for (GR_Layer* const layer : {layers[1], layers[2], top})
        painted.AddToSelection(*layer);
    ASSERT_TRUE(DT_SelectionUtil::Group(*context, tools->GetSelection()));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Group Selection"));
    UT_Node* const root = drawing->GetRootnode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->CountImmediateChildren(), 2u);
    EXPECT_EQ(Heights(), (H{{10, 20}, {30}, {40}, {50}}));
    // The selection is now the group alone: one object, which does not group again.
    EXPECT_FALSE(DT_SelectionUtil::Group(*context, tools->GetSelection()));
    painted.Clear();
    painted.AddToSelection(*root->GetFirstChild()->GetNext());
    ASSERT_TRUE(DT_SelectionUtil::Ungroup(*context, tools->GetSelection()));
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("UnGroup Selection"));
    EXPECT_EQ(root->CountImmediateChildren(), 4u);
    EXPECT_EQ(Heights(), (H{{10, 20}, {30}, {40}, {50}}));
    EXPECT_FALSE(DT_SelectionUtil::Ungroup(*context, tools->GetSelection())) << "no group left";
}

// The menu's Group and Ungroup through the manager: Group is offered for several objects, not for one, and
// Ungroup for a group only, so that neither is enabled where it would do nothing.
TEST_F(ZOrderTest, GroupAndUngroupAreEnabledWhereTheyAct)
{
    tools->SelectTool(DT_DrawingToolManager::eSelectTool);
    DT_DrawingSelection& painted = tools->GetSelection().GetPaintedZoneSelection();
    auto const enabled = [this](void (DT_DrawingToolManager::*update)(GUT_CmdUI*))
    {
        GUT_CmdUI ui;
        ui.m_enabled = true;
        (tools.get()->*update)(&ui);
        return ui.m_enabled;
    };
    painted.AddToSelection(*layers[1]);
    EXPECT_FALSE(enabled(&DT_DrawingToolManager::OnUpdateGroupSelection)) << "one object";
    EXPECT_FALSE(enabled(&DT_DrawingToolManager::OnUpdateUnGroupSelection)) << "no group";
    painted.AddToSelection(*layers[2]);
    ASSERT_TRUE(enabled(&DT_DrawingToolManager::OnUpdateGroupSelection)) << "two objects";
    EXPECT_FALSE(enabled(&DT_DrawingToolManager::OnUpdateUnGroupSelection));

    std::size_t const steps = Undo().GetUndoCount();
    tools->OnGroupSelection();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    UT_Node* const root = drawing->GetRootnode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->CountImmediateChildren(), 2u);
    painted.Clear();
    painted.AddToSelection(*root->GetFirstChild()->GetNext());
    EXPECT_FALSE(enabled(&DT_DrawingToolManager::OnUpdateGroupSelection)) << "the group alone";
    ASSERT_TRUE(enabled(&DT_DrawingToolManager::OnUpdateUnGroupSelection));
    tools->OnUnGroupSelection();
    EXPECT_EQ(root->CountImmediateChildren(), 3u);
}

TEST_F(ZOrderTest, MergingLayersOfTwoTypesGivesAGenericLayer)
{
    GR_Layer* const pencil = [&]
    {
        std::vector<GR_StrokeData*> records{new GR_StrokeData()};
        records[0]->GetPath().Append(GR_Point2d(0, 60), true);
        records[0]->GetPath().Append(GR_Point2d(100, 60), true);
        records[0]->SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(1), 2.0f, true));
        return access->CreateLayerAbove(records, GR_Layer::ePencilLayer, drawing->GetTopLayer());
    }();
    DT_DrawingSelection& painted = tools->GetSelection().GetPaintedZoneSelection();
    painted.AddToSelection(*layers[1]);
    painted.AddToSelection(*pencil);
    DT_SelectionUtil::MergeSelectionIntoOneLayer(*context, tools->GetSelection());
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Flatten Drawing"));
    GR_Layer* const merged = drawing->GetTopLayer();
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetLayerType(), GR_Layer::eGenericLayer);
    EXPECT_EQ(merged->GetStrokes().size(), 2u);
    EXPECT_EQ(drawing->GetLayerCount(), 3);

    painted.Clear();
    painted.AddToSelection(*drawing->GetLayers()[0]);
    painted.AddToSelection(*drawing->GetLayers()[1]);
    DT_SelectionUtil::MergeSelectionIntoOneLayer(*context, tools->GetSelection());
    // The merged layer sits just above the topmost merged node, below the first merge's layer.
    std::vector<GR_Layer*> const now = drawing->GetLayers();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_EQ(now[0]->GetStrokes().size(), 3u);
    EXPECT_EQ(now[0]->GetLayerType(), GR_Layer::eBrushLayer) << "one type is kept";
}

TEST_F(DrawToolTest, SmoothingTheSelectionIsOneStepThatKeepsTheStrokesAndUndoes)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    // A jagged pencil stroke and a straight line.
    tools->SelectTool(DT_DrawingToolManager::ePencilTool);
    Down(100, 300);
    std::vector<UT_Point> jagged;
    for (int x = 104; x <= 400; x += 4)
        jagged.emplace_back(x, (x / 4) % 2 ? 296 : 304);
    Move(jagged);
    Up(400, 300);
    tools->SelectTool(DT_DrawingToolManager::eLineTool);
    Drag({100, 100}, {400, 100});
    ASSERT_EQ(StrokeCount(*drawing), 2);
    std::vector<unsigned char> const tree = TreeBytes(*drawing);

    tools->SelectTool(DT_DrawingToolManager::eSelectTool);
    ASSERT_TRUE(tools->GetDrawingTool()->SelectAll());
    std::size_t const steps = Undo().GetUndoCount();
    GUT_CmdUI ui;
    tools->OnUpdateCommandSmoothSelection(&ui);
    ASSERT_TRUE(ui.m_enabled);
    tools->OnCommandSmoothSelection();
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel(), UT_String("Smooth Selection"));
    EXPECT_NE(TreeBytes(*drawing), tree);
    EXPECT_GE(StrokeCount(*drawing), 2);
    // The smoothed jagged stroke keeps its extent but loses its teeth.
    GR_Box2d const box = PathBox(*drawing);
    EXPECT_NEAR(box.GetMin().x, 100.0, 6.0);
    EXPECT_NEAR(box.GetMax().x, 400.0, 6.0);
    EXPECT_FALSE(tools->GetSelection().GetPaintedZoneSelection().IsEmpty())
        << "the smoothed strokes stay selected";
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TreeBytes(*drawing), tree);
}

} // namespace dt_select_tool_test
