#pragma once
// The looping and keyframe range of a level whose placement is animated: pegs, skeletons, element levels and
// bones answer it alike, so the timeline and the exposure edits need not know which kind they hold.

#include "SP_PegTransform.h"

class AS_LevelKeyframeInterface
{
public:
    virtual ~AS_LevelKeyframeInterface();

    virtual void SetLoopFlag(bool loop) = 0;
    // A loop on a level of one frame or less switches itself off when asked for.
    virtual bool GetLoopFlag() = 0;
    virtual void SetLoopValue(int value) = 0;
    virtual int GetLoopValue() const = 0;
    virtual void SetLoopType(Keyframe::LoopTypes_t type) = 0;
    virtual Keyframe::LoopTypes_t GetLoopType() const = 0;
    // Frames of one cycle of the level's functions.
    virtual int GetKeyframeDuration() const = 0;
    virtual void SetKeyframeDuration(int duration) = 0;
    virtual void SetFirstkeyframe(int frame) = 0;
    virtual int GetFirstKeyframe() const = 0;
    // The frames the level covers, loops included.
    virtual int GetKeyframeRange() const = 0;
    virtual int GetLastKeyframe() const = 0;
    virtual int GetLastKeyframeWithLoops() const = 0;
};
