#include "SP_CanvasControlPointTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDiscretized3DCurve.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "DC_InteractiveSelectCommands.h"
#include "DC_ScenePlanningSupport.h"
#include "DC_SplineCommands.h"
#include "PL_WindowSystemInterface.h"
#include "SPO_SettingsMgr.h"
#include "SP_CanvasSelectTool.h"
#include "SP_FunctionPrefs.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace
{
using C = RM_CursorManagerInterface;
using T = AS_DopeSheetLevelType;

// The pointer's reach around itself when looking for the drawn path, and around each piece of it, in pixels.
int const kPointerReach = 4;
int const kSegmentReach = 1;
// Scene units a pointer pixel moves a child front-back.
double const kFrontBackUnitsPerPixel = 30.0;
// The eye of the top and side views, far out along their axis.
float const kFarEye = 9999999.0f;

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
}

AS_SPCompositionOrder* Order()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

int Frame()
{
    return AS_GlobalCellIteratorObservable.GetCurrentFrame();
}

AS_DopeSheetLevelObj* PegParent(AS_DopeSheetLevelObj* level)
{
    return Order() ? SP_Utils::getFirstParentOfType(Order(), level, T(T::ePeg),
                                                    T(static_cast<T::LevelTypes>(-1)), false)
                   : nullptr;
}

VS_Matrix ParentMatrix(AS_DopeSheetLevelObj const* level)
{
    VS_Matrix m = VS_Matrix::CreateIdentity();
    if (level && Order())
        SP_Utils::GetParentMatrix(Order(), Frame(), level->GetLevelId(), SP_Utils::eFullMatrix, m);
    return m;
}

AS_DopeSheetId SceneId(SP_ToolContext const& context)
{
    CDopeSheetObj* const scene =
        context.m_animationSet ? context.m_animationSet->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

// Runs a select-tool handler with the context in motion mode, so that its commands work on paths.
template <typename Call> void InMotionMode(SP_ToolContext& context, Call call)
{
    int const saved = context.m_mode;
    context.m_mode = SP_ToolContext::kMotionMode;
    call();
    context.m_mode = saved;
}

struct Rect
{
    double left, top, right, bottom;
    bool Meets(Rect const& o) const
    {
        return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
    }
};

Rect Around(double x0, double y0, double x1, double y1, double reach)
{
    return Rect{std::min(x0, x1) - reach, std::min(y0, y1) - reach, std::max(x0, x1) + reach,
                std::max(y0, y1) + reach};
}
} // namespace

SP_CanvasControlPointTool::SP_CanvasControlPointTool()
    : m_pathMatrix(VS_Matrix::CreateIdentity()), m_screenMatrix(VS_Matrix::CreateIdentity()),
      m_selectTool(std::make_unique<SP_CanvasSelectTool>()), m_lineStart(0, 0, 0), m_lineEnd(0, 0, 0)
{
}

SP_CanvasControlPointTool::~SP_CanvasControlPointTool() = default;

// ---- Selection
// --------------------------------------------------------------------------------------------------------

void SP_CanvasControlPointTool::SetSelectedHandle(int handle)
{
    m_selectedLevel = CurrentLevel();
    m_selectedHandle = handle;
}

void SP_CanvasControlPointTool::SetSelectedPeg(AS_DopeSheetLevelObj* level)
{
    m_selectedLevel = level;
    AS_GlobalCellIteratorObservable.SetSelection(level);
}

void SP_CanvasControlPointTool::SetSelectedSplinePoint(AS_DopeSheetLevelObj* level, int point)
{
    AS_GlobalCellIteratorObservable.SelectSplinePoint(level, point);
    SetSelectedHandle(point);
}

void SP_CanvasControlPointTool::SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int point)
{
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
        return;
    if (point != AS_CellIterator::CURRENT_FRAME)
    {
        SetSelectedPeg(level);
        return;
    }
    C3DFunction* const path = peg->GetPegMotionPath();
    short const number = path ? path->GetKeyPointNumber(Frame() - peg->GetFirstKeyframe()) : short(-1);
    if (number >= 0)
    {
        SetSelectedSplinePoint(level, number);
        return;
    }
    AS_GlobalCellIteratorObservable.SelectFramePoint(level, AS_CellIterator::CURRENT_FRAME);
    SetSelectedHandle(-1);
}

void SP_CanvasControlPointTool::SetSelectedCamera(AS_CameraLevelObj* camera)
{
    if (AS_DopeSheetLevelObj* const peg = PegParent(camera))
    {
        SetSelectedPeg(peg);
        m_child = camera;
        return;
    }
    SetEmptySelection();
}

void SP_CanvasControlPointTool::SetSelectedBaseLevelElement(AS_BaseLevelElement* element)
{
    AS_DopeSheetLevelObj* const current =
        AS_GlobalCellIteratorObservable.IsEmptySelection() ? nullptr : CurrentLevel();
    AS_SPCompositionOrder* const order = Order();
    if (current && element && order && dynamic_cast<AS_PegLevelBase*>(current) &&
        order->IsAncestorOf(order->GetIdxFromLevelId(current->GetLevelId()),
                            order->GetIdxFromLevelId(element->GetLevelId())))
    {
        m_child = element;
        return;
    }
    SP_CanvasTool::SetSelectedBaseLevelElement(element);
    if (!AS_GlobalCellIteratorObservable.IsEmptySelection())
        m_child = element;
}

void SP_CanvasControlPointTool::SetEmptySelection()
{
    m_emptyPick = true;
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    NotifyForNewSelection();
}

bool SP_CanvasControlPointTool::InInteractiveMode()
{
    return m_selectTool->InInteractiveMode() || (m_command && m_command->IsInteractive());
}

void SP_CanvasControlPointTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

void SP_CanvasControlPointTool::GetPasteSpecs(SP_SplinePointPasteSpec& spec)
{
    spec = SP_SplinePointPasteSpec();
    spec.m_motionX = spec.m_motionY = spec.m_motionZ = true;
}

bool SP_CanvasControlPointTool::CanPerformPastePoint()
{
    return AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eSplinePoint &&
           dynamic_cast<AS_PegLevelBase*>(CurrentLevel());
}

bool SP_CanvasControlPointTool::PerformPastePoint(SP_ToolContext& context, SP_SplinePointClipboardInfo info,
                                                  bool special, SP_SplinePointPasteSpec& spec)
{
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(CurrentLevel());
    C3DFunctionPoint* const point = AS_GlobalCellIteratorObservable.GetSelectedSplinePoint();
    SP_ScenePlanningToolManager* const manager = ManagerOf(context);
    if (!peg || !point || !manager)
        return false;
    std::unique_ptr<UT_ComplexCommand> group;
    if (special)
        group = std::make_unique<UT_ComplexCommand>();
    else
        spec.m_motionX = spec.m_motionY = spec.m_motionZ = true;
    manager->PastePointMotion(group.get(), info.m_motion, spec, peg, point);
    if (special)
    {
        manager->PastePointMotionProperties(group.get(), info, spec, peg, point);
        manager->PastePointPivot(group.get(), info.m_pivot, spec, peg, point);
        manager->PastePointRotation(group.get(), info.m_rotation, spec, peg, point);
        manager->PastePointScale(group.get(), info.m_scaleX, info.m_scaleY, spec, peg, point);
        if (!group->IsEmpty() && context.m_undoRedoManager)
            context.m_undoRedoManager->ExecuteCommand(
                group.get(), UT_String(QCoreApplication::translate("QObject", "Paste Special...")));
    }
    // The pasted values show in every view and panel of the peg.
    DC_ScenePlanning::Notify(context.m_animationSet, CurrentLevel(), 30);
    return true;
}

// ---- Lifecycle
// --------------------------------------------------------------------------------------------------------

void SP_CanvasControlPointTool::OnExitTool()
{
    if (AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eSplinePoint)
    {
        AS_GlobalCellIteratorObservable.SetSelection(CurrentLevel());
        NotifyForNewSelection();
    }
}

void SP_CanvasControlPointTool::OnEnterOverride()
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    m_remembered = dynamic_cast<AS_PegLevelBase*>(level) != nullptr;
    if (m_remembered)
    {
        m_rememberedLevelId = level->GetLevelId().GetId();
        m_rememberedPoint = AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex();
    }
}

void SP_CanvasControlPointTool::OnExitOverride()
{
    if (!m_remembered || dynamic_cast<AS_PegLevelBase*>(CurrentLevel()))
    {
        m_remembered = false;
        return;
    }
    AS_SPCompositionOrder* const order = Order();
    AS_DopeSheetLevelObj* level = nullptr;
    if (order)
        for (int i = 0; i < order->GetSize(); ++i)
        {
            AS_DopeSheetLevelObj* const candidate = order->GetLevelPtr(static_cast<unsigned>(i));
            if (candidate && candidate->GetLevelId().GetId() == m_rememberedLevelId)
                level = candidate;
        }
    if (level && dynamic_cast<AS_PegLevelBase*>(level))
    {
        if (m_rememberedPoint != -1)
            AS_GlobalCellIteratorObservable.SelectSplinePoint(level, m_rememberedPoint);
        else
            AS_GlobalCellIteratorObservable.SetSelection(level);
    }
    else
    {
        AS_GlobalCellIteratorObservable.SetEmptySelection();
    }
    m_remembered = false;
    m_rememberedLevelId = -1;
    m_rememberedPoint = -1;
    NotifyForNewSelection();
}

// ---- Finding the path under the pointer
// --------------------------------------------------------------------------------------------------------

void SP_CanvasControlPointTool::SetMatrices(SP_ToolContext& context)
{
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(m_selectedLevel);
    if (!peg)
        return;
    VS_Matrix const offsets = VS_Matrix::CreateTranslate(
        VS_Vector(float(peg->GetOffsetEW()), float(peg->GetOffsetNS()), float(peg->GetOffsetFB())));
    m_pathMatrix.MatrixMult(offsets, ParentMatrix(m_selectedLevel));
    if (context.m_graphicOps)
        m_screenMatrix.MatrixMult(m_pathMatrix, context.m_graphicOps->GetMatrix());
}

void SP_CanvasControlPointTool::CameraParameters(VS_Vector& eye, VS_Vector& direction)
{
    eye = direction = VS_Vector(0, 0, 0);
    int const type = m_view ? m_view->GetViewType() : 0;
    if (type == VL_ViewType::eTopView)
    {
        eye = VS_Vector(0, kFarEye, 0);
        direction = VS_Vector(0, -1, 0);
    }
    else if (type == VL_ViewType::eSideView)
    {
        eye = VS_Vector(kFarEye, 0, 0);
        direction = VS_Vector(-1, 0, 0);
    }
    else if (type == VL_ViewType::eCameraView)
    {
        if (AS_CameraLevelObj* const camera = m_view->GetCamera())
            eye = VS_Vector(float(camera->GetPositionEW()), float(camera->GetPositionNS()),
                            float(camera->GetPositionFB()));
        direction = VS_Vector(0, 0, -1);
    }
}

void SP_CanvasControlPointTool::FindPoints(UT_Point const& point, std::vector<stSelection_t>& candidates)
{
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(m_selectedLevel);
    C3DFunction* const path = peg ? peg->GetPegMotionPath() : nullptr;
    if (!path)
        return;
    Rect const reach = Around(point.x, point.y, point.x, point.y, kPointerReach);
    bool clip = false;
    double limit = 0.0;
    if (m_view && m_view->GetViewType() == VL_ViewType::eCameraView)
        if (AS_CameraLevelObj* const camera = m_view->GetCamera())
        {
            clip = true;
            limit = camera->GetPositionFB() - peg->GetOffsetFB();
        }
    CDiscretized3DCurve* const curve = path->GetDiscretizedCurve();
    for (int i = 0; i + 1 < curve->GetCurveLength(); ++i)
    {
        C3DCurvePoint a;
        C3DCurvePoint b;
        curve->GetCurvePoint(i, a);
        curve->GetCurvePoint(i + 1, b);
        if (clip)
        {
            // What lies behind the camera's plane cannot be clicked.
            bool const aBehind = a.m_position.z > limit;
            bool const bBehind = b.m_position.z > limit;
            if (aBehind && bBehind)
                continue;
            if (aBehind || bBehind)
            {
                C3DCurvePoint& moved = aBehind ? a : b;
                C3DCurvePoint const& kept = aBehind ? b : a;
                double const s = (limit - kept.m_position.z) / (moved.m_position.z - kept.m_position.z);
                moved.m_position.x = float(kept.m_position.x + (moved.m_position.x - kept.m_position.x) * s);
                moved.m_position.y = float(kept.m_position.y + (moved.m_position.y - kept.m_position.y) * s);
                moved.m_position.z = float(limit);
                moved.m_frame = kept.m_frame + (moved.m_frame - kept.m_frame) * s;
            }
        }
        VS_Vector const pa =
            m_screenMatrix.TransformVector(VS_Vector(a.m_position.x, a.m_position.y, a.m_position.z));
        VS_Vector const pb =
            m_screenMatrix.TransformVector(VS_Vector(b.m_position.x, b.m_position.y, b.m_position.z));
        if (!Around(pa.x, pa.y, pb.x, pb.y, kSegmentReach).Meets(reach))
            continue;
        double const dx = pb.x - pa.x;
        double const dy = pb.y - pa.y;
        double const len = std::sqrt(dx * dx + dy * dy);
        double t = 0.0;
        if (len > 0.0)
            t = std::fabs(((point.x - pa.x) * dx / len + (point.y - pa.y) * dy / len)) / len;
        if (!(t > 0.0 && t <= 1.0))
            continue;
        stSelection_t found;
        found.position = C3DPoint(float(a.m_position.x + (b.m_position.x - a.m_position.x) * t),
                                  float(a.m_position.y + (b.m_position.y - a.m_position.y) * t),
                                  float(a.m_position.z + (b.m_position.z - a.m_position.z) * t));
        found.frame = a.m_frame + (b.m_frame - a.m_frame) * t;
        candidates.push_back(found);
    }
}

bool SP_CanvasControlPointTool::ChoosePoint(std::vector<stSelection_t> const& candidates,
                                            stSelection_t& chosen)
{
    VS_Vector eye;
    VS_Vector direction;
    CameraParameters(eye, direction);
    bool found = false;
    double best = 0.0;
    for (stSelection_t const& c : candidates)
    {
        VS_Vector const w = m_pathMatrix.TransformVector(VS_Vector(c.position.x, c.position.y, c.position.z));
        VS_Vector const v(w.x - eye.x, w.y - eye.y, w.z - eye.z);
        if (double(v.x) * direction.x + double(v.y) * direction.y + double(v.z) * direction.z < 0.0)
            continue;
        double const distance = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            chosen = c;
        }
    }
    return found;
}

bool SP_CanvasControlPointTool::FindInDiscretizedCurve(UT_Point const& screenPoint, C3DPoint& position,
                                                       double& frame)
{
    std::vector<stSelection_t> candidates;
    FindPoints(screenPoint, candidates);
    stSelection_t chosen;
    if (!ChoosePoint(candidates, chosen))
        return false;
    position = chosen.position;
    frame = chosen.frame;
    return true;
}

// ---- Points
// --------------------------------------------------------------------------------------------------------

short SP_CanvasControlPointTool::AddControlPoint(SP_ToolContext& context, C3DPoint& position, double frame,
                                                 bool lockedInTime)
{
    if (!m_selectedLevel || !context.m_undoRedoManager)
        return -1;
    SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
    DC_AddSplinePointCommand command(context.m_animationSet, m_selectedLevel->GetLevelId(), position, frame,
                                     lockedInTime, SceneId(context), prefs.createConstantKeyFrame,
                                     prefs.useLinearSpline, false);
    context.m_undoRedoManager->ExecuteCommand(&command, command.GetLabel());
    short const number = command.GetPointNumber();
    AS_GlobalCellIteratorObservable.SelectSplinePoint(m_selectedLevel, number);
    return number;
}

void SP_CanvasControlPointTool::DeleteControlPoint(SP_ToolContext& context, bool cut)
{
    // The edit actions reach the tool without a click: the selected point's peg is the current level.
    if (dynamic_cast<AS_PegLevelBase*>(CurrentLevel()))
        m_selectedLevel = CurrentLevel();
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(m_selectedLevel);
    C3DFunction* const path = peg ? peg->GetPegMotionPath() : nullptr;
    int const n = AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex();
    if (!path || !context.m_undoRedoManager || n <= 0 ||
        n >= static_cast<int>(path->GetPointList().size()) - 1)
        return;
    DC_DeleteSplinePointCommand command(context.m_animationSet, m_selectedLevel->GetLevelId(), short(n),
                                        SceneId(context), false);
    AS_GlobalCellIteratorObservable.SetEmptySelection();
    UT_String const label =
        cut ? UT_String(QCoreApplication::translate("QObject", "Cu&t Point")) : command.GetLabel();
    context.m_undoRedoManager->ExecuteCommand(&command, label);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(m_selectedLevel, n);
    NotifyForNewSelection();
}

// ---- Pointer
// --------------------------------------------------------------------------------------------------------

void SP_CanvasControlPointTool::DelegateDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                             UT_Point const& point, float pressure)
{
    m_selectTool->SetSettingsMgr(m_settings);
    InMotionMode(context, [&] { m_selectTool->OnLButtonDown(context, flags, point, pressure); });
}

void SP_CanvasControlPointTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                              UT_Point const& point, float pressure)
{
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    if (context.m_settings)
        m_settings = context.m_settings;
    m_viewType = ViewTypeOf(context);
    SetSelectedHandle(-1);
    m_emptyPick = false;
    m_child = nullptr;
    if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
        manager->PerformPicking(context, this, point, true);
    m_lastPoint = point;
    m_lastFlags = flags;
    // The camera the view looks through cannot be dragged as a child: the view would move with it.
    if (m_viewType == VL_ViewType::eCameraView && context.m_view && m_child &&
        m_child == static_cast<AS_DopeSheetLevelObj*>(context.m_view->GetCamera()))
        m_child = nullptr;
    if (m_emptyPick)
        return;
    if (m_child)
    {
        m_command = std::make_unique<DC_InteractiveSelectSplinePointByChildCommand>(m_settings);
        InMotionMode(context,
                     [&]
                     {
                         m_command->SetSelectedHandle(m_selectedHandle);
                         m_command->Initialize(context.m_animationSet, m_child);
                     });
        m_command->SetFrontBackDrag(flags.IsAlternatePressed());
        m_downPoint = point;
        return;
    }
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(m_selectedLevel);
    if (!peg)
    {
        DelegateDown(context, flags, point, pressure);
        return;
    }
    m_view = context.m_view;
    SetMatrices(context);
    if (AS_GlobalCellIteratorObservable.GetSelectedFramePoint() == AS_CellIterator::CURRENT_FRAME)
    {
        DelegateDown(context, flags, point, pressure);
        return;
    }
    if (C3DFunctionPoint* const selected = AS_GlobalCellIteratorObservable.GetSelectedSplinePoint())
    {
        if (flags.IsShiftPressed() && selected->GetLockedInTime())
        {
            AS_GlobalCellIteratorObservable.SetCurrentFrame(peg->GetFirstKeyframe() + int(selected->m_frame));
            AS_CellIteratorObserverData data(AS_CellIteratorObserverData::ePositionMoved);
            data.m_value = -1;
            AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
        }
        DelegateDown(context, flags, point, pressure);
        return;
    }
    C3DPoint position;
    double f = 0.0;
    if (!FindInDiscretizedCurve(point, position, f))
        return;
    C3DFunction* const path = peg->GetPegMotionPath();
    double frame = 0.0;
    bool locked = false;
    if (flags.IsAlternatePressed())
    {
        double const k = std::floor(f + 0.5);
        if (path->GetKeyPointNumber(k) >= 0)
        {
            // That frame holds a key already.
            PL_WindowSystemInterface::SystemBeep();
            return;
        }
        frame = peg->GetFirstKeyframe() + k;
        locked = true;
    }
    else if (flags.IsShiftPressed())
    {
        frame = peg->GetFirstKeyframe() + f;
    }
    else
    {
        return;
    }
    short const n = AddControlPoint(context, position, frame, locked);
    AS_GlobalCellIteratorObservable.SelectSplinePoint(m_selectedLevel, n);
    NotifyForNewSelection();
}

void SP_CanvasControlPointTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                            UT_Point const* points, float const* pressures, unsigned count)
{
    if (DelegateMove(context, flags, points, pressures, count))
        return;
    if (count == 0)
        return;
    UT_Point const& p = points[count - 1];
    CGraphicOps* const graphics = context.m_graphicOps;
    if (m_child && m_command && graphics)
    {
        C3DPoint const s = m_command->GetStartPosition();
        VS_Matrix const m = ParentMatrix(m_child);
        VS_Matrix inverse = VS_Matrix::CreateIdentity();
        inverse.MatrixInverse(m);
        C3DPoint position = s;
        if (m_command->IsFrontBackDrag() && m_command->CanMoveFB() && m_viewType == VL_ViewType::eCameraView)
        {
            double const d = p.y - m_downPoint.y;
            VS_Vector const t = inverse.TransformFloatingVector(VS_Vector(0, 0, float(d)));
            position.z = float(s.z + t.z * kFrontBackUnitsPerPixel);
        }
        else
        {
            m_dragging = true;
            VS_Vector q(s.x, s.y, s.z);
            if (auto* const element = dynamic_cast<AS_PegLevelBase*>(CurrentLevel()))
            {
                C3DPoint const path = element->GetPegMotionPathValueAt(Frame());
                q = VS_Vector(q.x + path.x, q.y + path.y, q.z + path.z);
            }
            VS_Vector device;
            graphics->WorldToDevice(VS_Vector(0, 0, m.TransformVector(q).z), device);
            VS_Vector const p0(float(m_downPoint.x), float(m_downPoint.y), device.z);
            VS_Vector p1(float(p.x), float(p.y), device.z);
            if (flags.IsShiftPressed())
            {
                VS_Vector const c = ConstraintLineAt15degrees(p0, p1);
                p1 = VS_Vector(c.x, c.y, p1.z);
            }
            graphics->DeviceToWorld(p0, m_lineStart);
            graphics->DeviceToWorld(p1, m_lineEnd);
            VS_Vector const l0 = inverse.TransformVector(m_lineStart);
            VS_Vector const l1 = inverse.TransformVector(m_lineEnd);
            if (m_viewType != VL_ViewType::eCameraView)
                position.z = float(s.z + (l1.z - l0.z));
            if (m_viewType != VL_ViewType::eSideView)
                position.x = float(s.x + (l1.x - l0.x));
            if (m_viewType != VL_ViewType::eTopView)
                position.y = float(s.y + (l1.y - l0.y));
        }
        m_command->ChangePosition(position);
        RedrawNow(context);
    }
    else
    {
        InMotionMode(context, [&] { m_selectTool->OnMouseMove(context, flags, points, pressures, count); });
    }
    m_lastPoint = p;
    m_lastFlags = flags;
}

void SP_CanvasControlPointTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                            UT_Point const& point)
{
    if (DelegateButtonUp(context, flags, point))
        return;
    m_dragging = false;
    if (m_command)
    {
        m_command->Finalize(context);
        m_command.reset();
        return;
    }
    InMotionMode(context, [&] { m_selectTool->OnLButtonUp(context, flags, point); });
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(CurrentLevel());
    if (AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eFramePoint && peg)
    {
        C3DFunction* const path = peg->GetPegMotionPath();
        short const n = path ? path->GetKeyPointNumber(Frame() - peg->GetFirstKeyframe()) : short(-1);
        if (n != -1)
            AS_GlobalCellIteratorObservable.SelectSplinePoint(CurrentLevel(), n);
        else
            AS_GlobalCellIteratorObservable.SetSelection(CurrentLevel());
        NotifyForNewSelection();
    }
}

bool SP_CanvasControlPointTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool repeat)
{
    if (AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex() < 0)
        return false;
    if (key.GetCode() == Qt::Key_Delete)
    {
        DeleteControlPoint(context, false);
        return true;
    }
    bool used = false;
    m_selectTool->SetSettingsMgr(m_settings);
    InMotionMode(context, [&] { used = m_selectTool->OnKeyDown(context, key, repeat); });
    return used;
}

void SP_CanvasControlPointTool::Draw(CGraphicOps& graphics)
{
    if (!m_dragging || !PL_Keyboard::Flags(true).IsShiftPressed())
        return;
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    DrawTranslationLine(graphics, m_lineStart, m_lineEnd);
    graphics.SetModelMatrix(saved);
}

// ---- Cursors
// --------------------------------------------------------------------------------------------------------

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetCursor(SP_ToolContext& context,
                                                           SP_PickableObject* pickable)
{
    bool handled = false;
    Cursor const delegated = onGetCursorDelegate(context, pickable, handled);
    if (handled)
        return delegated;
    if (!pickable)
        return C::eArrow;
    m_viewType = ViewTypeOf(context);
    if (auto* const levelPick = dynamic_cast<SP_PickableLevelObj*>(pickable))
    {
        AS_DopeSheetLevelObj* const level = levelPick->GetLevelObj();
        if (level && level->GetLevelType().GetType() != T::ePeg)
        {
            if (m_viewType == VL_ViewType::eCameraView && context.m_view &&
                level == static_cast<AS_DopeSheetLevelObj*>(context.m_view->GetCamera()))
                return m_cursor = C::eArrow;
            int const type = level->GetLevelType().GetType();
            bool const drawable = type == T::eVectorDrawing || type == T::eBitmapDrawing ||
                                  type == T::eMedia || type == T::eSkeleton;
            if (((m_settings && m_settings->IsPegOnlyMode()) || !drawable) && !PegParent(level))
                return m_cursor = C::eArrow;
        }
    }
    auto* const tool = dynamic_cast<SP_PickableToolObject*>(pickable);
    m_cursor = tool ? tool->GetHoverCursor(this) : C::eArrow;
    return m_cursor;
}

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetPegHoverCursor(bool)
{
    PL_Keyboard::Flags const now(true);
    if (now.IsAlternatePressed())
        return C::eAddKeyPoint;
    if (now.IsShiftPressed())
        return C::eAddControlPoint;
    return C::eArrow;
}

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetFramePointHoverCursor(int point)
{
    return point == AS_CellIterator::CURRENT_FRAME ? GetSplinePointHoverCursor(point)
                                                   : GetPegHoverCursor(false);
}

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetCameraHoverCursor()
{
    return PL_Keyboard::Flags(true).IsAlternatePressed() && m_viewType == VL_ViewType::eCameraView
               ? C::eSizeVer
               : C::eDrag;
}

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetSplinePointHoverCursor(int)
{
    return GetCameraHoverCursor();
}

SP_CanvasTool::Cursor SP_CanvasControlPointTool::GetDrawingHoverCursor(AS_BaseLevelElement*)
{
    if (m_command && m_child)
        return m_command->IsFrontBackDrag() ? C::eSizeVer : C::eDrag;
    return GetCameraHoverCursor();
}
