#include "AS_CommonBoneLevel.h"

#include "CPersistentStore.h"
#include "CSpline.h"
#include "DD_DropMode.h"
#include "GR_SharedPath.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

template <> unsigned short const CPersistentType<AS_CommonBoneLevel>::s_id = 26;
static CPersistentType<AS_CommonBoneLevel> s_commonBoneType("AS_CommonBoneLevel");

namespace
{
// A drop offset beyond any frame a function can hold; offsets read from a payload are kept within it so that
// the arithmetic on them stays in range.
constexpr int kMaxDropOffset = 1 << 24;
// Files from this version on hold the influence region.
constexpr int kFirstVersionWithInfluence = 67;

// The four channels in the order frame insertion and resequencing visit them.
std::vector<CFunctionBox*> InsertOrder(AS_CommonBoneLevel::Attributes& a)
{
    return {&a.m_rotationAngle, &a.m_positionX, &a.m_positionY, &a.m_length};
}

void AddKeys(std::vector<int>& frames, int& first, int& last, bool& any, CFunctionBase const* f)
{
    if (!f || f->Points().empty())
        return;
    for (CFunctionPoint const* p : f->Points())
        frames.push_back(SP_TruncToInt(p->Frame()));
    int const a = SP_TruncToInt(f->Points().front()->Frame());
    int const b = SP_TruncToInt(f->Points().back()->Frame());
    first = any ? std::min(first, a) : a;
    last = any ? std::max(last, b) : b;
    any = true;
}
} // namespace

AS_CommonBoneLevel::AS_CommonBoneLevel()
{
    initializeBone(0, true, true);
}

AS_CommonBoneLevel::AS_CommonBoneLevel(UT_String const& name, AS_CommonLevelId const& id, int duration)
    : AS_CommonLevel(name, id)
{
    initializeBone(duration, true, true);
}

AS_CommonBoneLevel::AS_CommonBoneLevel(UT_String const& name, AS_CommonLevelId const& id,
                                       AS_CommonBoneLevel* source)
    : AS_CommonLevel(name, id)
{
    initializeBone(source ? source->GetDuration() : 0, !source, true);
    if (!source)
        return;
    Attributes const& s = source->m_attributes;
    m_attributes.m_restingPosX = s.m_restingPosX;
    m_attributes.m_restingPosY = s.m_restingPosY;
    m_attributes.m_restingLength = s.m_restingLength;
    m_attributes.m_restingRotation = s.m_restingRotation;
    m_attributes.m_influence = s.m_influence;
    auto copy = [](CFunctionBase* f) { return f ? f->Duplicate(true) : nullptr; };
    m_attributes.m_positionX.Replace(copy(s.m_positionX.Get()));
    m_attributes.m_positionY.Replace(copy(s.m_positionY.Get()));
    m_attributes.m_length.Replace(copy(s.m_length.Get()));
    m_attributes.m_rotationAngle.Replace(copy(s.m_rotationAngle.Get()));
}

AS_CommonBoneLevel::~AS_CommonBoneLevel() = default;

void AS_CommonBoneLevel::InitRegionPath(GR_BezierPath2d& path)
{
    static constexpr double kPoints[12][2] = {{-500, -500}, {-200, -700}, {200, -700}, {500, -500},
                                              {700, -200},  {700, 200},   {500, 500},  {200, 700},
                                              {-200, 700},  {-500, 500},  {-700, 200}, {-700, -200}};
    path.Clear();
    for (int i = 0; i < 12; ++i)
        path.Append(GR_Point2d(kPoints[i][0], kPoints[i][1]), i % 3 == 0);
    path.ClosePath();
}

void AS_CommonBoneLevel::initializeBone(int duration, bool makeFunctions, bool resetResting)
{
    Attributes& a = m_attributes;
    a.m_duration = duration;
    a.m_empty = duration <= 0;
    if (resetResting)
    {
        a.m_restingPosX = 0.0;
        a.m_restingPosY = 0.0;
        a.m_restingLength = 400.0;
        a.m_restingRotation = 0.0;
        a.m_influence.m_influenceType = GR_Deform::eElliptical;
        a.m_influence.m_radiusWidth = 208.33;
        a.m_influence.m_radiusHeight = 208.33;
        InitRegionPath(a.m_influence.m_regionPath);
    }
    if (makeFunctions)
    {
        a.m_rotationAngle.Replace(new CSpline(0.0f));
        a.m_positionX.Replace(new CSpline(0.0f));
        a.m_positionY.Replace(new CSpline(0.0f));
        a.m_length.Replace(new CSpline(1.0f));
    }
}

void AS_CommonBoneLevel::getRestingData(AttributeData& data) const
{
    data.m_positionX = m_attributes.m_restingPosX;
    data.m_positionY = m_attributes.m_restingPosY;
    data.m_length = m_attributes.m_restingLength;
    data.m_rotation = m_attributes.m_restingRotation;
}

void AS_CommonBoneLevel::setDuration(int duration)
{
    m_attributes.m_duration = duration;
    m_attributes.m_empty = duration <= 0;
}

void AS_CommonBoneLevel::SetPositionX(CFunctionBase* function)
{
    m_attributes.m_positionX.Release();
    m_attributes.m_positionX.Replace(function);
}

void AS_CommonBoneLevel::SetPositionY(CFunctionBase* function)
{
    m_attributes.m_positionY.Release();
    m_attributes.m_positionY.Replace(function);
}

void AS_CommonBoneLevel::SetLength(CFunctionBase* function)
{
    m_attributes.m_length.Release();
    m_attributes.m_length.Replace(function);
}

void AS_CommonBoneLevel::SetRotationAngle(CFunctionBase* function)
{
    m_attributes.m_rotationAngle.Release();
    m_attributes.m_rotationAngle.Replace(function);
}

// ---------------------------------------------------------------- frame edits

void AS_CommonBoneLevel::CreateFrames(int at, int count)
{
    if (count == 0)
        return;
    for (CFunctionBox* box : InsertOrder(m_attributes))
        if (CFunctionBase* f = box->Get())
            f->OffsetPoints(at, count);
}

void AS_CommonBoneLevel::ResequenceFunctions(int duration)
{
    m_attributes.m_empty = duration < 1;
    m_attributes.m_duration = std::max(duration, 0);
    for (CFunctionBox* box : InsertOrder(m_attributes))
        if (CFunctionBase* f = box->Get())
        {
            f->FixFunctionEnds(duration, false);
            f->Resequence();
        }
}

void AS_CommonBoneLevel::shiftAllKeyFrames(int delta)
{
    if (delta == 0)
        return;
    for (CFunctionBox* box : InsertOrder(m_attributes))
        if (CFunctionBase* f = box->Get())
            f->shiftAllKeyFrames(delta);
}

int AS_CommonBoneLevel::DeleteFrames(int at, int count, DD_DropMode const& mode)
{
    Attributes& a = m_attributes;
    int const duration = a.m_duration;
    if (at >= duration)
        return duration;
    if (mode.GetReadMode() == 0 || (at == 0 && mode.IsAllBoneFunctions()))
    {
        CreateFrames(at, -count);
        return std::max(duration - count, at);
    }
    int r = 0;
    struct Channel
    {
        CFunctionBox* box;
        bool selected;
    };
    Channel const channels[] = {{&a.m_rotationAngle, mode.m_boneFunctions[DD_DropMode::eBoneRotation]},
                                {&a.m_length, mode.m_boneFunctions[DD_DropMode::eBoneLength]},
                                {&a.m_positionX, mode.m_boneFunctions[DD_DropMode::eBonePositionX]},
                                {&a.m_positionY, mode.m_boneFunctions[DD_DropMode::eBonePositionY]}};
    for (Channel const& c : channels)
    {
        CFunctionBase* f = c.box->Get();
        if (!f)
            continue;
        if (c.selected)
            r = std::max(r, f->ClearPoints(at, count));
        else
            r = duration;
    }
    return r;
}

void AS_CommonBoneLevel::InsertFunctionRange(int sourceStart, int count, int destinationStart,
                                             DD_DropMode const& mode, Delta const& delta)
{
    Attributes& a = m_attributes;
    Attributes& d = m_droppedAttributes;
    bool const insert = mode.IsInsert();
    auto range = [&](bool selected, CFunctionBox& live, CFunctionBox& dropped, double offset, double scale)
    {
        if (selected && live.Get() && dropped.Get())
            live.Get()->InsertFunctionRange(dropped.Get(), sourceStart, count, destinationStart,
                                            mode.m_createKeyframe, insert, float(offset), float(scale));
    };
    range(mode.m_boneFunctions[DD_DropMode::eBonePositionX], a.m_positionX, d.m_positionX, delta.m_positionX,
          1.0);
    range(mode.m_boneFunctions[DD_DropMode::eBonePositionY], a.m_positionY, d.m_positionY, delta.m_positionY,
          1.0);
    range(mode.m_boneFunctions[DD_DropMode::eBoneLength], a.m_length, d.m_length, 0.0, delta.m_lengthRatio);
    range(mode.m_boneFunctions[DD_DropMode::eBoneRotation], a.m_rotationAngle, d.m_rotationAngle,
          delta.m_rotation, 1.0);
}

// ---------------------------------------------------------------- key queries

int AS_CommonBoneLevel::getNextKey(int frame) const
{
    std::vector<int> frames;
    int first = 0, last = 0;
    bool any = false;
    Attributes const& a = m_attributes;
    for (CFunctionBase const* f :
         {a.m_rotationAngle.Get(), a.m_positionX.Get(), a.m_positionY.Get(), a.m_length.Get()})
        AddKeys(frames, first, last, any, f);
    int best = -1;
    for (int key : frames)
        if (key >= frame && (best == -1 || key < best))
            best = key;
    return best;
}

int AS_CommonBoneLevel::getRelativeFirstFrameWithKeyFrame() const
{
    std::vector<int> frames;
    int first = -1, last = -1;
    bool any = false;
    Attributes const& a = m_attributes;
    for (CFunctionBase const* f :
         {a.m_rotationAngle.Get(), a.m_positionX.Get(), a.m_positionY.Get(), a.m_length.Get()})
        AddKeys(frames, first, last, any, f);
    return any ? first : -1;
}

int AS_CommonBoneLevel::getRelativeLastFrameWithKeyFrame() const
{
    std::vector<int> frames;
    int first = -1, last = -1;
    bool any = false;
    Attributes const& a = m_attributes;
    for (CFunctionBase const* f :
         {a.m_rotationAngle.Get(), a.m_positionX.Get(), a.m_positionY.Get(), a.m_length.Get()})
        AddKeys(frames, first, last, any, f);
    return any ? last : -1;
}

// ---------------------------------------------------------------- drops

bool AS_CommonBoneLevel::isDropSequenceEmpty(DD_DropMode const& mode, int start, int count, int& first,
                                             int& last) const
{
    int const lo = std::max(start, 0);
    int const hi = std::max(start + count - 1, 0);
    if (hi < lo)
        return true;
    if (mode.m_createKeyframe)
    {
        first = lo;
        last = hi;
        return false;
    }
    Attributes const& d = m_droppedAttributes;
    std::vector<int> frames;
    int a = 0, b = 0;
    bool any = false;
    if (mode.m_boneFunctions[DD_DropMode::eBoneRotation])
        AddKeys(frames, a, b, any, d.m_rotationAngle.Get());
    if (mode.m_boneFunctions[DD_DropMode::eBoneLength])
        AddKeys(frames, a, b, any, d.m_length.Get());
    if (mode.m_boneFunctions[DD_DropMode::eBonePositionX])
        AddKeys(frames, a, b, any, d.m_positionX.Get());
    if (mode.m_boneFunctions[DD_DropMode::eBonePositionY])
        AddKeys(frames, a, b, any, d.m_positionY.Get());
    bool found = false;
    for (int key : frames)
    {
        if (key < lo || key > hi)
            continue;
        first = found ? std::min(first, key) : key;
        last = found ? std::max(last, key) : key;
        found = true;
    }
    return !found;
}

int AS_CommonBoneLevel::DropSequence(long start, long count, int firstKeyframe, int startOffset,
                                     DD_DropMode const& mode, AS_DopeSheetId const&)
{
    Attributes& a = m_attributes;
    Attributes& d = m_droppedAttributes;
    int const e = std::clamp(startOffset, -kMaxDropOffset, kMaxDropOffset);
    int sourceStart = 0;
    long len = 0;
    if (e > 0)
        len = count - e;
    else
    {
        sourceStart = -e;
        len = count;
    }
    if (!mode.m_createKeyframe)
        len = std::min<long>(len, long(d.m_duration) - sourceStart);
    len = std::max<long>(len, 0);

    bool const liveEmpty = a.m_empty;
    int first = 0;
    int last = 0;
    bool const empty = isDropSequenceEmpty(mode, sourceStart, int(len), first, last);
    if (empty || len <= 0)
    {
        if (!mode.m_createKeyframe && !liveEmpty)
            return firstKeyframe;
        if (liveEmpty)
            len = 0;
    }
    else if (mode.m_createKeyframe)
    {
        if (last < len + first)
        {
            first = 0;
            last = std::max<int>(last, int(len));
        }
    }
    else
    {
        if (sourceStart < first)
        {
            len -= first - sourceStart;
            start += first - sourceStart;
            sourceStart = first;
        }
        if (last < sourceStart + len - 1)
            len = last - sourceStart + 1;
    }

    int result = firstKeyframe;
    int destStart = 0;
    int newDuration = 0;
    Delta delta;
    if (firstKeyframe >= start || liveEmpty)
    {
        result = (len != 0 ? int(start) : firstKeyframe) + std::max(e, 0);
        if (liveEmpty)
        {
            DD_DropMode shift(mode);
            shift.m_reverseMode = 0;
            DeleteFrames(0, a.m_duration, shift);
            newDuration = int(len);
        }
        else
        {
            int const g = firstKeyframe - result;
            if (g > 0)
            {
                CreateFrames(0, g);
                a.m_duration += g;
            }
            else if (g < 0)
            {
                CreateFrames(0, g);
                a.m_duration = std::max(a.m_duration + g, 0);
                destStart = std::max(destStart + g, 0);
            }
        }
    }
    else
    {
        result = firstKeyframe;
        destStart = int(start) - firstKeyframe;
    }
    if (!liveEmpty)
    {
        newDuration = mode.m_writeMode == DD_DropMode::eInsert
                          ? int(len) + std::max(destStart, a.m_duration)
                          : std::max<int>(a.m_duration, int(len) + destStart);
        delta.m_lengthRatio = a.m_restingLength == 0.0 ? 1.0 : d.m_restingLength / a.m_restingLength;
        delta.m_positionX = d.m_restingPosX - a.m_restingPosX;
        delta.m_positionY = d.m_restingPosY - a.m_restingPosY;
        delta.m_rotation = d.m_restingRotation - a.m_restingRotation;
    }
    if (len > 0)
        InsertFunctionRange(sourceStart, int(len), destStart, mode, delta);
    setDuration(newDuration);
    ResequenceFunctions(newDuration);
    if (liveEmpty)
    {
        a.m_restingPosX = d.m_restingPosX;
        a.m_restingPosY = d.m_restingPosY;
        a.m_restingLength = d.m_restingLength;
        a.m_restingRotation = d.m_restingRotation;
        a.m_influence = d.m_influence;
    }
    return result;
}

void AS_CommonBoneLevel::CopyDroppedBone()
{
    Attributes& a = m_attributes;
    Attributes& d = m_droppedAttributes;
    a.m_positionX.Replace(d.m_positionX.Release());
    a.m_positionY.Replace(d.m_positionY.Release());
    a.m_length.Replace(d.m_length.Release());
    a.m_rotationAngle.Replace(d.m_rotationAngle.Release());
    a.m_restingPosX = d.m_restingPosX;
    a.m_restingPosY = d.m_restingPosY;
    a.m_restingLength = d.m_restingLength;
    a.m_restingRotation = d.m_restingRotation;
    a.m_empty = d.m_empty;
    a.m_duration = d.m_duration;
    a.m_influence = d.m_influence;
}

void AS_CommonBoneLevel::createLevelProperties(CPersistentStore& store) const
{
    // The common level's own fields only: its Store would add this data's whole stream.
    AS_CommonLevel::Store(store);
    PropertyStore(store);
}

void AS_CommonBoneLevel::dropLevelProperties(CPersistentStore& store, bool)
{
    AS_CommonLevel::LoadLevelProperties(store);
    PropertyLoad(store, true);
}

// ---------------------------------------------------------------- streams

void AS_CommonBoneLevel::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
    PropertyLoad(store, false);
}

void AS_CommonBoneLevel::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    PropertyStore(store);
}

void AS_CommonBoneLevel::LoadFunction(CPersistentStore& store, CFunctionBox& box)
{
    // Any keyframed function is taken; a velocity-based one has no reference here and evaluates linearly.
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* function = dynamic_cast<CFunctionBase*>(object.get()))
    {
        object.release();
        box.Replace(function);
    }
}

void AS_CommonBoneLevel::PropertyStore(CPersistentStore& store) const
{
    Attributes const& a = m_attributes;
    store << a.m_duration << a.m_restingLength << a.m_restingPosX << a.m_restingPosY << a.m_restingRotation;
    store.StoreObject(a.m_length.Get());
    store.StoreObject(a.m_positionX.Get());
    store.StoreObject(a.m_positionY.Get());
    store.StoreObject(a.m_rotationAngle.Get());
    if (store.GetFileVersion() >= kFirstVersionWithInfluence)
    {
        store << int(a.m_influence.m_influenceType) << a.m_influence.m_radiusHeight
              << a.m_influence.m_radiusWidth;
        GR_StorePath(store, a.m_influence.m_regionPath);
    }
}

void AS_CommonBoneLevel::PropertyLoad(CPersistentStore& store, bool dropped)
{
    Attributes& a = dropped ? m_droppedAttributes : m_attributes;
    int duration = 0;
    store >> duration;
    // No animation comes near this; the range arithmetic of the levels stays in range below it.
    duration = std::min(duration, kMaxDropOffset);
    a.m_restingLength = store.ReadFinite();
    a.m_restingPosX = store.ReadFinite();
    a.m_restingPosY = store.ReadFinite();
    a.m_restingRotation = store.ReadFinite();
    a.m_duration = duration;
    a.m_empty = duration <= 0;
    LoadFunction(store, a.m_length);
    LoadFunction(store, a.m_positionX);
    LoadFunction(store, a.m_positionY);
    LoadFunction(store, a.m_rotationAngle);
    if (store.GetFileVersion() >= kFirstVersionWithInfluence)
    {
        int type = 0;
        store >> type;
        InfluenceRegionData influence;
        influence.m_influenceType = GR_Deform::eInfluenceType(type);
        influence.m_radiusHeight = store.ReadFinite();
        influence.m_radiusWidth = store.ReadFinite();
        // The point list is bounded by the bytes left before anything is allocated for it.
        GR_LoadPath(store, influence.m_regionPath);
        a.m_influence = std::move(influence);
    }
    else
    {
        a.m_influence = InfluenceRegionData();
        InitRegionPath(a.m_influence.m_regionPath);
    }
}
