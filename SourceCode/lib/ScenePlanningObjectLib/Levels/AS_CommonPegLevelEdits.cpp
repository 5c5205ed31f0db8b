// The frame edits and drops of the shared peg data: inserting, removing and shifting frames across all seven
// channels, merging a dropped peg's frames into the live ones, and bringing the velocity keys to the span the
// path animates.

#include "AS_CommonPegLevel.h"

#include "CCatmullCurve.h"
#include "CFunctionAdapter.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "DD_DropMode.h"
#include "SP_FunctionPrefs.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{

// Visits the scalar channels, then the two 3D ones, skipping what is missing.
template <class F, class G> void ForEachChannel(AS_CommonPegLevel::Attributes& a, F scalar, G spatial)
{
    for (CFunctionBox* box : {&a.m_rotation, &a.m_scaleNS, &a.m_scaleEW, &a.m_skew, &a.m_velocity})
        if (CFunctionBase* f = box->Get())
            scalar(*f);
    for (C3DFunctionBox* box : {&a.m_motionPath, &a.m_pivot})
        if (C3DFunction* f = box->Get())
            spatial(*f);
}

// The key frames (integer parts) of the channels a key query looks at.
struct KeySpan
{
    std::vector<int> frames;
    int first = INT_MAX;
    int last = INT_MIN;
};

void AddKeys(KeySpan& span, CFunctionBase const* f)
{
    if (!f || f->Points().empty())
        return;
    for (CFunctionPoint const* p : f->Points())
        span.frames.push_back(SP_TruncToInt(p->Frame()));
    span.first = std::min(span.first, SP_TruncToInt(f->Points().front()->Frame()));
    span.last = std::max(span.last, SP_TruncToInt(f->Points().back()->Frame()));
}

void AddKeys(KeySpan& span, C3DFunction const* f)
{
    if (!f || f->GetPointList().empty())
        return;
    for (C3DFunctionPoint const* p : f->GetPointList())
        span.frames.push_back(SP_TruncToInt(p->m_frame));
    span.first = std::min(span.first, SP_TruncToInt(f->GetPointList().front()->m_frame));
    span.last = std::max(span.last, SP_TruncToInt(f->GetPointList().back()->m_frame));
}

KeySpan CollectKeys(AS_CommonPegLevel::Attributes const& a, bool withVelocity)
{
    KeySpan span;
    AddKeys(span, a.m_rotation.Get());
    AddKeys(span, a.m_scaleEW.Get());
    AddKeys(span, a.m_scaleNS.Get());
    AddKeys(span, a.m_skew.Get());
    if (withVelocity)
        AddKeys(span, a.m_velocity.Get());
    AddKeys(span, a.m_pivot.Get());
    AddKeys(span, a.m_motionPath.Get());
    return span;
}

bool HasKeys(CFunctionBase const* f)
{
    return f && !f->Points().empty();
}

bool HasKeys(C3DFunction const* f)
{
    return f && !f->GetPointList().empty();
}

// A drop offset beyond any frame a function can hold; offsets read from a payload are kept within it so that
// the arithmetic on them stays in range.
constexpr int kMaxDropOffset = 1 << 24;

// The motion, rotation and scaling channels are all taken: velocity and pivot follow them.
bool TransformChannels(DD_DropMode const& mode)
{
    return mode.m_motion && mode.m_rotation && mode.m_scaling;
}

} // namespace

void AS_CommonPegLevel::CreateFrames(int start, int count)
{
    if (count == 0)
        return;
    ForEachChannel(
        m_attributes, [&](CFunctionBase& f) { f.OffsetPoints(start, count); },
        [&](C3DFunction& f) { f.OffsetPoints(start, count); });
}

int AS_CommonPegLevel::DeleteFrames(int start, int count, DD_DropMode const& mode)
{
    int const duration = m_attributes.m_duration;
    if (start >= duration)
        return duration;
    if (mode.GetReadMode() == 0 || (start == 0 && mode.IsAllPegFunctions()))
    {
        CreateFrames(start, -count);
        int last = 0;
        fixMotionPathLooseKeys(last, 0);
        return std::max(duration - count, start);
    }
    return ClearSelectedChannels(start, count, mode);
}

int AS_CommonPegLevel::ClearSelectedChannels(int start, int count, DD_DropMode const& mode)
{
    Attributes& a = m_attributes;
    int const duration = a.m_duration;
    int result = 0;
    // Each group either clears its channels (the result grows to what they report) or, unselected, sets the
    // running result back to the peg's duration.
    auto clear = [&](CFunctionBase* f)
    {
        if (f)
            result = std::max(result, f->ClearPoints(start, count));
    };
    if (mode.m_rotation)
        clear(a.m_rotation.Get());
    else
        result = duration;
    if (mode.m_scaling)
    {
        clear(a.m_scaleNS.Get());
        clear(a.m_scaleEW.Get());
    }
    else
        result = duration;
    if (mode.m_skew)
        clear(a.m_skew.Get());
    else
        result = duration;
    if (mode.m_motion)
    {
        if (C3DFunction* path = a.m_motionPath.Get())
        {
            result = std::max(result, path->ClearPoints(start, count));
            int last = 0;
            if (fixMotionPathLooseKeys(last, 0))
                result = std::max(result, last + 1);
        }
    }
    else
        result = duration;
    if (mode.m_velocity || TransformChannels(mode))
        clear(a.m_velocity.Get());
    else
        result = duration;
    if (mode.m_pivotPath || TransformChannels(mode))
    {
        if (C3DFunction* pivot = a.m_pivot.Get())
            result = std::max(result, pivot->ClearPoints(start, count));
    }
    else
        result = duration;
    return result;
}

void AS_CommonPegLevel::ResequenceFunctions(int duration, bool createEnds)
{
    Attributes& a = m_attributes;
    a.m_empty = duration <= 0;
    a.m_duration = std::max(duration, 0);
    for (CFunctionBox* box : {&a.m_rotation, &a.m_scaleNS, &a.m_scaleEW, &a.m_skew})
        if (CFunctionBase* f = box->Get())
            f->FixFunctionEnds(duration, false);
    if (CFunctionBase* f = a.m_velocity.Get())
        f->FixFunctionEnds(duration, createEnds);
    if (C3DFunction* f = a.m_pivot.Get())
        f->FixFunctionEnds(duration);
    if (C3DFunction* f = a.m_motionPath.Get())
        f->FixFunctionEnds(duration);
    ForEachChannel(
        a, [](CFunctionBase& f) { f.Resequence(); }, [](C3DFunction& f) { f.Resequence(); });
    m_cubeValid = false;
}

void AS_CommonPegLevel::shiftAllKeyFrames(int delta)
{
    if (delta == 0)
        return;
    ForEachChannel(
        m_attributes, [&](CFunctionBase& f) { f.shiftAllKeyFrames(delta); },
        [&](C3DFunction& f) { f.shiftAllKeyFrames(delta); });
}

int AS_CommonPegLevel::getNextKey(int frame, bool withVelocity) const
{
    int best = -1;
    for (int key : CollectKeys(m_attributes, withVelocity).frames)
        if (key >= frame && (best == -1 || key < best))
            best = key;
    return best;
}

int AS_CommonPegLevel::getRelativeFirstFrameWithKeyFrame(bool withVelocity) const
{
    KeySpan const span = CollectKeys(m_attributes, withVelocity);
    return span.frames.empty() ? -1 : span.first;
}

int AS_CommonPegLevel::getRelativeLastFrameWithKeyFrame(bool withVelocity) const
{
    KeySpan const span = CollectKeys(m_attributes, withVelocity);
    return span.frames.empty() ? -1 : span.last;
}

bool AS_CommonPegLevel::fixMotionPathLooseKeys(int& lastFrame, int unused)
{
    C3DFunction* path = m_attributes.m_motionPath.Get();
    return path && path->fixMotionPathLooseKeys(lastFrame, unused);
}

bool AS_CommonPegLevel::isDropSequenceEmpty(DD_DropMode const& mode, int start, int count, int& first,
                                            int& last, bool withVelocity) const
{
    int const s = std::max(start, 0);
    int const e = std::max(start + count - 1, 0);
    if (e < s)
        return true;
    if (mode.m_createKeyframe)
    {
        first = s;
        last = e;
        return false;
    }
    Attributes const& d = m_droppedAttributes;
    KeySpan span;
    if (mode.m_rotation)
        AddKeys(span, d.m_rotation.Get());
    if (mode.m_scaling)
    {
        AddKeys(span, d.m_scaleNS.Get());
        AddKeys(span, d.m_scaleEW.Get());
    }
    if (mode.m_skew)
        AddKeys(span, d.m_skew.Get());
    if (mode.m_velocity && withVelocity)
        AddKeys(span, d.m_velocity.Get());
    if (mode.m_pivotPath)
        AddKeys(span, d.m_pivot.Get());
    if (mode.m_motion)
        AddKeys(span, d.m_motionPath.Get());
    bool found = false;
    for (int key : span.frames)
    {
        if (key < s || key > e)
            continue;
        first = found ? std::min(first, key) : key;
        last = found ? std::max(last, key) : key;
        found = true;
    }
    return !found;
}

void AS_CommonPegLevel::InsertFunctionRange(int sourceStart, int count, int destStart,
                                            DD_DropMode const& mode, Delta const& delta)
{
    Attributes& a = m_attributes;
    Attributes& d = m_droppedAttributes;
    bool const insert = mode.IsInsert();
    bool const c = mode.m_createKeyframe;
    auto range = [&](CFunctionBox& live, CFunctionBox& dropped, bool addEnds, double offset, double scale)
    {
        if (live.Get() && dropped.Get())
            live.Get()->InsertFunctionRange(dropped.Get(), sourceStart, count, destStart, addEnds, insert,
                                            float(offset), float(scale));
    };
    if (mode.m_rotation)
        range(a.m_rotation, d.m_rotation, c, delta.m_rotation, 1.0);

    // The live scales take the kind of the dropped ones before their keys arrive.
    for (auto [live, dropped] :
         {std::pair{&a.m_scaleNS, &d.m_scaleNS}, std::pair{&a.m_scaleEW, &d.m_scaleEW}})
    {
        CScaleFunctionAdapter droppedKind(dropped, &d.m_velocity);
        CScaleFunctionAdapter liveKind(live, &a.m_velocity);
        if (dropped->Get() && live->Get() && liveKind.GetCurveType() != droppedKind.GetCurveType())
            liveKind.ChangeCurveType(droppedKind.GetCurveType());
    }
    a.InitFunctionConnections();
    if (mode.m_scaling)
    {
        range(a.m_scaleNS, d.m_scaleNS, c, 0.0, delta.m_scaleNSRatio);
        range(a.m_scaleEW, d.m_scaleEW, c, 0.0, delta.m_scaleEWRatio);
    }
    if (mode.m_skew)
        range(a.m_skew, d.m_skew, c, delta.m_skew, 1.0);

    if (!HasKeys(a.m_velocity.Get()) || mode.m_velocity)
        range(a.m_velocity, d.m_velocity, false, 0.0, 1.0);
    else if (TransformChannels(mode) && a.m_velocity.Get())
        a.m_velocity.Get()->ClearPoints(destStart, count);

    C3DFunction* livePivot = a.m_pivot.Get();
    if ((!HasKeys(livePivot) || mode.m_pivotPath) && HasKeys(d.m_pivot.Get()))
    {
        if (livePivot)
            livePivot->InsertFunctionRange(d.m_pivot.Get(), sourceStart, count, destStart, c, insert, 0.0f,
                                           0.0f, 0.0f);
    }
    else if (TransformChannels(mode) && livePivot)
        livePivot->ClearPoints(destStart, count);

    if (mode.m_motion && a.m_motionPath.Get() && d.m_motionPath.Get())
        a.m_motionPath.Get()->InsertFunctionRange(d.m_motionPath.Get(), sourceStart, count, destStart, c,
                                                  insert, float(delta.m_offsetEW), float(delta.m_offsetNS),
                                                  float(delta.m_offsetFB));
}

int AS_CommonPegLevel::DropSequence(long dropFrame, long length, int firstKeyframe, int startOffset,
                                    DD_DropMode const& mode, Delta const& callerDelta, AS_DopeSheetId const&)
{
    Attributes& a = m_attributes;
    Attributes& dropped = m_droppedAttributes;
    if (!dropped.m_valid)
        return firstKeyframe;
    startOffset = std::clamp(startOffset, -kMaxDropOffset, kMaxDropOffset);

    // The source range within the dropped peg.
    int sourceStart = 0;
    long count = 0;
    if (startOffset < 1)
    {
        sourceStart = -startOffset;
        count = length;
    }
    else
        count = length - startOffset;
    if (!mode.m_createKeyframe)
        count = std::min<long>(count, long(dropped.m_duration) - sourceStart);
    count = std::max<long>(count, 0);

    bool const liveEmpty = a.m_empty;
    int kf = 0;
    int kl = 0;
    bool const empty = isDropSequenceEmpty(mode, sourceStart, int(count), kf, kl, true);
    if (empty || count < 1)
    {
        if (!mode.m_createKeyframe && !liveEmpty)
            return firstKeyframe;
        if (liveEmpty)
            count = 0;
    }
    else if (mode.m_createKeyframe)
    {
        if (kl < count + kf)
        {
            kf = 0;
            kl = std::max<int>(kl, int(count));
        }
    }
    else
    {
        if (sourceStart < kf)
        {
            count -= kf - sourceStart;
            dropFrame += kf - sourceStart;
            sourceStart = kf;
        }
        if (kl < sourceStart + count - 1)
            count = kl - sourceStart + 1;
    }

    // Where the frames go in the live peg, and the new first keyframe.
    int const d = a.m_duration;
    DD_DropMode removal(mode);
    removal.m_reverseMode = 0;
    int result = firstKeyframe;
    int destStart = 0;
    int newDuration = -1;
    if (firstKeyframe < dropFrame && !liveEmpty)
    {
        result = firstKeyframe;
        destStart = int(dropFrame - firstKeyframe);
    }
    else
    {
        destStart = 0;
        result = (count > 0 ? int(dropFrame) : firstKeyframe) + (startOffset >= 1 ? startOffset : 0);
        if (liveEmpty)
        {
            DeleteFrames(0, d, removal);
            newDuration = int(count);
        }
        else
        {
            int const g = firstKeyframe - result;
            if (g != 0)
                CreateFrames(0, g);
            if (g < 0)
            {
                a.m_duration = std::max(a.m_duration + g, 0);
                destStart = std::max(destStart + g, 0);
            }
            else
                a.m_duration += g;
        }
    }
    int const liveDuration = a.m_duration;
    if (newDuration < 0)
        newDuration = mode.m_writeMode == DD_DropMode::eInsert
                          ? std::max<int>(int(count) + destStart, int(count) + liveDuration)
                          : std::max<int>(liveDuration, int(count) + destStart);

    Delta delta = callerDelta;
    if (liveEmpty)
    {
        delta.m_rotation = 0.0;
        delta.m_skew = 0.0;
        delta.m_scaleEWRatio = 1.0;
        delta.m_scaleNSRatio = 1.0;
    }
    else
    {
        delta.m_rotation = dropped.m_staticRotation - a.m_staticRotation;
        delta.m_skew = dropped.m_staticSkew - a.m_staticSkew;
        delta.m_scaleEWRatio = a.m_staticScale.x == 0.0 ? 1.0 : dropped.m_staticScale.x / a.m_staticScale.x;
        delta.m_scaleNSRatio = a.m_staticScale.y == 0.0 ? 1.0 : dropped.m_staticScale.y / a.m_staticScale.y;
    }
    if (count > 0)
        InsertFunctionRange(sourceStart, int(count), destStart, mode, delta);

    SetPegDuration(newDuration);
    adjustVelocity(false);
    ResequenceFunctions(newDuration, true);

    if (liveEmpty)
    {
        a.m_velocityScalingLinked = dropped.m_velocityScalingLinked;
        a.m_staticScale = dropped.m_staticScale;
        a.m_staticSkew = dropped.m_staticSkew;
        a.m_staticRotation = dropped.m_staticRotation;
        a.m_proportionalScaling = dropped.m_proportionalScaling;
        a.m_pivotAppliesToScaling = dropped.m_pivotAppliesToScaling;
        a.m_rotationOrientedToPath = dropped.m_rotationOrientedToPath;
        if (C3DFunction* droppedPath = dropped.m_motionPath.Get())
        {
            if (C3DFunction* livePath = a.m_motionPath.Get())
            {
                livePath->SetFunctionResolution(droppedPath->GetFunctionResolution());
                auto* liveSmooth = dynamic_cast<CCatmullCurve*>(livePath);
                auto* droppedSmooth = dynamic_cast<CCatmullCurve*>(droppedPath);
                if (liveSmooth && droppedSmooth)
                    liveSmooth->SetConstantZ(droppedSmooth->IsConstantZ());
            }
        }
        if (sourceStart == 0 && count >= dropped.m_duration)
            return result;
    }
    if (CFunctionBase* velocity = a.m_velocity.Get())
        velocity->FixVelocityScale();
    return result;
}

bool AS_CommonPegLevel::adjustVelocity(bool keepKeys)
{
    Attributes& a = m_attributes;
    auto* velocity = dynamic_cast<CSpline*>(a.m_velocity.Get());
    if (!velocity)
        return false;

    // The span the velocity times: velocity-based scales and the smooth path.
    KeySpan span;
    for (CFunctionBox* box : {&a.m_scaleNS, &a.m_scaleEW})
        if (auto* scale = dynamic_cast<CVelocityBased*>(box->Get()))
            AddKeys(span, scale);
    if (auto* path = dynamic_cast<CCatmullCurve*>(a.m_motionPath.Get()))
        AddKeys(span, path);
    if (span.frames.empty())
        return false;
    int const lo = span.first;
    int const hi = span.last;

    bool removed = false;
    auto const& points = velocity->Points();
    for (size_t i = points.size(); i-- > 0;)
    {
        double const frame = points[i]->Frame();
        if (frame < lo || frame > hi)
        {
            velocity->RemovePoint(points[i]->m_pointNumber);
            removed = true;
        }
    }

    std::vector<double> touched;
    bool const constant =
        velocity->CanCreateConstantKeyFrame() && SP_FunctionPrefs::Current().createConstantKeyFrame;
    if (points.empty())
    {
        velocity->AddPoint(true, constant, lo, 0.0, false);
        touched.push_back(lo);
        if (hi != lo)
        {
            velocity->AddPoint(true, constant, hi, 100.0, false);
            touched.push_back(hi);
        }
    }
    else if (!keepKeys && points.size() >= 2)
    {
        CFunctionPoint* first = points.front();
        CFunctionPoint* last = points.back();
        if (first->Frame() > lo)
        {
            first->m_position.x = lo;
            touched.push_back(lo);
        }
        if (last->Frame() < hi)
        {
            last->m_position.x = hi;
            touched.push_back(hi);
        }
        if (touched.empty() && !removed)
            return false;
    }
    else
    {
        auto slope = [](CFunctionPoint const* p, CFunctionPoint const* q)
        {
            double const df = q->Frame() - p->Frame();
            return df == 0.0 ? 0.0 : (q->Value() - p->Value()) / df;
        };
        bool const single = points.size() == 1;
        double const s0 = single ? 0.0 : slope(points[0], points[1]);
        double const s1 = single ? 0.0 : slope(points[points.size() - 2], points.back());
        double const firstFrame = points.front()->Frame();
        double const firstValue = points.front()->Value();
        double const lastFrame = points.back()->Frame();
        double const lastValue = points.back()->Value();
        if (firstFrame > lo)
        {
            velocity->AddPoint(true, constant, lo, s0 == 0.0 ? 0.0 : firstValue - s0 * (firstFrame - lo),
                               false);
            touched.push_back(lo);
        }
        if (lastFrame < hi)
        {
            velocity->AddPoint(true, constant, hi, s1 == 0.0 ? 100.0 : lastValue + s1 * (hi - lastFrame),
                               false);
            touched.push_back(hi);
        }
        if (touched.empty() && !removed)
            return false;
    }
    velocity->Resequence();
    velocity->mapImage(0.0, 100.0);
    if (!SP_FunctionPrefs::Current().useLinearSpline)
    {
        for (double frame : touched)
        {
            short const n = velocity->GetKeyPointNumber(frame);
            if (n >= 0)
                velocity->ReshapeOneSegment(short(std::max(n - 1, 0)), 1);
        }
    }
    if (C3DFunction* path = a.m_motionPath.Get())
        path->MakeDirty();
    return true;
}
