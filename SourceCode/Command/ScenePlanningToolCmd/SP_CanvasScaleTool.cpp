#include "SP_CanvasScaleTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_LevelElementVisitors.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDRect.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_InteractiveScaleCommands.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "GR_PickingColorTransform.h"
#include "SPO_SettingsMgr.h"
#include "SP_FunctionPrefs.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"

#include <cmath>

namespace
{
using C = RM_CursorManagerInterface;

// The box is at least this wide and high, in the level's own units.
double const kMinimumBox = 500.0;
// One arrow key scales by this factor.
double const kKeyFactor = 1.3;
// Scales never reach zero: a vanished level could not be grabbed again.
double const kSmallestScale = 0.001;
int const kPivotHandle = 3;

VS_RGBA const kBlack(0, 0, 0, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
// 0xBBGGRR packed colours of the pivot marker: green when it can be moved, grey when not.
unsigned long const kMovablePivot = 0x009600;
unsigned long const kFixedPivot = 0xC0C0C0;

AS_DopeSheetLevelObj* CurrentLevel()
{
    return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
}

int Frame()
{
    return AS_GlobalCellIteratorObservable.GetCurrentFrame();
}

AS_SPCompositionOrder* Order()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

int KindOf(AS_DopeSheetLevelObj const* level)
{
    return level ? static_cast<int>(level->GetLevelType().GetType()) : -1;
}

bool IsElementKind(int kind)
{
    return kind == AS_DopeSheetLevelType::eVectorDrawing || kind == AS_DopeSheetLevelType::eBitmapDrawing ||
           kind == AS_DopeSheetLevelType::eMedia || kind == AS_DopeSheetLevelType::ePage;
}

bool IsScalableKind(int kind)
{
    return kind == AS_DopeSheetLevelType::eVectorDrawing || kind == AS_DopeSheetLevelType::eBitmapDrawing ||
           kind == AS_DopeSheetLevelType::ePeg || kind == AS_DopeSheetLevelType::eMedia ||
           kind == AS_DopeSheetLevelType::eSkeleton;
}

bool HasLinkedPivotParent(AS_DopeSheetLevelObj* level)
{
    bool isPivotChild = false;
    return level && Order() && SP_Utils::HasPivotLinkedParent(Order(), level, isPivotChild);
}

double SignOf(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

double AwayFromZero(double v)
{
    if (std::fabs(v) < kSmallestScale)
        return v > 0.0 ? kSmallestScale : -kSmallestScale;
    return v;
}

// The pivot a peg base scales about, in its own units: an element's stored scaling pivot, a peg's pivot
// when it applies to scaling, else the origin.
VS_Vector ScalingPivot(AS_DopeSheetLevelObj* level, bool& movable)
{
    movable = false;
    if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(level))
    {
        movable = true;
        return VS_Vector(element->GetScalingPivot().x, element->GetScalingPivot().y, 0.0f);
    }
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (peg && peg->GetPivotAppliesToScaling())
    {
        movable = true;
        C3DPoint const p = peg->GetPegPivotPointValueAt(Frame(), false);
        return VS_Vector(p.x, p.y, p.z);
    }
    return VS_Vector(0, 0, 0);
}

VS_Matrix OwnMatrix(AS_DopeSheetLevelObj* level, bool translationOnly)
{
    VS_Matrix m = VS_Matrix::CreateIdentity();
    if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(level))
    {
        if (translationOnly)
            peg->GetTranslationMatrix(m, Frame());
        else
            peg->GetMatrix(m, Frame());
    }
    return m;
}

// The screen angle of the direction from a to b, both in the coordinates w carries to the world.
double ScreenAngle(CGraphicOps& graphics, VS_Matrix const& w, VS_Vector const& a, VS_Vector const& b)
{
    VS_Vector da;
    VS_Vector db;
    graphics.WorldToDevice(w.TransformVector(a), da);
    graphics.WorldToDevice(w.TransformVector(b), db);
    if (db.x == da.x)
        return 90.0;
    return std::atan((db.y - da.y) / (db.x - da.x)) * -180.0 / 3.1416;
}

AS_DopeSheetId SceneId(SP_ToolContext const& context)
{
    CDopeSheetObj* const scene =
        context.m_animationSet ? context.m_animationSet->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

bool ConstrainedNow(AS_DopeSheetLevelObj* level)
{
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    return PL_Keyboard::Flags(true).IsShiftPressed() || (peg && peg->GetProportionalScaling());
}
} // namespace

SP_CanvasScaleTool::SP_CanvasScaleTool() : m_parentMatrix(VS_Matrix::CreateIdentity()), m_savedPivot(0, 0, 0)
{
}

SP_CanvasScaleTool::~SP_CanvasScaleTool() = default;

SP_CanvasTool::Cursor SP_CanvasScaleTool::GetCursorFromAngle(double angle)
{
    if (std::isnan(angle))
        return C::eArrow;
    if (angle >= 82.5 || angle < -82.5)
        return C::eResize90;
    static Cursor const positive[] = {C::eResize0,  C::eResize15, C::eResize30,
                                      C::eResize45, C::eResize60, C::eResize75};
    static Cursor const negative[] = {C::eResizeM15, C::eResizeM30, C::eResizeM45, C::eResizeM60,
                                      C::eResizeM75};
    if (angle >= -7.5)
        return positive[static_cast<int>(std::floor((angle + 7.5) / 15.0))];
    // Each range holds its lower bound: -22.5 is still the first of the negative ones.
    return negative[static_cast<int>(std::ceil((-7.5 - angle) / 15.0)) - 1];
}

void SP_CanvasScaleTool::SetExtendedBBox(CDRect& rect, AS_DopeSheetLevelObj* level)
{
    rect = CDRect();
    int const kind = KindOf(level);
    if (kind == AS_DopeSheetLevelType::ePeg)
    {
        auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
        C3DPoint p;
        if (peg && peg->GetPivotAppliesToScaling())
            p = peg->GetPegPivotPointValueAt(Frame(), false);
        rect = CDRect(p.x, p.y + kMinimumBox, p.x + kMinimumBox, p.y);
        return;
    }
    auto* const element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element || !IsElementKind(kind))
        return;
    AS_BaseLevelElementGetBBoxVisitor visitor(Frame());
    element->Accept(visitor);
    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    if (!visitor.m_box.IsEmpty())
    {
        minX = visitor.m_box.GetMin().x;
        minY = visitor.m_box.GetMin().y;
        maxX = visitor.m_box.GetMax().x;
        maxY = visitor.m_box.GetMax().y;
    }
    rect = CDRect(minX, maxY - minY < kMinimumBox ? minY + kMinimumBox : maxY,
                  maxX - minX < kMinimumBox ? minX + kMinimumBox : maxX, minY);
}

void SP_CanvasScaleTool::SetHdlElementCoordinate(CDRect const& rect, VS_Vector const& pivot, VS_Vector& h0,
                                                 VS_Vector& h1, VS_Vector& h2)
{
    double const farY =
        std::fabs(pivot.y - rect.top) >= std::fabs(pivot.y - rect.bottom) ? rect.top : rect.bottom;
    double const farX =
        std::fabs(pivot.x - rect.right) >= std::fabs(pivot.x - rect.left) ? rect.right : rect.left;
    h0 = VS_Vector(static_cast<float>((rect.left + rect.right) / 2.0), static_cast<float>(farY), pivot.z);
    h1 = VS_Vector(static_cast<float>(farX), static_cast<float>((rect.top + rect.bottom) / 2.0), pivot.z);
    h2 = VS_Vector(static_cast<float>(farX), static_cast<float>(farY), pivot.z);
}

void SP_CanvasScaleTool::SetSelectedHandle(int handle)
{
    m_handle = handle;
    if (m_command)
        m_command->SetSelectedHandle(handle);
}

bool SP_CanvasScaleTool::InInteractiveMode()
{
    return m_command && m_command->IsInteractive();
}

void SP_CanvasScaleTool::ResetTool(SP_ToolContext& context)
{
    OnLButtonUp(context, m_lastFlags, m_lastPoint);
}

// ---- The drag
// --------------------------------------------------------------------------------------------------------

void SP_CanvasScaleTool::CreateScaleCommand()
{
    m_level = CurrentLevel();
    m_command.reset();
    if (HasLinkedPivotParent(m_level))
        return;
    if (dynamic_cast<AS_PegLevelBase*>(m_level))
        m_command = std::make_unique<DC_InteractiveScalePegCommand>(m_settings, m_level);
    else
        m_command = std::make_unique<DC_InteractiveScaleCommand>(m_settings);
    m_command->SetSelectedHandle(-1);
}

bool SP_CanvasScaleTool::DeviceToModelCoordinate(CGraphicOps& graphics, bool translationOnly,
                                                 UT_Point const& point, VS_Vector& out)
{
    if (!m_command)
        return false;
    if (!m_command->IsMatrixValid())
        m_command->InitializeMatrix();
    VS_Matrix w;
    w.MatrixMult(OwnMatrix(m_level, translationOnly), m_command->GetParentMatrix());
    VS_Vector origin;
    graphics.WorldToDevice(w.TransformVector(VS_Vector(0, 0, 0)), origin);
    VS_Vector world;
    graphics.DeviceToWorld(VS_Vector(static_cast<float>(point.x), static_cast<float>(point.y), origin.z),
                           world);
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(w))
        return false;
    out = inverse.TransformVector(world);
    return true;
}

void SP_CanvasScaleTool::SetScaleFactor(double& northSouth, double& eastWest, VS_Vector const& m)
{
    AS_DopeSheetLevelObj* const level = m_level;
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    bool movable = false;
    VS_Vector const pivot = ScalingPivot(level, movable);
    double const ew0 = peg ? peg->GetPegScaleEWValueAt(Frame()) : 1.0;
    double const ns0 = peg ? peg->GetPegScaleNSValueAt(Frame()) : 1.0;
    bool const proportional = peg && peg->GetProportionalScaling();
    CDRect rect;
    SetExtendedBBox(rect, level);
    double const dx = (m.x - pivot.x) * ew0;
    double const dy = (m.y - pivot.y) * ns0;
    double const ex =
        (std::fabs(rect.right - pivot.x) >= std::fabs(rect.left - pivot.x) ? rect.right : rect.left) -
        pivot.x;
    double const ey =
        (std::fabs(rect.top - pivot.y) >= std::fabs(rect.bottom - pivot.y) ? rect.top : rect.bottom) -
        pivot.y;
    double const sx = ex != 0.0 ? dx / ex : 0.0;
    double const sy = ey != 0.0 ? dy / ey : 0.0;
    int mode = m_handle;
    bool const constrained = proportional || PL_Keyboard::Flags(true).IsShiftPressed();
    if (constrained)
        mode = 2;
    northSouth = m_savedNS;
    eastWest = m_savedEW;
    if (mode == 0)
        northSouth = sy;
    else if (mode == 1)
        eastWest = sx;
    else if (mode == 2)
    {
        northSouth = sy;
        eastWest = sx;
        if (constrained)
        {
            double const w = proportional ? 1.0 : std::fabs(m_savedNS);
            double const a = proportional ? 1.0 : std::fabs(m_savedEW);
            if (w * std::fabs(sx) > a * std::fabs(sy))
            {
                eastWest = sx;
                northSouth = a != 0.0 ? SignOf(sy) * std::fabs(sx) * w / a : sy;
            }
            else
            {
                northSouth = sy;
                eastWest = w != 0.0 ? SignOf(sx) * std::fabs(sy) * a / w : sx;
            }
        }
    }
    northSouth = AwayFromZero(northSouth);
    eastWest = AwayFromZero(eastWest);
}

void SP_CanvasScaleTool::SetScaleMode(CGraphicOps& graphics)
{
    if (m_handle == kPivotHandle)
    {
        m_interactiveCursor = C::eDrag;
        return;
    }
    bool const constrained = ConstrainedNow(m_level);
    VS_Matrix w;
    w.MatrixMult(OwnMatrix(m_level, false), m_parentMatrix);
    bool movable = false;
    VS_Vector const pivot = ScalingPivot(m_level, movable);
    CDRect rect;
    SetExtendedBBox(rect, m_level);
    VS_Vector h0, h1, h2;
    SetHdlElementCoordinate(rect, pivot, h0, h1, h2);
    int mode = 0;
    double angle = 0.0;
    if (constrained || m_handle == 2)
    {
        mode = 2;
        angle = ScreenAngle(graphics, w, pivot, h2);
    }
    else if (m_handle != 0)
    {
        mode = 1;
        angle = ScreenAngle(graphics, w, VS_Vector(float(rect.left), float(rect.top), 0),
                            VS_Vector(float(rect.right), float(rect.top), 0));
    }
    else
    {
        angle = ScreenAngle(graphics, w, VS_Vector(float(rect.left), float(rect.bottom), 0),
                            VS_Vector(float(rect.left), float(rect.top), 0));
    }
    if (m_command)
        m_command->SetSelectedHandle(mode);
    m_interactiveCursor = GetCursorFromAngle(angle);
}

void SP_CanvasScaleTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                       UT_Point const& point, float pressure)
{
    if (onLButtonDownDelegate(context, flags, point, pressure))
        return;
    if (context.m_settings)
        m_settings = context.m_settings;
    m_handle = -1;
    CreateScaleCommand();
    if (ViewTypeOf(context) == VL_ViewType::eCameraView)
        if (SP_ScenePlanningToolManager* const manager = ManagerOf(context))
            manager->PerformPicking(context, this, point, true);
    m_lastPoint = point;
    m_lastFlags = flags;
    if (onLButtonDownDelegate(context, flags, point, pressure))
    {
        m_command.reset();
        return;
    }
    if (!m_command)
        return;
    if (m_command->GetLevelObj() != CurrentLevel() || !m_command->GetLevelObj())
    {
        m_command.reset();
        RedrawNow(context);
        return;
    }
    if (m_handle == -1)
        return;
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(m_level);
    if (!peg || (KindOf(m_level) == AS_DopeSheetLevelType::ePeg && m_handle == kPivotHandle &&
                 !peg->GetPivotAppliesToScaling()))
    {
        m_command.reset();
        RedrawNow(context);
        return;
    }
    m_command->Initialize(context.m_animationSet, m_level);
    m_savedEW = peg->GetPegScaleEWValueAt(Frame());
    m_savedNS = peg->GetPegScaleNSValueAt(Frame());
    if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(m_level))
    {
        // The element's drag starts from its own stored pivot.
        C3DPoint const p = element->GetScalingPivot();
        m_savedPivot = VS_Vector(p.x, p.y, p.z);
    }
    m_pivotCopy.reset(peg->GetPegPivotPoint() ? peg->GetPegPivotPoint()->Duplicate(true) : nullptr);
    if (context.m_graphicOps)
    {
        m_parentMatrix = m_command->IsMatrixValid() ? m_command->GetParentMatrix() : m_parentMatrix;
        SetScaleMode(*context.m_graphicOps);
    }
}

void SP_CanvasScaleTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags,
                                     UT_Point const* points, float const* pressures, unsigned count)
{
    if (DelegateMove(context, flags, points, pressures, count))
        return;
    if (count == 0)
        return;
    UT_Point const& p = points[count - 1];
    if (InInteractiveMode() && context.m_graphicOps)
    {
        CGraphicOps& graphics = *context.m_graphicOps;
        auto* const peg = dynamic_cast<AS_PegLevelBase*>(m_level);
        if (m_handle == kPivotHandle)
        {
            VS_Vector m;
            if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(m_level))
            {
                element->SetScalingPivot(C3DPoint(m_savedPivot.x, m_savedPivot.y, m_savedPivot.z));
                if (DeviceToModelCoordinate(graphics, true, p, m))
                {
                    m.x = static_cast<float>((m.x - m_savedPivot.x) * element->GetPegStaticScaleEW() +
                                             m_savedPivot.x);
                    m.y = static_cast<float>((m.y - m_savedPivot.y) * element->GetPegStaticScaleNS() +
                                             m_savedPivot.y);
                    m_command->MovePivot(m, 0);
                }
            }
            else if (peg)
            {
                // The mapping uses the pivot as it was at the press.
                C3DFunction* const live = peg->GetPegPivotPoint();
                std::unique_ptr<C3DFunction> now(live ? live->Duplicate(true) : nullptr);
                if (live && m_pivotCopy)
                    live->MakeCopy(m_pivotCopy.get());
                bool const mapped = DeviceToModelCoordinate(graphics, true, p, m);
                C3DPoint const saved = peg->GetPegPivotPointValueAt(Frame(), false);
                m_savedPivot = VS_Vector(saved.x, saved.y, saved.z);
                if (live && now)
                    live->MakeCopy(now.get());
                if (mapped)
                    m_command->MovePivot(m, Frame());
            }
        }
        else
        {
            VS_Vector m;
            if (DeviceToModelCoordinate(graphics, false, p, m))
            {
                double northSouth = 1.0;
                double eastWest = 1.0;
                SetScaleFactor(northSouth, eastWest, m);
                m_command->Scale(northSouth, eastWest, Frame());
            }
            SetScaleMode(graphics);
        }
        RedrawNow(context);
    }
    m_lastPoint = p;
    m_lastFlags = flags;
}

void SP_CanvasScaleTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (DelegateButtonUp(context, flags, point))
        return;
    if (!InInteractiveMode())
        return;
    m_command->Finalize(context);
    m_command.reset();
    m_pivotCopy.reset();
    m_handle = -1;
    m_interactiveCursor = C::eArrow;
}

// ---- Keys
// --------------------------------------------------------------------------------------------------------

bool SP_CanvasScaleTool::OnKeyDown(SP_ToolContext& context, PL_Keyboard::Key key, bool)
{
    int const kind = AS_GlobalCellIteratorObservable.GetSelectionKind();
    if (kind == AS_CellIterator::eDrawingCells)
        return ScaleElement(context, key);
    if (kind == AS_CellIterator::ePeg)
        return ScalePeg(context, key);
    return false;
}

bool SP_CanvasScaleTool::ScaleElement(SP_ToolContext& context, PL_Keyboard::Key key)
{
    auto* const element = dynamic_cast<AS_BaseLevelElement*>(CurrentLevel());
    if (!element || !context.m_undoRedoManager)
        return false;
    bool const proportional = element->GetProportionalScaling();
    double ew = element->GetPegStaticScaleEW();
    double ns = element->GetPegStaticScaleNS();
    int const code = key.GetCode();
    bool const vertical = code == Qt::Key_Up || code == Qt::Key_Down;
    if (code == Qt::Key_Up)
        ns *= kKeyFactor;
    else if (code == Qt::Key_Down)
        ns /= kKeyFactor;
    else if (code == Qt::Key_Right)
        ew *= kKeyFactor;
    else if (code == Qt::Key_Left)
        ew /= kKeyFactor;
    else
        return false;
    if (proportional || PL_Keyboard::Flags(true).IsShiftPressed())
    {
        if (code == Qt::Key_Right)
            ns *= kKeyFactor;
        else if (code == Qt::Key_Left)
            ns /= kKeyFactor;
        // Both scales take the new size; each keeps its own sign, so a mirrored element stays mirrored.
        DC_UpdateElementProportionalScaling command(context.m_animationSet, element->GetLevelId(),
                                                    std::fabs(ns) * SignOf(ew), ns, SceneId(context));
        context.m_undoRedoManager->ExecuteCommand(&command, command.GetLabel());
        return true;
    }
    DC_UpdateElementCommand::stElementData_t data;
    data.value = vertical ? ns : ew;
    DC_UpdateElementCommand command(context.m_animationSet, element->GetLevelId(),
                                    vertical ? DC_UpdateElementCommand::ELEMENT_SCALE_NS
                                             : DC_UpdateElementCommand::ELEMENT_SCALE_EW,
                                    data, SceneId(context));
    context.m_undoRedoManager->ExecuteCommand(&command, command.GetLabel());
    return true;
}

CFunctionBase* SP_CanvasScaleTool::ScalePeg(CFunctionBase* function, int frame, double value)
{
    if (!function)
        return nullptr;
    CFunctionBase* const copy = function->Duplicate(true);
    if (!copy->IsKeyPoint(frame))
    {
        SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
        copy->AddPoint(prefs.useLinearSpline, prefs.createConstantKeyFrame, frame, value, true);
    }
    short const number = copy->GetKeyPointNumber(frame);
    if (number >= 0)
    {
        double v = value;
        double x = frame;
        copy->MovePoint(number, v, x);
    }
    return copy;
}

bool SP_CanvasScaleTool::ScalePeg(SP_ToolContext& context, PL_Keyboard::Key key)
{
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg || !context.m_undoRedoManager)
        return false;
    int const frame = Frame();
    double ew = peg->GetPegScaleEWValueAt(frame);
    double ns = peg->GetPegScaleNSValueAt(frame);
    int const code = key.GetCode();
    bool const vertical = code == Qt::Key_Up || code == Qt::Key_Down;
    if (code == Qt::Key_Up)
        ns *= kKeyFactor;
    else if (code == Qt::Key_Down)
        ns /= kKeyFactor;
    else if (code == Qt::Key_Right)
        ew *= kKeyFactor;
    else if (code == Qt::Key_Left)
        ew /= kKeyFactor;
    else
        return false;
    if (PL_Keyboard::Flags(true).IsShiftPressed() || peg->GetProportionalScaling())
    {
        if (vertical)
            ew = ns;
        else
            ns = ew;
    }
    // The functions count their frames from the peg's first keyframe, as the drag's keys do.
    int const relative = frame - peg->GetFirstKeyframe();
    UT_UndoRedoManager& undo = *context.m_undoRedoManager;
    undo.OpenUndoMark();
    DC_UpdatePegCommand::stPegData_t nsData;
    nsData.function = ScalePeg(peg->GetPegScaleNS(), relative, ns);
    nsData.noSnap = relative == peg->GetKeyframeDuration() - 1;
    DC_UpdatePegCommand nsCommand(context.m_animationSet, level->GetLevelId(),
                                  DC_UpdatePegCommand::PEG_SCALE_NS_FN, nsData, SceneId(context));
    undo.ExecuteCommand(&nsCommand, nsCommand.GetLabel());
    DC_UpdatePegCommand::stPegData_t ewData;
    ewData.function = ScalePeg(peg->GetPegScaleEW(), relative, ew);
    ewData.noSnap = nsData.noSnap;
    DC_UpdatePegCommand ewCommand(context.m_animationSet, level->GetLevelId(),
                                  DC_UpdatePegCommand::PEG_SCALE_EW_FN, ewData, SceneId(context));
    undo.ExecuteCommand(&ewCommand, ewCommand.GetLabel());
    undo.CloseUndoMark(nsCommand.GetLabel());
    return true;
}

// ---- Drawing
// --------------------------------------------------------------------------------------------------------

void SP_CanvasScaleTool::Draw(CGraphicOps& graphics)
{
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    if (!rend || rend->CurrentViewType() != VL_ViewType::eCameraView)
        return;
    AS_DopeSheetLevelObj* const level = CurrentLevel();
    if (!level || !AS_GlobalCellIteratorObservable.IsOneLevelSelection() || !IsScalableKind(KindOf(level)) ||
        HasLinkedPivotParent(level))
        return;
    if (!InInteractiveMode())
        m_level = level;
    if (m_command)
    {
        if (!m_command->IsMatrixValid())
            m_command->InitializeMatrix();
        m_parentMatrix = m_command->GetParentMatrix();
    }
    else
    {
        m_parentMatrix = VS_Matrix::CreateIdentity();
        SP_Utils::GetParentMatrix(m_parentMatrix, Frame(), nullptr);
    }
    DrawScaleFurnitures(graphics);
}

void SP_CanvasScaleTool::DrawScaleFurnitures(CGraphicOps& graphics)
{
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(m_level);
    if (!peg || peg->IsRotationOrientedToPath())
        return;
    bool movable = false;
    VS_Vector pivot = ScalingPivot(m_level, movable);
    VS_Matrix w;
    w.MatrixMult(OwnMatrix(m_level, false), m_parentMatrix);
    CDRect rect;
    SetExtendedBBox(rect, m_level);
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    VS_Canvas* const canvas = rend ? rend->GetCanvas() : nullptr;
    GR_PickingColorTransform* const picking = graphics.IsPicking() ? graphics.GetPickingTransform() : nullptr;
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(w);
    VU_RendUtils::DrawRectangle(graphics, canvas, rect, false, kWhite, true, kBlack, 1);
    VS_Vector h0, h1, h2;
    SetHdlElementCoordinate(rect, pivot, h0, h1, h2);
    auto const square = [&](int handle, VS_Vector const& at, double angle)
    {
        GR_PickingColorTransform::Context scope{};
        if (picking)
            scope = picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, angle));
        CDRect box;
        VS_Matrix inverse;
        inverse.MatrixInverse(w);
        VU_RendUtils::SetBBoxFromPoint(w, inverse, graphics, at, box, 4.0);
        VU_RendUtils::DrawRectangle(graphics, canvas, box, true, HandleColour(graphics, kWhite), true,
                                    HandleColour(graphics, kBlack), 1);
        if (picking)
            picking->EndPickableObj(scope);
    };
    square(2, h2, ScreenAngle(graphics, w, pivot, h2));
    if (!peg->GetProportionalScaling())
    {
        square(0, h0,
               ScreenAngle(graphics, w, VS_Vector(float(rect.left), float(rect.bottom), 0),
                           VS_Vector(float(rect.left), float(rect.top), 0)));
        square(1, h1,
               ScreenAngle(graphics, w, VS_Vector(float(rect.left), float(rect.top), 0),
                           VS_Vector(float(rect.right), float(rect.top), 0)));
    }
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    VS_Vector at = w.TransformVector(pivot);
    GR_PickingColorTransform::Context scope{};
    bool const pickPivot = picking && movable;
    if (pickPivot)
        scope = picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(kPivotHandle, 0.0));
    SP_RendUtils::DrawPivotPoint(graphics, at,
                                 HandleColour(graphics, VS_RGBA(movable ? kMovablePivot : kFixedPivot)), 5.0,
                                 graphics.IsPicking());
    if (pickPivot)
        picking->EndPickableObj(scope);
    graphics.SetModelMatrix(saved);
}

// ---- Hover
// --------------------------------------------------------------------------------------------------------

SP_CanvasTool::Cursor SP_CanvasScaleTool::GetCursor(SP_ToolContext& context, SP_PickableObject* pickable)
{
    bool handled = false;
    Cursor const delegated = onGetCursorDelegate(context, pickable, handled);
    if (handled)
        return delegated;
    if (!pickable || ViewTypeOf(context) != VL_ViewType::eCameraView)
        return C::eArrow;
    if (auto* const handle = dynamic_cast<SP_PickableHandle*>(pickable))
        return handle->GetHandle() == kPivotHandle ? C::eDrag : GetCursorFromAngle(handle->GetValue());
    AS_DopeSheetLevelObj* const hovered = PickedLevel(pickable);
    int const kind = KindOf(hovered);
    if (!hovered || !IsScalableKind(kind))
        return C::eArrow;
    AS_DopeSheetLevelObj* const current =
        AS_GlobalCellIteratorObservable.IsEmptySelection() ? nullptr : CurrentLevel();
    if (!m_settings || !m_settings->IsPegOnlyMode() || !IsElementKind(kind))
        return hovered == current ? C::eArrow : C::eSelect;
    AS_DopeSheetLevelObj* const peg =
        Order() ? SP_Utils::getFirstParentOfType(
                      Order(), hovered, AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
                      AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(-1)), false)
                : nullptr;
    return !peg || peg == current ? C::eArrow : C::eSelect;
}
