#include "DC_SplineCommands.h"

#include "AS_CommonPegLevel.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CCatmullCurve.h"
#include "CFunctionBase.h"
#include "SP_FunctionPrefs.h"

using DC_ScenePlanning::Label;

namespace
{

AS_PegLevelBase* FindPeg(CAnimationSetObj* project, DopeSheetLevelId const& id)
{
    return dynamic_cast<AS_PegLevelBase*>(DC_ScenePlanning::FindLevel(project, id));
}

AS_DopeSheetLevelObj* AsLevel(AS_PegLevelBase* peg)
{
    return dynamic_cast<AS_DopeSheetLevelObj*>(peg);
}

// One 1D function of a spline edit, with the peg's value of it at a scene frame.
struct Channel
{
    CFunctionBase* function;
    // Which value of the peg the function gives at a scene frame.
    enSPFunctionType kind;
    short* pointId;
    bool* remove;
    double* value;
};

double ValueAt(AS_PegLevelBase& peg, enSPFunctionType kind, double frame)
{
    switch (kind)
    {
    case SPFunctionScaleNS:
        return peg.GetPegScaleNSValueAt(frame);
    case SPFunctionScaleEW:
        return peg.GetPegScaleEWValueAt(frame);
    default:
        return peg.GetPegRotationAngleValueAt(frame);
    }
}

// Puts a function into the peg's channel of that kind.
void SetChannel(AS_PegLevelBase& peg, enSPFunctionType kind, CFunctionBase* function)
{
    switch (kind)
    {
    case SPFunctionScaleNS:
        peg.SetPegScaleNS(function);
        break;
    case SPFunctionScaleEW:
        peg.SetPegScaleEW(function);
        break;
    default:
        peg.SetPegRotationAngle(function);
        break;
    }
}

} // namespace

// ------------------------------------------------------------------------------------------- key points

DC_UpdateSplineCommand::DC_UpdateSplineCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                               enSplineDataType type, unSplineData_t const& data,
                                               AS_DopeSheetId const& scene)
    : m_type(type), m_data(data), m_levelId(level), m_project(project), m_context(scene)
{
}

void DC_UpdateSplineCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdateSplineCommand::GetLabel() const
{
    switch (m_type)
    {
    case SPLINE_ROTATION:
        return Label("Rotate Peg");
    case SPLINE_PIVOT:
        return Label("Move Pivot Point");
    case SPLINE_SCALE:
    case SPLINE_SCALE_EW:
    case SPLINE_SCALE_NS:
        return Label("Scale Peg");
    }
    return UT_String();
}

namespace
{

std::vector<Channel> Channels(AS_PegLevelBase& peg, DC_UpdateSplineCommand::enSplineDataType type,
                              DC_UpdateSplineCommand::unSplineData_t& d)
{
    Channel const rotation{peg.GetPegRotationAngle(), SPFunctionRotation, &d.pointId, &d.remove, &d.value};
    Channel const ns{peg.GetPegScaleNS(), SPFunctionScaleNS, &d.nsPointId, &d.nsRemove, &d.nsValue};
    Channel const ew{peg.GetPegScaleEW(), SPFunctionScaleEW, &d.ewPointId, &d.ewRemove, &d.ewValue};
    switch (type)
    {
    case DC_UpdateSplineCommand::SPLINE_ROTATION:
        return {rotation};
    case DC_UpdateSplineCommand::SPLINE_SCALE:
        return {ns, ew};
    case DC_UpdateSplineCommand::SPLINE_SCALE_EW:
        return {ew};
    case DC_UpdateSplineCommand::SPLINE_SCALE_NS:
        return {ns};
    default:
        return {};
    }
}

} // namespace

DC_UpdateSplineCommand::~DC_UpdateSplineCommand()
{
    for (CFunctionBase* f : m_savedFunctions)
        delete f;
    delete m_savedPivot;
}

DC_UpdateSplineCommand* DC_UpdateSplineCommand::GetReverseCommand()
{
    auto* inverse = new DC_UpdateSplineCommand(m_project, m_levelId, m_type, m_data, m_context.GetSceneId());
    inverse->m_restore = true;
    if (AS_PegLevelBase* peg = FindPeg(m_project, m_levelId))
    {
        unSplineData_t scratch = m_data;
        for (Channel const& c : Channels(*peg, m_type, scratch))
            inverse->m_savedFunctions.push_back(c.function ? c.function->Duplicate(true) : nullptr);
        if (m_type == SPLINE_PIVOT && peg->GetPegPivotPoint())
            inverse->m_savedPivot = peg->GetPegPivotPoint()->Duplicate(true);
    }
    return inverse;
}

UT_Command* DC_UpdateSplineCommand::Execute()
{
    DC_UpdateSplineCommand* inverse = GetReverseCommand();
    AS_PegLevelBase* peg = FindPeg(m_project, m_levelId);
    if (!peg)
        return inverse;
    if (m_restore)
    {
        unSplineData_t scratch = m_data;
        std::vector<Channel> const channels = Channels(*peg, m_type, scratch);
        for (std::size_t i = 0; i < channels.size() && i < m_savedFunctions.size(); ++i)
        {
            CFunctionBase* current = channels[i].function;
            SetChannel(*peg, channels[i].kind, m_savedFunctions[i]);
            m_savedFunctions[i] = nullptr;
            delete current;
        }
        if (m_type == SPLINE_PIVOT && m_savedPivot)
        {
            delete peg->GetPegPivotPoint();
            peg->SetPegPivotPoint(m_savedPivot);
            m_savedPivot = nullptr;
        }
        DC_ScenePlanning::Notify(m_project, AsLevel(peg), AS_DopeSheetUpdateData::ePegChanged);
        return inverse;
    }
    double const rel = m_data.frame - peg->GetFirstKeyframe();
    SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
    for (Channel const& c : Channels(*peg, m_type, m_data))
    {
        CFunctionBase* f = c.function;
        if (!f)
            continue;
        if (*c.pointId == -1 && *c.remove)
        {
            short const number = f->GetKeyPointNumber(rel);
            if (number >= 0)
                f->RemovePoint(number);
            continue;
        }
        if (*c.pointId == -1)
        {
            if (!f->IsKeyPoint(rel))
                f->AddPoint(prefs.useLinearSpline, prefs.createConstantKeyFrame, rel,
                            ValueAt(*peg, c.kind, m_data.frame), true);
            *c.pointId = f->GetKeyPointNumber(rel);
        }
        if (*c.pointId < 0)
            continue;
        double value = *c.value;
        double frameOut = 0.0;
        f->MovePoint(*c.pointId, value, frameOut);
    }
    if (m_type == SPLINE_PIVOT)
        if (C3DFunction* pivot = peg->GetPegPivotPoint())
        {
            if (m_data.pointId == -1 && m_data.remove)
            {
                short const number = pivot->GetKeyPointNumber(rel);
                if (number >= 0)
                    pivot->RemovePoint(number);
            }
            else
            {
                if (m_data.pointId == -1)
                {
                    if (!pivot->IsKeyPoint(rel))
                    {
                        short number = -1;
                        pivot->AddPoint(prefs.createConstantKeyFrame,
                                        peg->GetPegPivotPointValueAt(m_data.frame, false), rel, number, true,
                                        false, 0.0);
                    }
                    m_data.pointId = pivot->GetKeyPointNumber(rel);
                }
                if (m_data.pointId >= 0)
                {
                    double frameOut = 0.0;
                    pivot->MovePoint(m_data.pointId, m_data.position, frameOut);
                }
            }
        }
    DC_ScenePlanning::Notify(m_project, AsLevel(peg), AS_DopeSheetUpdateData::ePegChanged);
    return inverse;
}

// ------------------------------------------------------------------------------------- motion-path points

DC_AddSplinePointCommand::DC_AddSplinePointCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                                   C3DPoint const& position, double frame, bool lockInTime,
                                                   AS_DopeSheetId const& scene, bool constantKey, bool third,
                                                   bool restore)
    : m_restore(restore), m_position(position), m_frame(frame), m_lockInTime(lockInTime),
      m_constantKey(constantKey), m_third(third), m_levelId(level), m_project(project), m_context(scene)
{
    if (!restore)
        return;
    if (AS_PegLevelBase* peg = FindPeg(project, level))
    {
        if (C3DFunction* path = peg->GetPegMotionPath())
            m_savedPath = path->Duplicate(true);
        if (CFunctionBase* velocity = peg->GetPegVelocity())
            m_savedVelocity = velocity->Duplicate(true);
    }
}

DC_AddSplinePointCommand::~DC_AddSplinePointCommand()
{
    delete m_savedPath;
    delete m_savedVelocity;
}

void DC_AddSplinePointCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_AddSplinePointCommand::GetLabel() const
{
    return Label("Add Point");
}

DC_AddSplinePointCommand* DC_AddSplinePointCommand::GetReverseCommand()
{
    return new DC_AddSplinePointCommand(m_project, m_levelId, m_position, m_frame, m_lockInTime,
                                        m_context.GetSceneId(), m_constantKey, m_third, !m_restore);
}

UT_Command* DC_AddSplinePointCommand::Execute()
{
    m_executed = true;
    DC_AddSplinePointCommand* inverse = GetReverseCommand();
    AS_PegLevelBase* peg = FindPeg(m_project, m_levelId);
    if (!peg)
        return inverse;
    if (m_restore)
    {
        if (m_savedPath)
        {
            delete peg->GetPegMotionPath();
            peg->SetPegMotionPath(m_savedPath);
            m_savedPath = nullptr;
        }
        if (m_savedVelocity)
        {
            delete peg->GetPegVelocity();
            peg->SetPegVelocity(m_savedVelocity);
            m_savedVelocity = nullptr;
        }
    }
    else if (C3DFunction* path = peg->GetPegMotionPath())
    {
        bool const snap = peg->ShouldSnapLastFrame(SPFunctionMotionPath);
        path->AddPoint(m_constantKey, m_position, m_frame - peg->GetFirstKeyframe(), m_pointNumber,
                       m_lockInTime, false, 0.0);
        if (auto* common = dynamic_cast<AS_CommonPegLevel*>(peg->GetCommonPegLevel()))
            common->adjustVelocity(true);
        if (snap)
            peg->SnapLastFrame(SPFunctionMotionPath);
    }
    DC_ScenePlanning::Notify(m_project, AsLevel(peg), AS_DopeSheetUpdateData::eSplinePoint);
    return inverse;
}

DC_DeleteSplinePointCommand::DC_DeleteSplinePointCommand(CAnimationSetObj* project,
                                                         DopeSheetLevelId const& level, short point,
                                                         AS_DopeSheetId const& scene, bool restore)
    : m_restore(restore), m_pointNumber(point), m_levelId(level), m_project(project), m_context(scene)
{
    if (!restore)
        return;
    if (AS_PegLevelBase* peg = FindPeg(project, level))
        if (C3DFunction* path = peg->GetPegMotionPath())
            m_savedPath = path->Duplicate(true);
}

DC_DeleteSplinePointCommand::~DC_DeleteSplinePointCommand()
{
    delete m_savedPath;
}

void DC_DeleteSplinePointCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_DeleteSplinePointCommand::GetLabel() const
{
    return Label("Remove Point");
}

DC_DeleteSplinePointCommand* DC_DeleteSplinePointCommand::GetReverseCommand()
{
    return new DC_DeleteSplinePointCommand(m_project, m_levelId, m_pointNumber, m_context.GetSceneId(),
                                           !m_restore);
}

UT_Command* DC_DeleteSplinePointCommand::Execute()
{
    m_executed = true;
    DC_DeleteSplinePointCommand* inverse = GetReverseCommand();
    AS_PegLevelBase* peg = FindPeg(m_project, m_levelId);
    if (!peg)
        return inverse;
    if (m_restore)
    {
        if (m_savedPath)
        {
            delete peg->GetPegMotionPath();
            peg->SetPegMotionPath(m_savedPath);
            m_savedPath = nullptr;
        }
    }
    else if (C3DFunction* path = peg->GetPegMotionPath())
        path->RemovePoint(m_pointNumber);
    if (C3DFunction* path = peg->GetPegMotionPath())
        path->DiscretizeCurve(false);
    DC_ScenePlanning::Notify(m_project, AsLevel(peg), AS_DopeSheetUpdateData::eSplinePointDeleted);
    return inverse;
}

// ----------------------------------------------------------------------------- motion-path point values

DC_UpdateSplinePointCommand::DC_UpdateSplinePointCommand(CAnimationSetObj* project,
                                                         DopeSheetLevelId const& level,
                                                         enSplinePointDataType type, bool allPoints,
                                                         splinePointData_t const& data,
                                                         AS_DopeSheetId const& scene)
    : m_type(type), m_allPoints(allPoints), m_data(data), m_levelId(level), m_project(project),
      m_context(scene)
{
}

void DC_UpdateSplinePointCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdateSplinePointCommand::GetLabel() const
{
    switch (m_type)
    {
    case SPLINE_POINT_MOVE:
        return Label("Move Point");
    case SPLINE_POINT_BIAS:
        return Label("Change Bias");
    case SPLINE_POINT_TENSION:
        return Label("Change Tension");
    case SPLINE_POINT_CONTINUITY:
        return Label("Change Continuity");
    case SPLINE_POINT_LOCK_TIME:
        return Label("Lock in Time");
    case SPLINE_POINT_LOCK_SPACE:
        return Label("Lock in Space");
    case SPLINE_POINT_CONSTANT_INTERVAL:
        return Label("Constant Interval");
    }
    return UT_String();
}

namespace
{

float Param(CCatmullPoint const& point, DC_UpdateSplinePointCommand::enSplinePointDataType type)
{
    switch (type)
    {
    case DC_UpdateSplinePointCommand::SPLINE_POINT_TENSION:
        return point.GetTension();
    case DC_UpdateSplinePointCommand::SPLINE_POINT_CONTINUITY:
        return point.GetContinuity();
    default:
        return point.GetBias();
    }
}

void SetParam(CCatmullPoint& point, DC_UpdateSplinePointCommand::enSplinePointDataType type, float value)
{
    switch (type)
    {
    case DC_UpdateSplinePointCommand::SPLINE_POINT_TENSION:
        point.SetTension(value);
        break;
    case DC_UpdateSplinePointCommand::SPLINE_POINT_CONTINUITY:
        point.SetContinuity(value);
        break;
    default:
        point.SetBias(value);
        break;
    }
}

} // namespace

void DC_UpdateSplinePointCommand::ApplyAllPointParams(PointList& points,
                                                      std::vector<singleSplinePointData_t> const& list,
                                                      enSplinePointDataType type)
{
    for (std::size_t i = 0; i < points.size() && i < list.size(); ++i)
        if (auto* point = dynamic_cast<CCatmullPoint*>(points[i]))
            SetParam(*point, type, list[i].value);
}

void DC_UpdateSplinePointCommand::CopyAllPointParams(PointList const& points,
                                                     std::vector<singleSplinePointData_t>& list,
                                                     enSplinePointDataType type)
{
    list.clear();
    for (C3DFunctionPoint const* p : points)
    {
        singleSplinePointData_t entry;
        entry.pointIndex = p->GetPointNumber();
        if (auto const* point = dynamic_cast<CCatmullPoint const*>(p))
            entry.value = Param(*point, type);
        list.push_back(entry);
    }
}

void DC_UpdateSplinePointCommand::RestoreAndSetAllPointParams(PointList& points,
                                                              std::vector<singleSplinePointData_t>& list,
                                                              enSplinePointDataType type, float value)
{
    ApplyAllPointParams(points, list, type);
    list.clear();
    for (C3DFunctionPoint const* p : points)
    {
        singleSplinePointData_t entry;
        entry.pointIndex = p->GetPointNumber();
        entry.value = value;
        list.push_back(entry);
    }
}

DC_UpdateSplinePointCommand* DC_UpdateSplinePointCommand::GetReverseCommand()
{
    splinePointData_t data;
    data.pointIndex = m_data.pointIndex;
    AS_PegLevelBase* peg = FindPeg(m_project, m_levelId);
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    switch (m_type)
    {
    case SPLINE_POINT_MOVE:
        if (C3DFunctionPoint* point = path ? path->GetFunctionPoint(m_data.pointIndex) : nullptr)
            data.position = point->m_position;
        break;
    case SPLINE_POINT_BIAS:
    case SPLINE_POINT_TENSION:
    case SPLINE_POINT_CONTINUITY:
        if (m_allPoints)
        {
            if (path)
                CopyAllPointParams(path->GetPointList(), data.points, m_type);
        }
        else if (auto* point =
                     dynamic_cast<CCatmullPoint*>(path ? path->GetFunctionPoint(m_data.pointIndex) : nullptr))
            data.value = Param(*point, m_type);
        break;
    case SPLINE_POINT_LOCK_TIME:
    case SPLINE_POINT_LOCK_SPACE:
        data.frame = m_data.frame;
        data.locked = !m_data.locked;
        break;
    case SPLINE_POINT_CONSTANT_INTERVAL:
        data.frame = m_data.frame;
        data.constant = !m_data.constant;
        break;
    }
    return new DC_UpdateSplinePointCommand(m_project, m_levelId, m_type, m_allPoints, data,
                                           m_context.GetSceneId());
}

UT_Command* DC_UpdateSplinePointCommand::Execute()
{
    DC_UpdateSplinePointCommand* inverse = GetReverseCommand();
    AS_PegLevelBase* peg = FindPeg(m_project, m_levelId);
    C3DFunction* path = peg ? peg->GetPegMotionPath() : nullptr;
    if (!path)
        return inverse;
    double const rel = m_data.frame - peg->GetFirstKeyframe();
    switch (m_type)
    {
    case SPLINE_POINT_MOVE:
    {
        bool snap = false;
        if (m_data.pointIndex != static_cast<int>(path->GetPointList().size()) - 1)
            snap = peg->ShouldSnapLastFrame(SPFunctionMotionPath);
        double frameOut = 0.0;
        path->MovePoint(m_data.pointIndex, m_data.position, frameOut);
        if (snap)
            peg->SnapLastFrame(SPFunctionMotionPath);
        break;
    }
    case SPLINE_POINT_BIAS:
    case SPLINE_POINT_TENSION:
    case SPLINE_POINT_CONTINUITY:
        if (m_allPoints)
            ApplyAllPointParams(path->GetPointList(), m_data.points, m_type);
        else if (auto* point = dynamic_cast<CCatmullPoint*>(path->GetFunctionPoint(m_data.pointIndex)))
            SetParam(*point, m_type, m_data.value);
        path->MakeDirty();
        break;
    case SPLINE_POINT_LOCK_TIME:
    case SPLINE_POINT_LOCK_SPACE:
        if (m_type == SPLINE_POINT_LOCK_TIME)
            path->SetLockedInTime(m_data.pointIndex, rel, m_data.locked);
        else
            path->SetLockedInSpace(m_data.pointIndex, rel, m_data.locked);
        if (auto* curve = dynamic_cast<CCatmullCurve*>(path))
            curve->DiscretizeCurve(true);
        break;
    case SPLINE_POINT_CONSTANT_INTERVAL:
        if (auto* curve = dynamic_cast<CCatmullCurve*>(path))
        {
            curve->SetConstantInterval(m_data.pointIndex, rel, m_data.constant);
            curve->DiscretizeCurve(true);
        }
        break;
    }
    DC_ScenePlanning::Notify(m_project, AsLevel(peg), AS_DopeSheetUpdateData::eSplinePoint);
    return inverse;
}
