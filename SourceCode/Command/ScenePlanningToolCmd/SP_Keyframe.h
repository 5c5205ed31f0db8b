#pragma once
// The keyframe operations the scene tools, the timeline and the function editor share. Each works on
// duplicates of a level's functions and hands them over through update commands, so every change is
// undoable: the operations that change the scene execute those commands and return one group of their
// inverses, which the caller records under its own label.

#include "DC_UpdateBoneCommand.h"
#include "SP_PegTransform.h"

#include <map>

class AS_BoneLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;
class UT_ComplexCommand;

class SP_Keyframe
{
public:
    // Keys at every frame from `from` to `to` (absolute frames) on the chosen functions of the transform of
    // the level in that column of the current cell's visible levels; with left or right the neighbouring key
    // values hold up to the frame before or from the frame after. A range before the first keyframe first
    // extends the level's keys. Null when there is no transform or nothing to do.
    static UT_ComplexCommand* AddKeyFrame(int from, int to, int column, bool always, bool left, bool right,
                                          bool motion, bool rotation, bool scale, bool skew, bool velocity,
                                          bool pivot, bool constant);
    static UT_ComplexCommand* AddKeyFrame(int frame, int column, bool always, bool left, bool right,
                                          bool motion, bool rotation, bool scale, bool skew, bool velocity,
                                          bool pivot, bool constant)
    {
        return AddKeyFrame(frame, frame, column, always, left, right, motion, rotation, scale, skew, velocity,
                           pivot, constant);
    }

    // Removes the keys from `from` to `to` (absolute frames) on the chosen functions of the transform of the
    // level at that index of the composition order; when the first or last keys go, the level's range shrinks
    // to the keys left. Null when there is no transform or the range misses the level's keys.
    static UT_ComplexCommand* DeleteKeyframe(int from, int to, int index, bool motion, bool rotation,
                                             bool scale, bool skew, bool velocity, bool pivot);
    static UT_ComplexCommand* DeleteKeyframe(int frame, int index, bool motion, bool rotation, bool scale,
                                             bool skew, bool velocity, bool pivot)
    {
        return DeleteKeyframe(frame, frame, index, motion, rotation, scale, skew, velocity, pivot);
    }

    // Gives the neighbouring keyframes before and/or after `frame` (absolute) the value there, on the chosen
    // functions of the transform of the level at that index of the composition order. Null when there is no
    // transform, the frame lies outside its keys or there is no neighbour on the chosen sides.
    static UT_ComplexCommand* UniformKeyframe(int frame, int index, bool before, bool after, bool motion,
                                              bool rotation, bool scale);

    // Sets or clears the constant flag of the key that begins the segment holding `frame` (counted from the
    // level's first keyframe) on each chosen function; one unexecuted update command per function goes into
    // the group, none for a function without such a segment.
    static void SetConstantInterval(AS_PegLevelBase* peg, int frame, bool constant, bool motion,
                                    bool rotation, bool scale, bool skew, UT_ComplexCommand* group);

    // The value at `frame` (relative) spreads to the neighbouring keys on the chosen sides: equal keys
    // between are removed, the first different key takes the value.
    static void UniformKeyframeToFunction(CFunctionBase* function, int frame, bool before, bool after);
    static void UniformKeyframeTo3DFunction(C3DFunction* function, int frame, bool before, bool after);

    // Bone forms: the map holds the bone's functions to change by kind (3 angle, 9 x, 10 y, 11 length); they
    // are changed in place and pass to the bone's update commands, which own them from then on.
    static UT_ComplexCommand* AddKeyFrame(int from, int to, int index, bool always, bool left, bool right,
                                          std::map<enSPFunctionType, CFunctionBase*>& functions,
                                          bool constant);
    static UT_ComplexCommand* DeleteKeyframe(int from, int to, int index,
                                             std::map<enSPFunctionType, CFunctionBase*>& functions);
    static void SetConstantInterval(AS_BoneLevelObj* bone, int frame, bool constant, bool positionX,
                                    bool positionY, bool rotation, bool length, UT_ComplexCommand* group);
    // The bone update that takes a function of that kind; the angle's for any other kind.
    static DC_UpdateBoneCommand::enBoneDataType ConvertBoneFunctionTypeToComandType(enSPFunctionType kind);

    // One key at a frame counted from the level's first keyframe.
    static void AddKeyframeToFunction(CFunctionBase* function, int frame, bool left, bool right,
                                      bool constant);
    static void AddKeyframeToFunction(C3DFunction* function, int frame, bool left, bool right, bool constant);
};
