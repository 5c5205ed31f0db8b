#include "CDrawingView.h"

#include "CAnimationSetObj.h"
#include "CAutoLightTableControl.h"
#include "CCanvas.h"
#include "CCanvasObjAdapter.h"
#include "CGraphicOps.h"
#include "CGridControl.h"
#include "COnionSkinControl.h"
#include "DS_StaticLightTableControl.h"
#include "DT_DrawingToolManager.h"
#include "GR_Point2d.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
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
// The grid's underlay, the static light table's underlays, the automatic light table, the onion skin and the
// drawing: the artwork the backdrop keeps.
unsigned const kBackdropObjects = 5;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "CDrawingView";

} // namespace

CDrawingView::CDrawingView(CAnimationSetObj* project, char const* name)
    : ZVT_BaseDrawingView(project, true, name),
      m_staticLightTable(std::make_unique<DS_StaticLightTableControl>())
{
    GetGrOps().SetRenderMode(true);
    InitGridControl();
    InitOnionSkinControl();
    InitAutoLightTableControl();
}

CDrawingView::~CDrawingView()
{
    delete m_popupMenu;
}

void CDrawingView::SetPopupMenu(QMenu* menu)
{
    delete m_popupMenu;
    m_popupMenu = menu;
}

void CDrawingView::OnInitialUpdate()
{
    CCanvasView::OnInitialUpdate();
    // Whatever changed while the view was not shown is not in its backdrop.
    if (CCanvas* const canvas = GetCanvas())
        canvas->InvalidateBackdrop();
    if (CAutoLightTableControl* const lightTable = GetAutoLightTableControl())
        lightTable->SetCanvas(GetCanvas());
    if (COnionSkinControl* const onion = GetOnionSkinControl())
        onion->SetCanvas(GetCanvas());
    if (CGridControl* const grid = GetGridControl())
        grid->SetCanvas(GetCanvas());
    m_staticLightTable->SetCanvas(GetCanvas());
    SetupVisualCanvas();
    if (!m_attached)
        AttachCanvasObj();
}

void CDrawingView::OnDisconnect()
{
    if (CGridControl* const grid = GetGridControl())
        grid->SetCanvas(nullptr);
    if (COnionSkinControl* const onion = GetOnionSkinControl())
        onion->SetCanvas(nullptr);
    if (CAutoLightTableControl* const lightTable = GetAutoLightTableControl())
        lightTable->SetCanvas(nullptr);
    m_staticLightTable->SetCanvas(nullptr);
    CCanvasView::OnDisconnect();
}

void CDrawingView::AttachCanvasObj()
{
    m_attached = true;
    CCanvas* const canvas = GetCanvas();
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    CGridControl* const grid = GetGridControl();
    // Back to front: grid under the drawing, the static light table's underlays, the automatic light table's
    // other levels, the onion skin's neighbouring drawings, the drawing, the stroke outlines, the static
    // light table's overlays, the grid over the drawing and the tool's feedback.
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<CGridControl>(grid, &CGridControl::DrawUnderlay));
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<DS_StaticLightTableControl>(
        m_staticLightTable.get(), &DS_StaticLightTableControl::DrawUnderlay));
    canvas->AddCanvasObj(new CCanvasObjAdapter<CAutoLightTableControl>(GetAutoLightTableControl()));
    canvas->AddCanvasObj(new CCanvasObjAdapter<COnionSkinControl>(GetOnionSkinControl()));
    canvas->AddCanvasObj(CreateCellIteratorCanvasAdapter());
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<DT_DrawingToolManager>(
        tools, &DT_DrawingToolManager::DrawDrawingOverlay));
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<DS_StaticLightTableControl>(
        m_staticLightTable.get(), &DS_StaticLightTableControl::DrawOverlay));
    canvas->AddCanvasObj(new CCanvasObjFunctionAdapter<CGridControl>(grid, &CGridControl::DrawOverlay));
    canvas->AddCanvasObj(new CCanvasObjAdapter<DT_DrawingToolManager>(tools));
    // Everything up to the drawing is kept as the backdrop the tools' feedback is drawn over; the light
    // table's and the onion skin's keys follow their switches, counts and the current cell.
    canvas->SetBackdropObjectCount(kBackdropObjects);
}

double CDrawingView::GetWorldSize() const
{
    auto* const self = const_cast<CDrawingView*>(this);
    if (auto* const drawingView = dynamic_cast<VL_DrawingView*>(self->GetViewParameters()))
        return drawingView->GetWorldSize();
    return UT_COORDINATE_WORLD_SIZE;
}

double CDrawingView::GetScale() const
{
    VL_View* const view = const_cast<CDrawingView*>(this)->GetViewParameters();
    return view ? view->GetCurrentZoomFactor() : 1.0;
}

GR_Point2d CDrawingView::GetCenter() const
{
    VL_View* const view = const_cast<CDrawingView*>(this)->GetViewParameters();
    return view ? view->GetViewOffset() : GR_Point2d(0.0, 0.0);
}

void CDrawingView::GetWorldHorizontalMinMaxRange(int& min, int& max)
{
    min = static_cast<int>(-GetWorldSize());
    max = static_cast<int>(GetWorldSize());
}

void CDrawingView::GetWorldVerticalMinMaxRange(int& min, int& max)
{
    GetWorldHorizontalMinMaxRange(min, max);
}

void CDrawingView::GetCanvasDimension(int& width, int& height)
{
    UT_Rect const& window = GetGrOps().GetWindowCoord();
    float const w = static_cast<float>(window.right - window.left);
    float const h = static_cast<float>(window.bottom - window.top);
    float const d = static_cast<float>(GetWorldSize() / GetScale());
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

void CDrawingView::GetCanvasPosition(int& x, int& y)
{
    VL_View* const view = GetViewParameters();
    if (!view)
    {
        x = y = 0;
        return;
    }
    GR_Point2d const offset = view->GetViewOffset();
    double const size = GetWorldSize();
    GR_Vector2d position(offset.x * size, offset.y * size);
    position.Rotate(view->GetRotation() * kPi / 180.0);
    x = static_cast<int>(-position.x);
    y = static_cast<int>(position.y);
}

void CDrawingView::SetCanvasPosition(int x, int y)
{
    VL_View* const view = GetViewParameters();
    if (!view)
        return;
    GR_Vector2d position(-x, y);
    position.Rotate(-view->GetRotation() * kPi / 180.0);
    double const size = GetWorldSize();
    view->SetViewOffset(position.x / size, position.y / size);
    InvalidateCanvas();
}

void CDrawingView::SetVerticalCanvasPosition(int y)
{
    int x = 0;
    int current = 0;
    GetCanvasPosition(x, current);
    SetCanvasPosition(x, y);
}

void CDrawingView::SetHorizontalCanvasPosition(int x)
{
    int current = 0;
    int y = 0;
    GetCanvasPosition(current, y);
    SetCanvasPosition(x, y);
}

int CDrawingView::GetHorizontalUnitIncrement()
{
    int const n = static_cast<int>(200.0 / GetScale());
    return n >= 2 ? n : 1;
}

int CDrawingView::GetVerticalUnitIncrement()
{
    return GetHorizontalUnitIncrement();
}

void CDrawingView::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    // Any change of the scene (levels, exposures, their properties) may show in the drawing: the next
    // picture is drawn in full, whether or not this one asks for it.
    if (CCanvas* const canvas = GetCanvas())
        canvas->InvalidateBackdrop();
    m_staticLightTable->InvalidateUnderlayPicture();
    if (data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneAboutToChange)
        return;
    bool const preferences = data.m_category == AS_DopeSheetUpdateData::ePreferences;
    bool const scene = data.m_category == AS_DopeSheetUpdateData::eScene &&
                       (data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged ||
                        data.m_kind == AS_DopeSheetUpdateData::eSceneProperties);
    if (!preferences && !scene)
        return;
    UpdateCanvasBackgroundColor();
    InvalidateCanvas();
}

void CDrawingView::OnUpdateCellIterator(AS_CellIteratorObserverData const&)
{
    InvalidateCanvas();
}

double CDrawingView::GetTargetAspectRatio() const
{
    CGridControl* const grid = GetGridControl();
    return grid ? grid->GetAspectRatio() : 1.0;
}

DT_ToolManager* CDrawingView::GetToolManager()
{
    return GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
}

void CDrawingView::Draw(CGraphicOps& ops)
{
    VS_Canvas* const visual = GetVisualCanvas();
    if (visual)
    {
        PR_Preferences const* const prefs = PR_Preferences::GetInstance();
        visual->SetSmoothing(prefs && prefs->m_smoothDrawings);
        visual->SetTransparency(true);
    }
    if (VL_View* const view = GetViewParameters())
        view->SetupGraphicOps(ops, 0);
    ops.SetModelMatrix(VS_Matrix::CreateIdentity());
    GetCanvas()->Draw(ops);
}

void CDrawingView::OnResetCanvasZoom()
{
    CCanvasView::OnResetCanvasZoom();
}

void CDrawingView::OnCanvasZoomIn()
{
    CCanvasView::OnCanvasZoomIn();
}

void CDrawingView::OnCanvasZoomOut()
{
    CCanvasView::OnCanvasZoomOut();
}

void CDrawingView::OnCenterOnMouse()
{
    DT_DrawingToolManager* const tools =
        GetEnvironment() ? GetEnvironment()->GetDrawingToolManager() : nullptr;
    if (tools && tools->ToolInUse())
        return;
    CCanvasView::OnCenterOnMouse();
}

void CDrawingView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (m_popupMenu)
        m_popupMenu->exec(event->globalPos());
}

void CDrawingView::OnShowSceneBGColor()
{
    PR_Preferences* const prefs = PR_Preferences::GetInstance();
    if (!prefs)
        return;
    prefs->m_useSceneBGColor = !prefs->m_useSceneBGColor;
    if (CAnimationSetObj* const project = GetProject())
        if (AS_DopeSheetNotifProxy* const proxy = project->GetDopeSheetNotifProxy())
            proxy->NotifyPreferences(nullptr);
}

void CDrawingView::OnUpdateShowSceneBGColor(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    bool const checked = prefs && !prefs->m_useSceneBGColor;
    ui->SetEnabled(true);
    ui->SetCheck(checked, true);
    UT_String const format(checked ? UT_Translate("Show %S", kTranslationContext)
                                   : UT_Translate("Hide %S", kTranslationContext));
    ui->SetText(UT_FormatMessage(format, UT_Translate("&Scene Background Colour", kTranslationContext)));
}
