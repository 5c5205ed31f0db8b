#pragma once
// The world the scene-planning tool tests work in: the staging project (camera, peg P over element E,
// skeleton S with bones, two effect levels), the three scene views as plain objects whose graphic contexts
// map one pixel to one world unit with y down and the view type each names, the keyboard the tests hold
// down, and a fresh scene-planning tool manager on them.

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CSceneViewInterface.h"
#include "PL_Keyboard.h"
#include "PL_Window.h"
#include "SP_ScenePlanningToolManager.h"
#include "StagingFixture.h"
#include "TracingCanvas.h"
#include "VL_View.h"
#include "VS_GraphicOpsRend.h"
#include "ZVSAppCommandInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class SP_PickableObject;

namespace scene_tool_fixture
{

class HeldKeys : public PL_KeyboardState
{
public:
    HeldKeys() { PL_Keyboard::SetKeyboardState(this); }
    ~HeldKeys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    Qt::KeyboardModifiers CurrentModifiers() const override { return modifiers; }
    bool IsSpaceDown() const override { return space; }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool space = false;
};

class TestSceneView : public CSceneViewInterface
{
public:
    explicit TestSceneView(std::unique_ptr<VL_View> parameters);
    VL_View* GetViewParameters() override { return parameters.get(); }
    void InvalidateCanvas() override { ++invalidations; }
    CCanvas* GetCanvas() override { return &canvas; }
    CGraphicOps& GetGrOps() override { return *ops; }
    VS_Canvas* GetVisualPickingCanvas() override { return nullptr; }
    PL_Window GetWindow() override { return PL_Window(); }
    DT_OverlayWindow* CreateOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* GetOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* CreateTemporaryOverlayWindow() override { return nullptr; }
    void ReleaseOverlayWindow() override {}
    void HandlePaintEvent() override {}
    bool BuildPickingCanvas() override { return true; }
    // The object the pick function names at the point (nothing without one); the view owns what it made.
    SP_PickableObject* PerformPicking(UT_Point const& point, bool extended) override;
    void SetDrawSelectionAndDecorationNow(bool) override {}
    void ValidatePosition() override { ++validations; }
    void Repaint() override {}

    std::unique_ptr<VL_View> parameters;
    TracingCanvas tracing;
    CCanvas canvas;
    std::unique_ptr<CGraphicOps> ops;
    std::function<SP_PickableObject*(UT_Point const&)> pick;
    std::vector<std::unique_ptr<SP_PickableObject>> picked;
    std::vector<bool> extendedPicks;
    int invalidations = 0;
    int validations = 0;
};

class TestApp : public ZVSAppCommandInterface
{
public:
    CCanvasViewInterface* CanvasWndWithFocus() override { return focus; }
    bool XSheetInFocus() override { return false; }
    bool DrawingViewInFocus() override { return false; }
    void EnableTabletContext(bool) override {}
    void RefreshAllEditors(CCanvasViewInterface*) override {}
    DT_ToolManager* GetCurrentToolManager() override { return nullptr; }
    DT_DrawingToolManager* GetDrawingToolManager() override { return nullptr; }
    std::unique_ptr<UT_Progress> GetSoftenEdgesPars(int&, int&, bool&) override;
    bool InPlayback() override { return false; }
    bool LibraryIsVisible() override { return false; }
    void DynamicToolProperties(bool, int) override {}

    CCanvasViewInterface* focus = nullptr;
};

class SceneToolTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    using M = SP_ScenePlanningToolManager;

    // Pointer input as the current view hands it over.
    bool Down(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags());
    bool Move(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags());
    bool Up(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags());
    // Every pick of the current view finds this level (through the program's pickable factory).
    void PickLevelEverywhere(AS_DopeSheetLevelObj* level);
    void ResetInvalidations();
    // Tells every observer of the current cell that the selection changed, as a tool does.
    void AnnounceSelection();
    // The number of undo steps recorded.
    int UndoSteps() const;
    UT_String LastUndoLabel() const;

    staging_test::Staging staging;
    HeldKeys keys;
    TestApp app;
    std::unique_ptr<TestSceneView> camera;
    std::unique_ptr<TestSceneView> top;
    std::unique_ptr<TestSceneView> side;
    std::unique_ptr<SP_ScenePlanningToolManager> tools;
};

} // namespace scene_tool_fixture
