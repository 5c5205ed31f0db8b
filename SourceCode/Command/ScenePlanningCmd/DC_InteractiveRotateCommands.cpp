#include "DC_InteractiveRotateCommands.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetNotif.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "GR_PickingColorTransform.h"
#include "PL_Keyboard.h"
#include "SP_FunctionPrefs.h"
#include "SP_LevelUtils.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace
{

constexpr double kDegree = std::numbers::pi / 180.0;

int CurrentFrame()
{
    return AS_GlobalCellIteratorObservable.GetCurrentFrame();
}

bool InCameraView(CGraphicOps const& ops)
{
    auto const* rend = ops.RendPart<VS_GraphicOpsRend>();
    return rend && rend->CurrentViewType() == 1;
}

VS_Vector Sub(VS_Vector const& a, VS_Vector const& b)
{
    return VS_Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}

double Length2D(VS_Vector const& v)
{
    return std::hypot(double(v.x), double(v.y));
}

// v turned by degrees about z (counter-clockwise for a positive angle), z kept.
VS_Vector Turned(VS_Vector const& v, double degrees)
{
    double const a = degrees * kDegree;
    return VS_Vector(static_cast<float>(v.x * std::cos(a) - v.y * std::sin(a)),
                     static_cast<float>(v.x * std::sin(a) + v.y * std::cos(a)), v.z);
}

void Polyline(VS_CanvasObjBuilder* builder, std::vector<VS_Vector> const& points)
{
    if (!builder || points.size() < 2)
        return;
    builder->BeginPolyline();
    for (VS_Vector const& p : points)
        builder->AddVertice(p);
    builder->EndObject();
}

} // namespace

// ------------------------------------------------------------------------------------------------ base

DC_InteractiveRotateCommand::DC_InteractiveRotateCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveCommand(settings), m_startPoint(0, 0, 0), m_handlePosition(0, 0, 0),
      m_pivotPosition(0, 0, 0)
{
    m_savedModelMatrix.IdentityMatrix();
}

DC_InteractiveRotateCommand::~DC_InteractiveRotateCommand() = default;

void DC_InteractiveRotateCommand::Draw(CGraphicOps&, bool) {}

void DC_InteractiveRotateCommand::DrawOnlyPivot(CGraphicOps&) {}

bool DC_InteractiveRotateCommand::SetLevelObj(AS_DopeSheetLevelObj*)
{
    return false;
}

VS_Vector DC_InteractiveRotateCommand::GetPivotWorldCoordinates(CGraphicOps&)
{
    return VS_Vector(0, 0, 0);
}

VS_Vector DC_InteractiveRotateCommand::MoveHandle(CGraphicOps&, VS_Vector& point, bool)
{
    return point;
}

bool DC_InteractiveRotateCommand::SetDraggedElement(AS_PegLevelBase*)
{
    return false;
}

bool DC_InteractiveRotateCommand::IsDraggingLevel()
{
    return false;
}

bool DC_InteractiveRotateCommand::IsVisibleAt(AS_DopeSheetLevelObj* level, int frame)
{
    return level && frame >= level->FirstFrame() && frame <= level->LastFrame();
}

void DC_InteractiveRotateCommand::AdjustForScaling(int frame, AS_DopeSheetLevelObj* level, double& angle)
{
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(parent, frame, level);
    VS_Vector const scale = parent.GetScaling();
    if (scale.x * scale.y < 0)
        angle = -angle;
}

double DC_InteractiveRotateCommand::SnapStep(double step)
{
    float const r = static_cast<float>(std::fmod(step, 15.0));
    return r > 7.5f ? step + 15.0 - r : step - r;
}

DC_InteractiveRotateCommand::CueGeometry
DC_InteractiveRotateCommand::RotationCue(VS_Vector const& centre, VS_Vector const& from, VS_Vector const& to,
                                         double angle, double arrowSize)
{
    CueGeometry cue;
    VS_Vector const h1(float((from.x - centre.x) / 2), float((from.y - centre.y) / 2), 0);
    VS_Vector const h2(float((to.x - centre.x) / 2), float((to.y - centre.y) / 2), 0);
    double const r = Length2D(h1);
    double const magnitude = std::fabs(angle);
    if (magnitude >= 360)
    {
        cue.fullCircle = true;
        int const n = 128;
        for (int i = 0; i <= n; ++i)
        {
            double const t = 2 * std::numbers::pi * i / n;
            cue.arc.emplace_back(float(centre.x + r * std::cos(t)), float(centre.y + r * std::sin(t)),
                                 centre.z);
        }
    }
    else
    {
        if (magnitude < 3)
            return cue;
        double const d = std::fmod(angle, 360.0);
        double const start = std::atan2(h1.y, h1.x);
        double const end = start - d * kDegree;
        int const n = std::abs(static_cast<int>(d * 0.5));
        for (int i = 0; i <= n; ++i)
        {
            double const t = n == 0 ? start : start + (end - start) * i / n;
            cue.arc.emplace_back(float(centre.x + r * std::cos(t)), float(centre.y + r * std::sin(t)),
                                 centre.z);
        }
    }
    if (magnitude < 13)
        return cue;
    double const l2 = Length2D(h2);
    if (l2 <= 0)
        return cue;
    VS_Vector p = angle <= 0 ? VS_Vector(h2.y, -h2.x, 0) : VS_Vector(-h2.y, h2.x, 0);
    double const lp = Length2D(p);
    if (lp > 0)
        p = VS_Vector(float(p.x / lp * arrowSize), float(p.y / lp * arrowSize), 0);
    VS_Vector const u(float(h2.x / l2), float(h2.y / l2), 0);
    VS_Vector const tip(to.x - h2.x, to.y - h2.y, to.z);
    float const half = static_cast<float>(arrowSize / 2);
    cue.arrow = {VS_Vector(tip.x + p.x + u.x * half, tip.y + p.y + u.y * half, tip.z),
                 VS_Vector(tip.x + p.x - u.x * half, tip.y + p.y - u.y * half, tip.z), tip};
    return cue;
}

void DC_InteractiveRotateCommand::DrawRotationCue(CGraphicOps& graphicOps, VS_CanvasObjBuilder* builder,
                                                  VS_Vector const& centre, VS_Vector const& from,
                                                  VS_Vector const& to, double angle, bool)
{
    VS_Vector world(0, 0, 0);
    VS_Vector at = to;
    SP_RendUtils::ScreenSizeToWorld(graphicOps, at, 7, 0, world);
    world.z = 0;
    CueGeometry const cue = RotationCue(centre, from, to, angle, Length2D(world));
    Polyline(builder, cue.arc);
    if (builder && cue.arrow.size() == 3)
    {
        builder->BeginTriangleStrip();
        for (VS_Vector const& p : cue.arrow)
            builder->AddVertice(p);
        builder->EndObject();
    }
}

void DC_InteractiveRotateCommand::DrawRotationCircle(CGraphicOps& graphicOps, VS_CanvasObjBuilder* builder,
                                                     VS_Vector const& centre, double radius, bool lengthened)
{
    if (!builder)
        return;
    SetColor(builder, graphicOps.ApplyColor(lengthened ? 0x004000ul : 0x008000ul));
    VU_Circle().Build(builder, centre, VS_Vector(0, 0, 1), radius, 5);
}

VS_Vector DC_InteractiveRotateCommand::DrawRotationArmsAndCircle(CGraphicOps& graphicOps,
                                                                 VS_CanvasObjBuilder* builder,
                                                                 VS_Vector const& pivot,
                                                                 VS_Vector const& handle, double angle)
{
    VS_Vector pivotDevice;
    VS_Vector handleDevice;
    graphicOps.WorldToDevice(pivot, pivotDevice);
    graphicOps.WorldToDevice(handle, handleDevice);
    VS_Vector const v = Sub(handleDevice, pivotDevice);
    double const length = Length2D(v);
    VS_Vector result = handle;
    bool lengthened = false;
    if (length < 50)
    {
        double dx = std::cos(angle * kDegree);
        double dy = std::sin(angle * kDegree);
        if (length >= 1)
        {
            dx = v.x / length;
            dy = v.y / length;
        }
        VS_Vector const device(float(pivotDevice.x + 50 * dx), float(pivotDevice.y + 50 * dy), pivotDevice.z);
        graphicOps.DeviceToWorld(device, result);
        result.z = handle.z;
        lengthened = true;
    }
    SetColor(builder, graphicOps.ApplyColor(0ul));
    Polyline(builder, {pivot, result});
    double const turn = std::fmod(-angle, 360.0);
    VS_Vector zero = Turned(Sub(result, pivot), turn);
    zero = VS_Vector(pivot.x + zero.x, pivot.y + zero.y, pivot.z);
    SetColor(builder, graphicOps.ApplyColor(0xC0C0C0ul));
    Polyline(builder, {pivot, zero});
    DrawRotationCue(graphicOps, builder, pivot, zero, result, angle, false);
    VS_Vector anchor = Turned(Sub(handle, pivot), turn);
    anchor = VS_Vector(pivot.x + anchor.x, pivot.y + anchor.y, pivot.z);
    SP_RendUtils::DrawAnchor(graphicOps, anchor);
    DrawRotationCircle(graphicOps, builder, pivot, Length2D(Sub(result, pivot)), lengthened);
    return result;
}

// ------------------------------------------------------------------------------------------------- peg

DC_InteractiveRotatePegCommand::DC_InteractiveRotatePegCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveRotateCommand(settings)
{
}

DC_InteractiveRotatePegCommand::~DC_InteractiveRotatePegCommand()
{
    delete m_savedRotation;
    delete m_savedPivot;
}

bool DC_InteractiveRotatePegCommand::SetLevelObj(AS_DopeSheetLevelObj* level)
{
    m_peg = dynamic_cast<AS_PegLevelBase*>(level);
    m_level = m_peg ? level : nullptr;
    return m_peg != nullptr;
}

void DC_InteractiveRotatePegCommand::Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level)
{
    DC_InteractiveRotateCommand::Initialize(animationSet, level);
    SetLevelObj(level);
    m_animationSet = animationSet;
    m_childHandlePositions.clear();
    m_accumulatedAngle = 0.0;
    m_lastKey = false;
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level))
    {
        C3DPoint const& p = element->GetRotationPivot();
        m_oldElementPivot[0] = p.x;
        m_oldElementPivot[1] = p.y;
        m_oldElementPivot[2] = p.z;
    }
}

bool DC_InteractiveRotatePegCommand::SetDraggedElement(AS_PegLevelBase* element)
{
    if (!element || element == m_peg)
    {
        m_draggingChild = element != nullptr;
        return true;
    }
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order || !m_peg)
        return false;
    AllChildScanner scanner(order, order->GetIdxFromLevelId(m_peg->GetLevelId()));
    for (int i = order->GetNextChild(scanner); i >= 0; i = order->GetNextChild(scanner))
        if (dynamic_cast<AS_PegLevelBase*>(order->GetLevelPtr(static_cast<unsigned>(i))) == element)
        {
            m_draggingChild = true;
            return true;
        }
    return false;
}

VS_Vector DC_InteractiveRotatePegCommand::GetPivotWorldCoordinates(CGraphicOps&)
{
    VS_Vector pivot = m_pivotPosition;
    if (m_selectedHandle > 2)
    {
        std::size_t const child = static_cast<std::size_t>((m_selectedHandle - 1) / 2 - 1);
        if (child < m_childHandlePositions.size())
            pivot.z = m_childHandlePositions[child].z;
    }
    return pivot;
}

int DC_InteractiveRotatePegCommand::FrameOffset() const
{
    return m_peg ? CurrentFrame() - m_peg->GetFirstKeyframe() : 0;
}

VS_Vector DC_InteractiveRotatePegCommand::LocalPivot(int frame)
{
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(m_peg))
        return VS_Vector(element->GetRotationPivot().x, element->GetRotationPivot().y, 0);
    if (dynamic_cast<AS_PegLevelObj*>(m_peg) && !m_peg->GetPivotAppliesToScaling())
    {
        C3DPoint const p = m_peg->GetPegPivotPointValueAt(frame, false);
        return VS_Vector(p.x, p.y, 0);
    }
    return VS_Vector(0, 0, 0);
}

void DC_InteractiveRotatePegCommand::Draw(CGraphicOps& graphicOps, bool)
{
    if (!InCameraView(graphicOps))
        return;
    if (!SetLevelObj(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()))
        return;
    VS_CanvasObjBuilder* builder = VS_GetCanvas(graphicOps);
    if (!builder)
        return;
    int const frame = CurrentFrame();
    builder->GetModelMatrix(m_savedModelMatrix);
    VS_Matrix local;
    m_peg->GetTranslationRotationMatrix(local, frame);
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(parent, frame, m_level);
    VS_Matrix world;
    world.MatrixMult(local, parent);
    if (world.GetTranslation().z > m_cameraDepth)
        return;
    builder->SetModelMatrix(VS_Matrix::CreateIdentity());
    SetDefaultColor(builder, graphicOps);
    VS_Vector const pivot = world.TransformVector(LocalPivot(frame));
    VS_Vector const origin = world.TransformVector(VS_Vector(0, 0, 0));
    double angle = m_peg->GetPegRotationAngleValueAt(frame);
    AdjustForScaling(frame, m_level, angle);
    VS_Vector const handle = DrawRotationArmsAndCircle(graphicOps, builder, pivot, origin, angle);
    bool const picking = graphicOps.GetPickMode() == 1;
    unsigned long const pivotColour = m_peg->GetPivotAppliesToScaling() ? 0xC0C0C0ul : 0x009600ul;
    VS_Vector pivotAt = pivot;
    SP_RendUtils::DrawPivotPoint(graphicOps, pivotAt, graphicOps.ApplyColor(pivotColour), 10.0, picking);
    VS_Vector handleAt = handle;
    SP_RendUtils::DrawFixedSizeFilledSquare(graphicOps, handleAt, -angle, graphicOps.ApplyColor(0ul), 10.0);
    m_handlePosition = handle;
    m_pivotPosition = pivot;
    builder->SetModelMatrix(m_savedModelMatrix);
}

void DC_InteractiveRotatePegCommand::DrawOnlyPivot(CGraphicOps& graphicOps)
{
    if (!InCameraView(graphicOps) || !SetLevelObj(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()))
        return;
    VS_CanvasObjBuilder* builder = VS_GetCanvas(graphicOps);
    if (!builder)
        return;
    int const frame = CurrentFrame();
    builder->GetModelMatrix(m_savedModelMatrix);
    VS_Matrix local;
    m_peg->GetTranslationRotationMatrix(local, frame);
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(parent, frame, m_level);
    VS_Matrix world;
    world.MatrixMult(local, parent);
    builder->SetModelMatrix(VS_Matrix::CreateIdentity());
    SetDefaultColor(builder, graphicOps);
    VS_Vector pivot = world.TransformVector(LocalPivot(frame));
    unsigned long const pivotColour = m_peg->GetPivotAppliesToScaling() ? 0xC0C0C0ul : 0x009600ul;
    SP_RendUtils::DrawPivotPoint(graphicOps, pivot, graphicOps.ApplyColor(pivotColour), 10.0,
                                 graphicOps.GetPickMode() == 1);
    m_pivotPosition = pivot;
    m_handlePosition = world.TransformVector(VS_Vector(0, 0, 0));
    builder->SetModelMatrix(m_savedModelMatrix);
}

void DC_InteractiveRotatePegCommand::Notify(int kind)
{
    DC_ScenePlanning::Notify(m_animationSet, m_level, kind);
}

void DC_InteractiveRotatePegCommand::BeginChange(bool extend)
{
    if (m_group)
        return;
    m_group = new UT_ComplexCommand();
    if (extend)
        m_group->AddCommand(DC_UpdatePegCommand::fixPegStartNDuration(m_peg, FrameOffset(), m_animationSet));
    delete m_savedRotation;
    delete m_savedPivot;
    m_savedRotation = m_peg->GetPegRotationAngle() ? m_peg->GetPegRotationAngle()->Duplicate(true) : nullptr;
    m_savedPivot = m_peg->GetPegPivotPoint() ? m_peg->GetPegPivotPoint()->Duplicate(true) : nullptr;
}

VS_Vector DC_InteractiveRotatePegCommand::MoveHandle(CGraphicOps& graphicOps, VS_Vector& point, bool snap)
{
    if (!m_peg || m_draggingChild || m_selectedHandle < 0)
        return point;
    m_pivotHandle = (m_selectedHandle % 2) == 1;
    int const frame = CurrentFrame();
    auto* element = dynamic_cast<AS_BaseLevelElement*>(m_peg);
    if (!m_pivotHandle)
    {
        VS_Vector pivot = m_pivotPosition;
        VS_Vector arm = m_handlePosition;
        if (m_selectedHandle > 2)
        {
            std::size_t const child = static_cast<std::size_t>((m_selectedHandle - 1) / 2 - 1);
            if (child >= m_childHandlePositions.size())
                return point;
            arm = m_childHandlePositions[child];
            pivot.z = arm.z;
        }
        VS_Vector const toPointer = Sub(point, pivot);
        if (Length2D(toPointer) < 1e-15)
            return m_handlePosition;
        BeginChange(true);
        VS_Vector const toArm = Sub(arm, pivot);
        double const lm = Length2D(toPointer);
        double const la = Length2D(toArm);
        if (la <= 0)
            return point;
        double const mx = toPointer.x / lm, my = toPointer.y / lm;
        double const ax = toArm.x / la, ay = toArm.y / la;
        double step = std::atan2(mx * ay - my * ax, mx * ax + my * ay) / kDegree;
        if (snap)
            step = SnapStep(step);
        double const drawnStep = step;
        AdjustForScaling(frame, m_level, step);
        m_accumulatedAngle += step;
        int const offset = FrameOffset();
        CFunctionBase* rotation = m_peg->GetPegRotationAngle();
        if (rotation && m_savedRotation)
        {
            rotation->MakeCopy(m_savedRotation, true);
            double const value = rotation->ValueAt(offset) + m_accumulatedAngle;
            bool const snapLast = m_peg->ShouldSnapLastFrame(SPFunctionRotation);
            if (m_peg->GetKeyframeDuration() - 1 == offset)
                m_lastKey = true;
            rotation->MakeKeyPoint(offset, value, false, 0.0, true);
            if (snapLast && !m_lastKey)
                m_peg->SnapLastFrame(SPFunctionRotation);
        }
        // The arm follows the turn at once, as the next drawing of the cue would put it.
        if (m_selectedHandle <= 2)
        {
            VS_Vector const turned = Turned(toArm, -drawnStep);
            m_handlePosition = VS_Vector(pivot.x + turned.x, pivot.y + turned.y, m_handlePosition.z);
        }
        Notify(AS_DopeSheetUpdateData::ePegChanged);
        return point;
    }
    if (element)
    {
        VS_Matrix translation;
        element->GetTranslationMatrix(translation, frame);
        VS_Matrix parent;
        SP_Utils::GetParentMatrix(parent, frame, m_level);
        VS_Matrix world;
        world.MatrixMult(translation, parent);
        VS_Matrix inverse;
        if (!inverse.MatrixInverse(world))
            return point;
        VS_Vector const local = inverse.TransformVector(point);
        C3DPoint pivot = element->GetRotationPivot();
        pivot.x = local.x;
        pivot.y = local.y;
        element->SetRotationPivot(pivot);
        if (!m_group)
            m_group = new UT_ComplexCommand();
        Notify(AS_DopeSheetUpdateData::eElementPosition);
        return point;
    }
    if (m_peg->GetPivotAppliesToScaling())
        return point;
    C3DFunction* pivotFunction = m_peg->GetPegPivotPoint();
    if (!pivotFunction)
        return point;
    bool const shift = PL_Keyboard::Flags(true).IsShiftPressed();
    BeginChange(shift || pivotFunction->GetPointList().empty());
    int const offset = FrameOffset();
    C3DPoint const path = m_peg->GetPegMotionPathValueAt(frame);
    C3DPoint offsets;
    SP_Utils::GetObjectOffset(m_level, offsets);
    VS_Matrix t;
    t.TranslateMatrix(path.x + offsets.x, path.y + offsets.y, path.z + offsets.z);
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(parent, frame, m_level);
    VS_Matrix world;
    world.MatrixMult(t, parent);
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(world))
        return point;
    VS_Vector const local = inverse.TransformVector(point);
    C3DPoint const newPivot(local.x, local.y, 0.0f);
    if (m_savedPivot)
        pivotFunction->MakeCopy(m_savedPivot);
    if (!pivotFunction->GetPointList().empty() && !shift)
    {
        C3DPoint const current = m_peg->GetPegPivotPointValueAt(frame, false);
        pivotFunction->OffsetFunction(
            C3DPoint(newPivot.x - current.x, newPivot.y - current.y, newPivot.z - current.z));
    }
    else
    {
        bool const snapLast = m_peg->ShouldSnapLastFrame(SPFunctionPivot);
        short i = pivotFunction->GetKeyPointNumber(offset);
        if (i >= 0 && i == static_cast<short>(pivotFunction->GetPointList().size()) - 1)
            m_lastKey = true;
        if (pivotFunction->IsKeyPoint(offset))
        {
            double frameOut = offset;
            pivotFunction->MovePoint(i, newPivot, frameOut);
        }
        else
            pivotFunction->AddPoint(SP_FunctionPrefs::Current().createConstantKeyFrame, newPivot, offset, i,
                                    false, false, 0.0);
        if (snapLast && !m_lastKey)
            m_peg->SnapLastFrame(SPFunctionPivot);
    }
    (void)graphicOps;
    Notify(AS_DopeSheetUpdateData::ePegChanged);
    return point;
}

void DC_InteractiveRotatePegCommand::Finalize(SP_ToolContext& context)
{
    if (!m_group)
    {
        DC_InteractiveRotateCommand::Finalize(context);
        m_draggingChild = false;
        return;
    }
    UT_ComplexCommand* group = m_group;
    m_group = nullptr;
    AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(m_animationSet);
    UT_UndoRedoManager* undo = context.m_undoRedoManager;
    auto* element = dynamic_cast<AS_BaseLevelElement*>(m_peg);
    bool const pivotDrag = m_pivotHandle || m_draggingChild;
    UT_String label;
    if (element && pivotDrag)
    {
        C3DPoint const final = element->GetRotationPivot();
        element->SetRotationPivot(C3DPoint(m_oldElementPivot[0], m_oldElementPivot[1], m_oldElementPivot[2]));
        DC_UpdateElementCommand::stElementData_t data;
        data.offsetEW = final.x;
        data.offsetNS = final.y;
        data.offsetFB = final.z;
        DC_UpdateElementCommand command(m_animationSet, element->GetLevelId(),
                                        DC_UpdateElementCommand::ELEMENT_ROTATION_PIVOT, data, scene);
        group->AddCommand(command.Execute());
        label = command.GetLabel();
    }
    else if (m_peg)
    {
        DC_UpdatePegCommand::stPegData_t data;
        DC_UpdatePegCommand::enPegDataType type = DC_UpdatePegCommand::PEG_ROTATION_FN;
        if (pivotDrag)
        {
            type = DC_UpdatePegCommand::PEG_PIVOT_FN;
            if (C3DFunction* pivot = m_peg->GetPegPivotPoint())
            {
                data.pathFunction = pivot->Duplicate(true);
                if (m_savedPivot)
                    pivot->MakeCopy(m_savedPivot);
            }
        }
        else if (CFunctionBase* rotation = m_peg->GetPegRotationAngle())
        {
            data.function = rotation->Duplicate(true);
            if (m_savedRotation)
                rotation->MakeCopy(m_savedRotation, true);
        }
        data.noSnap = m_lastKey;
        DC_UpdatePegCommand command(m_animationSet, m_peg->GetLevelId(), type, data, scene);
        group->AddCommand(command.Execute());
        label = command.GetLabel();
    }
    delete m_savedRotation;
    delete m_savedPivot;
    m_savedRotation = nullptr;
    m_savedPivot = nullptr;
    if (undo)
        undo->AddUndo(group, label);
    else
    {
        std::unique_ptr<UT_Command> back(group->Execute());
        delete group;
    }
    m_draggingChild = false;
    DC_InteractiveRotateCommand::Finalize(context);
}
