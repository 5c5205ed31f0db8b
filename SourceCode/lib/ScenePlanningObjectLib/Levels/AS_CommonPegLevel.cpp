#include "AS_CommonPegLevel.h"

#include "C3DInterpolation.h"
#include "CCatmullCurve.h"
#include "CPersistentStore.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "SP_FunctionPrefs.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <algorithm>
#include <memory>

template <> unsigned short const CPersistentType<AS_CommonPegLevel>::s_id = 10;
static CPersistentType<AS_CommonPegLevel> s_commonPegType("AS_CommonPegLevel");

namespace
{
// Files up to this version hold no skew channel and no static skew.
constexpr int kLastVersionWithoutSkew = 51;
// Files up to this version may hold a skew channel that does not match the peg's duration.
constexpr int kLastVersionWithLooseSkew = 53;
// Files from this version on hold the rotation-follows-path flag.
constexpr int kFirstVersionWithOrientation = 57;
// Files before this version repeat a level id here.
constexpr int kFirstVersionWithoutLevelId = 32;

void SetKeysConstant(CFunctionBase* function, bool constant)
{
    for (CFunctionPoint* p : function->Points())
        p->m_constant = constant;
}

void SetKeysConstant(C3DFunction* function, bool constant)
{
    for (C3DFunctionPoint* p : function->GetPointList())
        p->m_constantInterval = constant;
}

// A channel of the given duration from value a at the first frame to value b at the last.
CFunctionBase* MakeChannel(int duration, float defaultValue, double a, double b,
                           SP_FunctionPrefs const& prefs)
{
    CFunctionBase* f = nullptr;
    if (duration <= 0)
        return new CSpline(defaultValue);
    if (duration == 1)
        f = new CSpline(defaultValue, 0, a);
    else
        f = new CSpline(defaultValue, 0, a, short(std::min(duration - 1, 32767)), b, prefs.useLinearSpline);
    SetKeysConstant(f, prefs.createConstantKeyFrame);
    return f;
}
} // namespace

// ---------------------------------------------------------------- Attributes

AS_CommonPegLevel::Attributes& AS_CommonPegLevel::Attributes::operator=(Attributes& other)
{
    if (&other == this)
        return *this;
    m_duration = other.m_duration;
    m_empty = other.m_empty;
    m_rotation.Replace(other.m_rotation.Release());
    m_scaleNS.Replace(other.m_scaleNS.Release());
    m_scaleEW.Replace(other.m_scaleEW.Release());
    m_skew.Replace(other.m_skew.Release());
    m_velocity.Replace(other.m_velocity.Release());
    m_motionPath.Replace(other.m_motionPath.Release());
    m_pivot.Replace(other.m_pivot.Release());
    m_velocityScalingLinked = other.m_velocityScalingLinked;
    m_staticScale = other.m_staticScale;
    m_staticSkew = other.m_staticSkew;
    m_staticRotation = other.m_staticRotation;
    m_proportionalScaling = other.m_proportionalScaling;
    m_pivotAppliesToScaling = other.m_pivotAppliesToScaling;
    m_valid = other.m_valid;
    m_rotationOrientedToPath = other.m_rotationOrientedToPath;
    InitFunctionConnections();
    return *this;
}

void AS_CommonPegLevel::Attributes::InitFunctionConnections()
{
    if (auto* path = dynamic_cast<CCatmullCurve*>(m_motionPath.Get()))
        path->SetVelocity(&m_velocity);
    if (auto* scale = dynamic_cast<CVelocityBased*>(m_scaleNS.Get()))
        scale->SetReferenceFunction(&m_velocity);
    if (auto* scale = dynamic_cast<CVelocityBased*>(m_scaleEW.Get()))
        scale->SetReferenceFunction(&m_velocity);
}

// ---------------------------------------------------------------- construction

AS_CommonPegLevel::AS_CommonPegLevel()
{
    InitializePegCommon(0, true, true);
}

AS_CommonPegLevel::AS_CommonPegLevel(UT_String const& name, AS_CommonLevelId const& id, int duration)
    : AS_CommonLevel(name, id)
{
    InitializePegCommon(duration, true, true);
}

AS_CommonPegLevel::AS_CommonPegLevel(UT_String const& name, AS_CommonLevelId const& id,
                                     AS_CommonPegLevel const* source)
    : AS_CommonLevel(name, id)
{
    InitializePegCommon(source ? source->GetPegDuration() : 0, !source, true);
    if (!source)
        return;
    Attributes const& s = source->m_attributes;
    auto copy = [](CFunctionBase* f) { return f ? f->Duplicate(true) : nullptr; };
    auto copy3 = [](C3DFunction* f) { return f ? f->Duplicate(true) : nullptr; };
    m_attributes.m_rotation.Replace(copy(s.m_rotation.Get()));
    m_attributes.m_scaleNS.Replace(copy(s.m_scaleNS.Get()));
    m_attributes.m_scaleEW.Replace(copy(s.m_scaleEW.Get()));
    m_attributes.m_skew.Replace(copy(s.m_skew.Get()));
    m_attributes.m_velocity.Replace(copy(s.m_velocity.Get()));
    m_attributes.m_motionPath.Replace(copy3(s.m_motionPath.Get()));
    m_attributes.m_pivot.Replace(copy3(s.m_pivot.Get()));
    m_attributes.m_velocityScalingLinked = s.m_velocityScalingLinked;
    m_attributes.m_staticRotation = s.m_staticRotation;
    m_attributes.m_staticScale = s.m_staticScale;
    m_attributes.m_staticSkew = s.m_staticSkew;
    m_attributes.m_pivotAppliesToScaling = s.m_pivotAppliesToScaling;
    m_attributes.m_rotationOrientedToPath = s.m_rotationOrientedToPath;
    m_attributes.InitFunctionConnections();
}

AS_CommonPegLevel::~AS_CommonPegLevel() = default;

AS_CommonPegSource* AS_CommonPegLevel::CopyPegData() const
{
    return new AS_CommonPegLevel(GetLevelName(), GetId(), this);
}

void AS_CommonPegLevel::InitializePegCommon(int duration, bool createFunctions, bool resetStatics)
{
    Attributes& a = m_attributes;
    a.m_empty = duration <= 0;
    a.m_duration = std::max(duration, 0);
    if (createFunctions)
    {
        SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
        int const d = a.m_duration;
        a.m_rotation.Replace(MakeChannel(d, 0.0f, 0.0, 0.0, prefs));
        a.m_skew.Replace(MakeChannel(d, 0.0f, 0.0, 0.0, prefs));
        a.m_scaleNS.Replace(MakeChannel(d, 1.0f, 1.0, 1.0, prefs));
        a.m_scaleEW.Replace(MakeChannel(d, 1.0f, 1.0, 1.0, prefs));
        a.m_velocity.Replace(MakeChannel(d, 0.0f, 0.0, 100.0, prefs));
        C3DPoint const origin;
        C3DFunction* path = nullptr;
        C3DFunction* pivot = nullptr;
        short const last = short(std::min(d - 1, 32767));
        if (d <= 0)
        {
            path = new CCatmullCurve(origin, &a.m_velocity);
            pivot = new C3DInterpolation(origin);
        }
        else if (d == 1)
        {
            path = new CCatmullCurve(origin, 0, origin, &a.m_velocity);
            pivot = new C3DInterpolation(origin, 0, origin);
        }
        else
        {
            path = new CCatmullCurve(origin, 0, origin, last, origin, &a.m_velocity, false);
            pivot = new C3DInterpolation(origin, 0, origin, last, origin, false);
        }
        SetKeysConstant(path, prefs.createConstantKeyFrame);
        SetKeysConstant(pivot, prefs.createConstantKeyFrame);
        a.m_motionPath.Replace(path);
        a.m_pivot.Replace(pivot);
        a.InitFunctionConnections();
    }
    if (resetStatics)
    {
        a.m_velocityScalingLinked = false;
        a.m_staticRotation = 0.0;
        a.m_staticScale = C2DPoint(1.0, 1.0);
        a.m_staticSkew = 0.0;
        a.m_proportionalScaling = false;
        a.m_pivotAppliesToScaling = false;
        a.m_rotationOrientedToPath = false;
    }
    m_cubeValid = false;
}

void AS_CommonPegLevel::SetPegDuration(int duration)
{
    m_attributes.m_duration = std::max(duration, 0);
    m_attributes.m_empty = duration <= 0;
}

// ---------------------------------------------------------------- function setters

void AS_CommonPegLevel::SetPegVelocity(CFunctionBase* function)
{
    m_attributes.m_velocity.Release();
    m_attributes.m_velocity.Replace(function);
    m_attributes.InitFunctionConnections();
}

void AS_CommonPegLevel::SetPegRotationAngle(CFunctionBase* function)
{
    m_attributes.m_rotation.Release();
    m_attributes.m_rotation.Replace(function);
    m_attributes.InitFunctionConnections();
}

void AS_CommonPegLevel::SetPegScaleNS(CFunctionBase* function)
{
    m_attributes.m_scaleNS.Release();
    m_attributes.m_scaleNS.Replace(function);
    m_attributes.InitFunctionConnections();
}

void AS_CommonPegLevel::SetPegScaleEW(CFunctionBase* function)
{
    m_attributes.m_scaleEW.Release();
    m_attributes.m_scaleEW.Replace(function);
    m_attributes.InitFunctionConnections();
}

void AS_CommonPegLevel::SetPegSkewingAngle(CFunctionBase* function)
{
    m_attributes.m_skew.Release();
    m_attributes.m_skew.Replace(function);
    m_attributes.InitFunctionConnections();
}

void AS_CommonPegLevel::SetPegPivotPoint(C3DFunction* function)
{
    m_attributes.m_pivot.Release();
    m_attributes.m_pivot.Replace(function);
    m_attributes.InitFunctionConnections();
}

void AS_CommonPegLevel::SetPegMotionPath(C3DFunction* function)
{
    m_attributes.m_motionPath.Release();
    m_attributes.m_motionPath.Replace(function);
    m_attributes.InitFunctionConnections();
}

void AS_CommonPegLevel::SetConstantPivot(C3DPoint const& pivot)
{
    C3DFunction* f = m_attributes.m_pivot.Get();
    if (!f)
        return;
    for (C3DFunctionPoint* p : f->GetPointList())
        p->m_position = pivot;
    f->MakeDirty();
    f->DiscretizeCurve(true);
}

// ---------------------------------------------------------------- bounds

void AS_CommonPegLevel::RecalcBoundingCube(VS_Matrix const& m)
{
    m_boundingCube.Reset();
    if (C3DFunction* path = m_attributes.m_motionPath.Get())
    {
        path->DiscretizeCurve(false);
        CDiscretized3DCurve* curve = path->GetDiscretizedCurve();
        for (int i = 0; i < curve->GetCurveLength(); ++i)
        {
            C3DCurvePoint point;
            curve->GetCurvePoint(i, point);
            VS_Vector const v(point.m_position.x, point.m_position.y, point.m_position.z);
            m_boundingCube.ExtendToInclude(m.TransformVector(v));
        }
    }
    m_cubeValid = true;
}

void AS_CommonPegLevel::GetBoundingCube(SP_Cube& cube, VS_Matrix const& m)
{
    RecalcBoundingCube(m);
    cube = m_boundingCube;
}

// ---------------------------------------------------------------- streams

void AS_CommonPegLevel::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
    PropertyLoad(store, false);
}

void AS_CommonPegLevel::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    PropertyStore(store);
}

void AS_CommonPegLevel::LoadFunction(CPersistentStore& store, CFunctionBox& box)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* function = dynamic_cast<CFunctionBase*>(object.get()))
    {
        object.release();
        box.Replace(function);
    }
}

void AS_CommonPegLevel::Load3DFunction(CPersistentStore& store, C3DFunctionBox& box)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* function = dynamic_cast<C3DFunction*>(object.get()))
    {
        object.release();
        box.Replace(function);
    }
}

void AS_CommonPegLevel::PropertyStore(CPersistentStore& store) const
{
    Attributes const& a = m_attributes;
    int const version = store.GetFileVersion();
    store << a.m_duration;
    store.StoreObject(a.m_rotation.Get());
    store.StoreObject(a.m_scaleNS.Get());
    store.StoreObject(a.m_scaleEW.Get());
    if (version > kLastVersionWithoutSkew)
        store.StoreObject(a.m_skew.Get());
    store.StoreObject(a.m_velocity.Get());
    store.StoreObject(a.m_motionPath.Get());
    store.StoreObject(a.m_pivot.Get());
    store << a.m_velocityScalingLinked;
    a.m_staticScale.Store(store);
    store << a.m_staticRotation;
    if (version > kLastVersionWithoutSkew)
        store << a.m_staticSkew;
    store << a.m_proportionalScaling;
    if (version < kFirstVersionWithoutLevelId)
        store << int(-1);
    store << a.m_pivotAppliesToScaling;
    if (version >= kFirstVersionWithOrientation)
        store << a.m_rotationOrientedToPath;
}

void AS_CommonPegLevel::PropertyLoad(CPersistentStore& store, bool dropped)
{
    Attributes& a = dropped ? m_droppedAttributes : m_attributes;
    int const version = store.GetFileVersion();
    int duration = 0;
    store >> duration;
    a.m_duration = std::max(duration, 0);
    a.m_empty = duration <= 0;
    LoadFunction(store, a.m_rotation);
    LoadFunction(store, a.m_scaleNS);
    LoadFunction(store, a.m_scaleEW);
    bool skewRead = false;
    if (version > kLastVersionWithoutSkew)
    {
        CFunctionBase const* before = a.m_skew.Get();
        LoadFunction(store, a.m_skew);
        skewRead = a.m_skew.Get() != before;
    }
    LoadFunction(store, a.m_velocity);
    Load3DFunction(store, a.m_motionPath);
    Load3DFunction(store, a.m_pivot);
    store >> a.m_velocityScalingLinked;
    a.m_staticScale.Load(store);
    a.m_staticRotation = store.ReadFinite();
    a.m_staticSkew = version > kLastVersionWithoutSkew ? store.ReadFinite() : 0.0;
    store >> a.m_proportionalScaling;
    if (version < kFirstVersionWithoutLevelId)
    {
        int discarded = 0;
        store >> discarded;
    }
    store >> a.m_pivotAppliesToScaling;
    a.m_rotationOrientedToPath = false;
    if (version >= kFirstVersionWithOrientation)
        store >> a.m_rotationOrientedToPath;
    if (version <= kLastVersionWithLooseSkew &&
        !(skewRead && a.m_skew.Get() && a.m_skew.Get()->GetDuration() == a.m_duration))
    {
        // Older files kept no skew, or one of another length: a flat skew over the peg's frames stands in.
        SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
        auto* skew = new CSpline(0.0f, 0, 0.0, short(std::clamp(a.m_duration - 1, 0, 32767)), 0.0,
                                 prefs.useLinearSpline);
        SetKeysConstant(skew, prefs.createConstantKeyFrame);
        a.m_skew.Replace(skew);
    }
    a.InitFunctionConnections();
    a.m_valid = true;
    if (!dropped)
        m_cubeValid = false;
}

void AS_CommonPegLevel::CreateLevelProperties(CPersistentStore& store) const
{
    // The common level's own fields only: its Store would add this data's whole stream.
    AS_CommonLevel::Store(store);
    PropertyStore(store);
}

void AS_CommonPegLevel::DropLevelProperties(CPersistentStore& store, bool)
{
    AS_CommonLevel::LoadLevelProperties(store);
    PropertyLoad(store, true);
}

void AS_CommonPegLevel::CopyDroppedPeg()
{
    m_attributes = m_droppedAttributes;
    m_cubeValid = false;
}
