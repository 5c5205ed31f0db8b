#include "SP_SceneCanvasAdapter.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetRenderData.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_DrawingLevelObj.h"
#include "AS_LevelElementVisitors.h"
#include "AS_PegLevelBase.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CSceneViewInterface.h"
#include "DT_DrawingToolManager.h"
#include "GR_Box2d.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_PickingColorTransform.h"
#include "GR_Rect2d.h"
#include "GR_VectorDrawingObj.h"
#include "PR_Preferences.h"
#include "SPO_SettingsMgr.h"
#include "SP_CanvasTool.h"
#include "SP_CanvasTransformToolMarker.h"
#include "SP_CanvasZoomTool.h"
#include "SP_Cube.h"
#include "SP_ElementDrawingObj.h"
#include "SP_LevelUtils.h"
#include "SP_ScenePlanningToolManager.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"
#include "ZVSAppRenderInterface.h"

#include <algorithm>

// The pegs, cameras, bones and skeleton roots in these views are drawn by the renderer's built-in gizmo
// drawer, and no start-up object of this library replaces it: the gizmo interface's own operations draw
// nothing, so installing a plain instance of it at static initialisation would leave every peg and camera
// undrawn, here and in the frame renderer alike.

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
    m_outlineOnSelection = prefs && prefs->m_outlineOnSelection;
}

int SP_SceneCanvasAdapter::CurrentDrawingMode() const
{
    if (!m_drawingTools || !m_drawingTools->IsCurrentToolManager() || m_drawingTools->GetDrawingToolID() == 0)
        return 1;
    bool const playback = m_tools && m_tools->IsPlaybackRunning();
    return m_currentDrawingOnTop && !playback ? 0 : 2;
}

bool SP_SceneCanvasAdapter::OnionSkinFrames(CGraphicOps const& graphics, int& previous, int& next) const
{
    previous = 0;
    next = 0;
    if (!m_onionSkin || m_view->GetViewType() != VL_ViewType::eCameraView || graphics.IsPicking())
        return false;
    bool const playback = m_tools && m_tools->IsPlaybackRunning();
    if (playback && UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::NoOnionSkinInPlayback))
        return false;
    ZVSAppRenderInterface* const app = ZVSAppRenderInterface::_instance;
    if (!app)
        return false;
    previous = std::max(app->GetOnionSkinPreviousDrawing(), 0);
    next = std::max(app->GetOnionSkinNextDrawing(), 0);
    return previous > 0 || next > 0;
}

void SP_SceneCanvasAdapter::MatrixSetup(CGraphicOps& graphics, int frame, AS_DopeSheetLevelObj* currentLevel,
                                        AS_DopeSheetRenderData& data, FrameInfoMap& frames)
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
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    bool const disableEffects = m_settings && m_settings->DisableAllEffects();
    compositor.Compose(&data, order, frame, currentLevel ? currentLevel->GetLevelId() : DopeSheetLevelId(-1),
                       m_view->GetCamera(), true, m_settings && m_settings->DisplayAllPegs(), disableEffects,
                       true, m_view->GetViewType());
    SP_Cube cube;
    data.GetBoundingCube(cube);

    // The onion-skin frames join the same render data, so that one renderer pass draws them washed; their
    // entries carry their own frame, which is how the renderer and the decorations tell them apart.
    int previous = 0;
    int next = 0;
    bool const onion = OnionSkinFrames(graphics, previous, next);
    if (onion)
    {
        auto const addFrame = [&](int onionFrame)
        {
            AS_DopeSheetRenderData ghost;
            compositor.Compose(&ghost, order, onionFrame, DopeSheetLevelId(-1), m_view->GetCamera(), false,
                               false, disableEffects, true, m_view->GetViewType());
            SP_Cube ghostCube;
            ghost.GetBoundingCube(ghostCube);
            cube = cube.Union(ghostCube);
            // Raised above every index already there: an entry of another frame with the index and depth
            // of one present would count as the same entry and be lost.
            int top = 0;
            for (LevelInfo const& entry : data.GetRenderingList())
                top = std::max(top, entry.m_index + 1);
            data.Merge(ghost, static_cast<unsigned>(top));
        };
        for (int i = 1; i <= previous; ++i)
            if (frame - i >= 0)
                addFrame(frame - i);
        for (int j = 1; j <= next; ++j)
            addFrame(frame + j);
    }
    data.m_boundingCube = cube;
    m_view->SetSceneCube(cube);
    m_view->SetCompositionOrder(order);
    m_view->SetupGraphicOps(graphics, frame);

    int const first = std::max(frame - previous, 0);
    int const last = frame + next;
    if (onion && last - first + 1 > 1)
        for (int f = first; f <= last; ++f)
        {
            AS_DopeSheetRenderer::RenderFrameInfo& info = frames[static_cast<unsigned>(f)];
            info.m_projection = m_view->GetProjectionMatrix(f);
            info.m_view = m_view->GetViewMatrix(f);
        }
}

void SP_SceneCanvasAdapter::SetDepthClipping(CGraphicOps& graphics, bool clipping)
{
    if (VS_Canvas* const canvas = VS_GetCanvas(graphics))
        canvas->SetDepthMode(false, clipping);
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
    m_currentLevelEntry = LevelInfo();
    m_currentLevelFound = false;
    m_currentLevelDepthClipping = false;
    AS_DopeSheetRenderData data;
    FrameInfoMap frames;
    MatrixSetup(graphics, frame, currentLevel, data, frames);

    VS_Canvas* const canvas = VS_GetCanvas(graphics);
    if (!canvas)
        return;
    bool const picking = graphics.IsPicking();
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
    int const drawingMode = renderer.m_currentLevelMode;
    LevelInfo viewCameraEntry;
    if (cameraView)
    {
        // While the renderer replays the drawing tools' picture of the current drawing, the view leaves its
        // own selection and decorations to it.
        CSceneViewInterface* const cameraViewObject = m_tools ? m_tools->GetCameraView() : nullptr;
        if (cameraViewObject)
            cameraViewObject->SetDrawSelectionAndDecorationNow(drawingMode == 2);
        // While a drag lasts the levels it leaves where they are are kept as the first part of the picture;
        // once it ends the copy goes.
        bool const dragging = m_tools && m_tools->IsCurrentToolManager() && m_tools->IsDragging();
        m_keptPart.SetKeeping(dragging && frames.empty() && !picking);
        if (!dragging && m_keptPart.GetBytes() > 0)
            m_keptPart.Drop(canvas);
        if (frames.empty() && !picking)
            renderer.m_keptPart = &m_keptPart;
        if (frames.empty())
            renderer.Draw(graphics, data, &m_currentLevelMatrix);
        else
            renderer.Draw(graphics, data, frames, &m_currentLevelMatrix);
        if (cameraViewObject)
            cameraViewObject->SetDrawSelectionAndDecorationNow(drawingMode != 2);
        // The frame the view looks through is the one of the current frame, not an onion-skin frame's.
        for (LevelInfo const& entry : data.GetRenderingList())
            if (entry.m_level && entry.m_level == m_viewCamera && entry.m_frame == frame)
                viewCameraEntry = entry;
    }
    else
    {
        bool const playback = m_tools && m_tools->IsPlaybackRunning();
        bool clipping = canvas->IsDepthClippingEnabled();
        for (LevelInfo const& entry : data.GetRenderingList())
        {
            if (!entry.m_level)
                continue;
            if (entry.m_level == m_viewCamera)
            {
                viewCameraEntry = entry;
                continue;
            }
            bool const need = entry.NeedDepthClipping();
            if (need != clipping)
            {
                canvas->SetDepthMode(true, need);
                clipping = need;
            }
            bool const current = entry.m_level == currentLevel;
            if (current)
                RememberCurrentLevel(entry, need);
            // Selected levels come after the others, highlighted and on top of them; during playback there
            // is no highlighted pass, and they are drawn here like the others rather than not at all.
            if (playback || !AS_GlobalCellIteratorObservable.IsLevelSelected(entry.m_level->GetLevelId()))
            {
                canvas->SetDepthMode(true, need);
                DrawLevel(graphics, renderer, entry, current);
            }
        }
    }
    canvas->RestoreGraphicState();

    DrawSelectedChildren(graphics, data, frame);
    DrawSelectedLevels(graphics, renderer, data, frame, drawingMode);

    // The picking pass of the top and side views ends with the current level, so that it is found even
    // where other levels cover it.
    if (!cameraView && picking && currentLevel && m_currentLevelFound)
    {
        SetDepthClipping(graphics, m_currentLevelDepthClipping);
        DrawLevel(graphics, renderer, m_currentLevelEntry, true);
    }

    // The frame the camera view looks through, and the view camera seen from the other views. A view camera
    // the composition left out (hidden in the scene) still shows its frame when it is the scene's default
    // camera.
    canvas->SetDepthMode(false, true);
    if (viewCameraEntry.m_level)
    {
        renderer.DrawLevel(viewCameraEntry, nullptr, false);
    }
    else if (m_viewCamera && m_viewCamera == m_defaultCamera && !picking)
    {
        LevelInfo fallback;
        fallback.m_level = m_viewCamera;
        fallback.m_frame = frame;
        renderer.DrawLevel(fallback, nullptr, false);
    }
    (void)emptySelection;
    DrawToolFurniture(graphics, currentLevel);
}

void SP_SceneCanvasAdapter::DrawElementRect(CGraphicOps& graphics, AS_BaseLevelElement* element,
                                            bool selected, bool highlighted, VS_Matrix const& matrix,
                                            GR_Rect2d const& rect)
{
    GR_GraphicOpsHiliteColorTransform selectedTint(0.6f);
    GR_GraphicOpsHiliteColorTransform highlightTint(0.8f);
    graphics.SetModelMatrix(matrix);
    AS_DopeSheetRenderer::PickScope pick(graphics, element);
    GR_GraphicOpsColorTransform* previous = nullptr;
    bool const tinted = !graphics.IsPicking() && (selected || highlighted);
    if (tinted)
        previous = graphics.SetColorTransform(selected ? &selectedTint : &highlightTint);
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    SP_ElementDrawingObj drawing(element, rect);
    CAnimationSetObj* const project = m_tools ? m_tools->GetAnimationSet() : nullptr;
    if (m_view->GetViewType() == VL_ViewType::eSideView)
        drawing.DrawOnSideView(project, graphics, frame);
    else if (m_view->GetViewType() == VL_ViewType::eTopView)
        drawing.DrawOnTopView(project, graphics, frame);
    if (tinted)
        graphics.SetColorTransform(previous);
}

void SP_SceneCanvasAdapter::DrawElement(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected,
                                        bool highlighted, VS_Matrix const& matrix)
{
    auto* const element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element)
        return;
    AS_BaseLevelElementGetBBoxVisitor box(AS_GlobalCellIteratorObservable.GetCurrentFrame());
    element->Accept(box);
    GR_Rect2d const rect =
        box.m_box.IsEmpty() ? GR_Rect2d() : GR_Rect2d(box.m_box.GetMin(), box.m_box.GetMax());
    DrawElementRect(graphics, element, selected, highlighted, matrix, rect);
}

void SP_SceneCanvasAdapter::DrawLinkLevel(CGraphicOps& graphics, AS_DopeSheetLevelObj* level, bool selected,
                                          bool highlighted, VS_Matrix const& matrix,
                                          AS_DopeSheetRenderData const* data)
{
    auto* const element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element || !data)
        return;
    SP_Cube cube;
    data->GetBoundingCube(cube);
    GR_Rect2d rect;
    if (!cube.IsEmpty())
    {
        VS_Vector low;
        VS_Vector high;
        cube.GetMinCorner(low);
        cube.GetMaxCorner(high);
        rect = GR_Rect2d(GR_Point2d(low.x, low.y), GR_Point2d(high.x, high.y));
    }
    DrawElementRect(graphics, element, selected, highlighted, matrix, rect);
}

void SP_SceneCanvasAdapter::DrawClipEffectLevel(CGraphicOps& graphics, AS_DopeSheetRenderer& renderer,
                                                LevelInfo const& entry)
{
    VS_Canvas* const canvas = VS_GetCanvas(graphics);
    if (!entry.m_nestedData || !canvas)
        return;
    AS_DopeSheetLevelObj* const currentLevel = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    canvas->SaveGraphicState();
    for (LevelInfo const& member : entry.m_nestedData->GetRenderingList())
    {
        if (!member.m_level || member.m_level->GetLevelType().GetType() == AS_DopeSheetLevelType::eCamera)
            continue;
        bool const current = member.m_level == currentLevel;
        if (current)
            RememberCurrentLevel(member, member.NeedDepthClipping());
        DrawLevel(graphics, renderer, member, current);
    }
    canvas->RestoreGraphicState();
}

void SP_SceneCanvasAdapter::RememberCurrentLevel(LevelInfo const& entry, bool depthClipping)
{
    m_currentLevelDepthClipping = depthClipping;
    m_currentLevelMatrix = entry.m_matrix;
    m_currentLevelParentMatrix = entry.m_pegMatrix;
    m_currentLevelEntry = entry;
    m_currentLevelFound = true;
}

void SP_SceneCanvasAdapter::DrawLevel(CGraphicOps& graphics, AS_DopeSheetRenderer& renderer,
                                      LevelInfo const& entry, bool selected)
{
    if (!entry.m_level)
        return;
    switch (entry.m_level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
        DrawElement(graphics, entry.m_level, selected, false, entry.m_matrix);
        break;
    case AS_DopeSheetLevelType::eMedia:
        DrawLinkLevel(graphics, entry.m_level, selected, false, entry.m_matrix, entry.m_nestedData);
        break;
    case AS_DopeSheetLevelType::eEffect:
        // Seen from above or from the side, the members of an effect group are levels like any other: the
        // effect's own strategy would draw their pictures flat, edge on, where they do not show.
        DrawClipEffectLevel(graphics, renderer, entry);
        break;
    default:
        // Pegs, skeletons, cameras and bones: the renderer's staging gizmos.
        renderer.DrawLevel(entry, nullptr, false);
        break;
    }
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

void SP_SceneCanvasAdapter::DrawSelectionOutline(CGraphicOps& graphics, AS_DopeSheetLevelObj* element,
                                                 VS_Matrix const& matrix, bool highlighted)
{
    auto* const drawingLevel = dynamic_cast<AS_DrawingLevelObj*>(element);
    AS_DopeSheetDrawingObj* const cell =
        drawingLevel ? drawingLevel->GetDrawing(AS_GlobalCellIteratorObservable.GetCurrentFrame()) : nullptr;
    auto* const vector = cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
    GR_DrawingObjDecoratorBase* const decorator =
        vector ? GR_DrawingObjDecoratorFactory::GetDecorator(vector) : nullptr;
    if (!decorator)
    {
        DrawBoundingBoxHilite(graphics, element, matrix, highlighted);
        return;
    }
    graphics.SetModelMatrix(matrix);
    decorator->DrawOutline(graphics, VS_RGBA(255, 0, 0, 255));
}

void SP_SceneCanvasAdapter::DrawSelectionFeedback(CGraphicOps& graphics, AS_DopeSheetLevelObj* element,
                                                  VS_Matrix const& matrix, bool highlighted)
{
    if (m_outlineOnSelection)
        DrawSelectionOutline(graphics, element, matrix, highlighted);
    else
        DrawBoundingBoxHilite(graphics, element, matrix, highlighted);
}

void SP_SceneCanvasAdapter::DrawSelectedChildren(CGraphicOps& graphics, AS_DopeSheetRenderData const& data,
                                                 int frame)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    bool const playback = m_tools && m_tools->IsPlaybackRunning();
    VS_Canvas* const canvas = VS_GetCanvas(graphics);
    if (graphics.IsPicking() || playback || !order || !canvas)
        return;
    bool const cameraView = m_view->GetViewType() == VL_ViewType::eCameraView;
    bool const boxes = cameraView || !m_currentLevelFound;
    canvas->SaveGraphicState();
    canvas->SetDepthMode(false, true);
    // Each selected level once, its descendants at the current frame highlighted.
    for (int index = 0; index < order->GetSize(); ++index)
    {
        AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned int>(index));
        if (!level || !dynamic_cast<AS_PegLevelBase*>(level) ||
            !AS_GlobalCellIteratorObservable.IsLevelSelected(level->GetLevelId()))
            continue;
        for (LevelInfo const& entry : data.GetRenderingList())
        {
            if (!entry.m_level || entry.m_frame != frame || entry.m_level == level ||
                !dynamic_cast<AS_BaseLevelElement*>(entry.m_level))
                continue;
            int const child = order->GetIdxFromLevelId(entry.m_level->GetLevelId());
            if (child < 0 || !order->IsAncestorOf(index, child))
                continue;
            if (boxes)
            {
                if (!HasBoneTransformationForLevel(entry.m_level))
                    DrawSelectionFeedback(graphics, entry.m_level, entry.m_matrix, true);
                continue;
            }
            canvas->SetDepthMode(false, m_currentLevelDepthClipping);
            if (IsElement(entry.m_level))
                DrawElement(graphics, entry.m_level, false, true, entry.m_matrix);
            else if (entry.m_level->GetLevelType().GetType() == AS_DopeSheetLevelType::eMedia)
                DrawLinkLevel(graphics, entry.m_level, false, true, entry.m_matrix, entry.m_nestedData);
        }
    }
    canvas->RestoreGraphicState();
}

void SP_SceneCanvasAdapter::DrawSelectedLevels(CGraphicOps& graphics, AS_DopeSheetRenderer& renderer,
                                               AS_DopeSheetRenderData const& data, int frame, int drawingMode)
{
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    bool const playback = m_tools && m_tools->IsPlaybackRunning();
    VS_Canvas* const canvas = VS_GetCanvas(graphics);
    if (graphics.IsPicking() || playback || drawingMode != 1 || !order || !canvas)
        return;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    bool const alwaysVisible = prefs && prefs->m_selectionAlwaysVisible;
    bool const cameraView = m_view->GetViewType() == VL_ViewType::eCameraView;
    canvas->SaveGraphicState();
    canvas->SetDepthMode(false, true);
    for (LevelInfo const& entry : data.GetRenderingList())
    {
        if (!entry.m_level || entry.m_frame != frame ||
            !AS_GlobalCellIteratorObservable.IsLevelSelected(entry.m_level->GetLevelId()))
            continue;
        if (!alwaysVisible && !order->IsSceneVisible(order->GetIdxFromLevelId(entry.m_level->GetLevelId())))
            continue;
        if (cameraView && m_boxHighlighting && dynamic_cast<AS_BaseLevelElement*>(entry.m_level))
        {
            if (!HasBoneTransformationForLevel(entry.m_level))
                DrawSelectionFeedback(graphics, entry.m_level, entry.m_matrix, false);
            continue;
        }
        if (cameraView || entry.m_level == m_viewCamera)
            continue;
        canvas->SetDepthMode(false, entry.NeedDepthClipping());
        DrawLevel(graphics, renderer, entry, true);
    }
    canvas->RestoreGraphicState();
}
