#pragma once
// The world the drawing tool tests work in: a project with one scene holding a vector level "V", a bitmap
// level "B" and a page level "P", the global current cell on the vector level, a drawing view whose model
// units are its pixels (y up), the application's command interface answering for focus, and the keyboard
// state the tests hold down. Each test gets a fresh drawing tool manager on it.

#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "GR_Box2d.h"
#include "PL_Keyboard.h"
#include "PL_Window.h"
#include "UT_Progress.h"
#include "ZVSAppCommandInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class AS_DopeSheetDrawingObj;
class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class GR_VectorDrawingObj;
class UT_Node;
class UT_UndoRedoManager;
class VS_Canvas;
class VL_View;

namespace draw_tool_fixture
{

// The keys a test holds down, read by everything that asks for the keyboard "now".
class HeldKeys : public PL_KeyboardState
{
public:
    Qt::KeyboardModifiers CurrentModifiers() const override
    {
        ++reads;
        return modifiers;
    }
    bool IsSpaceDown() const override { return space; }
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool space = false;
    // How many times the modifiers were asked for.
    mutable int reads = 0;
};

class TestView : public CCanvasViewInterface
{
public:
    TestView();
    VL_View* GetViewParameters() override { return parameters; }
    void InvalidateCanvas() override { ++invalidations; }
    CCanvas* GetCanvas() override { return &canvas; }
    CGraphicOps& GetGrOps() override { return ops; }
    VS_Canvas* GetVisualPickingCanvas() override { return picking; }
    PL_Window GetWindow() override { return PL_Window(); }
    DT_OverlayWindow* CreateOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* GetOverlayWindow() override { return nullptr; }
    DT_OverlayWindow* CreateTemporaryOverlayWindow() override { return nullptr; }
    void ReleaseOverlayWindow() override {}
    void HandlePaintEvent() override {}

    CGraphicOps ops;
    CCanvas canvas;
    // The canvas tools pick on; none unless a test gives one.
    VS_Canvas* picking = nullptr;
    // The view parameters the navigation tools change; none unless a test gives them.
    VL_View* parameters = nullptr;
    int invalidations = 0;
};

class TestApp : public ZVSAppCommandInterface
{
public:
    CCanvasViewInterface* CanvasWndWithFocus() override { return nullptr; }
    bool XSheetInFocus() override { return xsheetFocus; }
    bool DrawingViewInFocus() override { return drawingFocus; }
    void EnableTabletContext(bool) override {}
    void RefreshAllEditors(CCanvasViewInterface*) override {}
    DT_ToolManager* GetCurrentToolManager() override { return manager; }
    DT_DrawingToolManager* GetDrawingToolManager() override { return manager; }
    std::unique_ptr<UT_Progress> GetSoftenEdgesPars(int& count, int& width, bool& accepted) override;
    bool InPlayback() override { return false; }
    bool LibraryIsVisible() override { return libraryVisible; }
    void DynamicToolProperties(bool, int) override {}

    DT_DrawingToolManager* manager = nullptr;
    // What the soften-edges dialog answers: cancelled unless a test accepts it.
    bool softenAccepted = false;
    int softenCount = 10;
    int softenWidth = 5;
    // The progress window's Cancel is pressed after this many asks; never when negative.
    int softenCancelAfter = -1;
    // What the last run did with its progress window.
    bool softenShown = false;
    bool softenHidden = false;
    bool xsheetFocus = false;
    bool drawingFocus = true;
    bool libraryVisible = false;
};

class DrawToolTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the level current at the frame and tells the observers with the notification kind given.
    void Select(AS_DopeSheetLevelObj* level, int frame, int kind = 2);
    // A drawing exposed at the frame of the vector level, with its vector drawing.
    GR_VectorDrawingObj* MakeDrawing(int frame);
    GR_VectorDrawingObj* CurrentVectorDrawing() const;
    // Pointer input as the drawing view hands it over.
    bool Down(int x, int y, float pressure = 1.0f, PL_Keyboard::Flags flags = PL_Keyboard::Flags());
    bool Move(std::vector<UT_Point> const& points, float pressure = 1.0f,
              PL_Keyboard::Flags flags = PL_Keyboard::Flags());
    bool Up(int x, int y, PL_Keyboard::Flags flags = PL_Keyboard::Flags());
    void Drag(UT_Point from, UT_Point to, PL_Keyboard::Flags flags = PL_Keyboard::Flags());
    UT_UndoRedoManager& Undo() const;

    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_DopeSheetLevelObj* vectorLevel = nullptr;
    AS_DopeSheetLevelObj* bitmapLevel = nullptr;
    AS_DopeSheetLevelObj* pageLevel = nullptr;
    TestView view;
    TestApp app;
    HeldKeys keys;
    std::unique_ptr<DT_DrawingToolManager> tools;
};

// The box of every stroke's path, flattened (not the handles nor the line widths), over the drawing's layers.
GR_Box2d PathBox(GR_VectorDrawingObj const& drawing);
int StrokeCount(GR_VectorDrawingObj const& drawing);
// What shows: strokes with a drawn line and filled regions.
int VisibleCount(GR_VectorDrawingObj const& drawing);

// The stored form of a drawing's layer tree (empty for a drawing without one).
std::vector<unsigned char> TreeBytes(GR_VectorDrawingObj const& drawing);
// The stored form of one node.
std::vector<unsigned char> NodeBytes(GR_VectorDrawingObj const& drawing, UT_Node const* node);

} // namespace draw_tool_fixture
