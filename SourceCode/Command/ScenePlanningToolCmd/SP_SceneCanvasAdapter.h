#pragma once
// The canvas object each scene view (camera, top, side) draws first: the scene of the current frame composed
// through its cameras, pegs, bones and effects, the staging decorations (peg paths, cameras, element boxes in
// the top and side views, the selected levels) and the current scene tool's own furniture. It registers the
// scene objects for picking while the view draws its picking canvas.

#include "CCanvas.h"
#include "VS_Matrix.h"

class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class AS_DopeSheetRenderData;
class CGraphicOps;
class COnionSkinControl;
class DT_DrawingToolManager;
class SPO_SettingsMgr;
class SP_CanvasTool;
class SP_ScenePlanningToolManager;
class VL_View;

class SP_SceneCanvasAdapter : public CCanvasObj
{
public:
    SP_SceneCanvasAdapter(SP_ScenePlanningToolManager* tools, DT_DrawingToolManager* drawingTools,
                          SPO_SettingsMgr* settings, VL_View* view, COnionSkinControl* onionSkin);
    ~SP_SceneCanvasAdapter() override;

    void SetCurrentDrawingOnTop(bool onTop) { m_currentDrawingOnTop = onTop; }
    void Draw(CGraphicOps& graphics) override;

    // The drawing mode of the current drawing in the camera view: 1 drawn by the scene, 0 drawn on top by the
    // drawing tools, 2 replayed from the drawing view's canvas.
    int CurrentDrawingMode() const;

private:
    void GetDisplayPrefs();
    void MatrixSetup(CGraphicOps& graphics, int frame, AS_DopeSheetLevelObj* currentLevel,
                     AS_DopeSheetRenderData& data);
    void DrawLevel(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected,
                   VS_Matrix const& matrix);
    void DrawElement(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected,
                     VS_Matrix const& matrix);
    void DrawToolFurniture(CGraphicOps& graphics, AS_DopeSheetLevelObj* currentLevel);
    // The selection's feedback in the camera view: a box around each selected element and around every
    // element below a selected peg, skeleton or element.
    void DrawSelectionHighlights(CGraphicOps& graphics, AS_DopeSheetRenderData const& data, int drawingMode);
    void DrawBoundingBoxHilite(CGraphicOps& graphics, AS_DopeSheetLevelObj* element, VS_Matrix const& matrix,
                               bool highlighted);
    // Whether a visible skeleton deforms the element (its box would not follow the deformed drawing).
    bool HasBoneTransformationForLevel(AS_DopeSheetLevelObj* element) const;

    SP_CanvasTool* m_toolToDraw = nullptr;
    SP_ScenePlanningToolManager* m_tools;
    DT_DrawingToolManager* m_drawingTools;
    SPO_SettingsMgr* m_settings;
    VL_View* m_view;
    AS_CameraLevelObj* m_viewCamera = nullptr;
    AS_CameraLevelObj* m_defaultCamera = nullptr;
    VS_Matrix m_currentLevelMatrix = VS_Matrix::CreateIdentity();
    VS_Matrix m_currentLevelParentMatrix = VS_Matrix::CreateIdentity();
    bool m_smoothPegs = false;
    bool m_smoothTools = false;
    bool m_boxHighlighting = false;
    bool m_drawMotionPoints = true;
    bool m_currentDrawingOnTop = true;
    COnionSkinControl* m_onionSkin;
};
