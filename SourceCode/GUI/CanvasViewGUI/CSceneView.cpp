#include "CSceneView.h"

#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCanvasObjAdapter.h"
#include "CDopeSheetObj.h"
#include "CDrawTool.h"
#include "CGraphicOps.h"
#include "CGridControl.h"
#include "COnionSkinControl.h"
#include "DT_DrawingToolManager.h"
#include "GR_PickingCanvas.h"
#include "GR_Point2d.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "SP_CameraFrame.h"
#include "SP_PickableObject.h"
#include "SP_SceneCanvasAdapter.h"
#include "SP_ScenePlanningToolManager.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "ZVSEditorEnvironment.h"

#include <QContextMenuEvent>
#include <QMenu>

#include <cmath>

namespace
{
double const kPi = 3.141592653589793;

// The neighbours an extended pick probes, nearest first.
int const kProbes[24][2] = {{0, -1}, {1, 0},   {0, 1},  {-1, 0}, {1, 1}, {-1, 1}, {-1, -1}, {1, -1},
                            {2, 0},  {0, -2},  {-2, 0}, {0, 2},  {2, 1}, {2, -1}, {-2, 1},  {-2, -1},
                            {1, -2}, {-1, -2}, {1, 2},  {-1, 2}, {2, 2}, {2, -2}, {-2, 2},  {-2, -2}};

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "CSceneView";

// The first canvas object: draws whatever scene adapter the view was given.
class SceneAdapterSlot : public CCanvasObj
{
public:
    explicit SceneAdapterSlot(std::unique_ptr<CCanvasObj> adapter) : m_adapter(std::move(adapter)) {}
    void Draw(CGraphicOps& ops) override
    {
        if (m_adapter)
            m_adapter->Draw(ops);
    }

private:
    std::unique_ptr<CCanvasObj> m_adapter;
};
} // namespace

CSceneView::CSceneView(CAnimationSetObj* project, SPO_SettingsMgr* settings, bool sceneBackgroundAllowed,
                       char const* name)
    : ZVT_BaseDrawingView(project, sceneBackgroundAllowed, name), m_settings(settings),
      m_pickingCanvas(std::make_unique<GR_PickingCanvas>())
{
    GetGrOps().SetRenderMode(false);
    if (m_settings)
        m_settings->AddObserver(this);
}

CSceneView::~CSceneView()
{
    m_pickingCanvas.reset();
    if (m_settings)
        m_settings->RemoveObserver(this);
    // The scene view draws the current drawing itself; its adapter is not in the canvas.
    delete m_cellIteratorAdapter;
    m_cellIteratorAdapter = nullptr;
}

void CSceneView::SetSceneAdapter(std::unique_ptr<CCanvasObj> adapter)
{
    m_sceneAdapter = std::move(adapter);
}

void CSceneView::OnInitialUpdate()
{
    if (COnionSkinControl* const onion = GetOnionSkinControl())
        onion->SetCanvas(GetCanvas());
    if (CGridControl* const grid = GetGridControl())
        grid->SetCanvas(GetCanvas());
    CCanvasView::OnInitialUpdate();
    SetupVisualCanvas();
    if (!m_attached)
        AttachCanvasObj();
}

void CSceneView::OnDisconnect()
{
    CCanvasView::OnDisconnect();
    if (CGridControl* const grid = GetGridControl())
        grid->SetCanvas(nullptr);
    if (COnionSkinControl* const onion = GetOnionSkinControl())
        onion->SetCanvas(nullptr);
}

void CSceneView::AttachCanvasObj()
{
    m_attached = true;
    CreateCellIteratorCanvasAdapter();
    CCanvas* const canvas = GetCanvas();
    using Adapter = CCanvasObjFunctionAdapter<CSceneView>;
    bool const camera = GetGridControl() != nullptr;
    ZVSEditorEnvironment* const environment = GetEnvironment();
    if (!m_sceneAdapter && environment)
    {
        auto adapter = std::make_unique<SP_SceneCanvasAdapter>(
            dynamic_cast<SP_ScenePlanningToolManager*>(environment->GetScenePlanningToolManager()),
            environment->GetDrawingToolManager(), m_settings, GetViewParameters(), GetOnionSkinControl());
        m_stagingAdapter = adapter.get();
        m_sceneAdapter = std::move(adapter);
    }
    canvas->AddCanvasObj(new SceneAdapterSlot(std::move(m_sceneAdapter)));
    if (camera)
    {
        canvas->AddCanvasObj(new Adapter(this, &CSceneView::DrawGridUnderlay));
        canvas->AddCanvasObj(new Adapter(this, &CSceneView::DrawOnionSkin));
    }
    canvas->AddCanvasObj(new Adapter(this, &CSceneView::DrawCurrentDrawing));
    canvas->AddCanvasObj(new Adapter(this, &CSceneView::DrawToolManagerOverlay));
    if (camera)
        canvas->AddCanvasObj(new Adapter(this, &CSceneView::DrawGridOverlay));
    canvas->AddCanvasObj(new Adapter(this, &CSceneView::DrawToolManager));
}

double CSceneView::SceneWorldUnit()
{
    return 40.0 * std::pow(4.0 / 3.0, 14);
}

void CSceneView::GetWorldHorizontalMinMaxRange(int& min, int& max)
{
    int const range = static_cast<int>(SceneWorldUnit()) * 25;
    min = -range;
    max = range;
}

void CSceneView::GetWorldVerticalMinMaxRange(int& min, int& max)
{
    GetWorldHorizontalMinMaxRange(min, max);
}

void CSceneView::GetCanvasDimension(int& width, int& height)
{
    VL_View* const view = GetViewParameters();
    UT_Rect const& window = GetGrOps().GetWindowCoord();
    float const w = static_cast<float>(window.right - window.left);
    float const h = static_cast<float>(window.bottom - window.top);
    double const zoom = view ? view->GetCurrentZoomFactor() : 1.0;
    float const d = static_cast<float>(std::pow(4.0 / 3.0, 14) / zoom);
    if (w <= 0.0f || h <= 0.0f)
    {
        width = height = static_cast<int>(d);
        return;
    }
    if (w > h)
    {
        width = static_cast<int>(d);
        height = static_cast<int>(d * h / w);
    }
    else
    {
        height = static_cast<int>(d);
        width = static_cast<int>(d * w / h);
    }
}

void CSceneView::GetCanvasPosition(int& x, int& y)
{
    VL_View* const view = GetViewParameters();
    if (!view)
    {
        x = y = 0;
        return;
    }
    GR_Point2d const offset = view->GetViewOffset();
    GR_Vector2d position(offset.x * SceneWorldUnit(), offset.y * SceneWorldUnit());
    position.Rotate(view->GetRotation() * kPi / 180.0);
    x = static_cast<int>(-position.x);
    y = static_cast<int>(position.y);
}

void CSceneView::SetCanvasPosition(int x, int y)
{
    VL_View* const view = GetViewParameters();
    if (!view)
        return;
    GR_Vector2d position(-x, y);
    position.Rotate(-view->GetRotation() * kPi / 180.0);
    view->SetViewOffset(position.x / SceneWorldUnit(), position.y / SceneWorldUnit());
}

void CSceneView::SetVerticalCanvasPosition(int y)
{
    int x = 0;
    int current = 0;
    GetCanvasPosition(x, current);
    SetCanvasPosition(x, y);
}

void CSceneView::SetHorizontalCanvasPosition(int x)
{
    int current = 0;
    int y = 0;
    GetCanvasPosition(current, y);
    SetCanvasPosition(x, y);
}

int CSceneView::GetHorizontalUnitIncrement()
{
    VL_View* const view = GetViewParameters();
    int const n = static_cast<int>(200.0 / (view ? view->GetCurrentZoomFactor() : 1.0));
    return n >= 1 ? n : 1;
}

int CSceneView::GetVerticalUnitIncrement()
{
    return GetHorizontalUnitIncrement();
}

void CSceneView::ValidatePosition()
{
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    GetWorldHorizontalMinMaxRange(minX, maxX);
    GetWorldVerticalMinMaxRange(minY, maxY);
    GetCanvasDimension(width, height);
    GetCanvasPosition(x, y);
    int const clampedX = std::max(minX, std::min(x, maxX - width));
    int const clampedY = std::max(minY, std::min(y, maxY - height));
    if (clampedX != x || clampedY != y)
        SetCanvasPosition(clampedX, clampedY);
}

void CSceneView::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    if (data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneAboutToChange)
        return;
    VL_View* const view = GetViewParameters();
    switch (data.m_category)
    {
    case AS_DopeSheetUpdateData::eScenePlanning:
        if (data.m_kind == AS_DopeSheetUpdateData::eSplinePoint)
            if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(data.m_level))
                if (C3DFunctionBox* const box = peg->GetPegMotionPathBox())
                    if (C3DFunction* const path = box->Get())
                        path->MakeDirty();
        break;
    case AS_DopeSheetUpdateData::ePreferences:
        UpdateCanvasBackgroundColor();
        break;
    case AS_DopeSheetUpdateData::eScene:
        if (data.m_kind == AS_DopeSheetUpdateData::eSceneAboutToBeDeleted)
        {
            if (view)
                view->SetCamera(nullptr);
        }
        else if (data.m_kind == AS_DopeSheetUpdateData::eSceneDeleted ||
                 data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
        {
            CDopeSheetObj* const scene = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr;
            if (view)
                view->SetCamera(scene ? dynamic_cast<AS_CameraLevelObj*>(scene->GetCurrentCamera())
                                      : nullptr);
            UpdateCanvasBackgroundColor();
        }
        else if (data.m_kind == AS_DopeSheetUpdateData::eSceneProperties)
        {
            UpdateCanvasBackgroundColor();
        }
        break;
    default:
        break;
    }
    InvalidateCanvas();
}

void CSceneView::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    switch (data.m_state)
    {
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eSelectionChanged:
    case AS_CellIteratorObserverData::eSceneChanged:
    case AS_CellIteratorObserverData::ePlaybackFrame:
    case AS_CellIteratorObserverData::ePlaybackJump:
    case AS_CellIteratorObserverData::ePlaybackStopped:
        InvalidateCanvas();
        break;
    default:
        break;
    }
}

void CSceneView::OnUpdateSPSettings(SPO_SettingsUpdateData const& data)
{
    if (data.m_kind == 6 || data.m_kind == 7 || data.m_kind == 8)
        return;
    InvalidateCanvas();
}

double CSceneView::GetTargetAspectRatio() const
{
    VL_View* const view = const_cast<CSceneView*>(this)->GetViewParameters();
    AS_CameraLevelObj* const camera = view ? view->GetCamera() : nullptr;
    return camera ? SP_CameraFrame::AspectOf(camera) : 1.0;
}

DT_ToolManager* CSceneView::GetToolManager()
{
    ZVSEditorEnvironment* const environment = GetEnvironment();
    if (!environment)
        return nullptr;
    DT_DrawingToolManager* const tools = environment->GetDrawingToolManager();
    VL_View* const view = GetViewParameters();
    if (tools && tools->IsCurrentToolManager() && tools->GetDrawingToolID() != 0 && view &&
        view->GetViewType() == VL_ViewType::eCameraView)
        return tools;
    DT_ToolManager* const sceneTools = environment->GetScenePlanningToolManager();
    // The staging tools act in the scene view that last asked for them.
    if (auto* const staging = dynamic_cast<SP_ScenePlanningToolManager*>(sceneTools))
        staging->SetCurrentView(this);
    return sceneTools;
}

DT_ToolManager* CSceneView::GetEditToolManager()
{
    // A drawing tool chosen last that holds strokes selected keeps the Edit commands in every scene view,
    // the top and side views included, where the input goes to the staging tools: the selection the user
    // sees is the one they act on. Otherwise they go where the input goes: in the camera view to the
    // drawing tools while one of them is chosen, else to the staging tools and their selection of pegs,
    // cameras and elements.
    ZVSEditorEnvironment* const environment = GetEnvironment();
    DT_DrawingToolManager* const tools = environment ? environment->GetDrawingToolManager() : nullptr;
    CDrawTool* const selecting = tools ? tools->GetCurrentSelectionTool() : nullptr;
    if (tools && tools->IsCurrentToolManager() && tools->GetDrawingToolID() != 0 && selecting &&
        selecting->SelectionExist())
        return tools;
    return GetToolManager();
}

bool CSceneView::IsValidDrawingContext()
{
    VL_View* const view = GetViewParameters();
    if (!view || view->GetViewType() != VL_ViewType::eCameraView)
        return false;
    AS_DopeSheetLevelObj* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (!level)
        return false;
    AS_DopeSheetLevelType::LevelTypes const type = level->GetLevelType().GetType();
    if (type != AS_DopeSheetLevelType::eVectorDrawing && type != AS_DopeSheetLevelType::ePage)
        return false;
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    if (!tools || !tools->IsCurrentToolManager() || tools->GetDrawingToolID() == 0)
        return false;
    return m_drawSelectionAndDecoration;
}

void CSceneView::Draw(CGraphicOps& ops)
{
    if (VS_Canvas* const visual = GetVisualCanvas())
    {
        PR_Preferences const* const prefs = PR_Preferences::GetInstance();
        visual->SetSmoothing(prefs && prefs->m_smoothDrawings);
        visual->SetTransparency(true);
    }
    if (CDopeSheetObj* const scene = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr)
        ops.AttachPalettes(scene->GetPalList(), scene->GetDopeSheetId());
    if (m_stagingAdapter)
    {
        DT_DrawingToolManager* const tools =
            GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
        m_stagingAdapter->SetCurrentDrawingOnTop(tools && tools->GrabToolSettings().GetDrawOnTop());
    }
    GetCanvas()->Draw(ops);
}

void CSceneView::DrawGrid(CGraphicOps& ops, void (CGridControl::*draw)(CGraphicOps&))
{
    CGridControl* const grid = GetGridControl();
    VL_View* const view = GetViewParameters();
    if (!grid || !view || view->GetViewType() != VL_ViewType::eCameraView)
        return;
    // The grid follows its own switch alone. While the user draws in the view it lies where the current
    // drawing is drawn; otherwise (a peg or the camera current, a staging tool chosen, the tool's own picture
    // of the drawing shown) at the scene's origin, where it lies under a drawing at rest, and out of the
    // picking picture, so that it hides nothing the staging tools pick.
    if (IsValidDrawingContext())
    {
        (grid->*draw)(ops);
        return;
    }
    if (ops.IsPicking())
        return;
    VS_Matrix const saved = ops.GetModelMatrix();
    ops.SetModelMatrix(VS_Matrix::CreateIdentity());
    (grid->*draw)(ops);
    ops.SetModelMatrix(saved);
}

void CSceneView::DrawGridUnderlay(CGraphicOps& ops)
{
    DrawGrid(ops, &CGridControl::DrawUnderlay);
}

void CSceneView::DrawOnionSkin(CGraphicOps&) {}

void CSceneView::DrawCurrentDrawing(CGraphicOps& ops)
{
    if (IsValidDrawingContext() && m_cellIteratorAdapter)
        m_cellIteratorAdapter->Draw(ops);
}

void CSceneView::DrawToolManagerOverlay(CGraphicOps& ops)
{
    if (!IsValidDrawingContext())
        return;
    if (DT_DrawingToolManager* const tools = GetEnvironment()->GetDrawingToolManager())
        tools->DrawDrawingOverlay(ops);
}

void CSceneView::DrawGridOverlay(CGraphicOps& ops)
{
    DrawGrid(ops, &CGridControl::DrawOverlay);
}

void CSceneView::DrawToolManager(CGraphicOps& ops)
{
    if (!IsValidDrawingContext())
        return;
    if (DT_DrawingToolManager* const tools = GetEnvironment()->GetDrawingToolManager())
        tools->Draw(ops);
}

bool CSceneView::BuildPickingCanvas()
{
    VS_Canvas* const visual = GetVisualCanvas();
    if (m_pickingCanvas->IsValid(visual))
        return true;
    VS_Canvas* const picking = GetVisualPickingCanvas();
    CGraphicOps& ops = GetGrOps();
    if (!picking || !m_pickingCanvas->BeginDrawForPicking(picking, ops))
        return false;
    if (CDopeSheetObj* const scene = GetProject() ? GetProject()->GetCurrentDopeSheet() : nullptr)
        ops.AttachPalettes(scene->GetPalList(), scene->GetDopeSheetId());
    // Without the scene picking mode the renderers register no pickable object and the whole picture
    // stays black, so that every pick would find nothing.
    int const previousMode = ops.GetPickMode();
    ops.SetPickMode(CGraphicOps::eScenePicking);
    GetCanvas()->DrawAllCanvasObj(ops, 0);
    ops.SetPickMode(previousMode);
    m_pickingCanvas->EndDraw();
    // The picture serves every pick until the view is drawn again: it keeps the visual canvas's stamp, not
    // that of the picking canvas, whose counter only counts picking passes.
    if (visual)
        m_pickingCanvas->SetDrawStamp(visual->GetDrawCounter());
    m_pickingCanvas->EndPicking();
    return true;
}

SP_PickableObject*
CSceneView::PickWithNeighbours(std::function<SP_PickableObject*(int x, int y)> const& pickAt,
                               UT_Point const& point, bool extended)
{
    SP_PickableObject* best = pickAt(point.x, point.y);
    if (!extended)
        return best;
    int bestPriority = best ? best->GetPickingPriority() : 0;
    for (auto const& probe : kProbes)
    {
        SP_PickableObject* const candidate = pickAt(point.x + probe[0], point.y + probe[1]);
        if (candidate && candidate->GetPickingPriority() > bestPriority)
        {
            best = candidate;
            bestPriority = candidate->GetPickingPriority();
        }
    }
    return best;
}

SP_PickableObject* CSceneView::PerformPicking(UT_Point const& point, bool extended)
{
    if (!BuildPickingCanvas())
        return nullptr;
    // Without a canvas on screen every pick draws its own picture, which is then valid by construction.
    VS_Canvas* const visual = GetVisualCanvas();
    if (visual && !m_pickingCanvas->IsValid(visual))
        return nullptr;
    VS_Canvas* const picking = GetVisualPickingCanvas();
    if (!m_pickingCanvas->BeginPicking(picking, GetGrOps()))
        return nullptr;
    SP_PickableObject* const result = PickWithNeighbours(
        [this](int x, int y) { return dynamic_cast<SP_PickableObject*>(m_pickingCanvas->PickAt(x, y, 0)); },
        point, extended);
    m_pickingCanvas->EndPicking();
    return result;
}

void CSceneView::SetDrawSelectionAndDecorationNow(bool on)
{
    m_drawSelectionAndDecoration = on;
}

void CSceneView::Repaint()
{
    CCanvasView::Repaint();
}

void CSceneView::OnCenterOnMouse()
{
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    if (tools && tools->ToolInUse())
        return;
    CCanvasView::OnCenterOnMouse();
}

CMainSceneView::CMainSceneView(CAnimationSetObj* project, SPO_SettingsMgr* settings,
                               bool sceneBackgroundAllowed, char const* name)
    : CSceneView(project, settings, sceneBackgroundAllowed, name)
{
    InitGridControl();
    InitOnionSkinControl();
}

CMainSceneView::~CMainSceneView()
{
    delete m_cameraMenu;
    delete m_drawingMenu;
}

void CMainSceneView::SetPopupMenus(QMenu* cameraMenu, QMenu* drawingMenu)
{
    delete m_cameraMenu;
    delete m_drawingMenu;
    m_cameraMenu = cameraMenu;
    m_drawingMenu = drawingMenu;
}

void CMainSceneView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QMenu* const menu = IsValidDrawingContext() ? m_drawingMenu : m_cameraMenu;
    if (menu)
        menu->exec(event->globalPos());
}

void CMainSceneView::OnShowSceneBGColor()
{
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    if (!prefs)
        return;
    prefs->m_useSceneBGColorInSV = !prefs->m_useSceneBGColorInSV;
    if (CAnimationSetObj* const project = GetProject())
        if (AS_DopeSheetNotifProxy* const proxy = project->GetDopeSheetNotifProxy())
            proxy->NotifyPreferences(nullptr);
}

void CMainSceneView::OnUpdateShowSceneBGColor(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    bool const checked = prefs && prefs->m_useSceneBGColorInSV;
    ui->SetEnabled(true);
    ui->SetCheck(checked, true);
    UT_String const format(checked ? UT_Translate("Show %S", kTranslationContext)
                                   : UT_Translate("Hide %S", kTranslationContext));
    ui->SetText(UT_FormatMessage(format, UT_Translate("&Scene Background Colour", kTranslationContext)));
}

void CMainSceneView::OnShowCurrentDrawingOnTop()
{
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    if (!tools)
        return;
    DT_ToolsSettings& settings = tools->GrabToolSettings();
    settings.SetDrawOnTop(!settings.GetDrawOnTop());
    InvalidateCanvas();
}

void CMainSceneView::OnUpdateShowCurrentDrawingOnTop(GUT_CmdUI* ui)
{
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    if (!tools || !ui)
        return;
    ui->SetEnabled(true);
    ui->SetCheck(tools->GrabToolSettings().GetDrawOnTop(), true);
}
