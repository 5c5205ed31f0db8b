#include "AS_BoneLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "CPersistentStore.h"
#include "DD_DropMode.h"
#include "SP_LevelDrag.h"
#include "SP_Points.h"
#include "VS_Matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>

template <> unsigned short const CPersistentType<AS_BoneLevelObj>::s_id = 25;
static CPersistentType<AS_BoneLevelObj> s_boneLevelType("AS_BoneLevelObj");

static AS_LevelBuilderRegistration s_boneBuilder(AS_DopeSheetLevelType::eBone,
                                                 [](UT_String const& name, DopeSheetLevelId const& id,
                                                    int duration, int, int)
                                                 { return AS_BoneLevelObj::BuildBone(name, id, duration); });

namespace
{
constexpr double kPi = 3.141592653589793;
// Frames and loop values read from a stream are kept within this, so that the range arithmetic stays in
// range; no animation comes near it.
constexpr int kMaxFrameValue = 1 << 24;

int ToInt(long long value)
{
    return int(std::clamp<long long>(value, INT_MIN, INT_MAX));
}
} // namespace

AS_BoneLevelObj::AS_BoneLevelObj() : AS_ClonableLevel(nullptr, AS_DopeSheetLevelType::eBone)
{
    InitializeBone();
}

AS_BoneLevelObj::AS_BoneLevelObj(DopeSheetLevelId const& id, AS_CommonBoneLevel* common,
                                 AS_DopeSheetLevelType const& type)
    : AS_ClonableLevel(common, id, type), m_commonBone(common)
{
    InitializeBone();
}

AS_BoneLevelObj::~AS_BoneLevelObj() = default;

AS_BoneLevelObj* AS_BoneLevelObj::BuildBone(UT_String const& name, DopeSheetLevelId const& id, int duration)
{
    return new AS_BoneLevelObj(id, new AS_CommonBoneLevel(name, id, duration), AS_DopeSheetLevelType::eBone);
}

void AS_BoneLevelObj::InitializeBone()
{
    m_properties = BoneProperties();
    m_droppedProperties = BoneProperties();
}

void AS_BoneLevelObj::SetCloneBrother(AS_ClonableLevel* brother)
{
    AS_ClonableLevel::SetCloneBrother(brother);
    m_commonBone = dynamic_cast<AS_CommonBoneLevel*>(GetCommon());
}

// ---------------------------------------------------------------- keyframe interface

int AS_BoneLevelObj::GetKeyframeDuration() const
{
    return m_commonBone ? m_commonBone->GetDuration() : 0;
}

void AS_BoneLevelObj::SetKeyframeDuration(int duration)
{
    if (m_commonBone)
        m_commonBone->setDuration(duration);
    GetLoopFlag();
}

bool AS_BoneLevelObj::GetLoopFlag()
{
    if (m_properties.m_loopFlag && GetKeyframeDuration() <= 1)
        m_properties.m_loopFlag = false;
    return m_properties.m_loopFlag;
}

int AS_BoneLevelObj::GetLoopValue() const
{
    if (m_properties.m_loopType == Keyframe::LoopUntilFrame)
        return std::max(m_properties.m_loopValue,
                        ToInt(GetFirstKeyframe() + (long long)GetKeyframeDuration() - 1));
    return m_properties.m_loopValue;
}

void AS_BoneLevelObj::SetLoopValue(int value)
{
    if (m_properties.m_loopType == Keyframe::LoopUntilFrame)
        value = std::max(value, ToInt(GetFirstKeyframe() + (long long)GetKeyframeDuration() - 1));
    m_properties.m_loopValue = value;
}

int AS_BoneLevelObj::GetKeyframeRange() const
{
    int const n = GetKeyframeDuration();
    // A loop over one frame or less counts as off.
    if (!m_properties.m_loopFlag || n <= 1)
        return n;
    long long const v = GetLoopValue();
    switch (m_properties.m_loopType)
    {
    case Keyframe::LoopCount:
        return ToInt((n - 1) * v + 1);
    case Keyframe::LoopUntilFrame:
        return ToInt(v - GetFirstKeyframe() + 1);
    case Keyframe::LoopFixedLength:
        return ToInt(v);
    default:
        return n;
    }
}

int AS_BoneLevelObj::GetLastKeyframe() const
{
    return ToInt((long long)GetFirstKeyframe() + GetKeyframeDuration() - 1);
}

int AS_BoneLevelObj::GetLastKeyframeWithLoops() const
{
    return ToInt((long long)GetFirstKeyframe() + GetKeyframeRange() - 1);
}

double AS_BoneLevelObj::GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type) const
{
    double f = std::max(frame - GetFirstKeyframe(), 0.0);
    if (!loop)
        return f;
    double const v = GetLoopValue();
    double const n = GetKeyframeDuration();
    switch (type)
    {
    case Keyframe::LoopCount:
        return std::min(f, v * (n - 1) + 1);
    case Keyframe::LoopUntilFrame:
        return std::min(f, v - GetFirstKeyframe());
    case Keyframe::LoopFixedLength:
        return std::min(f, v - 1);
    default:
        return f;
    }
}

// ---------------------------------------------------------------- bone data

void AS_BoneLevelObj::GetRestingData(AttributeData& data) const
{
    data = AttributeData();
    if (m_commonBone)
        m_commonBone->getRestingData(data);
}

#define SP_BONE_SETTER(Name, field)                                                                          \
    void AS_BoneLevelObj::Name(double v)                                                                     \
    {                                                                                                        \
        if (m_commonBone)                                                                                    \
            m_commonBone->GetAttributes().field = v;                                                         \
    }
SP_BONE_SETTER(SetRestingPosX, m_restingPosX)
SP_BONE_SETTER(SetRestingPosY, m_restingPosY)
SP_BONE_SETTER(SetRestingLenght, m_restingLength)
SP_BONE_SETTER(SetRestingRotation, m_restingRotation)
#undef SP_BONE_SETTER

GR_Deform::eInfluenceType AS_BoneLevelObj::GetRestingInfluenceType() const
{
    return m_commonBone ? m_commonBone->GetAttributes().m_influence.m_influenceType : GR_Deform::eElliptical;
}

void AS_BoneLevelObj::SetRestingInfluenceType(GR_Deform::eInfluenceType const& type)
{
    if (m_commonBone)
        m_commonBone->GetAttributes().m_influence.m_influenceType = type;
}

double AS_BoneLevelObj::GetRestingInfluenceRadiusWidth() const
{
    return m_commonBone ? m_commonBone->GetAttributes().m_influence.m_radiusWidth : 0.0;
}

void AS_BoneLevelObj::SetRestingInfluenceRadiusWidth(double const& v)
{
    if (m_commonBone)
        m_commonBone->GetAttributes().m_influence.m_radiusWidth = v;
}

double AS_BoneLevelObj::GetRestingInfluenceRadiusHeight() const
{
    return m_commonBone ? m_commonBone->GetAttributes().m_influence.m_radiusHeight : 0.0;
}

void AS_BoneLevelObj::SetRestingInfluenceRadiusHeight(double const& v)
{
    if (m_commonBone)
        m_commonBone->GetAttributes().m_influence.m_radiusHeight = v;
}

GR_BezierPath2d AS_BoneLevelObj::GetRestingInfluenceRegionPath() const
{
    return m_commonBone ? m_commonBone->GetAttributes().m_influence.m_regionPath : GR_BezierPath2d();
}

void AS_BoneLevelObj::SetRestingInfluenceRegionPath(GR_BezierPath2d const& path)
{
    if (m_commonBone)
        m_commonBone->GetAttributes().m_influence.m_regionPath = path;
}

void AS_BoneLevelObj::GetRestingInfluenceRegionData(InfluenceRegionData& data) const
{
    if (m_commonBone)
        m_commonBone->getRestingInfluenceRegionData(data);
}

CFunctionBase* AS_BoneLevelObj::GetRotationAngle() const
{
    return m_commonBone ? m_commonBone->GetRotationAngle() : nullptr;
}

CFunctionBase* AS_BoneLevelObj::GetPositionX() const
{
    return m_commonBone ? m_commonBone->GetPositionX() : nullptr;
}

CFunctionBase* AS_BoneLevelObj::GetPositionY() const
{
    return m_commonBone ? m_commonBone->GetPositionY() : nullptr;
}

CFunctionBase* AS_BoneLevelObj::GetLength() const
{
    return m_commonBone ? m_commonBone->GetLength() : nullptr;
}

// ---------------------------------------------------------------- pose

void AS_BoneLevelObj::GetDataForFrame(int relativeFrame, AttributeData& data) const
{
    GetRestingData(data);
    if (CFunctionBase* f = GetRotationAngle())
        data.m_rotation += f->ValueAt(relativeFrame);
    if (CFunctionBase* f = GetPositionX())
        data.m_positionX += f->ValueAt(relativeFrame);
    if (CFunctionBase* f = GetPositionY())
        data.m_positionY += f->ValueAt(relativeFrame);
    // The length channel is a factor on the resting length.
    if (CFunctionBase* f = GetLength())
        data.m_length *= f->ValueAt(relativeFrame);
}

void AS_BoneLevelObj::GetComputedFunctionValues(int relativeFrame, AttributeData& data)
{
    if (!GetLoopFlag())
    {
        GetDataForFrame(relativeFrame, data);
        return;
    }
    // Every completed pass adds the change of one pass.
    int const n = GetKeyframeDuration();
    int const m = n - 1;
    GetDataForFrame(int(std::fmod(double(relativeFrame), double(m))), data);
    AttributeData end;
    AttributeData start;
    GetDataForFrame(n, end);
    GetDataForFrame(0, start);
    double const c = double(relativeFrame / m);
    data.m_positionX += c * end.m_positionX - c * start.m_positionX;
    data.m_positionY += c * end.m_positionY - c * start.m_positionY;
    data.m_length += c * end.m_length - c * start.m_length;
    data.m_rotation += c * end.m_rotation - c * start.m_rotation;
}

namespace
{
void PlaceBone(AS_CommonBoneLevel::AttributeData const& data, GR_Deform::Bone const& parent,
               GR_Deform::Bone& bone)
{
    GR_Point2d anchor = parent.m_origin;
    GR_Vector2d axis(1.0, 0.0);
    if (!parent.m_vector.IsZero())
    {
        anchor = parent.m_origin + parent.m_vector;
        axis = parent.m_vector.GetNormalizedVector();
    }
    GR_Vector2d const normal(-axis.y, axis.x);
    bone.m_origin = GR_Point2d(anchor.x + data.m_positionX * axis.x + data.m_positionY * normal.x,
                               anchor.y + data.m_positionX * axis.y + data.m_positionY * normal.y);
    double const a = -data.m_rotation * kPi / 180.0;
    double const c = std::cos(a);
    double const s = std::sin(a);
    bone.m_vector =
        GR_Vector2d((axis.x * c - axis.y * s) * data.m_length, (axis.x * s + axis.y * c) * data.m_length);
}
} // namespace

void AS_BoneLevelObj::getBonePosition(GR_Deform::Bone const& parentRest, GR_Deform::Bone const& parentCurrent,
                                      GR_Deform::Bone& rest, GR_Deform::Bone& current, int frame)
{
    AttributeData resting;
    GetRestingData(resting);
    // A loop end read from a file can lie far outside the int range (a frame before the first key gives a
    // hugely negative clip): the frame is held at the ends of the range rather than converted blindly.
    double const f = GetClippedFrameNumber(frame, GetLoopFlag(), GetLoopType());
    AttributeData posed;
    GetComputedFunctionValues(SP_TruncToInt(f), posed);
    resting.m_length = std::max(resting.m_length, kMinimumLength);
    posed.m_length = std::max(posed.m_length, kMinimumLength);
    PlaceBone(resting, parentRest, rest);
    PlaceBone(posed, parentCurrent, current);
}

bool AS_BoneLevelObj::getLocalMatrix(GR_Deform::Bone const& rest, GR_Deform::Bone const& current,
                                     VS_Matrix& m)
{
    GR_Vector2d const u = rest.m_vector;
    GR_Vector2d const n(-u.y, u.x);
    GR_Vector2d const v = current.m_vector;
    double const lu = u.GetLength();
    double const lv = v.GetLength();
    GR_Vector2d w(-v.y, v.x);
    if (lv != 0.0)
        w = GR_Vector2d(w.x / lv * lu, w.y / lv * lu);
    double const uu = u.GetLengthSq();
    double const nn = n.GetLengthSq();
    auto dot = [](GR_Vector2d const& a, GR_Vector2d const& b) { return a.x * b.x + a.y * b.y; };
    auto ratio = [](double a, double b) { return b == 0.0 ? 0.0 : a / b; };

    VS_Matrix a;
    a.IdentityMatrix();
    a.m[0] = float(ratio(dot(v, u), uu));
    a.m[1] = float(ratio(dot(v, n), nn));
    a.m[4] = float(ratio(dot(w, u), uu));
    a.m[5] = float(ratio(dot(w, n), nn));

    VS_Matrix b;
    b.IdentityMatrix();
    GR_Vector2d const uh = lu == 0.0 ? GR_Vector2d(1.0, 0.0) : GR_Vector2d(u.x / lu, u.y / lu);
    GR_Vector2d const nh(-uh.y, uh.x);
    b.m[0] = float(uh.x);
    b.m[1] = float(uh.y);
    b.m[4] = float(nh.x);
    b.m[5] = float(nh.y);
    b.m[12] = float(rest.m_origin.x);
    b.m[13] = float(rest.m_origin.y);

    VS_Matrix t;
    t.IdentityMatrix();
    t.m[12] = float(current.m_origin.x - rest.m_origin.x);
    t.m[13] = float(current.m_origin.y - rest.m_origin.y);

    m = a * b * t;
    return true;
}

// ---------------------------------------------------------------- cells

void AS_BoneLevelObj::CreateCells(int at, bool insert, int count)
{
    if (!insert || !m_commonBone || count <= 0)
        return;
    int const first = GetFirstKeyframe();
    int const n = GetKeyframeDuration();
    if (at < first)
        SetFirstkeyframe(first + count);
    else if (at < first + n)
    {
        m_commonBone->CreateFrames(at - first, count);
        m_commonBone->ResequenceFunctions(n + count);
    }
}

void AS_BoneLevelObj::DeleteCells(int at, int count, DD_DropMode const& mode)
{
    if (mode.GetReadMode() == 2 || !m_commonBone)
        return;
    int start = 0;
    int const first = GetFirstKeyframe();
    if (first < at)
        start = at - first;
    else
    {
        int const k = std::min(first - at, count);
        count -= k;
        if (mode.GetReadMode() == 0)
            SetFirstkeyframe(first - k);
        else if (mode.IsAllBoneFunctions())
        {
            int const h = m_commonBone->getNextKey(count);
            if (h >= 0)
            {
                count = h;
                SetFirstkeyframe(first + h);
            }
            else
                SetFirstkeyframe(first + count);
        }
        if (count <= 0)
            return;
        start = 0;
    }
    if (start >= m_commonBone->GetDuration())
        return;
    int const duration = m_commonBone->DeleteFrames(start, count, mode);
    m_commonBone->ResequenceFunctions(duration);
    if (duration <= 0)
        SetFirstkeyframe(0);
}

// ---------------------------------------------------------------- copies

void AS_BoneLevelObj::CopyInto(AS_BoneLevelObj* target, bool withData) const
{
    CloneCore(target);
    if (withData)
        target->m_properties = m_properties;
}

AS_DopeSheetLevelObj* AS_BoneLevelObj::Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                                 bool withData)
{
    auto* copy = new AS_BoneLevelObj(id, new AS_CommonBoneLevel(name, id, m_commonBone), GetLevelType());
    CopyInto(copy, withData);
    return copy;
}

AS_DopeSheetLevelObj* AS_BoneLevelObj::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* copy = new AS_BoneLevelObj(id, m_commonBone, GetLevelType());
    CopyInto(copy, withData);
    return copy;
}

// ---------------------------------------------------------------- streams and drops

void AS_BoneLevelObj::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    m_commonBone = dynamic_cast<AS_CommonBoneLevel*>(GetCommon());
    if (GetCommon() && !m_commonBone)
        store.ThrowUnexpectedData();
    PropertyLoad(store, false, true);
}

void AS_BoneLevelObj::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_BoneLevelObj::PropertyStore(CPersistentStore& store) const
{
    store << m_properties.m_firstKeyframe << m_properties.m_loopFlag << m_properties.m_loopType
          << m_properties.m_loopValue;
}

void AS_BoneLevelObj::PropertyLoad(CPersistentStore& store, bool drop, bool apply)
{
    BoneProperties& target = drop && !apply ? m_droppedProperties : m_properties;
    int first = 0;
    bool loopFlag = false;
    int loopType = 0;
    int loopValue = 0;
    store >> first >> loopFlag >> loopType >> loopValue;
    first = std::clamp(first, -kMaxFrameValue, kMaxFrameValue);
    loopValue = std::clamp(loopValue, -kMaxFrameValue, kMaxFrameValue);
    // A loop kind this program does not know loops by count, the default.
    if (loopType < Keyframe::LoopCount || loopType > Keyframe::LoopFixedLength)
        loopType = Keyframe::LoopCount;
    if (drop)
        target.m_droppedFirstKeyframe = first;
    else
        target.m_firstKeyframe = first;
    target.m_firstKeyframe = std::max(target.m_firstKeyframe, 0);
    BoneProperties* loopTarget = apply ? &target : (drop ? &m_droppedProperties : nullptr);
    if (loopTarget)
    {
        loopTarget->m_loopFlag = loopFlag;
        loopTarget->m_loopType = loopType;
        loopTarget->m_loopValue = loopValue;
    }
}

void AS_BoneLevelObj::CreateLevelProperties(CPersistentStore& store) const
{
    SP_StoreDragProperties(*this, store);
    if (m_commonBone)
        m_commonBone->createLevelProperties(store);
    PropertyStore(store);
}

void AS_BoneLevelObj::DropProperties(CPersistentStore& store, bool apply)
{
    SP_DropDragProperties(*this, store, apply);
    if (m_commonBone)
        m_commonBone->dropLevelProperties(store, apply);
    else
    {
        AS_CommonBoneLevel discarded;
        discarded.dropLevelProperties(store, apply);
    }
    PropertyLoad(store, true, apply);
}

std::optional<int> AS_BoneLevelObj::CreateSequence(int start, DD_DragMode const& mode) const
{
    if (mode.m_forCommand && !mode.m_keepOffset)
        return -1000000;
    return GetFirstKeyframe() - start;
}

bool AS_BoneLevelObj::DropSequence(long start, long count, std::optional<int> offset, DD_DropMode const& mode,
                                   SP_DropRegister& dropped, AS_DopeSheetId const& sceneId)
{
    if (!mode.IsAnyBoneFunction() || !m_commonBone)
        return true;
    int const s = offset ? *offset : 0;
    if (s == -1000000)
    {
        // A drag made for undo carries the whole bone back.
        m_properties.m_firstKeyframe = m_droppedProperties.m_droppedFirstKeyframe;
        m_properties.m_droppedFirstKeyframe = m_droppedProperties.m_droppedFirstKeyframe;
        m_properties.m_loopType = m_droppedProperties.m_loopType;
        m_properties.m_loopValue = m_droppedProperties.m_loopValue;
        m_properties.m_loopFlag = m_droppedProperties.m_loopFlag;
        m_commonBone->CopyDroppedBone();
        return true;
    }
    if (!dropped.Register(m_commonBone))
    {
        SetFirstkeyframe(std::max(s, 0));
        return true;
    }
    SetFirstkeyframe(m_commonBone->DropSequence(start, count, GetFirstKeyframe(), s, mode, sceneId));
    return true;
}
