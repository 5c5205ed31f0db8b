// The handles around a selection: which handle a press finds, the matrix a drag on it gives (move, scale
// about the opposite side or the pivot, rotation in 15-degree steps with Shift), the minimum box of a tiny
// selection, the undo labels; the perspective lattice's handles, drags and deformation; and the selection
// tool base's cursors and arrow-key moves.

#include "CDrawTool.h"
#include "DT_BaseSelectionTool.h"
#include "DT_DrawingToolManager.h"
#include "DT_SelectableLatticeManipulator.h"
#include "DT_SelectableObjectManipulator.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_Rect2d.h"
#include "PL_Keyboard.h"
#include "VS_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace dt_selection_manipulators_test
{

using namespace draw_tool_fixture;
using Manip = DT_SelectableObjectManipulator;

// Model (100, 400)-(200, 500): device x 100..200, y 100..200 in the test view (pixel (x, y) is model
// (x, 600 - y)).
GR_Box2d SelectionBox()
{
    GR_Box2d box;
    box.AddClosed(GR_Point2d(100, 400));
    box.AddClosed(GR_Point2d(200, 500));
    return box;
}

void ExpectMaps(GR_Matrix2x3 const& m, GR_Point2d const& from, GR_Point2d const& to, char const* what)
{
    GR_Point2d const actual = m.Transform(from);
    EXPECT_NEAR(actual.x, to.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, to.y, 1e-3) << what;
}

class ManipulatorTest : public ::testing::Test
{
protected:
    void SetUp() override { PL_Keyboard::SetKeyboardState(&keys); }
    void TearDown() override { PL_Keyboard::SetKeyboardState(nullptr); }

    // Press, then drag to the point; the matrix of the drag.
    GR_Matrix2x3 Drag(Manip& manipulator, UT_Point from, UT_Point to)
    {
        GR_Box2d const box = SelectionBox();
        manipulator.GeometricPicking(from, view.ops, box);
        manipulator.OnButtonDown(from, view.canvas, view.ops, false);
        CGraphicOps out;
        manipulator.OnMouseMove(to, view.canvas, view.ops, box, GR_Rect2d(), out);
        return manipulator.GetMatrix();
    }

    TestView view;
    HeldKeys keys;
};

TEST_F(ManipulatorTest, APressFindsThePivotFirstThenRotationBandsThenHandles)
{
    GR_Box2d const box = SelectionBox();
    GR_Point2d const centre = box.GetCenter();
    struct Case
    {
        UT_Point press;
        GR_Vector2d pivotOffset;
        int zone;
    };
    // The mouse is analysed one pixel up: a press at device y 101 is on the top edge (y 100).
    Case const cases[] = {
        {{100, 101}, {0, 0}, 1},     {{100, 151}, {0, 0}, 2}, {{100, 201}, {0, 0}, 3},
        {{150, 101}, {0, 0}, 4},     {{150, 201}, {0, 0}, 5}, {{200, 101}, {0, 0}, 6},
        {{200, 151}, {0, 0}, 7},     {{200, 201}, {0, 0}, 8}, {{150, 151}, {0, 0}, 10},
        {{100, 101}, {-50, 50}, 10}, // the pivot over a corner handle wins
        {{90, 91}, {0, 0}, 9},       // 10 pixels outside a corner: rotation
        {{98, 99}, {0, 0}, 1},       // 2 pixels outside: the corner handle
        {{220, 151}, {0, 0}, 9},     // the knob right of the right edge
        {{130, 131}, {0, 0}, 0},     {{300, 300}, {0, 0}, 0},
    };
    for (Case const& c : cases)
    {
        float angle = 1.0f;
        EXPECT_EQ(Manip::AnalyzePoint(c.press, view.ops, box, centre + c.pivotOffset, false, angle), c.zone)
            << c.press.x << "," << c.press.y;
    }
    float angle = 0.0f;
    Manip::AnalyzePoint(UT_Point(100, 101), view.ops, box, centre, false, angle);
    EXPECT_NEAR(angle, -std::numbers::pi / 4, 1e-6);
    Manip::AnalyzePoint(UT_Point(150, 101), view.ops, box, centre, false, angle);
    EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-6);

    Manip manipulator;
    EXPECT_FALSE(manipulator.GeometricPicking(UT_Point(130, 131), view.ops, box));
    EXPECT_EQ(manipulator.GetOperation(), Manip::eNone);
    struct Picked
    {
        UT_Point press;
        int operation;
    };
    Picked const picks[] = {{{100, 101}, Manip::eScaleXY},
                            {{100, 151}, Manip::eScaleX},
                            {{150, 201}, Manip::eScaleY},
                            {{90, 91}, Manip::eRotate},
                            {{150, 151}, Manip::ePivot}};
    for (Picked const& p : picks)
    {
        EXPECT_TRUE(manipulator.GeometricPicking(p.press, view.ops, box));
        EXPECT_EQ(manipulator.GetOperation(), p.operation) << p.press.x << "," << p.press.y;
    }
    EXPECT_FALSE(manipulator.GeometricPicking(UT_Point(100, 101), view.ops, GR_Box2d()));
}

TEST_F(ManipulatorTest, ScalingKeepsTheOppositeSideOrThePivotInPlace)
{
    {
        Manip manipulator;
        GR_Matrix2x3 const m = Drag(manipulator, UT_Point(200, 151), UT_Point(250, 151));
        EXPECT_EQ(manipulator.GetOperation(), Manip::eScaleX);
        ExpectMaps(m, GR_Point2d(100, 420), GR_Point2d(100, 420), "left edge stays");
        ExpectMaps(m, GR_Point2d(200, 480), GR_Point2d(250, 480), "right edge follows");
        EXPECT_EQ(manipulator.GetUndoString(), UT_String("Scale Object"));
    }
    {
        keys.modifiers = Qt::AltModifier;
        Manip manipulator;
        GR_Matrix2x3 const m = Drag(manipulator, UT_Point(200, 151), UT_Point(250, 151));
        ExpectMaps(m, GR_Point2d(150, 450), GR_Point2d(150, 450), "pivot stays");
        ExpectMaps(m, GR_Point2d(100, 450), GR_Point2d(50, 450), "scaled about the pivot");
        keys.modifiers = Qt::NoModifier;
    }
    {
        // Bottom-right corner about the top-left: 1.5 across, 1.2 down; Shift takes the larger for both.
        Manip manipulator;
        GR_Matrix2x3 m = Drag(manipulator, UT_Point(200, 200), UT_Point(250, 220));
        EXPECT_NEAR(m.m00, 1.5, 1e-6);
        EXPECT_NEAR(m.m11, 1.2, 1e-6);
        ExpectMaps(m, GR_Point2d(100, 500), GR_Point2d(100, 500), "opposite corner stays");
        keys.modifiers = Qt::ShiftModifier;
        Manip constrained;
        m = Drag(constrained, UT_Point(200, 200), UT_Point(250, 220));
        EXPECT_NEAR(m.m00, 1.5, 1e-6);
        EXPECT_NEAR(m.m11, 1.5, 1e-6);
        ExpectMaps(m, GR_Point2d(100, 500), GR_Point2d(100, 500), "opposite corner stays");
        keys.modifiers = Qt::NoModifier;
    }
    {
        // Across the opposite corner: mirrored, never flattened.
        Manip manipulator;
        GR_Matrix2x3 const m = Drag(manipulator, UT_Point(200, 200), UT_Point(0, 100));
        EXPECT_NEAR(m.m00, -1.0, 1e-6);
        EXPECT_NEAR(m.m11, 0.0 + 1.0 / 100.0, 1e-9);
    }
}

TEST_F(ManipulatorTest, RotationTurnsAboutThePivotAndShiftSnapsToFifteenDegrees)
{
    GR_Point2d const pivot(150, 450);
    // From the knob (70 pixels right of the pivot) to a point 40 degrees round it.
    double const a = 40.0 * std::numbers::pi / 180.0;
    UT_Point const to(int(std::lround(150 + 70 * std::cos(a))), int(std::lround(150 - 70 * std::sin(a))));
    Manip free;
    GR_Matrix2x3 m = Drag(free, UT_Point(220, 150), to);
    EXPECT_EQ(free.GetOperation(), Manip::eRotate);
    ExpectMaps(m, pivot, pivot, "pivot fixed");
    double const freeAngle = std::atan2(m.m01, m.m00) * 180.0 / std::numbers::pi;
    EXPECT_NEAR(freeAngle, 40.0, 1.0);
    EXPECT_EQ(free.GetUndoString(), UT_String("Rotate Object"));

    Manip snapped;
    GR_Box2d const box = SelectionBox();
    snapped.GeometricPicking(UT_Point(220, 150), view.ops, box);
    snapped.OnButtonDown(UT_Point(220, 150), view.canvas, view.ops, false);
    snapped.SetConstrain(true);
    CGraphicOps out;
    snapped.OnMouseMove(to, view.canvas, view.ops, box, GR_Rect2d(), out);
    m = snapped.GetMatrix();
    EXPECT_NEAR(std::atan2(m.m01, m.m00) * 180.0 / std::numbers::pi, 45.0, 1e-9);
    ExpectMaps(m, pivot, pivot, "pivot fixed");

    // A moved pivot stays where it was after the release, so the next rotation turns about the same place.
    Manip moved;
    moved.SetPivotOffset(GR_Vector2d(20, 0));
    m = Drag(moved, UT_Point(220, 150), UT_Point(170, 100));
    ExpectMaps(m, GR_Point2d(170, 450), GR_Point2d(170, 450), "moved pivot fixed");
    GR_Box2d turned;
    turned.AddClosed(m.Transform(box.GetMin()));
    turned.AddClosed(m.Transform(box.GetMax()));
    moved.OnButtonUp(turned);
    EXPECT_EQ(moved.GetOperation(), Manip::eNone);
    GR_Point2d const pivotAfter = turned.GetCenter() + moved.GetPivotOffset();
    EXPECT_NEAR(pivotAfter.x, 170, 1e-9);
    EXPECT_NEAR(pivotAfter.y, 450, 1e-9);
}

TEST_F(ManipulatorTest, AMoveFollowsThePointerAndADragBackToItsStartIsTheIdentity)
{
    Manip manipulator;
    GR_Box2d const box = SelectionBox();
    EXPECT_FALSE(manipulator.OnButtonDown(UT_Point(150, 160), view.canvas, view.ops, false));
    EXPECT_EQ(manipulator.GetOperation(), Manip::eMove);
    EXPECT_EQ(manipulator.GetUndoString(), UT_String("Move Object"));
    CGraphicOps out;
    manipulator.OnMouseMove(UT_Point(180, 140), view.canvas, view.ops, box, GR_Rect2d(), out);
    ExpectMaps(manipulator.GetMatrix(), GR_Point2d(0, 0), GR_Point2d(30, 20), "moved");
    GR_Point2d shown;
    out.ModelToDevice(GR_Point2d(150, 440), shown);
    EXPECT_NEAR(shown.x, 180, 1e-3) << "the copy of the graphic context draws the selection moved";
    EXPECT_NEAR(shown.y, 140, 1e-3);
    manipulator.OnMouseMove(UT_Point(150, 160), view.canvas, view.ops, box, GR_Rect2d(), out);
    EXPECT_TRUE(manipulator.GetMatrix().IsIdentity());

    // Scale and rotation drags back to their press are the identity as well.
    for (UT_Point const press : {UT_Point(200, 200), UT_Point(220, 150)})
    {
        Manip other;
        EXPECT_TRUE(Drag(other, press, press).IsIdentity()) << press.x;
    }

    // An empty selection cancels the drag.
    Manip cancelled;
    EXPECT_TRUE(cancelled.OnButtonDown(UT_Point(1, 1), view.canvas, view.ops, true));
    EXPECT_EQ(cancelled.GetOperation(), Manip::eNone);
    EXPECT_EQ(cancelled.GetUndoString(), UT_String());
    cancelled.SetOperation(Manip::eCopy);
    EXPECT_EQ(cancelled.GetUndoString(), UT_String("Copy Object"));

    // Clamped into the view rectangle: the pointer cannot take the selection out of it.
    Manip clamped;
    clamped.SetClamp(true);
    clamped.OnButtonDown(UT_Point(150, 150), view.canvas, view.ops, false);
    GR_Rect2d const viewRect(GR_Point2d(0, 600), GR_Point2d(400, 300));
    clamped.OnMouseMove(UT_Point(700, 150), view.canvas, view.ops, box, viewRect, out);
    ExpectMaps(clamped.GetMatrix(), GR_Point2d(0, 0), GR_Point2d(250, 0), "clamped at the right");
}

TEST_F(ManipulatorTest, ATinySelectionGetsABoxOfThirtyTwoPixels)
{
    GR_Box2d point;
    point.AddClosed(GR_Point2d(10, 20));
    GR_Box2d const grown = DT_SelectionManipulator::GetApropriateBoundingBox(view.ops, point);
    EXPECT_DOUBLE_EQ(grown.GetWidth(), 32.0);
    EXPECT_DOUBLE_EQ(grown.GetHeight(), 32.0);
    EXPECT_DOUBLE_EQ(grown.GetCenter().x, 10.0);

    // At a zoom where a pixel is 0.37 model units: trunc(32 x 0.37) = 11 across.
    CGraphicOps zoomed;
    zoomed.SetWindowCoord(UT_Rect(0, 0, 800, 600));
    VS_Matrix projection;
    projection.OrthoMatrix(0.0f, 800.0f * 0.37f, 600.0f * 0.37f, 0.0f, -1.0f, 1.0f);
    zoomed.SetProjectionMatrix(projection);
    GR_Box2d const small = DT_SelectionManipulator::GetApropriateBoundingBox(zoomed, point);
    EXPECT_NEAR(small.GetWidth(), 11.0, 1e-9);

    // A box larger than the minimum is left alone.
    GR_Box2d const big = DT_SelectionManipulator::GetApropriateBoundingBox(view.ops, SelectionBox());
    EXPECT_DOUBLE_EQ(big.GetWidth(), 100.0);
}

class LatticeTest : public ::testing::Test
{
protected:
    void SetUp() override { lattice.Initialize(view.ops, SelectionBox()); }

    GR_Point2d Corner(int i) const { return lattice.GetCurrentLattice()[std::size_t(i)]; }

    TestView view;
    DT_SelectableLatticeManipulator lattice;
};

TEST_F(LatticeTest, ACornerDragMovesThatCornerExactlyAndDragsAddUpWithoutCompounding)
{
    // Corner 0 is the device minimum: model (100, 500); corner 2 model (200, 400).
    EXPECT_EQ(Corner(0), GR_Point2d(100, 500));
    EXPECT_EQ(Corner(2), GR_Point2d(200, 400));
    EXPECT_EQ(lattice.IsOverAManipulator(view.ops, UT_Point(100, 100)), 1);
    EXPECT_TRUE(lattice.Select(1));
    EXPECT_TRUE(lattice.MoveSelection(GR_Vector2d(10, 0), false));
    EXPECT_EQ(Corner(0), GR_Point2d(110, 500));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(Corner(i), lattice.GetSourceLattice()[std::size_t(i)]) << i;
    // The drag vector is the total from the press: a later move of the same drag replaces it.
    EXPECT_TRUE(lattice.MoveSelection(GR_Vector2d(12, 0), false));
    EXPECT_EQ(Corner(0), GR_Point2d(112, 500));
    EXPECT_TRUE(lattice.MoveSelection(GR_Vector2d(10, 0), false));

    // A second drag of (5, 0) equals one drag of (15, 0).
    lattice.FlushSelection();
    lattice.Select(1);
    lattice.MoveSelection(GR_Vector2d(5, 0), false);
    DT_SelectableLatticeManipulator once;
    once.Initialize(view.ops, SelectionBox());
    once.Select(1);
    once.MoveSelection(GR_Vector2d(15, 0), false);
    EXPECT_EQ(lattice.GetCurrentLattice(), once.GetCurrentLattice());
    for (GR_Point2d const p : {GR_Point2d(100, 500), GR_Point2d(130, 470), GR_Point2d(199, 401)})
        EXPECT_EQ(lattice.TransformPoint(p), once.TransformPoint(p));
    EXPECT_EQ(lattice.TransformPoint(GR_Point2d(100, 500)), GR_Point2d(115, 500));
    EXPECT_EQ(lattice.TransformPoint(GR_Point2d(200, 400)), GR_Point2d(200, 400));

    // Nothing selected, or no lattice: nothing moves.
    lattice.FlushSelection();
    EXPECT_FALSE(lattice.MoveSelection(GR_Vector2d(1, 1), false));
    lattice.Reset();
    EXPECT_FALSE(lattice.Select(0));
    EXPECT_TRUE(lattice.Select(9));
    EXPECT_FALSE(lattice.MoveSelection(GR_Vector2d(1, 1), false));
    EXPECT_EQ(lattice.TransformPoint(GR_Point2d(1.00001, 2)), GR_Point2d(1, 2));
}

TEST_F(LatticeTest, HandlesAreFoundWithinSevenPixelsMidpointsFirst)
{
    struct Case
    {
        UT_Point point;
        int handle;
    };
    Case const cases[] = {{{100, 100}, 1}, {{106, 100}, 1}, {{107, 100}, 0}, {{100, 150}, 2}, {{100, 200}, 3},
                          {{150, 200}, 4}, {{200, 200}, 5}, {{200, 150}, 6}, {{200, 100}, 7}, {{150, 100}, 8},
                          {{150, 150}, 0}, {{150, 94}, 8},  {{150, 93}, 0}};
    for (Case const& c : cases)
        EXPECT_EQ(lattice.IsOverAManipulator(view.ops, c.point), c.handle) << c.point.x << "," << c.point.y;
}

TEST_F(LatticeTest, AMirroredEdgeDragSwingsTheEdgeAboutItsMidpoint)
{
    // Edge 0-1 is the left edge: model (100, 500) to (100, 400), midpoint (100, 450).
    EXPECT_TRUE(lattice.Select(2));
    EXPECT_TRUE(lattice.MoveSelection(GR_Vector2d(10, 0), true));
    GR_Point2d const middle((Corner(0).x + Corner(1).x) / 2, (Corner(0).y + Corner(1).y) / 2);
    EXPECT_NEAR(middle.x, 100, 1e-9);
    EXPECT_NEAR(middle.y, 450, 1e-9);
    EXPECT_NEAR(Corner(1).x, 110, 1e-9);
    EXPECT_NEAR(Corner(1).y, 450, 1e-9);
    EXPECT_NEAR(Corner(0).x, 90, 1e-9);
    EXPECT_NEAR(Corner(0).y, 450, 1e-9);

    // Without mirroring both corners of the edge move along.
    DT_SelectableLatticeManipulator plain;
    plain.Initialize(view.ops, SelectionBox());
    plain.Select(2);
    plain.MoveSelection(GR_Vector2d(10, 0), false);
    EXPECT_EQ(plain.GetCurrentLattice()[0], GR_Point2d(110, 500));
    EXPECT_EQ(plain.GetCurrentLattice()[1], GR_Point2d(110, 400));
}

TEST_F(LatticeTest, TheInverseMapFindsThePointsParameters)
{
    double u = -1;
    double v = -1;
    lattice.CalculateVAndU(GR_Point2d(150, 450), v, u);
    EXPECT_NEAR(u, 0.5, 1e-9);
    EXPECT_NEAR(v, 0.5, 1e-9);
    lattice.CalculateVAndU(GR_Point2d(100, 400), v, u); // corner 1
    EXPECT_NEAR(u, 1.0, 1e-9);
    EXPECT_NEAR(v, 0.0, 1e-9);
    // A point maps onto itself while the lattice is unchanged, and through a trapezoid bilinearly.
    EXPECT_EQ(lattice.TransformPoint(GR_Point2d(123.5, 432.25)), GR_Point2d(123.5, 432.25));
    lattice.Select(5); // corner 2, model (200, 400)
    lattice.MoveSelection(GR_Vector2d(0, -100), false);
    EXPECT_EQ(lattice.TransformPoint(GR_Point2d(200, 400)), GR_Point2d(200, 300));
    EXPECT_EQ(lattice.TransformPoint(GR_Point2d(150, 450)), GR_Point2d(150, 425));
}

// A selection tool base over a fixed box, recording what it was asked to commit.
class BoxSelectionTool : public DT_BaseSelectionTool
{
public:
    using DT_BaseSelectionTool::DT_BaseSelectionTool;
    bool IsSelectionEmpty() const override { return box.IsEmpty(); }
    GR_Box2d GetSelectionBoundingBox() const override { return box; }
    void DrawSelectionOutline(CGraphicOps&) override {}
    void DrawPerspectiveTransform(CGraphicOps&) override {}
    void ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool move) override
    {
        commits.push_back(matrix);
        moves.push_back(move);
        labels.push_back(m_objectManipulator.GetUndoString());
    }
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection&) override {}
    DT_DrawingSelection* GetSelection() const override { return nullptr; }
    bool SelectionHoldsPageElements() const override { return pageElements; }

    GR_Box2d box;
    bool pageElements = false;
    std::vector<GR_Matrix2x3> commits;
    std::vector<bool> moves;
    std::vector<UT_String> labels;
};

class BaseSelectionToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        tool = std::make_unique<BoxSelectionTool>(*tools->GetVectorToolContext());
        tool->box = SelectionBox();
    }
    void TearDown() override
    {
        tool.reset();
        DrawToolTest::TearDown();
    }
    std::unique_ptr<BoxSelectionTool> tool;
};

TEST_F(BaseSelectionToolTest, ArrowKeysNudgeTheSelectionAsAMoveUnlessDraggingOrEmpty)
{
    using Key = PL_Keyboard::Key;
    EXPECT_TRUE(tool->OnKeyDown(Key(Qt::Key_Right), false));
    keys.modifiers = Qt::ShiftModifier;
    EXPECT_TRUE(tool->OnKeyDown(Key(Qt::Key_Up), false));
    keys.modifiers = Qt::NoModifier;
    ASSERT_EQ(tool->commits.size(), 2u);
    ExpectMaps(tool->commits[0], GR_Point2d(0, 0), GR_Point2d(0.5, 0), "half a pixel right");
    ExpectMaps(tool->commits[1], GR_Point2d(0, 0), GR_Point2d(0, 5), "five pixels up (model y up)");
    EXPECT_EQ(tool->labels[0], UT_String("Move Object"));
    EXPECT_TRUE(tool->moves[1]);
    EXPECT_EQ(tool->GetObjectManipulator().GetOperation(), Manip::eNone);

    EXPECT_FALSE(tool->OnKeyDown(PL_Keyboard::Key(Qt::Key_A), false));
    tool->GetObjectManipulator().SetOperation(Manip::eMove);
    EXPECT_FALSE(tool->OnKeyDown(Key(Qt::Key_Left), false));
    tool->GetObjectManipulator().SetOperation(Manip::eNone);
    tool->box = GR_Box2d();
    EXPECT_FALSE(tool->OnKeyDown(Key(Qt::Key_Left), false));
    EXPECT_EQ(tool->commits.size(), 2u);
}

TEST_F(BaseSelectionToolTest, CursorsFollowTheHandleUnderThePointer)
{
    using C = RM_CursorManagerInterface;
    EXPECT_EQ(tool->GetCursor(UT_Point(100, 101)), C::eResizeM45);
    EXPECT_EQ(tool->GetCursor(UT_Point(200, 101)), C::eResize45);
    EXPECT_EQ(tool->GetCursor(UT_Point(150, 101)), C::eResize90);
    EXPECT_EQ(tool->GetCursor(UT_Point(200, 151)), C::eResize0);
    EXPECT_EQ(tool->GetCursor(UT_Point(90, 91)), C::eRotate);
    EXPECT_EQ(tool->GetCursor(UT_Point(150, 151)), C::eDrag);
    EXPECT_EQ(tool->GetCursor(UT_Point(400, 400)), C::eNoCursor);
    EXPECT_EQ(tool->GetCursorKind(), C::eDrag) << "nothing under the pointer keeps the kind";

    // Alt switches to the perspective lattice, except over panels.
    keys.modifiers = Qt::AltModifier;
    EXPECT_TRUE(tool->PerspectiveMode());
    EXPECT_EQ(tool->GetCursor(UT_Point(150, 151)), C::ePerspective);
    tool->GetLatticeManipulator().Initialize(*tool->GetCurrentGrOps(), tool->box);
    EXPECT_EQ(tool->GetCursor(UT_Point(100, 100)), C::ePerspectiveOn);
    tool->pageElements = true;
    EXPECT_FALSE(tool->PerspectiveMode());
    tool->pageElements = false;
    tool->GetObjectManipulator().SetOperation(Manip::eMove);
    EXPECT_FALSE(tool->PerspectiveMode());
    EXPECT_EQ(tool->GetCursor(UT_Point(150, 151)), C::eDragCopy);
    keys.modifiers = Qt::NoModifier;
    EXPECT_EQ(tool->GetCursor(UT_Point(150, 151)), C::eDrag);
    tool->GetObjectManipulator().SetOperation(Manip::eNone);
    tool->box = GR_Box2d();
    EXPECT_EQ(tool->GetCursor(UT_Point(150, 151)), C::eNoCursor);
}

TEST_F(BaseSelectionToolTest, ShiftDuringAScaleDragRecomputesAtTheLastPoint)
{
    Manip& manipulator = tool->GetObjectManipulator();
    CGraphicOps& ops = *tool->GetCurrentGrOps();
    manipulator.GeometricPicking(UT_Point(200, 200), ops, tool->box);
    manipulator.OnButtonDown(UT_Point(200, 200), view.canvas, ops, false);
    UT_Point const to(250, 220);
    tool->OnMouseMove(PL_Keyboard::Flags(), &to, nullptr, 1);
    EXPECT_NEAR(manipulator.GetMatrix().m11, 1.2, 1e-6);
    keys.modifiers = Qt::ShiftModifier;
    EXPECT_TRUE(tool->OnKeyDown(PL_Keyboard::Key(Qt::Key_Shift), false));
    EXPECT_NEAR(manipulator.GetMatrix().m11, 1.5, 1e-6);
    keys.modifiers = Qt::NoModifier;
    EXPECT_TRUE(tool->OnKeyUp(PL_Keyboard::Key(Qt::Key_Shift)));
    EXPECT_NEAR(manipulator.GetMatrix().m11, 1.2, 1e-6);
    manipulator.SetOperation(Manip::eNone);
    EXPECT_FALSE(tool->OnKeyDown(PL_Keyboard::Key(Qt::Key_Shift), false));
    EXPECT_TRUE(tool->commits.empty());
}

} // namespace dt_selection_manipulators_test
