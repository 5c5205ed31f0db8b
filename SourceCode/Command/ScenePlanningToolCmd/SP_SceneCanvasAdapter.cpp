#include "SP_SceneCanvasAdapter.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetRenderData.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_LevelElementVisitors.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CSceneViewInterface.h"
#include "DT_DrawingToolManager.h"
#include "GR_Box2d.h"
#include "GR_PickingColorTransform.h"
#include "GR_Rect2d.h"
#include "PR_Preferences.h"
#include "SPO_SettingsMgr.h"
#include "SP_CanvasTool.h"
#include "SP_CanvasTransformToolMarker.h"
#include "SP_CanvasZoomTool.h"
#include "SP_Cube.h"
#include "SP_ElementDrawingObj.h"
#include "SP_LevelUtils.h"
#include "SP_ScenePlanningToolManager.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"

namespace
{
// 0xBBGGRR light grey of the origin markers of the top and side views.
unsigned long const kOriginMarkers = 0xC0C0C0;

AS_CameraLevelObj* DefaultCamera(CAnimationSetObj* project)
{
    CDopeSheetObj* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? dynamic_cast<AS_CameraLevelObj*>(scene->GetDefaultCamera()) : nullptr;
}

bool IsElement(AS_DopeSheetLevelObj const* level)
{
    auto const type = level->GetLevelType().GetType();
    return type == AS_DopeSheetLevelType::eVectorDrawing || type == AS_DopeSheetLevelType::eBitmapDrawing;
}
} // namespace

SP_SceneCanvasAdapter::SP_SceneCanvasAdapter(SP_ScenePlanningToolManager* tools,
                                             DT_DrawingToolManager* drawingTools, SPO_SettingsMgr* settings,
                                             VL_View* view, COnionSkinControl* onionSkin)
    : m_tools(tools), m_drawingTools(drawingTools), m_settings(settings), m_view(view), m_onionSkin(onionSkin)
{
}

SP_SceneCanvasAdapter::~SP_SceneCanvasAdapter() = default;

void SP_SceneCanvasAdapter::GetDisplayPrefs()
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    m_smoothPegs = prefs && prefs->m_smoothPegs;
    m_smoothTools = prefs && prefs->m_smoothTools;
    m_boxHighlighting = prefs && prefs->m_useBoxHiliting;
}

int SP_SceneCanvasAdapter::CurrentDrawingMode() const
{
    if (!m_drawingTools || !m_drawingTools->IsCurrentToolManager() || m_drawingTools->GetDrawingToolID() == 0)
        return 1;
    bool const playback = m_tools && m_tools->IsPlaybackRunning();
    return m_currentDrawingOnTop && !playback ? 0 : 2;
}

void SP_SceneCanvasAdapter::MatrixSetup(CGraphicOps& graphics, int frame, AS_DopeSheetLevelObj* currentLevel,
                                        AS_DopeSheetRenderData& data)
{
    UT_Rect const& window = graphics.GetWindowCoord();
    int const height = window.bottom - window.top;
    if (height != 0)
        m_view->SetAspectRatio(static_cast<double>(window.right - window.left) / height);
    m_toolToDraw = m_tools && m_tools->IsCurrentToolManager() ? m_tools->GetCurrentTool() : nullptr;
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    AS_DopeSheetCompositor compositor;
    compositor.m_disableBoneTransforms =
        m_tools && m_tools->IsCurrentToolManager() && m_tools->GetDisableBoneTransforms();
    compositor.Compose(&data, AS_GlobalCellIteratorObservable.GetCompOrder(), frame,
                       currentLevel ? currentLevel->GetLevelId() : DopeSheetLevelId(-1), m_view->GetCamera(),
                       true, m_settings && m_settings->DisplayAllPegs(),
                       m_settings && m_settings->DisableAllEffects(), true, m_view->GetViewType());
    SP_Cube cube;
    data.GetBoundingCube(cube);
    m_view->SetSceneCube(cube);
    m_view->SetCompositionOrder(AS_GlobalCellIteratorObservable.GetCompOrder());
    m_view->SetupGraphicOps(graphics, frame);
}

void SP_SceneCanvasAdapter::Draw(CGraphicOps& graphics)
{
    if (!m_view || !AS_GlobalCellIteratorObservable.GetCompOrder())
        return;
    AS_DopeSheetLevelObj* const currentLevel = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    bool const emptySelection = AS_GlobalCellIteratorObservable.IsEmptySelection();
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    GetDisplayPrefs();
    m_currentLevelMatrix = VS_Matrix::CreateIdentity();
    m_currentLevelParentMatrix = VS_Matrix::CreateIdentity();
    AS_DopeSheetRenderData data;
    MatrixSetup(graphics, frame, currentLevel, data);

    VS_Canvas* const canvas = VS_GetCanvas(graphics);
    if (!canvas)
        return;
    canvas->SaveGraphicState();
    m_drawMotionPoints = m_toolToDraw && m_toolToDraw->GetDrawMotionPoints();
    VL_ViewType::ViewType const viewType = m_view->GetViewType();
    bool const cameraView = viewType == VL_ViewType::eCameraView;
    if (!cameraView)
        VU_RendUtils::DrawOriginMarkers(graphics, kOriginMarkers);
    m_viewCamera = m_view->GetCamera();
    CAnimationSetObj* const project = m_tools ? m_tools->GetAnimationSet() : nullptr;
    m_defaultCamera = DefaultCamera(project);

    AS_DopeSheetRenderer renderer;
    renderer.m_graphicOps = &graphics;
    renderer.m_viewCamera = m_viewCamera;
    renderer.m_defaultCamera = m_defaultCamera;
    renderer.m_drawMotionPoints = m_drawMotionPoints;
    renderer.m_displayPivotPath = m_settings && m_settings->DisplayPivotPath();
    renderer.m_displayPegGhosts = m_settings && m_settings->DisplayPegGhosts();
    renderer.m_displayPegTicks = m_settings && m_settings->DisplayPegTicks();
    renderer.m_translucentPegs = m_smoothPegs;
    renderer.m_currentLevel = currentLevel;
    renderer.m_currentLevelMode = cameraView ? CurrentDrawingMode() : 1;
    AS_DopeSheetRenderer::LevelInfo viewCameraEntry;
    if (cameraView)
    {
        // While the renderer replays the drawing tools' picture of the current drawing, the view leaves its
        // own selection and decorations to it.
        int const drawingMode = renderer.m_currentLevelMode;
        CSceneViewInterface* const cameraViewObject = m_tools ? m_tools->GetCameraView() : nullptr;
        if (cameraViewObject)
            cameraViewObject->SetDrawSelectionAndDecorationNow(drawingMode == 2);
        renderer.Draw(graphics, data, &m_currentLevelMatrix);
        if (cameraViewObject)
            cameraViewObject->SetDrawSelectionAndDecorationNow(drawingMode != 2);
        viewCameraEntry = renderer.m_pending;
    }
    else
    {
        for (AS_DopeSheetRenderer::LevelInfo const& entry : data.GetRenderingList())
        {
            if (!entry.m_level)
                continue;
            if (entry.m_level == m_viewCamera)
            {
                viewCameraEntry = entry;
                continue;
            }
            bool const current = entry.m_level == currentLevel;
            if (current)
            {
                m_currentLevelMatrix = entry.m_matrix;
                m_currentLevelParentMatrix = entry.m_pegMatrix;
            }
            canvas->SetDepthMode(true, entry.NeedDepthClipping());
            if (IsElement(entry.m_level))
                DrawElement(graphics, entry.m_level, current, entry.m_matrix);
            else
                renderer.DrawLevel(entry, nullptr, false);
        }
    }
    canvas->RestoreGraphicState();
    if (cameraView)
        DrawSelectionHighlights(graphics, data, renderer.m_currentLevelMode);

    // The frame the camera view looks through, and the view camera seen from the other views.
    canvas->SetDepthMode(false, true);
    if (viewCameraEntry.m_level)
        renderer.DrawLevel(viewCameraEntry, nullptr, false);
    (void)emptySelection;
    DrawToolFurniture(graphics, currentLevel);
}

void SP_SceneCanvasAdapter::DrawElement(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected,
                                        VS_Matrix const& matrix)
{
    auto* const element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element)
        return;
    graphics.SetModelMatrix(matrix);
    AS_DopeSheetRenderer::PickScope pick(graphics, level);
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    AS_BaseLevelElementGetBBoxVisitor box(frame);
    element->Accept(box);
    GR_Rect2d const rect =
        box.m_box.IsEmpty() ? GR_Rect2d() : GR_Rect2d(box.m_box.GetMin(), box.m_box.GetMax());
    SP_ElementDrawingObj drawing(element, rect);
    CAnimationSetObj* const project = m_tools ? m_tools->GetAnimationSet() : nullptr;
    if (m_view->GetViewType() == VL_ViewType::eSideView)
        drawing.DrawOnSideView(project, graphics, frame);
    else if (m_view->GetViewType() == VL_ViewType::eTopView)
        drawing.DrawOnTopView(project, graphics, frame);
    if (selected && !graphics.IsPicking())
        drawing.DrawSelectionBox(graphics, frame, false);
}

void SP_SceneCanvasAdapter::DrawLevel(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected,
                                      VS_Matrix const& matrix)
{
    if (level && IsElement(level))
        DrawElement(graphics, level, selected, matrix);
}

void SP_SceneCanvasAdapter::DrawToolFurniture(CGraphicOps& graphics, AS_DopeSheetLevelObj* currentLevel)
{
    if (!m_toolToDraw || (m_tools && m_tools->IsPlaybackRunning()))
        return;
    bool const drawsWithoutLevel =
        dynamic_cast<SP_CanvasZoomTool*>(m_toolToDraw) || SP_IsTransformTool(m_toolToDraw);
    if (!currentLevel && !drawsWithoutLevel)
        return;
    VS_Canvas* const canvas = VS_GetCanvas(graphics);
    if (!canvas)
        return;
    canvas->SaveGraphicState();
    if (m_smoothTools && !graphics.IsPicking())
    {
        canvas->SetSmoothing(true);
        canvas->SetTransparency(true);
    }
    graphics.SetModelMatrix(m_currentLevelMatrix);
    m_toolToDraw->SetSettingsMgr(m_settings);
    m_toolToDraw->SetCameraValue(m_viewCamera ? static_cast<float>(m_viewCamera->GetPositionFB()) : 0.0f);
    SP_CanvasTool* const delegate =
        m_tools ? m_tools->getDelegateToolForObject(m_toolToDraw, currentLevel) : nullptr;
    if (delegate && delegate != m_toolToDraw)
    {
        delegate->SetBorrowedToolId(m_tools->GetCurrentToolID());
        delegate->Draw(graphics);
        delegate->SetBorrowedToolId(0);
    }
    else
    {
        m_toolToDraw->Draw(graphics);
    }
    canvas->RestoreGraphicState();
}

bool SP_SceneCanvasAdapter::HasBoneTransformationForLevel(AS_DopeSheetLevelObj* element) const
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (!element || !order)
        return false;
    AS_DopeSheetLevelType const skeletonType(AS_DopeSheetLevelType::eSkeleton);
    bool const isSkeleton = element->GetLevelType().GetType() == AS_DopeSheetLevelType::eSkeleton;
    if (!isSkeleton && !SP_Utils::getFirstParentOfType(
                           order, element, skeletonType,
                           AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(-1)), false))
        return false;
    if (m_settings && m_settings->DisableAllEffects())
        return false;
    if (m_tools && m_tools->IsCurrentToolManager() && m_tools->GetDisableBoneTransforms())
        return false;
    return order->IsSceneVisible(order->GetIdxFromLevelId(element->GetLevelId()));
}

void SP_SceneCanvasAdapter::DrawBoundingBoxHilite(CGraphicOps& graphics, AS_DopeSheetLevelObj* element,
                                                  VS_Matrix const& matrix, bool highlighted)
{
    auto* const base = dynamic_cast<AS_BaseLevelElement*>(element);
    if (!base)
        return;
    graphics.SetModelMatrix(matrix);
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    AS_BaseLevelElementGetBBoxVisitor box(frame);
    base->Accept(box);
    if (box.m_box.IsEmpty())
        return;
    SP_ElementDrawingObj drawing(base, GR_Rect2d(box.m_box.GetMin(), box.m_box.GetMax()));
    drawing.DrawSelectionBox(graphics, frame, highlighted);
}

void SP_SceneCanvasAdapter::DrawSelectionHighlights(CGraphicOps& graphics, AS_DopeSheetRenderData const& data,
                                                    int drawingMode)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    bool const playback = m_tools && m_tools->IsPlaybackRunning();
    if (graphics.IsPicking() || playback || !order)
        return;
    VS_Canvas* const canvas = VS_GetCanvas(graphics);
    if (!canvas)
        return;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    bool const alwaysVisible = prefs && prefs->m_selectionAlwaysVisible;
    canvas->SaveGraphicState();
    canvas->SetDepthMode(false, true);
    // Elements below a selected level: each selected level once, its descendants highlighted.
    for (int index = 0; index < order->GetSize(); ++index)
    {
        AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned int>(index));
        if (!level || !dynamic_cast<AS_PegLevelBase*>(level) ||
            !AS_GlobalCellIteratorObservable.IsLevelSelected(level->GetLevelId()))
            continue;
        for (AS_DopeSheetRenderer::LevelInfo const& entry : data.GetRenderingList())
        {
            if (!entry.m_level || entry.m_level == level ||
                !dynamic_cast<AS_BaseLevelElement*>(entry.m_level))
                continue;
            int const child = order->GetIdxFromLevelId(entry.m_level->GetLevelId());
            if (child < 0 || !order->IsAncestorOf(index, child) ||
                HasBoneTransformationForLevel(entry.m_level))
                continue;
            DrawBoundingBoxHilite(graphics, entry.m_level, entry.m_matrix, true);
        }
    }
    // The selected elements themselves, while the camera view draws the scene itself.
    if (drawingMode == 1 && m_boxHighlighting)
        for (AS_DopeSheetRenderer::LevelInfo const& entry : data.GetRenderingList())
        {
            if (!entry.m_level || !dynamic_cast<AS_BaseLevelElement*>(entry.m_level) ||
                !AS_GlobalCellIteratorObservable.IsLevelSelected(entry.m_level->GetLevelId()))
                continue;
            int const index = order->GetIdxFromLevelId(entry.m_level->GetLevelId());
            if (!alwaysVisible && !order->IsSceneVisible(index))
                continue;
            if (!HasBoneTransformationForLevel(entry.m_level))
                DrawBoundingBoxHilite(graphics, entry.m_level, entry.m_matrix, false);
        }
    canvas->RestoreGraphicState();
}
