#pragma once
// The timing arithmetic pegs and bones share: which change brings a frame inside a level's keys, a timing
// change (new start and duration, keys shifted or functions resized, the loop) and a stretch of the keys
// about an origin frame. The peg and bone update commands apply it, each to its own functions.

#include "SP_PegTransform.h"

namespace DC_LevelTiming
{

inline int Trunc(double x)
{
    return static_cast<int>(x);
}

inline int Half(double x)
{
    return static_cast<int>(x + 0.5);
}

// The change that makes a frame (counted from the level's first keyframe, negative before it) lie inside
// the level's keys.
struct RangeFix
{
    enum Kind
    {
        eNone,
        // New start and duration with the keys shifted by shift frames: the frame lies before the keys.
        eTiming,
        // A longer duration: the frame lies after the keys.
        eStartDuration,
        // The same on a looping level, whose loop becomes a fixed length.
        eStartDurationLoop
    };
    Kind kind = eNone;
    int start = 0;
    int duration = 0;
    int shift = 0;
};
RangeFix PlanRangeFix(int first, int duration, bool looping, int frame);

// A timing or stretch change as either command's record holds it.
struct Change
{
    int start = 0;
    int duration = 0;
    // The loop value; for a stretch the factor.
    double value = 0.0;
    // The key shift; for a stretch the frames added after the stretch (when flag2).
    double value2 = 0.0;
    Keyframe::LoopTypes_t loopType = Keyframe::LoopFixedLength;
    bool flag = false;
    bool flag2 = false;
};

// Whether a timing change leaves the level looping: its loop does not end where its keys do.
bool Loops(Change const& change);

// The timing change on a level: shiftKeys(frames) when the change shifts the keys, else
// resizeFunctions(duration) when the duration changed.
template <class Level, class ShiftKeys, class ResizeFunctions>
void ApplyTiming(Level& level, Change const& change, ShiftKeys&& shiftKeys, ResizeFunctions&& resizeFunctions)
{
    level.SetLoopFlag(false);
    level.SetFirstkeyframe(change.start);
    bool const changed = change.duration != level.GetKeyframeDuration();
    if (changed)
        level.SetKeyframeDuration(change.duration);
    int const shift = Trunc(change.value2);
    if (shift != 0)
        shiftKeys(shift);
    else if (changed)
        resizeFunctions(change.duration);
    level.SetLoopType(change.loopType);
    level.SetLoopValue(Trunc(change.value));
    if (Loops(change))
        level.SetLoopFlag(true);
}

// Stretches the level's keys by the factor about the origin frame (change.start): the first keyframe,
// duration and loop length follow, and stretchFunctions(factor, first keyframe - origin) stretches the
// functions. A level without keys is left alone and false returned.
template <class Level, class StretchFunctions>
bool ApplyStretch(Level& level, Change const& change, StretchFunctions&& stretchFunctions)
{
    int const duration = level.GetKeyframeDuration();
    if (duration <= 0)
        return false;
    double const factor = change.value;
    int const origin = change.start;
    int const extra = change.flag2 ? Trunc(change.value2) : 0;
    int const relative = level.GetFirstKeyframe() - origin;
    int const range = level.GetKeyframeRange();
    int const first = origin + Half(relative * factor) + extra;
    level.SetLoopFlag(false);
    level.SetFirstkeyframe(first);
    level.SetKeyframeDuration(origin + Half((relative + duration - 1) * factor) + extra - first + 1);
    stretchFunctions(factor, relative);
    level.SetLoopType(change.loopType);
    int const length = origin + Half((relative + range - 1) * factor) + extra - first + 1;
    level.SetLoopValue(length);
    if (change.loopType == Keyframe::LoopFixedLength && length != level.GetKeyframeDuration())
        level.SetLoopFlag(true);
    return true;
}

} // namespace DC_LevelTiming
