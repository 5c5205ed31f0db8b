#pragma once
// The canvas object each scene view (camera, top, side) draws first: the scene of the current frame composed
// through its cameras, pegs, bones and effects, the staging decorations (peg paths, cameras, element boxes in
// the top and side views, the selected levels) and the current scene tool's own furniture. It registers the
// scene objects for picking while the view draws its picking canvas.

#include "AS_DopeSheetKeptPart.h"
#include "AS_DopeSheetRenderer.h"
#include "CCanvas.h"
#include "VS_Matrix.h"

#include <map>

class AS_BaseLevelElement;
class AS_CameraLevelObj;
class AS_DopeSheetLevelObj;
class CGraphicOps;
class COnionSkinControl;
class DT_DrawingToolManager;
class GR_Rect2d;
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
    // The first part of the camera view's picture kept while a drag of the scene tools lasts: the levels
    // before the first one the drag moves are not drawn again at each move. It goes at the first picture
    // after the drag.
    AS_DopeSheetKeptPart const& GetKeptPart() const { return m_keptPart; }

private:
    using LevelInfo = AS_DopeSheetRenderer::LevelInfo;
    using FrameInfoMap = std::map<unsigned int, AS_DopeSheetRenderer::RenderFrameInfo>;

    void GetDisplayPrefs();
    void MatrixSetup(CGraphicOps& graphics, int frame, AS_DopeSheetLevelObj* currentLevel,
                     AS_DopeSheetRenderData& data, FrameInfoMap& frames);
    // Whether the camera view shows the onion skin in this pass, and how many frames before and after.
    bool OnionSkinFrames(CGraphicOps const& graphics, int& previous, int& next) const;
    void DrawLevel(CGraphicOps& graphics, AS_DopeSheetRenderer& renderer, LevelInfo const& entry,
                   bool selected);
    void DrawElement(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected, bool highlighted,
                     VS_Matrix const& matrix);
    // A media link as an element whose rectangle is the extent of its linked scene's composed picture;
    // nothing without that picture.
    void DrawLinkLevel(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected, bool highlighted,
                       VS_Matrix const& matrix, AS_DopeSheetRenderData const* data);
    // The members of an effect group, each as its own level type.
    void DrawClipEffectLevel(CGraphicOps& graphics, AS_DopeSheetRenderer& renderer, LevelInfo const& entry);
    // Keeps where the current level is drawn this frame, for the tools and the last picking pass.
    void RememberCurrentLevel(LevelInfo const& entry, bool depthClipping);
    // The outline of an element's rectangle in the top and side views, tinted when selected or highlighted,
    // and the element's pickable while picking.
    void DrawElementRect(CGraphicOps& graphics, AS_BaseLevelElement* element, bool selected, bool highlighted,
                         VS_Matrix const& matrix, GR_Rect2d const& rect);
    void DrawToolFurniture(CGraphicOps& graphics, AS_DopeSheetLevelObj* currentLevel);
    // The elements below every selected peg, skeleton or element, highlighted.
    void DrawSelectedChildren(CGraphicOps& graphics, AS_DopeSheetRenderData const& data, int frame);
    // The selected levels themselves: boxes (or outlines) in the camera view, highlighted levels elsewhere.
    void DrawSelectedLevels(CGraphicOps& graphics, AS_DopeSheetRenderer& renderer,
                            AS_DopeSheetRenderData const& data, int frame, int drawingMode);
    // The outline of the element's vector drawing when the preferences ask for outlines, else its box.
    void DrawSelectionFeedback(CGraphicOps& graphics, AS_DopeSheetLevelObj* element, VS_Matrix const& matrix,
                               bool highlighted);
    void DrawBoundingBoxHilite(CGraphicOps& graphics, AS_DopeSheetLevelObj* element, VS_Matrix const& matrix,
                               bool highlighted);
    void DrawSelectionOutline(CGraphicOps& graphics, AS_DopeSheetLevelObj* element, VS_Matrix const& matrix,
                              bool highlighted);
    // Whether a visible skeleton deforms the element (its box would not follow the deformed drawing).
    bool HasBoneTransformationForLevel(AS_DopeSheetLevelObj* element) const;
    void SetDepthClipping(CGraphicOps& graphics, bool clipping);

    SP_CanvasTool* m_toolToDraw = nullptr;
    SP_ScenePlanningToolManager* m_tools;
    DT_DrawingToolManager* m_drawingTools;
    SPO_SettingsMgr* m_settings;
    VL_View* m_view;
    AS_CameraLevelObj* m_viewCamera = nullptr;
    AS_CameraLevelObj* m_defaultCamera = nullptr;
    VS_Matrix m_currentLevelMatrix = VS_Matrix::CreateIdentity();
    VS_Matrix m_currentLevelParentMatrix = VS_Matrix::CreateIdentity();
    // The current level's entry at the current frame, when the top and side views found one.
    LevelInfo m_currentLevelEntry;
    bool m_currentLevelFound = false;
    bool m_currentLevelDepthClipping = false;
    bool m_smoothPegs = false;
    bool m_smoothTools = false;
    bool m_boxHighlighting = false;
    bool m_outlineOnSelection = false;
    bool m_drawMotionPoints = true;
    bool m_currentDrawingOnTop = true;
    COnionSkinControl* m_onionSkin;
    AS_DopeSheetKeptPart m_keptPart;
};
