#pragma once
// Cursors that walk keyed functions one frame at a time and tell, for each frame, whether it holds a key (2),
// lies on an interpolated stretch (1), holds a key's value without a change (3: before the first key, which
// governs from the start, after the last one, or after a constant key), or shows nothing (0: the function has
// no key at all). The functions must not change while a cursor walks them.

#include <vector>

class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class AS_PegLevelBase;
class C3DFunction;
class C3DFunctionPoint;
class CFunctionBase;
class CFunctionPoint;

class TL_FrameTypeCursor2D
{
public:
    // A null function yields 0 on every frame.
    TL_FrameTypeCursor2D(CFunctionBase* function, int firstFrame);
    int NextSymbol();

private:
    int m_frame;
    std::vector<CFunctionPoint*>::const_iterator m_next;
    std::vector<CFunctionPoint*>::const_iterator m_end;
    CFunctionPoint const* m_passed = nullptr;
    bool m_keyed = false;
};

class TL_FrameTypeCursor3D
{
public:
    // Only points locked in time count as keys, except the first of the list.
    TL_FrameTypeCursor3D(C3DFunction* function, int firstFrame);
    int NextSymbol();

private:
    void StepPast();

    int m_frame;
    std::vector<C3DFunctionPoint*>::const_iterator m_next;
    std::vector<C3DFunctionPoint*>::const_iterator m_end;
    C3DFunctionPoint const* m_passed = nullptr;
    bool m_keyed = false;
};

// A key on any bone below a skeleton or bone: answers 0 or 2.
class TL_FrameTypeChildBoneCursor
{
public:
    TL_FrameTypeChildBoneCursor(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level);
    int NextSymbol();

private:
    std::vector<TL_FrameTypeCursor2D> m_cursors;
};

// A key on any level with a transform part below a peg: answers 0 or 2.
class TL_FrameTypeChildPegCursor
{
public:
    TL_FrameTypeChildPegCursor(AS_CompositionOrder* order, AS_PegLevelBase* peg);
    int NextSymbol();

private:
    std::vector<TL_FrameTypeCursor3D> m_cursors3D;
    std::vector<TL_FrameTypeCursor2D> m_cursors2D;
};
