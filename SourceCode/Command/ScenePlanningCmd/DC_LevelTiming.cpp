#include "DC_LevelTiming.h"

namespace DC_LevelTiming
{

RangeFix PlanRangeFix(int first, int duration, bool looping, int frame)
{
    int newFirst = frame;
    int newDuration = 1;
    if (duration != 0)
    {
        if (duration < frame + 1)
        {
            newDuration = frame + 1;
            newFirst = first;
        }
        else if (frame >= 0)
        {
            newDuration = duration;
            newFirst = first;
        }
        else
        {
            newDuration = duration - frame;
            newFirst = first + frame;
        }
    }
    RangeFix fix;
    fix.start = newFirst;
    fix.duration = newDuration;
    if (newFirst != first)
    {
        fix.kind = RangeFix::eTiming;
        fix.shift = -frame;
    }
    else if (duration < newDuration)
        fix.kind = looping ? RangeFix::eStartDurationLoop : RangeFix::eStartDuration;
    return fix;
}

bool Loops(Change const& change)
{
    int const n = Half(change.value);
    if (change.loopType == Keyframe::LoopCount)
        return n > 1;
    if (change.loopType == Keyframe::LoopUntilFrame)
        return n != change.start + change.duration - 1;
    return n != change.duration;
}

} // namespace DC_LevelTiming
