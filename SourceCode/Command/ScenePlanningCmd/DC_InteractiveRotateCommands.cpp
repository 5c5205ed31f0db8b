#include "DC_InteractiveRotateCommands.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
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
#include "SPO_SettingsMgr.h"
#include "SP_FunctionPrefs.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"

#include <algorithm>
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

// Drawing elements are displaced by their offsets; pegs and skeletons by their motion paths.
bool IsDrawingElement(AS_DopeSheetLevelObj const* level)
{
    switch (level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::ePage:
        return true;
    default:
        return false;
    }
}

// While picking, what is drawn in its scope is one pickable object: the handle the rotate tool gets back
// from a pick.
class PickableHandle
{
public:
    PickableHandle(CGraphicOps& ops, VS_CanvasObjBuilder* builder, int handle, bool wrap)
        : m_picking(wrap ? ops.GetPickingTransform() : nullptr)
    {
        if (!m_picking)
            return;
        m_context = m_picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::Handle(handle, 0.0));
        DC_InteractiveCommand::SetDefaultColor(builder, ops);
    }
    ~PickableHandle()
    {
        if (m_picking)
            m_picking->EndPickableObj(m_context);
    }
    PickableHandle(PickableHandle const&) = delete;
    PickableHandle& operator=(PickableHandle const&) = delete;

private:
    GR_PickingColorTransform* m_picking;
    GR_PickingColorTransform::Context m_context{};
};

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
    // The tool arms the child while picking, before the drag gives the command its project.
    AS_SPCompositionOrder* order =
        scene ? scene->GetSPCompositionOrder() : AS_GlobalCellIteratorObservable.GetCompOrder();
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
    DrawCue(graphicOps, false);
}

void DC_InteractiveRotatePegCommand::DrawOnlyPivot(CGraphicOps& graphicOps)
{
    DrawCue(graphicOps, true);
}

void DC_InteractiveRotatePegCommand::DrawCue(CGraphicOps& graphicOps, bool pivotsOnly)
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
    if (!pivotsOnly && world.GetTranslation().z > m_cameraDepth)
        return;
    builder->SetModelMatrix(VS_Matrix::CreateIdentity());
    SetDefaultColor(builder, graphicOps);
    VS_Vector const localPivot = LocalPivot(frame);
    VS_Vector const pivot = world.TransformVector(localPivot);
    VS_Vector const origin = world.TransformVector(VS_Vector(0, 0, 0));
    double angle = 0.0;
    VS_Vector handle = origin;
    if (!pivotsOnly)
    {
        angle = m_peg->GetPegRotationAngleValueAt(frame);
        AdjustForScaling(frame, m_level, angle);
        handle = DrawRotationArmsAndCircle(graphicOps, builder, pivot, origin, angle);
    }

    // The children's arms: one per child that has an offset, at the child's depth on the pivot's axis.
    // Hidden children keep their place in the list (at the origin) so that handle numbers stay those of the
    // composition order.
    m_childHandlePositions.clear();
    std::vector<VS_Vector> pivotsAtDepth;
    std::vector<bool> shown;
    double minZ = localPivot.z;
    double maxZ = localPivot.z;
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (order && m_settings && m_settings->ShowElementArms())
    {
        NoPegRecursionChildScanner scanner(order, order->GetIdxFromLevelId(m_peg->GetLevelId()));
        for (int i = order->GetNextChild(scanner); i >= 0; i = order->GetNextChild(scanner))
        {
            AS_DopeSheetLevelObj* child = order->GetLevelPtr(static_cast<unsigned>(i));
            if (!child || child->GetLevelType().GetType() == AS_DopeSheetLevelType::eCamera)
                continue;
            C3DPoint offset;
            if (!SP_Utils::GetObjectOffset(child, offset))
                continue;
            bool const visible = order->IsSceneVisible(i) && IsVisibleAt(child, frame);
            VS_Vector atDepth(0, 0, 0);
            VS_Vector childHandle(0, 0, 0);
            if (visible)
            {
                minZ = std::min(minZ, double(offset.z));
                maxZ = std::max(maxZ, double(offset.z));
                childHandle = world.TransformVector(VS_Vector(offset.x, offset.y, offset.z));
                atDepth = world.TransformVector(VS_Vector(localPivot.x, localPivot.y, offset.z));
                if (!pivotsOnly)
                {
                    SetColor(builder, graphicOps.ApplyColor(0xC0C0C0ul));
                    Polyline(builder, {atDepth, childHandle});
                }
            }
            pivotsAtDepth.push_back(atDepth);
            m_childHandlePositions.push_back(childHandle);
            shown.push_back(visible);
        }
    }

    // Markers every 4 pixels along the pivot's axis through the children's depths.
    if (!pivotsOnly && maxZ != minZ)
    {
        VS_Vector const a = world.TransformVector(VS_Vector(localPivot.x, localPivot.y, float(minZ)));
        VS_Vector const b = world.TransformVector(VS_Vector(localPivot.x, localPivot.y, float(maxZ)));
        VS_Vector aDevice;
        VS_Vector bDevice;
        graphicOps.WorldToDevice(a, aDevice);
        graphicOps.WorldToDevice(b, bDevice);
        int const n = static_cast<int>(Length2D(Sub(bDevice, aDevice)) * 0.25);
        VS_RGBA const teal = graphicOps.ApplyColor(0x969600ul);
        if (n == 0)
        {
            SetColor(builder, teal);
            Polyline(builder, {a, b});
        }
        else
        {
            VS_Vector at = b;
            VS_Vector size(0, 0, 0);
            SP_RendUtils::ScreenSizeToWorld(graphicOps, at, 8, 0, size);
            double const radius = Length2D(size);
            VS_RGBA const white = graphicOps.ApplyColor(0xFFFFFFul);
            for (int i = 0; i < n; ++i)
            {
                float const z = float(minZ + i * (maxZ - minZ) / n);
                VS_Vector const centre = world.TransformVector(VS_Vector(localPivot.x, localPivot.y, z));
                VU_Circle().BuildFilledOutline(builder, centre, VS_Vector(0, 0, 1), radius, 3, white, teal);
            }
        }
    }

    bool const picking = graphicOps.GetPickMode() == CGraphicOps::eScenePicking;
    bool const pivotPickable = !m_peg->GetPivotAppliesToScaling();
    // The colours are asked for inside each handle's pickable: while picking, a colour is the code of the
    // pickable open at the time, and one asked for before the handle's own would draw the handle as
    // something else, or as nothing, so that a press on it would miss it.
    auto const pivotColour = [&] { return graphicOps.ApplyColor(pivotPickable ? 0x009600ul : 0xC0C0C0ul); };
    auto const black = [&] { return graphicOps.ApplyColor(0ul); };
    for (std::size_t w = 0; w < m_childHandlePositions.size(); ++w)
    {
        if (!shown[w])
            continue;
        int const number = 2 * static_cast<int>(w);
        {
            PickableHandle pick(graphicOps, builder, number + 3, picking && pivotPickable);
            SP_RendUtils::DrawPivotPoint(graphicOps, pivotsAtDepth[w], pivotColour(), 10.0, picking);
        }
        if (!pivotsOnly)
        {
            VS_Vector childHandle = m_childHandlePositions[w];
            VS_Vector const d = Sub(childHandle, pivotsAtDepth[w]);
            double const a = std::atan2(d.x, d.y) / kDegree;
            PickableHandle pick(graphicOps, builder, number + 4, picking);
            SP_RendUtils::DrawFixedSizeFilledSquare(graphicOps, childHandle, -a, black(), 10.0);
        }
    }
    {
        VS_Vector pivotAt = pivot;
        PickableHandle pick(graphicOps, builder, 1, picking && pivotPickable);
        SP_RendUtils::DrawPivotPoint(graphicOps, pivotAt, pivotColour(), 10.0, picking);
    }
    if (!pivotsOnly)
    {
        VS_Vector handleAt = handle;
        PickableHandle pick(graphicOps, builder, 2, picking);
        SP_RendUtils::DrawFixedSizeFilledSquare(graphicOps, handleAt, -angle, black(), 10.0);
    }
    m_handlePosition = handle;
    m_pivotPosition = pivot;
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
    if (!m_peg)
        return point;
    if (m_draggingChild)
    {
        if (!m_peg->GetPivotAppliesToScaling())
            MovePivotThroughElement(graphicOps, point);
        return point;
    }
    if (m_selectedHandle < 0)
        return point;
    m_pivotHandle = (m_selectedHandle % 2) == 1;
    if (!m_pivotHandle)
        return TurnHandle(point, snap);
    return MovePivot(graphicOps, point);
}

VS_Vector DC_InteractiveRotatePegCommand::TurnHandle(VS_Vector const& point, bool snap)
{
    int const frame = CurrentFrame();
    VS_Vector pivot = m_pivotPosition;
    VS_Vector* arm = &m_handlePosition;
    if (m_selectedHandle > 2)
    {
        std::size_t const child = static_cast<std::size_t>((m_selectedHandle - 1) / 2 - 1);
        if (child >= m_childHandlePositions.size())
            return point;
        arm = &m_childHandlePositions[child];
        pivot.z = arm->z;
    }
    VS_Vector const toPointer = Sub(point, pivot);
    if (Length2D(toPointer) < 1e-15)
        return m_handlePosition;
    BeginChange(true);
    VS_Vector const toArm = Sub(*arm, pivot);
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
    // The arm follows the turn at once, as the next drawing of the cue would put it, so that the next step
    // measures only what remains between the arm and the pointer.
    VS_Vector const turned = Turned(toArm, -drawnStep);
    *arm = VS_Vector(pivot.x + turned.x, pivot.y + turned.y, arm->z);
    Notify(AS_DopeSheetUpdateData::ePegChanged);
    return point;
}

VS_Vector DC_InteractiveRotatePegCommand::MovePivot(CGraphicOps& graphicOps, VS_Vector const& point)
{
    int const frame = CurrentFrame();
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(m_peg))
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
    if (m_peg->GetPivotAppliesToScaling() || CarriesViewingCamera(graphicOps))
        return point;
    C3DFunction* pivotFunction = m_peg->GetPegPivotPoint();
    if (!pivotFunction)
        return point;
    bool const shift = PL_Keyboard::Flags(true).IsShiftPressed();
    BeginChange(shift || pivotFunction->GetPointList().empty());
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
        WritePivotKey(*pivotFunction, newPivot, true);
    Notify(AS_DopeSheetUpdateData::ePegChanged);
    return point;
}

void DC_InteractiveRotatePegCommand::WritePivotKey(C3DFunction& pivotFunction, C3DPoint const& pivot,
                                                   bool moveExisting)
{
    int const offset = FrameOffset();
    bool const snapLast = m_peg->ShouldSnapLastFrame(SPFunctionPivot);
    short i = pivotFunction.GetKeyPointNumber(offset);
    if (i >= 0 && i == static_cast<short>(pivotFunction.GetPointList().size()) - 1)
        m_lastKey = true;
    if (moveExisting && pivotFunction.IsKeyPoint(offset))
    {
        double frameOut = offset;
        pivotFunction.MovePoint(i, pivot, frameOut);
    }
    else
        pivotFunction.AddPoint(SP_FunctionPrefs::Current().createConstantKeyFrame, pivot, offset, i, false,
                               false, 0.0);
    if (snapLast && !m_lastKey)
        m_peg->SnapLastFrame(SPFunctionPivot);
}

bool DC_InteractiveRotatePegCommand::CarriesViewingCamera(CGraphicOps const& graphicOps) const
{
    auto const* rend = graphicOps.RendPart<VS_GraphicOpsRend>();
    VL_View const* view = rend ? rend->GetView() : nullptr;
    AS_CameraLevelObj const* camera = view ? view->GetCamera() : nullptr;
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!camera || !order)
        return false;
    int const pegIndex = order->GetIdxFromLevelId(m_peg->GetLevelId());
    int const cameraIndex = order->GetIdxFromLevelId(camera->GetLevelId());
    return pegIndex >= 0 && cameraIndex >= 0 && order->IsAncestorOf(pegIndex, cameraIndex);
}

void DC_InteractiveRotatePegCommand::MovePivotThroughElement(CGraphicOps& graphicOps, VS_Vector const& point)
{
    int const frame = CurrentFrame();
    double const rho =
        std::fmod(m_peg->GetPegRotationAngleValueAt(frame) + m_peg->GetPegStaticRotation(), 360.0);
    // Near no turn at all, A - I is nearly singular and the pivot would fly off.
    if (std::fabs(rho) < 10.0)
        return;
    // A is what the level's matrix makes of a move of its pivot. The drag only runs while the pivot does not
    // apply to scaling, and such a pivot enters the matrix after the scale: a scale in A would send a scaled
    // level off the pointer. The skew, which does act on it, comes before the turn.
    double const skew =
        std::fmod(m_peg->GetPegSkewingAngleValueAt(frame) + m_peg->GetPegStaticSkewing(), 360.0) * kDegree;
    VS_Matrix skewing = VS_Matrix::CreateIdentity();
    skewing.m[4] = float(std::sin(skew));
    skewing.m[5] = float(std::cos(skew));
    VS_Matrix turning;
    turning.RotateZMatrix(float(rho * kDegree));
    VS_Matrix a;
    a.MatrixMult(skewing, turning);
    // The level moves by (I - A)(p - p0) when its pivot goes from p0 to p: choosing p so that this equals
    // c - s makes it follow the pointer while its offset, rotation and scale stay.
    VS_Matrix aMinusI = a;
    aMinusI.m[0] -= 1.0f;
    aMinusI.m[5] -= 1.0f;
    VS_Matrix solve;
    if (!solve.MatrixInverse(aMinusI))
        return;

    VS_Matrix parent;
    SP_Utils::GetParentMatrix(parent, frame, m_level);
    VS_Matrix inverseParent;
    if (!inverseParent.MatrixInverse(parent))
        return;
    VS_Vector displacement;
    if (IsDrawingElement(m_level))
        displacement =
            VS_Vector(float(m_peg->GetOffsetEW()), float(m_peg->GetOffsetNS()), float(m_peg->GetOffsetFB()));
    else
    {
        C3DPoint const path = m_peg->GetPegMotionPathValueAt(frame);
        displacement = VS_Vector(path.x, path.y, path.z);
    }
    VS_Matrix toLocal = inverseParent;
    toLocal.Translate(-displacement.x, -displacement.y, -displacement.z);

    VS_Matrix levelMatrix;
    m_peg->GetMatrix(levelMatrix, frame);
    VS_Matrix levelWorld;
    levelWorld.MatrixMult(levelMatrix, parent);
    VS_Vector originDevice;
    graphicOps.WorldToDevice(levelWorld.TransformVector(VS_Vector(0, 0, 0)), originDevice);
    VS_Vector startWorld;
    graphicOps.DeviceToWorld(VS_Vector(m_startPoint.x, m_startPoint.y, originDevice.z), startWorld);
    VS_Vector const s = toLocal.TransformVector(startWorld);
    VS_Vector const c = toLocal.TransformVector(VS_Vector(point.x, point.y, 0));

    auto* element = dynamic_cast<AS_BaseLevelElement*>(m_peg);
    C3DFunction* pivotFunction = element ? nullptr : m_peg->GetPegPivotPoint();
    if (!element && !pivotFunction)
        return;
    if (!m_group)
    {
        if (element)
            m_group = new UT_ComplexCommand();
        else
            BeginChange(pivotFunction->GetPointList().empty());
    }
    VS_Vector p0(m_oldElementPivot[0], m_oldElementPivot[1], 0);
    if (!element)
    {
        C3DPoint const saved = m_savedPivot ? m_savedPivot->ValueAt(FrameOffset())
                                            : m_peg->GetPegPivotPointValueAt(frame, false);
        p0 = VS_Vector(saved.x, saved.y, saved.z);
    }

    VS_Vector const step = solve.TransformFloatingVector(Sub(s, c));
    VS_Vector const p(p0.x + step.x, p0.y + step.y, p0.z + step.z);
    if (element)
    {
        C3DPoint pivot = element->GetRotationPivot();
        pivot.x = p.x;
        pivot.y = p.y;
        element->SetRotationPivot(pivot);
        Notify(AS_DopeSheetUpdateData::eElementPosition);
        return;
    }
    if (!pivotFunction->GetPointList().empty())
    {
        C3DPoint const current = m_peg->GetPegPivotPointValueAt(frame, false);
        pivotFunction->OffsetFunction(C3DPoint(p.x - current.x, p.y - current.y, p.z - current.z));
    }
    else
        WritePivotKey(*pivotFunction, C3DPoint(p.x, p.y, p.z), false);
    Notify(AS_DopeSheetUpdateData::ePegChanged);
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
