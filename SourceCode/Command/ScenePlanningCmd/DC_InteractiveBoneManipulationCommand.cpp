#include "DC_InteractiveBoneManipulationCommand.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CFunctionBase.h"
#include "GR_Vector2d.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

GR_Vector2d Flat(VS_Vector const& v)
{
    return GR_Vector2d(v.x, v.y);
}

// The projection of a onto b: b times (a . b) / (b . b), zero for a zero b.
GR_Vector2d Projected(GR_Vector2d const& a, GR_Vector2d const& b)
{
    return b * a.GetProjectedRatio(b);
}

} // namespace

DC_InteractiveBoneManipulationCommand::DC_InteractiveBoneManipulationCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveCommand(settings), m_initialClick(0, 0, 0), m_pivot(0, 0, 0), m_lastPoint(0, 0, 0)
{
    m_skeletonInverse.IdentityMatrix();
}

DC_InteractiveBoneManipulationCommand::~DC_InteractiveBoneManipulationCommand()
{
    DeleteInitialFunctions();
}

void DC_InteractiveBoneManipulationCommand::Initialize(CAnimationSetObj* animationSet,
                                                       AS_DopeSheetLevelObj* level)
{
    if (m_selectedHandle == -1)
        return;
    m_bone = dynamic_cast<AS_BoneLevelObj*>(level);
    m_interactive = true;
    m_animationSet = animationSet;
}

void DC_InteractiveBoneManipulationCommand::InitialClickAndPivotWorld(VS_Vector const& click,
                                                                      VS_Vector const& pivot, double angle,
                                                                      VS_Matrix const& matrix)
{
    if (!m_skeletonInverse.MatrixInverse(matrix))
        m_skeletonInverse.IdentityMatrix();
    m_initialClick = click;
    m_lastPoint = click;
    m_pivot = pivot;
    m_referenceAngle = angle;
    m_accumulatedRotation = 0.0;
}

int DC_InteractiveBoneManipulationCommand::RelativeFrame() const
{
    double const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    return static_cast<int>(frame - (m_bone ? m_bone->GetFirstKeyframe() : 0));
}

void DC_InteractiveBoneManipulationCommand::DeleteInitialFunctions()
{
    for (auto& entry : m_initialFunctions)
        delete entry.second;
    m_initialFunctions.clear();
}

void DC_InteractiveBoneManipulationCommand::CreateUndoCommandIfNeeded()
{
    if (m_undoCommand)
        return;
    m_undoCommand = new UT_ComplexCommand();
    if (m_animate)
        m_undoCommand->AddCommand(
            DC_UpdateBoneCommand::fixBoneStartNDuration(m_bone, RelativeFrame(), m_animationSet));
    SetInitialFunctionsFromSelectedHandle();
}

void DC_InteractiveBoneManipulationCommand::SetInitialFunctionsFromSelectedHandle()
{
    if (!m_bone || m_selectedHandle < 0)
        return;
    if (m_animate)
    {
        DeleteInitialFunctions();
        auto const save = [&](int key, CFunctionBase* f)
        {
            if (f)
                m_initialFunctions[key] = f->Duplicate(true);
        };
        switch (m_selectedHandle)
        {
        case kPosition:
            save(0, m_bone->GetPositionX());
            save(1, m_bone->GetPositionY());
            break;
        case kRotation:
            save(2, m_bone->GetRotationAngle());
            break;
        case kLength:
            save(3, m_bone->GetLength());
            break;
        default:
            break;
        }
        return;
    }
    m_initialValues.clear();
    AS_BoneLevelObj::AttributeData resting;
    m_bone->GetRestingData(resting);
    AS_BoneLevelObj::InfluenceRegionData influence;
    m_bone->GetRestingInfluenceRegionData(influence);
    switch (m_selectedHandle)
    {
    case kPosition:
        m_initialValues[0] = resting.m_positionX;
        m_initialValues[1] = resting.m_positionY;
        break;
    case kRotation:
        m_initialValues[2] = resting.m_rotation;
        break;
    case kLength:
        m_initialValues[3] = resting.m_length;
        break;
    default:
        m_initialValues[5] = influence.m_radiusHeight;
        m_initialValues[4] = influence.m_radiusWidth;
        break;
    }
}

void DC_InteractiveBoneManipulationCommand::KeyFunction(CFunctionBase* function, int key, double add,
                                                        double multiply)
{
    auto const saved = m_initialFunctions.find(key);
    if (!function || saved == m_initialFunctions.end())
        return;
    function->MakeCopy(saved->second, true);
    int const frame = std::max(RelativeFrame(), 0);
    double const value = function->ValueAt(frame) * multiply + add;
    function->MakeKeyPoint(frame, value, false, 0.0, true);
}

VS_Vector DC_InteractiveBoneManipulationCommand::MoveHandle(CGraphicOps&, VS_Vector point)
{
    if (!m_interactive || m_selectedHandle < 0 || !m_bone)
        return VS_Vector(0, 0, 0);
    VS_Vector const P = m_skeletonInverse.TransformFloatingVector(m_pivot);
    VS_Vector const I = m_skeletonInverse.TransformFloatingVector(m_initialClick);
    VS_Vector const L = m_skeletonInverse.TransformFloatingVector(m_lastPoint);
    VS_Vector const N = m_skeletonInverse.TransformFloatingVector(point);
    GR_Vector2d const pivot = Flat(P);
    GR_Vector2d const click = Flat(I);
    GR_Vector2d const next = Flat(N);
    switch (m_selectedHandle)
    {
    case kRotation:
    {
        GR_Vector2d const toNew = next - pivot;
        if (toNew.GetLength() < 1e-15)
            return L;
        CreateUndoCommandIfNeeded();
        GR_Vector2d const u = toNew.GetNormalizedVector();
        GR_Vector2d const v = (Flat(L) - pivot).GetNormalizedVector();
        double const cross = u.x * v.y - u.y * v.x;
        double const step = std::atan2(cross, u.x * v.x + u.y * v.y) * 180.0 / 3.141592653589793;
        if (m_animate)
        {
            m_accumulatedRotation += step;
            KeyFunction(m_bone->GetRotationAngle(), 2, m_accumulatedRotation, 1.0);
            m_lastPoint = point;
        }
        else
            m_bone->SetRestingRotation(m_initialValues[2] + step);
        break;
    }
    case kPosition:
    {
        GR_Vector2d const d = (next - click).GetRotatedVector(-m_referenceAngle);
        CreateUndoCommandIfNeeded();
        if (m_animate)
        {
            KeyFunction(m_bone->GetPositionX(), 0, d.x, 1.0);
            KeyFunction(m_bone->GetPositionY(), 1, d.y, 1.0);
        }
        else
        {
            m_bone->SetRestingPosX(m_initialValues[0] + d.x);
            m_bone->SetRestingPosY(m_initialValues[1] + d.y);
        }
        break;
    }
    case kLength:
    {
        double const s = 1.0 + (next - click).GetProjectedRatio(click - pivot);
        CreateUndoCommandIfNeeded();
        if (m_animate)
            KeyFunction(m_bone->GetLength(), 3, 0.0, s);
        else
            m_bone->SetRestingLenght(m_initialValues[3] * s);
        break;
    }
    case kWidthEnd:
    case kWidthStart:
    {
        GR_Vector2d e = (pivot - click).GetNormalizedVector();
        GR_Vector2d g = Projected(pivot - next, e).GetNormalizedVector();
        e.Round(1.0 / 1024.0);
        g.Round(1.0 / 1024.0);
        CreateUndoCommandIfNeeded();
        if (e.x != g.x || e.y != g.y)
        {
            // The pointer has passed the pivot along the axis.
            if (!m_animate)
                m_bone->SetRestingInfluenceRadiusWidth(0.0);
        }
        else if (!m_animate)
        {
            GR_Vector2d const h = (click - pivot) + Projected(next - click, click - pivot);
            m_bone->SetRestingInfluenceRadiusWidth(h.GetLength());
        }
        break;
    }
    case kHeight:
    {
        GR_Vector2d const h = (click - pivot) + Projected(next - click, click - pivot);
        CreateUndoCommandIfNeeded();
        if (!m_animate)
            m_bone->SetRestingInfluenceRadiusHeight(h.GetLength());
        break;
    }
    default:
        return point;
    }
    DC_ScenePlanning::Notify(m_animationSet, m_bone, AS_DopeSheetUpdateData::eFunctionKeys);
    return point;
}

void DC_InteractiveBoneManipulationCommand::AddCommand(DC_UpdateBoneCommand::enBoneDataType type,
                                                       DC_UpdateBoneCommand::stBoneData_t data,
                                                       UT_ComplexCommand* group, UT_String& label)
{
    auto* command = new DC_UpdateBoneCommand(m_animationSet, m_bone->GetLevelId(), type, std::move(data),
                                             DC_ScenePlanning::CurrentSceneId(m_animationSet));
    label = command->GetLabel();
    group->AddCommand(command);
}

UT_ComplexCommand* DC_InteractiveBoneManipulationCommand::CreateCommandForFunctions(UT_String& label)
{
    auto* group = new UT_ComplexCommand();
    AS_BoneLevelObj::AttributeData resting;
    m_bone->GetRestingData(resting);
    AS_BoneLevelObj::InfluenceRegionData influence;
    m_bone->GetRestingInfluenceRegionData(influence);
    AS_CommonBoneLevel* common = m_bone->GetCommonBone();
    using Bone = DC_UpdateBoneCommand;
    // The live function's dragged values go to the record; the live function gets its saved values back.
    auto const take = [&](CFunctionBase* live, int key) -> CFunctionBase*
    {
        auto const saved = m_initialFunctions.find(key);
        if (!live || saved == m_initialFunctions.end())
            return nullptr;
        CFunctionBase* dragged = live->Duplicate(true);
        live->MakeCopy(saved->second, true);
        return dragged;
    };
    Bone::stBoneData_t data;
    switch (m_selectedHandle)
    {
    case kPosition:
        if (m_animate)
        {
            data.positionXFn = take(common ? common->GetPositionX() : nullptr, 0);
            AddCommand(Bone::BONE_POSITION_X_FN, data, group, label);
            data.positionXFn = nullptr;
            data.positionYFn = take(common ? common->GetPositionY() : nullptr, 1);
            AddCommand(Bone::BONE_POSITION_Y_FN, data, group, label);
        }
        else
        {
            m_bone->SetRestingPosX(m_initialValues[0]);
            m_bone->SetRestingPosY(m_initialValues[1]);
            data.restingPosX = resting.m_positionX;
            data.restingPosY = resting.m_positionY;
            AddCommand(Bone::BONE_POSITION, data, group, label);
        }
        break;
    case kRotation:
        if (m_animate)
        {
            data.rotationFn = take(common ? common->GetRotationAngle() : nullptr, 2);
            AddCommand(Bone::BONE_ROTATION_FN, data, group, label);
        }
        else
        {
            m_bone->SetRestingRotation(m_initialValues[2]);
            data.restingValue = resting.m_rotation;
            AddCommand(Bone::BONE_ROTATION, data, group, label);
        }
        break;
    case kLength:
        if (m_animate)
        {
            data.lengthFn = take(common ? common->GetLength() : nullptr, 3);
            AddCommand(Bone::BONE_LENGTH_FN, data, group, label);
        }
        else
        {
            m_bone->SetRestingLenght(m_initialValues[3]);
            data.restingValue = resting.m_length;
            AddCommand(Bone::BONE_LENGTH, data, group, label);
        }
        break;
    default:
        if (m_initialValues.count(5))
            m_bone->SetRestingInfluenceRadiusHeight(m_initialValues[5]);
        if (m_initialValues.count(4))
            m_bone->SetRestingInfluenceRadiusWidth(m_initialValues[4]);
        data.influenceRadiusWidth = influence.m_radiusWidth;
        data.influenceRadiusHeight = influence.m_radiusHeight;
        AddCommand(Bone::BONE_INFLUENCE_HEIGHT, data, group, label);
        AddCommand(Bone::BONE_INFLUENCE_WIDTH, data, group, label);
        break;
    }
    DeleteInitialFunctions();
    m_initialValues.clear();
    return group;
}

void DC_InteractiveBoneManipulationCommand::Finalize(SP_ToolContext& context)
{
    if (!m_interactive)
        return;
    if (m_undoCommand && m_bone)
    {
        UT_String label;
        std::unique_ptr<UT_ComplexCommand> forward(CreateCommandForFunctions(label));
        m_undoCommand->AddCommand(forward->Execute());
        if (context.m_undoRedoManager)
            context.m_undoRedoManager->AddUndo(m_undoCommand, label);
        else
            delete m_undoCommand;
    }
    else
        delete m_undoCommand;
    m_undoCommand = nullptr;
    m_bone = nullptr;
    m_referenceAngle = 0.0;
    m_interactive = false;
    m_selectedHandle = -1;
}
