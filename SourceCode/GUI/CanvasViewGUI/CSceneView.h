#pragma once
// The scene views: the whole scene of the current frame in space, through the scene's current camera (camera
// view), from above (top view) or from the side (side view). The picture comes from the scene adapter, the
// first canvas object; on top of it the camera view can show the current drawing with the grid and the
// drawing tools' feedback, so that one can draw in the camera view. Input goes to the scene-planning tool
// manager, or to the drawing tool manager while a drawing tool is used in the camera view. The scene views
// also pick scene objects for the scene-planning tools.

#include "CSceneViewInterface.h"
#include "SPO_SettingsMgr.h"
#include "ZVT_BaseDrawingView.h"

#include <functional>
#include <memory>

class GR_PickingCanvas;
class SP_SceneCanvasAdapter;
class QMenu;

class CSceneView : public ZVT_BaseDrawingView,
                   public CSceneViewInterface,
                   public SPO_SettingsObserverInterface
{
    Q_OBJECT

public:
    CSceneView(CAnimationSetObj* project, SPO_SettingsMgr* settings, bool sceneBackgroundAllowed,
               char const* name);
    ~CSceneView() override;

    void OnInitialUpdate() override;
    void OnDisconnect() override;

    void GetWorldHorizontalMinMaxRange(int& min, int& max) override;
    void GetWorldVerticalMinMaxRange(int& min, int& max) override;
    void GetCanvasDimension(int& width, int& height) override;
    void GetCanvasPosition(int& x, int& y) override;
    void SetCanvasPosition(int x, int y) override;
    void SetVerticalCanvasPosition(int y) override;
    void SetHorizontalCanvasPosition(int x) override;
    int GetHorizontalUnitIncrement() override;
    int GetVerticalUnitIncrement() override;

    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateSPSettings(SPO_SettingsUpdateData const& data) override;
    // The view camera's width over its height; 1 without a camera.
    double GetTargetAspectRatio() const override;
    DT_ToolManager* GetToolManager() override;
    DT_ToolManager* GetEditToolManager() override;
    void Draw(CGraphicOps& ops) override;

    bool BuildPickingCanvas() override;
    SP_PickableObject* PerformPicking(UT_Point const& point, bool extended) override;
    void SetDrawSelectionAndDecorationNow(bool on) override;
    void ValidatePosition() override;
    void Repaint() override;

    // Whether the camera view shows the current drawing and the drawing tools now.
    bool IsValidDrawingContext();
    void AttachCanvasObj();
    // The canvas object that draws the scene picture; owned by the view until the canvas objects are
    // attached.
    void SetSceneAdapter(std::unique_ptr<CCanvasObj> adapter);
    // The staging adapter the view made for itself; null when it was given another.
    SP_SceneCanvasAdapter const* GetStagingAdapter() const { return m_stagingAdapter; }

    void DrawGridUnderlay(CGraphicOps& ops);
    void DrawOnionSkin(CGraphicOps& ops);
    void DrawCurrentDrawing(CGraphicOps& ops);
    void DrawToolManagerOverlay(CGraphicOps& ops);
    void DrawGridOverlay(CGraphicOps& ops);
    void DrawToolManager(CGraphicOps& ops);

    // The pick at the point and, when extended, at its 24 neighbours: a neighbour wins over the best so far
    // only with a strictly higher priority.
    static SP_PickableObject*
    PickWithNeighbours(std::function<SP_PickableObject*(int x, int y)> const& pickAt, UT_Point const& point,
                       bool extended);
    // The size the scene world is measured in.
    static double SceneWorldUnit();

public slots:
    void OnCenterOnMouse() override;

private:
    // The grid of the camera view, under or over the drawing (one of the grid control's two draws).
    void DrawGrid(CGraphicOps& ops, void (CGridControl::*draw)(CGraphicOps&));

    SPO_SettingsMgr* m_settings;
    std::unique_ptr<CCanvasObj> m_sceneAdapter;
    // The staging adapter the view made for itself, when it was not given another; owned by the canvas.
    SP_SceneCanvasAdapter* m_stagingAdapter = nullptr;
    std::unique_ptr<GR_PickingCanvas> m_pickingCanvas;
    bool m_drawSelectionAndDecoration = true;
    bool m_attached = false;
};

// The camera view: a scene view with a grid, an onion skin, two popup menus and two menu toggles.
class CMainSceneView : public CSceneView
{
    Q_OBJECT

public:
    CMainSceneView(CAnimationSetObj* project, SPO_SettingsMgr* settings, bool sceneBackgroundAllowed,
                   char const* name);
    ~CMainSceneView() override;

    // The popup menus run on a context click; may be null.
    void SetPopupMenus(QMenu* cameraMenu, QMenu* drawingMenu);
    QMenu* GetCameraMenu() const { return m_cameraMenu; }
    QMenu* GetDrawingMenu() const { return m_drawingMenu; }

public slots:
    void OnShowSceneBGColor();
    void OnUpdateShowSceneBGColor(GUT_CmdUI* ui);
    void OnShowCurrentDrawingOnTop();
    void OnUpdateShowCurrentDrawingOnTop(GUT_CmdUI* ui);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QMenu* m_cameraMenu = nullptr;
    QMenu* m_drawingMenu = nullptr;
};
