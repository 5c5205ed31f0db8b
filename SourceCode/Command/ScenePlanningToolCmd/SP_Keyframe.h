#pragma once
// The keyframe operations the scene tools, the timeline and the function editor share. Each works on
// duplicates of a level's functions and hands them over through update commands, so every change is
// undoable: the operations that change the scene execute those commands and return one group of their
// inverses, which the caller records under its own label.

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

    // One key at a frame counted from the level's first keyframe.
    static void AddKeyframeToFunction(CFunctionBase* function, int frame, bool left, bool right,
                                      bool constant);
    static void AddKeyframeToFunction(C3DFunction* function, int frame, bool left, bool right, bool constant);
};
