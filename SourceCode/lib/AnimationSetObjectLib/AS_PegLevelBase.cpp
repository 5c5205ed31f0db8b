#include "AS_PegLevelBase.h"

#include "AS_CompositionOrder.h"
#include "AS_ScenePlanningHooks.h"
#include "C3DFunction.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "DD_DropMode.h"
#include "SP_Cube.h"

#include <algorithm>

AS_PegLevelBase::AS_PegLevelBase()
{
    InitializePeg();
}

AS_PegLevelBase::~AS_PegLevelBase() = default;

// Asking for the range may switch off a loop on a level too short to loop, as asking for the flag does; the
// range is a question about the level, so it is answered on a const level too.
int AS_PegLevelBase::GetKeyframeRange() const
{
    return const_cast<AS_PegLevelBase*>(this)->SP_PegTransform::GetKeyframeRange();
}

int AS_PegLevelBase::GetLastKeyframeWithLoops() const
{
    return const_cast<AS_PegLevelBase*>(this)->SP_PegTransform::GetLastKeyframeWithLoops();
}

void AS_PegLevelBase::GetBoundingCube(SP_Cube& cube, VS_Matrix const& m)
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    if (!common)
        return;
    common->GetBoundingCube(cube, m);
    int passes = 0;
    C3DPoint delta;
    if (cube.IsEmpty() || !GetLoopPassOffset(passes, delta) || passes <= 0)
        return;
    // Each pass moves both corners by one more delta; the passes lie on a line, so the last one bounds them
    // all and a damaged loop value cannot make this walk millions of passes.
    VS_Vector const shift(float(double(delta.x) * passes), float(double(delta.y) * passes),
                          float(double(delta.z) * passes));
    VS_Vector low;
    VS_Vector high;
    cube.GetMinCorner(low);
    cube.GetMaxCorner(high);
    cube.ExtendToInclude(low + shift);
    cube.ExtendToInclude(high + shift);
}

void AS_PegLevelBase::RecalcBoundingCube(VS_Matrix const& m)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->RecalcBoundingCube(m);
}

void AS_PegLevelBase::SetConstantPivot(C3DPoint const& pivot)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetConstantPivot(pivot);
}

bool AS_PegLevelBase::IsVelocityScalingLinked()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common && common->IsVelocityScalingLinked();
}

void AS_PegLevelBase::SetVelocityScalingLink(bool linked)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetVelocityScalingLink(linked);
}

CFunctionBox* AS_PegLevelBase::GetPegVelocityBox()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegVelocityBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegRotationAngleBox()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegRotationAngleBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegScaleNSBox()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegScaleNSBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegScaleEWBox()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegScaleEWBox() : nullptr;
}

CFunctionBox* AS_PegLevelBase::GetPegSkewingAngleBox()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegSkewingAngleBox() : nullptr;
}

C3DFunctionBox* AS_PegLevelBase::GetPegPivotPointBox()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegPivotPointBox() : nullptr;
}

C3DFunctionBox* AS_PegLevelBase::GetPegMotionPathBox()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegMotionPathBox() : nullptr;
}

namespace
{

CFunctionBase* Held(CFunctionBox* box)
{
    return box ? box->Get() : nullptr;
}

C3DFunction* Held(C3DFunctionBox* box)
{
    return box ? box->Get() : nullptr;
}

} // namespace

CFunctionBase* AS_PegLevelBase::GetPegVelocity()
{
    return Held(GetPegVelocityBox());
}

CFunctionBase* AS_PegLevelBase::GetPegRotationAngle()
{
    return Held(GetPegRotationAngleBox());
}

CFunctionBase* AS_PegLevelBase::GetPegScaleNS()
{
    return Held(GetPegScaleNSBox());
}

CFunctionBase* AS_PegLevelBase::GetPegScaleEW()
{
    return Held(GetPegScaleEWBox());
}

CFunctionBase* AS_PegLevelBase::GetPegSkewingAngle()
{
    return Held(GetPegSkewingAngleBox());
}

void AS_PegLevelBase::SetPegVelocity(CFunctionBase* function)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegVelocity(function);
}

void AS_PegLevelBase::SetPegRotationAngle(CFunctionBase* function)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegRotationAngle(function);
}

void AS_PegLevelBase::SetPegScaleNS(CFunctionBase* function)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegScaleNS(function);
}

void AS_PegLevelBase::SetPegScaleEW(CFunctionBase* function)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegScaleEW(function);
}

void AS_PegLevelBase::SetPegSkewingAngle(CFunctionBase* function)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegSkewingAngle(function);
}

C3DFunction* AS_PegLevelBase::GetPegPivotPoint() const
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? Held(common->GetPegPivotPointBox()) : nullptr;
}

C3DFunction* AS_PegLevelBase::GetPegMotionPath() const
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? Held(common->GetPegMotionPathBox()) : nullptr;
}

void AS_PegLevelBase::SetPegPivotPoint(C3DFunction* function)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegPivotPoint(function);
}

void AS_PegLevelBase::SetPegMotionPath(C3DFunction* function)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegMotionPath(function);
}

bool AS_PegLevelBase::GetProportionalScaling() const
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common && common->GetProportionalScaling();
}

double AS_PegLevelBase::GetPegStaticRotation() const
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegStaticRotation() : 0.0;
}

double AS_PegLevelBase::GetPegStaticScaleNS() const
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegStaticScaleNS() : 1.0;
}

double AS_PegLevelBase::GetPegStaticScaleEW() const
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegStaticScaleEW() : 1.0;
}

double AS_PegLevelBase::GetPegStaticSkewing() const
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common ? common->GetPegStaticSkewing() : 0.0;
}

void AS_PegLevelBase::SetProportionalScaling(bool proportional)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetProportionalScaling(proportional);
}

void AS_PegLevelBase::SetPegStaticRotation(double value)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegStaticRotation(value);
}

void AS_PegLevelBase::SetPegStaticScaleNS(double value)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegStaticScaleNS(value);
}

void AS_PegLevelBase::SetPegStaticScaleEW(double value)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegStaticScaleEW(value);
}

void AS_PegLevelBase::SetPegStaticSkewing(double value)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPegStaticSkewing(value);
}

bool AS_PegLevelBase::GetPivotAppliesToScaling()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common && common->GetPivotAppliesToScaling();
}

void AS_PegLevelBase::SetPivotAppliesToScaling(bool applies)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetPivotAppliesToScaling(applies);
}

void AS_PegLevelBase::SetRotationOrientedToPath(bool oriented)
{
    if (AS_CommonPegSource* common = GetCommonPegLevel())
        common->SetRotationOrientedToPath(oriented);
}

bool AS_PegLevelBase::IsRotationOrientedToPath()
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    return common && common->IsRotationOrientedToPath();
}

void AS_PegLevelBase::ClonePegCore(AS_PegLevelBase* source)
{
    if (!source || source == this)
        return;
    m_properties.m_loopType = source->GetLoopType();
    m_properties.m_loopValue = source->GetLoopValue();
    m_properties.m_loopFlag = source->GetLoopFlag();
    m_properties.m_firstKeyframe = source->GetFirstKeyframe();
    m_properties.m_offsetNS = source->GetOffsetNS();
    m_properties.m_offsetEW = source->GetOffsetEW();
    m_properties.m_offsetFB = source->GetOffsetFB();
    m_properties.m_splineOffsetNS = source->GetSplineOffsetNS();
    m_properties.m_splineOffsetEW = source->GetSplineOffsetEW();
    m_properties.m_splineOffsetFB = source->GetSplineOffsetFB();
    m_properties.m_groupOnExport = source->GetGroupOnExport();
    m_properties.m_addCompositeForGroup = source->GetAddCompositeForGroup();
    m_properties.m_useDrawingPivot = source->GetUseDrawingPivot();
}

void AS_PegLevelBase::ClonePegData(AS_PegLevelBase*) const {}

void AS_PegLevelBase::PegPropertyLoad(CPersistentStore& store, bool dropped, bool apply)
{
    SP_PegTransform::PegPropertyLoad(store, dropped, apply, GetCommonPegLevel() != nullptr);
}

void AS_PegLevelBase::DeletePegCells(int first, int count, DD_DropMode const& mode, int)
{
    AS_CommonPegSource* common = GetCommonPegLevel();
    if (mode.GetReadMode() == 2 || !common || count <= 0)
        return;
    int start = 0;
    int keyframe = GetFirstKeyframe();
    if (keyframe < first)
        start = first - keyframe;
    else
    {
        int const before = std::min(keyframe - first, count);
        count -= before;
        if (mode.GetReadMode() == 0)
            keyframe -= before;
        else if (mode.IsAllPegFunctions())
        {
            int const next = common->getNextKey(count, true);
            if (next >= 0)
            {
                count = next;
                keyframe += next;
            }
            else
                keyframe += count;
        }
        SetFirstkeyframe(keyframe);
        if (count <= 0)
            return;
    }
    if (start >= common->GetPegDuration())
        return;
    int const duration = common->DeleteFrames(start, count, mode);
    common->ResequenceFunctions(duration, false);
    if (duration < 1)
        SetFirstkeyframe(0);
}

bool AS_PegLevelBase::GetDrawingPivot(int frame, C3DPoint& pivot) const
{
    CDopeSheetObj const* scene = m_compositionOrder ? m_compositionOrder->GetDopeSheet() : nullptr;
    AS_ScenePlanningHooks const* hooks = scene ? scene->GetScenePlanningHooks() : nullptr;
    return hooks && hooks->GetChildPivot(m_compositionOrder, GetLevelId(), frame, pivot);
}
