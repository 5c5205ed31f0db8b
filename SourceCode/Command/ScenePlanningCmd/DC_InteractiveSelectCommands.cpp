#include "DC_InteractiveSelectCommands.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "AS_LevelElementVisitors.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DC_SplineCommands.h"
#include "DC_UpdateCameraCommand.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "SP_FunctionPrefs.h"
#include "SP_LevelUtils.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"
#include "VU_Utils.h"

#include <memory>

namespace
{

int CurrentFrame()
{
    return AS_GlobalCellIteratorObservable.GetCurrentFrame();
}

bool SamePoint(C3DPoint const& a, C3DPoint const& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Runs a group through the undo manager as one step under the label; the group stays ours to delete.
void RunGroup(SP_ToolContext& context, UT_ComplexCommand& group, UT_String const& label)
{
    if (context.m_undoRedoManager)
        context.m_undoRedoManager->ExecuteCommand(&group, label);
}

// Records an already executed group under the label; without an undo manager it is put back and dropped.
void RecordGroup(SP_ToolContext& context, UT_ComplexCommand* group, UT_String const& label)
{
    if (context.m_undoRedoManager)
    {
        context.m_undoRedoManager->AddUndo(group, label);
        return;
    }
    std::unique_ptr<UT_Command> back(group->Execute());
    delete group;
}

// Executes a group of inverses once (putting back what they recorded) and drops it.
void UndoAndDrop(UT_ComplexCommand* group)
{
    std::unique_ptr<UT_Command> redo(group->Execute());
    delete group;
}

void RestorePath(AS_PegLevelBase& peg, C3DFunction* saved)
{
    delete peg.GetPegMotionPath();
    peg.SetPegMotionPath(saved ? saved->Duplicate(true) : nullptr);
}

// The element's offsets change together with its ghost, both run as one step.
void RunElementMove(SP_ToolContext& context, CAnimationSetObj* project, AS_BaseLevelElement& element,
                    C3DPoint const& offsets, C3DPoint const& ghost)
{
    AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(project);
    DC_UpdateElementCommand::stElementData_t move;
    move.offsetEW = offsets.x;
    move.offsetNS = offsets.y;
    move.offsetFB = offsets.z;
    DC_UpdateElementCommand::stElementData_t ghostData;
    ghostData.offsetEW = ghost.x;
    ghostData.offsetNS = ghost.y;
    ghostData.offsetFB = ghost.z;
    auto* first = new DC_UpdateElementCommand(project, element.GetLevelId(),
                                              DC_UpdateElementCommand::ELEMENT_OFFSET, move, scene);
    UT_String const label = first->GetLabel();
    UT_ComplexCommand group;
    group.AddCommand(first);
    group.AddCommand(new DC_UpdateElementCommand(
        project, element.GetLevelId(), DC_UpdateElementCommand::ELEMENT_PEG_GHOST, ghostData, scene));
    RunGroup(context, group, label);
}

} // namespace

// ------------------------------------------------------------------------------------------------ base

DC_InteractiveSelectCommand::DC_InteractiveSelectCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveCommand(settings)
{
}

DC_InteractiveSelectCommand::~DC_InteractiveSelectCommand() = default;

void DC_InteractiveSelectCommand::ChangePosition(C3DPoint const&) {}

bool DC_InteractiveSelectCommand::CanMoveFB()
{
    return true;
}

// --------------------------------------------------------------------------------------------- element

DC_InteractiveSelectElementCommand::DC_InteractiveSelectElementCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveSelectCommand(settings)
{
}

void DC_InteractiveSelectElementCommand::Initialize(CAnimationSetObj* animationSet,
                                                    AS_DopeSheetLevelObj* level)
{
    DC_InteractiveSelectCommand::Initialize(animationSet, level);
    m_animationSet = animationSet;
    m_element = dynamic_cast<AS_BaseLevelElement*>(level);
    m_changed = false;
    if (!m_element)
        return;
    m_startPosition =
        C3DPoint(static_cast<float>(m_element->GetOffsetEW()), static_cast<float>(m_element->GetOffsetNS()),
                 static_cast<float>(m_element->GetOffsetFB()));
    m_exactStart[0] = m_element->GetOffsetEW();
    m_exactStart[1] = m_element->GetOffsetNS();
    m_exactStart[2] = m_element->GetOffsetFB();
    m_startGhost = m_element->GetPegGhost();
}

void DC_InteractiveSelectElementCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_element)
        return;
    m_element->SetElementOffsetEW(p.x);
    m_element->SetElementOffsetNS(p.y);
    m_element->SetElementOffsetFB(p.z);
    DC_ScenePlanning::Notify(m_animationSet, m_element, AS_DopeSheetUpdateData::eElementPosition);
    m_changed = true;
}

void DC_InteractiveSelectElementCommand::Finalize(SP_ToolContext& context)
{
    if (m_element && m_changed)
    {
        C3DPoint const dragged(static_cast<float>(m_element->GetOffsetEW()),
                               static_cast<float>(m_element->GetOffsetNS()),
                               static_cast<float>(m_element->GetOffsetFB()));
        C3DPoint const ghost = m_element->GetPegGhost();
        m_element->SetElementOffsetEW(m_exactStart[0]);
        m_element->SetElementOffsetNS(m_exactStart[1]);
        m_element->SetElementOffsetFB(m_exactStart[2]);
        m_element->SetPegGhost(m_startGhost);
        RunElementMove(context, m_animationSet, *m_element, dragged, ghost);
    }
    m_changed = false;
    DC_InteractiveSelectCommand::Finalize(context);
}

// ------------------------------------------------------------------------------------------------- peg

DC_InteractiveSelectPegCommand::DC_InteractiveSelectPegCommand(SPO_SettingsMgr* settings, bool moveElement,
                                                               AS_BaseLevelElement* ghostElement)
    : DC_InteractiveSelectCommand(settings), m_ghostElement(ghostElement), m_moveElement(moveElement)
{
}

void DC_InteractiveSelectPegCommand::Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level)
{
    DC_InteractiveSelectCommand::Initialize(animationSet, level);
    m_animationSet = animationSet;
    m_level = level;
    m_peg = dynamic_cast<AS_PegLevelBase*>(level);
    m_changed = false;
    if (!m_peg)
        return;
    if (!m_ghostElement)
    {
        m_startPosition =
            C3DPoint(static_cast<float>(m_peg->GetOffsetEW()), static_cast<float>(m_peg->GetOffsetNS()),
                     static_cast<float>(m_peg->GetOffsetFB()));
        m_exactStart[0] = m_peg->GetOffsetEW();
        m_exactStart[1] = m_peg->GetOffsetNS();
        m_exactStart[2] = m_peg->GetOffsetFB();
        return;
    }
    m_savedGhost = m_ghostElement->GetPegGhost();
    m_exactStart[0] = m_ghostElement->GetOffsetEW();
    m_exactStart[1] = m_ghostElement->GetOffsetNS();
    m_exactStart[2] = m_ghostElement->GetOffsetFB();
    VS_Matrix matrix;
    m_ghostElement->GetMatrix(matrix, CurrentFrame());
    VS_Vector const g = matrix.TransformVector(VS_Vector(m_savedGhost.x, m_savedGhost.y, m_savedGhost.z));
    m_startPosition = C3DPoint(g.x, g.y, g.z);
    m_ghostOffset = C3DPoint(static_cast<float>(m_ghostElement->GetOffsetEW() - g.x),
                             static_cast<float>(m_ghostElement->GetOffsetNS() - g.y),
                             static_cast<float>(m_ghostElement->GetOffsetFB() - g.z));
}

void DC_InteractiveSelectPegCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_peg)
        return;
    if (!m_ghostElement)
    {
        m_peg->SetOffsetEW(p.x);
        m_peg->SetOffsetNS(p.y);
        m_peg->SetOffsetFB(p.z);
    }
    else if (!m_moveElement)
    {
        int const frame = CurrentFrame();
        VS_Matrix m;
        m_ghostElement->GetMatrix(m, frame);
        VS_Matrix n;
        if (!n.MatrixInverse(m))
            return;
        AS_BaseLevelElementGetBBoxVisitor visitor(frame);
        m_ghostElement->Accept(visitor);
        // An element with nothing drawn at the frame has no box to keep the ghost in; transformed, the empty
        // box would become the element's origin and pin the ghost there.
        GR_Point2d q(p.x, p.y);
        if (!visitor.m_box.IsEmpty())
            q = VU_Utils::TransformBox(visitor.m_box, m).GetClip(q);
        VS_Vector const local =
            n.TransformVector(VS_Vector(static_cast<float>(q.x), static_cast<float>(q.y),
                                        static_cast<float>(m_ghostElement->GetOffsetFB())));
        m_ghostElement->SetPegGhost(C3DPoint(local.x, local.y, local.z));
    }
    else
    {
        m_ghostElement->SetElementOffsetEW(p.x + m_ghostOffset.x);
        m_ghostElement->SetElementOffsetNS(p.y + m_ghostOffset.y);
    }
    DC_ScenePlanning::Notify(m_animationSet, m_level, AS_DopeSheetUpdateData::ePegChanged);
    m_changed = true;
}

void DC_InteractiveSelectPegCommand::Finalize(SP_ToolContext& context)
{
    if (m_peg && m_changed)
    {
        AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(m_animationSet);
        if (!m_ghostElement)
        {
            DC_UpdatePegCommand::stPegData_t data;
            data.offsetEW = m_peg->GetOffsetEW();
            data.offsetNS = m_peg->GetOffsetNS();
            data.offsetFB = m_peg->GetOffsetFB();
            m_peg->SetOffsetEW(m_exactStart[0]);
            m_peg->SetOffsetNS(m_exactStart[1]);
            m_peg->SetOffsetFB(m_exactStart[2]);
            DC_UpdatePegCommand command(m_animationSet, m_peg->GetLevelId(), DC_UpdatePegCommand::PEG_OFFSET,
                                        data, scene);
            if (context.m_undoRedoManager)
                context.m_undoRedoManager->ExecuteCommand(&command, command.GetLabel());
        }
        else if (!m_moveElement)
        {
            C3DPoint const ghost = m_ghostElement->GetPegGhost();
            m_ghostElement->SetPegGhost(m_savedGhost);
            DC_UpdateElementCommand::stElementData_t data;
            data.offsetEW = ghost.x;
            data.offsetNS = ghost.y;
            data.offsetFB = ghost.z;
            DC_UpdateElementCommand command(m_animationSet, m_ghostElement->GetLevelId(),
                                            DC_UpdateElementCommand::ELEMENT_PEG_GHOST, data, scene);
            if (context.m_undoRedoManager)
                context.m_undoRedoManager->ExecuteCommand(&command, command.GetLabel());
        }
        else
        {
            C3DPoint const dragged(static_cast<float>(m_ghostElement->GetOffsetEW()),
                                   static_cast<float>(m_ghostElement->GetOffsetNS()),
                                   static_cast<float>(m_ghostElement->GetOffsetFB()));
            m_ghostElement->SetElementOffsetEW(m_exactStart[0]);
            m_ghostElement->SetElementOffsetNS(m_exactStart[1]);
            m_ghostElement->SetPegGhost(m_savedGhost);
            RunElementMove(context, m_animationSet, *m_ghostElement, dragged, m_savedGhost);
        }
    }
    m_changed = false;
    DC_InteractiveSelectCommand::Finalize(context);
}

// ---------------------------------------------------------------------------------------------- camera

DC_InteractiveSelectCameraCommand::DC_InteractiveSelectCameraCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveSelectCommand(settings)
{
    m_inverseParentMatrix.IdentityMatrix();
}

DC_InteractiveSelectCameraCommand::~DC_InteractiveSelectCameraCommand()
{
    delete m_savedFOVFunction;
}

void DC_InteractiveSelectCameraCommand::SetSelectedHandle(int handle)
{
    m_fovHandle = handle == 0;
}

bool DC_InteractiveSelectCameraCommand::CanMoveFB()
{
    return !m_fovHandle;
}

void DC_InteractiveSelectCameraCommand::Initialize(CAnimationSetObj* animationSet,
                                                   AS_DopeSheetLevelObj* level)
{
    DC_InteractiveSelectCommand::Initialize(animationSet, level);
    m_animationSet = animationSet;
    m_camera = dynamic_cast<AS_CameraLevelObj*>(level);
    m_changed = false;
    delete m_savedFOVFunction;
    m_savedFOVFunction = nullptr;
    if (!m_camera)
        return;
    m_startPosition =
        C3DPoint(static_cast<float>(m_camera->GetPositionEW()), static_cast<float>(m_camera->GetPositionNS()),
                 static_cast<float>(m_camera->GetPositionFB()));
    m_exactStart[0] = m_camera->GetPositionEW();
    m_exactStart[1] = m_camera->GetPositionNS();
    m_exactStart[2] = m_camera->GetPositionFB();
    if (CFunctionBase* fov = m_camera->GetFOVFunction())
        m_savedFOVFunction = fov->Duplicate(true);
    m_savedFOV = m_camera->GetFixedFOV();
}

void DC_InteractiveSelectCameraCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_camera)
        return;
    m_camera->SetPositionEW(p.x);
    m_camera->SetPositionNS(p.y);
    m_camera->SetPositionFB(p.z);
    DC_ScenePlanning::Notify(m_animationSet, m_camera, AS_DopeSheetUpdateData::eCameraChanged);
    m_changed = true;
}

void DC_InteractiveSelectCameraCommand::ChangeFOV(double v)
{
    m_fovHandle = true;
    if (!m_camera)
        return;
    if (m_camera->IsConstantFOV())
        m_camera->SetFixedFOV(m_camera->ClipFOV(v));
    else if (CFunctionBase* fov = m_camera->GetFOVFunction())
    {
        double const r = CurrentFrame() - m_camera->FirstFrame();
        if (fov->IsKeyPoint(r))
        {
            double value = v;
            double frameOut = 0.0;
            fov->MovePoint(fov->GetKeyPointNumber(r), value, frameOut);
        }
        else
        {
            SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
            fov->AddPoint(prefs.useLinearSpline, prefs.createConstantKeyFrame, r, v, true);
        }
    }
    DC_ScenePlanning::Notify(m_animationSet, m_camera, AS_DopeSheetUpdateData::eCameraFieldOfView);
    m_changed = true;
}

void DC_InteractiveSelectCameraCommand::Finalize(SP_ToolContext& context)
{
    if (m_camera && m_changed)
    {
        AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(m_animationSet);
        DC_UpdateCameraCommand::stCAMERA_DATA_t data;
        DC_UpdateCameraCommand::enCameraDataType type = DC_UpdateCameraCommand::CAMERA_POSITION;
        if (!m_fovHandle)
        {
            data.offsetEW = m_camera->GetPositionEW();
            data.offsetNS = m_camera->GetPositionNS();
            data.offsetFB = m_camera->GetPositionFB();
            m_camera->SetPositionEW(m_exactStart[0]);
            m_camera->SetPositionNS(m_exactStart[1]);
            m_camera->SetPositionFB(m_exactStart[2]);
        }
        else
        {
            type = DC_UpdateCameraCommand::CAMERA_FOV;
            data.value = m_camera->GetFixedFOV();
            data.flag = m_camera->IsConstantFOV();
            // The dragged function goes to the command; the camera takes its saved one back.
            data.function = m_camera->GetFOVFunctionBox()->Release();
            m_camera->GetFOVFunctionBox()->Replace(m_savedFOVFunction);
            m_savedFOVFunction = nullptr;
            m_camera->SetFixedFOV(m_camera->ClipFOV(m_savedFOV));
        }
        DC_UpdateCameraCommand command(m_animationSet, m_camera->GetLevelId(), type, std::move(data), scene);
        if (context.m_undoRedoManager)
            context.m_undoRedoManager->ExecuteCommand(&command, command.GetLabel());
    }
    m_changed = false;
    DC_InteractiveSelectCommand::Finalize(context);
}

// -------------------------------------------------------------------------------------- motion-path point

DC_InteractiveSelectSplinePointCommand::DC_InteractiveSelectSplinePointCommand(SPO_SettingsMgr* settings,
                                                                               C3DFunctionPoint* point)
    : DC_InteractiveSelectCommand(settings), m_pointNumber(point ? point->GetPointNumber() : -1)
{
}

DC_InteractiveSelectSplinePointCommand::~DC_InteractiveSelectSplinePointCommand()
{
    delete m_savedPath;
    delete m_group;
}

void DC_InteractiveSelectSplinePointCommand::Initialize(CAnimationSetObj* animationSet,
                                                        AS_DopeSheetLevelObj* level)
{
    DC_InteractiveSelectCommand::Initialize(animationSet, level);
    m_animationSet = animationSet;
    m_level = level;
    m_peg = dynamic_cast<AS_PegLevelBase*>(level);
    m_changed = false;
    m_pointAdded = false;
    delete m_group;
    m_group = nullptr;
    if (!m_peg)
        return;
    int const frame = CurrentFrame();
    int const rel = frame - m_peg->GetFirstKeyframe();
    C3DFunction* path = m_peg->GetPegMotionPath();
    if (m_pointNumber == -1 && path && rel >= 0 && rel < m_peg->GetKeyframeDuration() &&
        path->IsKeyPoint(rel))
        m_pointNumber = path->GetKeyPointNumber(rel);
    C3DFunctionPoint* point =
        path && m_pointNumber != -1 ? path->GetFunctionPoint(static_cast<short>(m_pointNumber)) : nullptr;
    m_startPosition = point ? point->m_position : m_peg->GetPegMotionPathValueAt(frame);
    m_currentPosition = m_startPosition;
}

int DC_InteractiveSelectSplinePointCommand::GetKeyFrame()
{
    C3DFunction* path = m_peg ? m_peg->GetPegMotionPath() : nullptr;
    if (!path)
        return -1;
    double const rel = CurrentFrame() - m_peg->GetFirstKeyframe();
    if (path->IsKeyPoint(rel))
        return path->GetKeyPointNumber(rel);
    m_pointAdded = true;
    C3DPoint const position = path->ValueAt(rel, false, nullptr, nullptr);
    short number = -1;
    path->AddPoint(SP_FunctionPrefs::Current().createConstantKeyFrame, position, rel, number, true, false,
                   0.0);
    return number;
}

void DC_InteractiveSelectSplinePointCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_peg)
        return;
    if (!m_group)
    {
        m_group = new UT_ComplexCommand();
        if (m_pointNumber == -1)
            m_group->AddCommand(DC_UpdatePegCommand::fixPegStartNDuration(
                m_peg, CurrentFrame() - m_peg->GetFirstKeyframe(), m_animationSet));
        C3DFunction* path = m_peg->GetPegMotionPath();
        delete m_savedPath;
        m_savedPath = path ? path->Duplicate(true) : nullptr;
    }
    RestorePath(*m_peg, m_savedPath);
    C3DFunction* path = m_peg->GetPegMotionPath();
    if (!path)
        return;
    int n = m_pointNumber;
    if (n == -1)
        n = GetKeyFrame();
    if (n == -1)
        return;
    m_currentPosition = p;
    bool snap = false;
    if (n != static_cast<int>(path->GetPointList().size()) - 1)
        snap = m_peg->ShouldSnapLastFrame(SPFunctionMotionPath);
    double frameOut = 0.0;
    path->MovePoint(static_cast<short>(n), p, frameOut);
    if (snap)
        m_peg->SnapLastFrame(SPFunctionMotionPath);
    DC_ScenePlanning::Notify(m_animationSet, m_level, AS_DopeSheetUpdateData::ePegChanged);
    m_changed = true;
}

void DC_InteractiveSelectSplinePointCommand::Finalize(SP_ToolContext& context)
{
    if (m_peg && m_group)
    {
        RestorePath(*m_peg, m_savedPath);
        UT_ComplexCommand* group = m_group;
        m_group = nullptr;
        AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(m_animationSet);
        SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
        if (m_changed && !SamePoint(m_currentPosition, m_startPosition))
        {
            if (m_pointAdded)
            {
                DC_AddSplinePointCommand add(m_animationSet, m_peg->GetLevelId(), m_currentPosition,
                                             static_cast<double>(CurrentFrame()), true, scene,
                                             prefs.createConstantKeyFrame, prefs.useLinearSpline, false);
                group->AddCommand(add.Execute());
                RecordGroup(context, group, add.GetLabel());
            }
            else
            {
                C3DFunction* path = m_peg->GetPegMotionPath();
                double frameOut = 0.0;
                if (path)
                    path->MovePoint(static_cast<short>(m_pointNumber), m_startPosition, frameOut);
                DC_UpdateSplinePointCommand::splinePointData_t data;
                data.pointIndex = static_cast<short>(m_pointNumber);
                data.position = m_currentPosition;
                DC_UpdateSplinePointCommand move(m_animationSet, m_peg->GetLevelId(),
                                                 DC_UpdateSplinePointCommand::SPLINE_POINT_MOVE, false, data,
                                                 scene);
                group->AddCommand(move.Execute());
                RecordGroup(context, group, move.GetLabel());
            }
        }
        else
            UndoAndDrop(group);
    }
    delete m_savedPath;
    m_savedPath = nullptr;
    m_changed = false;
    m_pointAdded = false;
    DC_InteractiveSelectCommand::Finalize(context);
}

// ---------------------------------------------------------------------------------- point by child

DC_InteractiveSelectSplinePointByChildCommand::DC_InteractiveSelectSplinePointByChildCommand(
    SPO_SettingsMgr* settings)
    : DC_InteractiveSelectCommand(settings), m_frame(CurrentFrame())
{
}

DC_InteractiveSelectSplinePointByChildCommand::~DC_InteractiveSelectSplinePointByChildCommand()
{
    delete m_savedPath;
    delete m_group;
}

void DC_InteractiveSelectSplinePointByChildCommand::Initialize(CAnimationSetObj* animationSet,
                                                               AS_DopeSheetLevelObj* level)
{
    DC_InteractiveSelectCommand::Initialize(animationSet, level);
    m_animationSet = animationSet;
    m_child = level;
    m_peg = dynamic_cast<AS_PegLevelBase*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    m_pointNumber = -1;
    m_needsPoint = false;
    m_changed = false;
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level))
        m_startPosition =
            C3DPoint(static_cast<float>(camera->GetPositionEW()), static_cast<float>(camera->GetPositionNS()),
                     static_cast<float>(camera->GetPositionFB()));
    else if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
             element && static_cast<AS_PegLevelBase*>(element) != m_peg)
        m_startPosition =
            C3DPoint(static_cast<float>(element->GetOffsetEW()), static_cast<float>(element->GetOffsetNS()),
                     static_cast<float>(element->GetOffsetFB()));
    m_currentPoint = m_startPosition;
}

void DC_InteractiveSelectSplinePointByChildCommand::ChangePosition(C3DPoint const& p)
{
    if (!m_peg || !m_child)
        return;
    if (!m_group)
    {
        m_group = new UT_ComplexCommand();
        m_group->AddCommand(DC_UpdatePegCommand::fixPegStartNDuration(
            m_peg, m_frame - m_peg->GetFirstKeyframe(), m_animationSet));
        C3DFunction* path = m_peg->GetPegMotionPath();
        delete m_savedPath;
        m_savedPath = path ? path->Duplicate(true) : nullptr;
        int const rel = m_frame - m_peg->GetFirstKeyframe();
        if (path && rel >= 0 && rel < m_peg->GetKeyframeRange())
        {
            m_pathPosition = m_peg->GetPegMotionPathValueAt(m_frame);
            if (path->IsKeyPoint(rel))
                m_pointNumber = path->GetKeyPointNumber(rel);
            else
                m_needsPoint = true;
        }
    }
    RestorePath(*m_peg, m_savedPath);
    C3DFunction* path = m_peg->GetPegMotionPath();
    if (!path)
        return;
    double const rel = m_frame - m_peg->GetFirstKeyframe();
    VS_Vector const d(p.x - m_startPosition.x, p.y - m_startPosition.y, p.z - m_startPosition.z);
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    VS_Matrix m;
    SP_Utils::GetParentMatrix(scene ? scene->GetSPCompositionOrder() : nullptr, m_frame,
                              m_child->GetLevelId(), SP_Utils::eWithoutOrientRotation, m,
                              m_peg->GetLevelId());
    VS_Vector const moved = m.TransformFloatingVector(d);
    C3DPoint const point(moved.x + m_pathPosition.x, moved.y + m_pathPosition.y, moved.z + m_pathPosition.z);
    bool snap = false;
    if (m_pointNumber != static_cast<int>(path->GetPointList().size()) - 1)
        snap = m_peg->ShouldSnapLastFrame(SPFunctionMotionPath);
    short number = -1;
    path->MakeKeyPoint(point, rel, number, true, false, 0.0);
    if (snap)
        m_peg->SnapLastFrame(SPFunctionMotionPath);
    m_currentPoint = point;
    DC_ScenePlanning::Notify(m_animationSet, m_child, AS_DopeSheetUpdateData::ePegChanged);
    m_changed = true;
}

void DC_InteractiveSelectSplinePointByChildCommand::Finalize(SP_ToolContext& context)
{
    if (m_peg && m_group)
    {
        RestorePath(*m_peg, m_savedPath);
        UT_ComplexCommand* group = m_group;
        m_group = nullptr;
        AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(m_animationSet);
        SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
        if (m_needsPoint)
        {
            DC_AddSplinePointCommand add(m_animationSet, m_peg->GetLevelId(), m_currentPoint,
                                         static_cast<double>(m_frame), true, scene,
                                         prefs.createConstantKeyFrame, prefs.useLinearSpline, false);
            group->AddCommand(add.Execute());
            RecordGroup(context, group, add.GetLabel());
        }
        else if (m_pointNumber != -1)
        {
            DC_UpdateSplinePointCommand::splinePointData_t data;
            data.pointIndex = m_pointNumber;
            data.position = m_currentPoint;
            DC_UpdateSplinePointCommand move(m_animationSet, m_peg->GetLevelId(),
                                             DC_UpdateSplinePointCommand::SPLINE_POINT_MOVE, false, data,
                                             scene);
            group->AddCommand(move.Execute());
            RecordGroup(context, group, move.GetLabel());
        }
        else
            UndoAndDrop(group);
    }
    delete m_savedPath;
    m_savedPath = nullptr;
    m_changed = false;
    DC_InteractiveSelectCommand::Finalize(context);
}
