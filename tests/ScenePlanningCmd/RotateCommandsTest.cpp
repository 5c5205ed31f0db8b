// The rotate tool's drags: Shift steps, the cue's arc and arrowhead, a turn of the rotation handle and a
// move of the pivot, each left as one undo step; the children's arms, pivot markers and depth markers the cue
// draws and makes pickable, and the drag of a rotated level through one of its children.

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_InteractiveRotateCommands.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "PL_Keyboard.h"
#include "SPO_SettingsMgr.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_ToolContext.h"
#include "StagingFixture.h"
#include "TracingCanvas.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "VS_GraphicOpsRend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace rotate_commands_test
{

using staging_test::AddLevel;
using staging_test::FirstDifference;
using staging_test::SelectLevel;
using staging_test::Staging;

namespace
{

class Keys : public PL_KeyboardState
{
public:
    explicit Keys(Qt::KeyboardModifiers held) : m_held(held) { PL_Keyboard::SetKeyboardState(this); }
    ~Keys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    Qt::KeyboardModifiers CurrentModifiers() const override { return m_held; }
    bool IsSpaceDown() const override { return false; }

private:
    Qt::KeyboardModifiers m_held;
};

constexpr unsigned kPolyline = 32;

// The camera view's graphic context drawing into a tracing canvas: identity matrices on a 100-pixel window,
// so one pixel is 0.02 world units.
struct CameraView
{
    CameraView()
    {
        VS_GraphicOpsRend* part = VS_GetRendPart(*ops);
        part->SetCanvas(&canvas);
        part->SetView(&view);
        ops->SetWindowCoord(UT_Rect(0, 0, 100, 100));
    }

    std::vector<TracingCanvas::Draw> Draws(unsigned kind, VS_RGBA const& colour) const
    {
        std::vector<TracingCanvas::Draw> draws;
        for (TracingCanvas::Draw const& draw : canvas.m_draws)
            if (draw.kind == kind && !draw.colours.empty() && draw.colours.front() == colour)
                draws.push_back(draw);
        return draws;
    }

    VS_GraphicOpsRendFactory factory;
    TracingCanvas canvas;
    VL_CameraView view;
    std::unique_ptr<CGraphicOps> ops = std::make_unique<CGraphicOps>();
};

// Picks give back the handle numbers the cue registered.
class HandleFactory : public SP_PickableLevelObjFactoryInterface
{
public:
    struct Handle : GR_PickableObj
    {
        explicit Handle(int n) : number(n) {}
        int number;
    };
    HandleFactory() { _instance = this; }
    GR_PickableObj* GetPickableDSLevelObj(AS_DopeSheetLevelObj*, bool) override { return nullptr; }
    GR_PickableObj* GetPickableGhostSpline(AS_DopeSheetLevelObj*, AS_BaseLevelElement*) override
    {
        return nullptr;
    }
    GR_PickableObj* GetPickableSplinePointObj(AS_DopeSheetLevelObj*, int) override { return nullptr; }
    GR_PickableObj* GetPickableFramePointObj(AS_DopeSheetLevelObj*, int) override { return nullptr; }
    GR_PickableObj* GetPickableHandle(int handle, double) override { return new Handle(handle); }
};

// Peg P (frames 10 to 14) over element E (offset (0.4, 0, -0.2), drawn on frames 0 to 19) and peg Q (offset
// (0, 0.4, 0.2)), with the children's arms shown and P current at frame 12.
struct Children
{
    Children()
    {
        s.element->SetElementOffsetEW(0.4);
        s.element->SetElementOffsetFB(-0.2);
        dynamic_cast<AS_DrawingLevelObj*>(s.element)->SetCellDrawingId(DopeSheetDrawingId(1), 0, 20);
        q = AS_PegLevelObj::BuildPeg(UT_String("Q"), s.scene->GetNextLevelId(), 30);
        AddLevel(*s.scene, q, s.peg);
        q->SetOffsetNS(0.4);
        q->SetOffsetFB(0.2);
        s.settings->SetShowElementArms(true);
        SelectLevel(s, s.peg, 12);
    }

    std::vector<unsigned char> Before() const { return s.Bytes(); }

    SP_ToolContext Context()
    {
        SP_ToolContext context;
        context.m_animationSet = s.project.get();
        context.m_undoRedoManager = &s.Undo();
        return context;
    }

    Staging s;
    AS_PegLevelObj* q = nullptr;
};

// The world position of a level's origin at a frame.
VS_Vector WorldOrigin(AS_DopeSheetLevelObj* level, int frame)
{
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(parent, frame, level);
    VS_Matrix own;
    dynamic_cast<AS_PegLevelBase*>(level)->GetMatrix(own, frame);
    VS_Matrix world;
    world.MatrixMult(own, parent);
    return world.TransformVector(VS_Vector(0, 0, 0));
}

} // namespace

TEST(DC_InteractiveRotateCommand, ShiftStepsSnapUpToFifteenOrTowardZero)
{
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(8), 15);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(7), 0);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(-14), 0);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(-16), -15);
    EXPECT_DOUBLE_EQ(DC_InteractiveRotateCommand::SnapStep(7.5), 0);
}

TEST(DC_InteractiveRotateCommand, TheCueShowsTheTurn)
{
    VS_Vector const centre(0, 0, 0);
    VS_Vector const arm(100, 0, 0);
    VS_Vector const zero(0, 100, 0);
    struct Case
    {
        double angle;
        std::size_t arcVertices;
        bool full;
        bool arrow;
    };
    Case const cases[] = {{90, 46, false, true},
                          {2, 0, false, false},
                          {10, 6, false, false},
                          {360, 129, true, true},
                          {-90, 46, false, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.angle);
        auto const cue = DC_InteractiveRotateCommand::RotationCue(centre, zero, arm, c.angle, 7);
        EXPECT_EQ(cue.arc.size(), c.arcVertices);
        EXPECT_EQ(cue.fullCircle, c.full);
        EXPECT_EQ(cue.arrow.size(), c.arrow ? 3u : 0u);
        for (VS_Vector const& p : cue.arc)
            EXPECT_NEAR(std::hypot(p.x, p.y), 50, 1e-3);
    }
    // At 90 degrees the arrow's tip is the middle of the arm and it points clockwise (downwards here).
    auto const cue = DC_InteractiveRotateCommand::RotationCue(centre, zero, arm, 90, 7);
    ASSERT_EQ(cue.arrow.size(), 3u);
    EXPECT_NEAR(cue.arrow[2].x, 50, 1e-4);
    EXPECT_NEAR(cue.arrow[2].y, 0, 1e-4);
    EXPECT_GT(cue.arrow[0].y, cue.arrow[2].y);
    // The arc runs from the zero-angle arm clockwise to the arm.
    EXPECT_NEAR(cue.arc.front().y, 50, 1e-3);
    EXPECT_NEAR(cue.arc.back().x, 50, 1e-3);
}

TEST(DC_InteractiveRotatePegCommand, TurningTheHandleIsOneRotatePegStep)
{
    Staging s;
    SelectLevel(s, s.peg, 12);
    std::vector<unsigned char> const before = s.Bytes();
    DC_InteractiveRotatePegCommand command(s.settings.get());
    command.SetSelectedHandle(2);
    command.Initialize(s.project.get(), s.peg);
    command.SetPivotPosition(VS_Vector(0, 0, 0));
    command.SetHandlePosition(VS_Vector(100, 0, 0));
    CGraphicOps ops;
    // Three clockwise steps of 30 degrees.
    for (int i = 1; i <= 3; ++i)
    {
        double const a = -30.0 * i * 3.141592653589793 / 180.0;
        VS_Vector p(float(100 * std::cos(a)), float(100 * std::sin(a)), 0);
        command.MoveHandle(ops, p, false);
    }
    EXPECT_NEAR(s.peg->GetPegRotationAngleValueAt(12), 90, 1e-3);
    SP_ToolContext context;
    context.m_animationSet = s.project.get();
    context.m_undoRedoManager = &s.Undo();
    command.Finalize(context);
    ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Rotate Peg"));
    ASSERT_TRUE(s.Undo().Undo());
    EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);

    // A click without a move leaves nothing.
    DC_InteractiveRotatePegCommand click(s.settings.get());
    click.SetSelectedHandle(2);
    click.Initialize(s.project.get(), s.peg);
    click.Finalize(context);
    EXPECT_EQ(s.Undo().GetUndoCount(), 0u);
}

TEST(DC_InteractiveRotatePegCommand, ATurnPastThePegsKeysOrUnderAMirrorIsStillOneStep)
{
    struct Case
    {
        char const* name;
        int frame;
        bool mirrored;
        double turn;
        int duration;
    };
    Case const cases[] = {{"inside the keys", 12, false, 90, 5},
                          {"past the keys the peg grows first", 20, false, 90, 11},
                          {"a mirroring parent turns the other way", 12, true, -90, 5}};
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.name);
        Staging s;
        if (k.mirrored)
        {
            AS_PegLevelObj* mirror = AS_PegLevelObj::BuildPeg(UT_String("M"), s.scene->GetNextLevelId(), 30);
            AddLevel(*s.scene, mirror);
            mirror->SetPegStaticScaleEW(-1);
            AS_SPCompositionOrder* order = s.scene->GetSPCompositionOrder();
            order->ChangeParent(order->GetIdxFromLevelId(s.peg->GetLevelId()),
                                order->GetIdxFromLevelId(mirror->GetLevelId()));
        }
        SelectLevel(s, s.peg, k.frame);
        std::vector<unsigned char> const before = s.Bytes();
        DC_InteractiveRotatePegCommand command(s.settings.get());
        command.SetSelectedHandle(2);
        command.Initialize(s.project.get(), s.peg);
        command.SetPivotPosition(VS_Vector(0, 0, 0));
        command.SetHandlePosition(VS_Vector(100, 0, 0));
        CGraphicOps ops;
        // Two clockwise steps of 45 degrees as seen.
        for (VS_Vector p : {VS_Vector(70.710678f, -70.710678f, 0), VS_Vector(0, -100, 0)})
            command.MoveHandle(ops, p, false);
        EXPECT_NEAR(s.peg->GetPegRotationAngleValueAt(k.frame), k.turn, 1e-3);
        EXPECT_EQ(s.peg->GetKeyframeDuration(), k.duration);
        SP_ToolContext context;
        context.m_animationSet = s.project.get();
        context.m_undoRedoManager = &s.Undo();
        command.Finalize(context);
        ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
        EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Rotate Peg"));
        ASSERT_TRUE(s.Undo().Undo());
        EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    }
}

TEST(DC_InteractiveRotatePegCommand, MovingThePivotMovesEveryKeyOrWithShiftOnlyTheFramesKey)
{
    for (bool shift : {false, true})
    {
        SCOPED_TRACE(shift);
        Staging s;
        Keys keys(shift ? Qt::ShiftModifier : Qt::NoModifier);
        SelectLevel(s, s.peg, 12);
        C3DFunction* pivot = s.peg->GetPegPivotPoint();
        ASSERT_EQ(pivot->GetPointList().size(), 2u);
        std::vector<unsigned char> const before = s.Bytes();
        DC_InteractiveRotatePegCommand command(s.settings.get());
        command.SetSelectedHandle(1);
        command.Initialize(s.project.get(), s.peg);
        CGraphicOps ops;
        VS_Vector target(6, 4, 0);
        command.MoveHandle(ops, target, false);
        C3DFunction* moved = s.peg->GetPegPivotPoint();
        if (shift)
        {
            EXPECT_EQ(moved->GetPointList().size(), 3u);
            EXPECT_EQ(moved->GetFunctionPoint(0)->m_position, C3DPoint(0, 0, 0));
        }
        else
        {
            EXPECT_EQ(moved->GetPointList().size(), 2u);
            EXPECT_EQ(moved->GetFunctionPoint(0)->m_position, C3DPoint(6, 4, 0));
            EXPECT_EQ(moved->GetFunctionPoint(1)->m_position, C3DPoint(6, 4, 0));
        }
        SP_ToolContext context;
        context.m_animationSet = s.project.get();
        context.m_undoRedoManager = &s.Undo();
        command.Finalize(context);
        ASSERT_EQ(s.Undo().GetUndoCount(), 1u);
        EXPECT_EQ(s.Undo().GetUndoLabel(), UT_String("Move Pivot Point"));
        ASSERT_TRUE(s.Undo().Undo());
        EXPECT_TRUE(s.Bytes() == before) << FirstDifference(s.Bytes(), before);
    }
}

TEST(DC_InteractiveRotatePegCommand, TheCueDrawsAnArmAndDepthMarkerForEachChild)
{
    Children c;
    CameraView v;
    DC_InteractiveRotatePegCommand command(c.s.settings.get());
    command.SetCameraDepth(100);
    command.Draw(*v.ops, false);
    ASSERT_EQ(command.GetChildHandlePositions().size(), 2u);
    EXPECT_EQ(command.GetChildHandlePositions()[0], VS_Vector(0.4f, 0, -0.2f));
    EXPECT_EQ(command.GetChildHandlePositions()[1], VS_Vector(0, 0.4f, 0.2f));
    // Each child's arm runs from the pivot at the child's depth to the child.
    auto const arms = v.Draws(kPolyline, VS_RGBA(192, 192, 192, 255));
    auto const isArm = [&](VS_Vector const& from, VS_Vector const& to)
    {
        for (TracingCanvas::Draw const& d : arms)
            if (d.vertices.size() == 2 && d.vertices[0] == from && d.vertices[1] == to)
                return true;
        return false;
    };
    EXPECT_TRUE(isArm(VS_Vector(0, 0, -0.2f), VS_Vector(0.4f, 0, -0.2f)));
    EXPECT_TRUE(isArm(VS_Vector(0, 0, 0.2f), VS_Vector(0, 0.4f, 0.2f)));
    // Seen along the pivot's axis the depths meet in one pixel: a teal line joins them.
    auto const axis = v.Draws(kPolyline, VS_RGBA(0, 150, 150, 255));
    ASSERT_EQ(axis.size(), 1u);
    EXPECT_EQ(axis[0].vertices, (std::vector<VS_Vector>{VS_Vector(0, 0, -0.2f), VS_Vector(0, 0, 0.2f)}));
    // A child handle converts the pointer at the child's depth.
    command.SetSelectedHandle(6);
    EXPECT_FLOAT_EQ(command.GetPivotWorldCoordinates(*v.ops).z, 0.2f);

    // Seen at a slant the 0.4 of depth spans 20 pixels: five white discs outlined in teal, one every 4.
    VS_Matrix slant = VS_Matrix::CreateIdentity();
    slant.m[9] = 1.0f;
    v.ops->SetViewMatrix(slant);
    v.canvas.Clear();
    command.Draw(*v.ops, false);
    for (TracingCanvas::Draw const& d : v.Draws(kPolyline, VS_RGBA(0, 150, 150, 255)))
        EXPECT_GT(d.vertices.size(), 2u) << "only disc outlines are teal now";
    std::size_t discs = 0;
    for (TracingCanvas::Draw const& d : v.canvas.m_draws)
        if (!d.colours.empty() && d.colours.front() == VS_RGBA(255, 255, 255, 255))
            ++discs;
    EXPECT_EQ(discs, 5u);

    // Without the children's arms only the level's own cue is drawn.
    c.s.settings->SetShowElementArms(false);
    v.canvas.Clear();
    command.Draw(*v.ops, false);
    EXPECT_TRUE(command.GetChildHandlePositions().empty());
    EXPECT_TRUE(v.Draws(kPolyline, VS_RGBA(0, 150, 150, 255)).empty());
}

TEST(DC_InteractiveRotatePegCommand, APivotOnTheOriginGetsAnArmOf50PixelsAndADarkCircle)
{
    Staging s;
    SelectLevel(s, s.peg, 12);
    CameraView v;
    DC_InteractiveRotatePegCommand command(s.settings.get());
    command.SetCameraDepth(100);
    command.Draw(*v.ops, false);
    // The pivot and the origin coincide: the arm is drawn 50 pixels (1 world unit here) along the rotation.
    auto const arms = v.Draws(kPolyline, VS_RGBA(0, 0, 0, 255));
    ASSERT_FALSE(arms.empty());
    ASSERT_EQ(arms.front().vertices.size(), 2u);
    VS_Vector const end = arms.front().vertices[1];
    EXPECT_NEAR(std::hypot(end.x, end.y), 1.0, 1e-4);
    EXPECT_EQ(command.GetHandlePosition(), end);
    EXPECT_FALSE(v.Draws(kPolyline, VS_RGBA(0, 64, 0, 255)).empty());
    EXPECT_TRUE(v.Draws(kPolyline, VS_RGBA(0, 128, 0, 255)).empty());
    // Beyond the camera nothing is drawn.
    v.canvas.Clear();
    command.SetCameraDepth(-1);
    command.Draw(*v.ops, false);
    EXPECT_TRUE(v.canvas.m_draws.empty());
}

TEST(DC_InteractiveRotatePegCommand, PickingGivesEachMarkerItsHandleNumber)
{
    struct Case
    {
        char const* name;
        int frame;
        bool pivotScales;
        bool pivotsOnly;
        std::vector<int> handles;
    };
    // Children first in composition order (2w+3 their pivot, 2w+4 their arm), then the level's 1 and 2. A
    // hidden child keeps its number; pivots that apply to scaling cannot be picked.
    Case const cases[] = {{"all shown", 12, false, false, {3, 4, 5, 6, 1, 2}},
                          {"element hidden", 25, false, false, {5, 6, 1, 2}},
                          {"pivot scales", 12, true, false, {4, 6, 2}},
                          {"pivots only", 12, false, true, {3, 5, 1}}};
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.name);
        Children c;
        c.s.peg->SetFirstkeyframe(k.frame - 2);
        c.s.peg->SetPivotAppliesToScaling(k.pivotScales);
        SelectLevel(c.s, c.s.peg, k.frame);
        CameraView v;
        HandleFactory factory;
        GR_PickingColorTransform picking;
        v.ops->SetColorTransform(&picking);
        v.ops->SetPickMode(CGraphicOps::eScenePicking);
        DC_InteractiveRotatePegCommand command(c.s.settings.get());
        command.SetCameraDepth(100);
        if (k.pivotsOnly)
            command.DrawOnlyPivot(*v.ops);
        else
            command.Draw(*v.ops, false);
        std::vector<int> handles;
        for (std::size_t i = 1; i <= picking.GetPickableCount(); ++i)
            if (auto const* handle = dynamic_cast<HandleFactory::Handle const*>(picking.At(i)))
                handles.push_back(handle->number);
        EXPECT_EQ(handles, k.handles);
        v.ops->SetColorTransform(nullptr);
    }
}

TEST(DC_InteractiveRotatePegCommand, TurningAChildsHandleTurnsTheLevelInOneStep)
{
    Children c;
    CameraView v;
    std::vector<unsigned char> const before = c.Before();
    DC_InteractiveRotatePegCommand command(c.s.settings.get());
    command.SetCameraDepth(100);
    command.Initialize(c.s.project.get(), c.s.peg);
    command.Draw(*v.ops, false);
    command.SetSelectedHandle(4);
    // The element's arm points east; the pointer goes south-east, then south: two clockwise steps of 45.
    for (VS_Vector p : {VS_Vector(0.3f, -0.3f, -0.2f), VS_Vector(0, -0.4f, -0.2f)})
        command.MoveHandle(*v.ops, p, false);
    EXPECT_NEAR(c.s.peg->GetPegRotationAngleValueAt(12), 90, 1e-3);
    SP_ToolContext context = c.Context();
    command.Finalize(context);
    ASSERT_EQ(c.s.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(c.s.Undo().GetUndoLabel(), UT_String("Rotate Peg"));
    ASSERT_TRUE(c.s.Undo().Undo());
    EXPECT_TRUE(c.s.Bytes() == before) << FirstDifference(c.s.Bytes(), before);
}

TEST(DC_InteractiveRotatePegCommand, DraggingAChildOfARotatedLevelMovesItsPivotSoTheChildFollows)
{
    struct Case
    {
        char const* name;
        bool element;
        double scale;
        double skew;
        char const* label;
    };
    // The pivot does not apply to scaling, so a scaled or skewed level follows as exactly as a plain one.
    for (Case const& k :
         {Case{"peg through its element", false, 1, 0, "Move Pivot Point"},
          Case{"scaled and skewed peg through its element", false, 2, 20, "Move Pivot Point"},
          Case{"element through itself", true, 1, 0, "Move Rotation Pivot"},
          Case{"scaled and skewed element through itself", true, 0.5, -15, "Move Rotation Pivot"}})
    {
        SCOPED_TRACE(k.name);
        Children c;
        AS_PegLevelBase* level = k.element ? static_cast<AS_PegLevelBase*>(c.s.element) : c.s.peg;
        AS_DopeSheetLevelObj* levelObj =
            k.element ? static_cast<AS_DopeSheetLevelObj*>(c.s.element) : c.s.peg;
        level->SetPegStaticRotation(90);
        level->SetPegStaticScaleEW(k.scale);
        level->SetPegStaticSkewing(k.skew);
        SelectLevel(c.s, levelObj, 12);
        CameraView v;
        std::vector<unsigned char> const before = c.Before();
        VS_Vector const start = WorldOrigin(c.s.element, 12);
        DC_InteractiveRotatePegCommand command(c.s.settings.get());
        command.Initialize(c.s.project.get(), levelObj);
        EXPECT_TRUE(command.SetDraggedElement(c.s.element));
        EXPECT_TRUE(command.IsDraggingLevel());
        VS_Vector startPixel;
        v.ops->WorldToDevice(start, startPixel);
        command.SetStartPoint(VS_Vector(startPixel.x, startPixel.y, 0));
        c.s.notices.m_notices.clear();
        for (float step : {0.05f, 0.1f})
        {
            VS_Vector pointer(start.x + step, start.y + step / 2, 0);
            command.MoveHandle(*v.ops, pointer, false);
            VS_Vector const now = WorldOrigin(c.s.element, 12);
            EXPECT_NEAR(now.x, pointer.x, 1e-4);
            EXPECT_NEAR(now.y, pointer.y, 1e-4);
        }
        EXPECT_NEAR(level->GetPegRotationAngleValueAt(12) + level->GetPegStaticRotation(), 90, 1e-9);
        ASSERT_EQ(c.s.notices.m_notices.size(), 2u);
        EXPECT_EQ(c.s.notices.m_notices[0], (staging_test::Notice{5, k.element ? 29 : 30, levelObj}));
        SP_ToolContext context = c.Context();
        command.Finalize(context);
        EXPECT_FALSE(command.IsDraggingLevel());
        ASSERT_EQ(c.s.Undo().GetUndoCount(), 1u);
        EXPECT_EQ(c.s.Undo().GetUndoLabel(), UT_String(k.label));
        std::vector<unsigned char> const after = c.s.Bytes();
        ASSERT_TRUE(c.s.Undo().Undo());
        EXPECT_TRUE(c.s.Bytes() == before) << FirstDifference(c.s.Bytes(), before);
        ASSERT_TRUE(c.s.Undo().Redo());
        EXPECT_TRUE(c.s.Bytes() == after) << FirstDifference(c.s.Bytes(), after);
    }
}

TEST(DC_InteractiveRotatePegCommand, PivotDragsThatCannotWorkChangeAndRecordNothing)
{
    struct Case
    {
        char const* name;
        std::function<void(Children&, CameraView&)> arrange;
        bool throughChild;
    };
    Case const cases[] = {
        {"a turn below 10 degrees", [](Children& c, CameraView&) { c.s.peg->SetPegStaticRotation(9); }, true},
        {"a pivot that applies to scaling",
         [](Children& c, CameraView&)
         {
             c.s.peg->SetPegStaticRotation(90);
             c.s.peg->SetPivotAppliesToScaling(true);
         },
         true},
        {"a peg that carries the viewing camera",
         [](Children& c, CameraView& v)
         {
             c.s.scene->GetSPCompositionOrder()->ChangeParent(
                 c.s.scene->GetSPCompositionOrder()->GetIdxFromLevelId(c.s.camera->GetLevelId()),
                 c.s.scene->GetSPCompositionOrder()->GetIdxFromLevelId(c.s.peg->GetLevelId()));
             v.view.SetCamera(c.s.camera);
         },
         false}};
    for (Case const& k : cases)
    {
        SCOPED_TRACE(k.name);
        Children c;
        CameraView v;
        k.arrange(c, v);
        std::vector<unsigned char> const before = c.Before();
        DC_InteractiveRotatePegCommand command(c.s.settings.get());
        command.Initialize(c.s.project.get(), c.s.peg);
        if (k.throughChild)
            ASSERT_TRUE(command.SetDraggedElement(c.s.element));
        else
            command.SetSelectedHandle(1);
        c.s.notices.m_notices.clear();
        VS_Vector pointer(0.3f, 0.2f, 0);
        command.MoveHandle(*v.ops, pointer, false);
        EXPECT_TRUE(c.s.notices.m_notices.empty());
        SP_ToolContext context = c.Context();
        command.Finalize(context);
        EXPECT_EQ(c.s.Undo().GetUndoCount(), 0u);
        EXPECT_TRUE(c.s.Bytes() == before) << FirstDifference(c.s.Bytes(), before);
    }
}

TEST(DC_InteractiveRotatePegCommand, OnlyTheLevelItselfOrItsDescendantsCanBeDragged)
{
    Children c;
    DC_InteractiveRotatePegCommand command(c.s.settings.get());
    command.Initialize(c.s.project.get(), c.s.peg);
    EXPECT_FALSE(command.SetDraggedElement(c.s.skeleton));
    EXPECT_FALSE(command.IsDraggingLevel());
    EXPECT_TRUE(command.SetDraggedElement(c.q));
    EXPECT_TRUE(command.IsDraggingLevel());
    EXPECT_TRUE(command.SetDraggedElement(nullptr));
    EXPECT_FALSE(command.IsDraggingLevel());
    EXPECT_TRUE(command.SetDraggedElement(c.s.peg));
    EXPECT_TRUE(command.IsDraggingLevel());
    // The do-nothing base takes nothing.
    DC_InteractiveRotateCommand base(c.s.settings.get());
    EXPECT_FALSE(base.SetDraggedElement(c.s.peg));
    EXPECT_FALSE(base.SetLevelObj(c.s.peg));
}

} // namespace rotate_commands_test
