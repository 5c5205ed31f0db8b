#pragma once
// The options of a drop and of a drag as the scene-planning levels read them: how dropped frames are written
// (inserted or laid over), how deleted frames are read (closing their gap or emptied in place), which peg and
// bone channels travel, and whether boundary keys are made. The drag-and-drop layer fills them from its own
// drop and drag modes.

class SP_DropMode
{
public:
    enum WriteMode : int
    {
        eInsert = 1,
        eOverwrite = 2,
        eDrawingsOnly = 3,
        eMerge = 4
    };

    // The default drop: insert, frames emptied in place, every channel selected, no boundary keys.
    SP_DropMode() = default;
    explicit SP_DropMode(int writeMode) : m_writeMode(writeMode) {}

    int GetWriteMode() const { return m_writeMode; }
    void SetWriteMode(int mode) { m_writeMode = mode; }
    // 0: deleted frames close their gap; otherwise they are emptied in place; 2: level deletions do nothing.
    int GetReadMode() const { return m_readMode; }
    void SetReadMode(int mode) { m_readMode = mode; }
    // 2 also means insert for peg and bone functions.
    int GetFourthMode() const { return m_fourthMode; }
    void SetFourthMode(int mode) { m_fourthMode = mode; }
    // Frames are inserted rather than laid over the ones there.
    bool IsInsert() const { return m_writeMode == eInsert || m_fourthMode == 2; }

    // Peg channels.
    bool m_velocity = true;
    bool m_motion = true;
    bool m_scaling = true;
    bool m_rotation = true;
    bool m_skew = true;
    bool m_pivotPath = true;
    // The drag offset is the one carried by a dropped sequence.
    bool m_sequenceOffset = false;
    // Boundary keys at both ends of an inserted range.
    bool m_createKeyframe = false;
    // Bone channels.
    bool m_boneRotation = true;
    bool m_boneLength = true;
    bool m_bonePositionX = true;
    bool m_bonePositionY = true;

    bool IsAnyPegFunction() const
    {
        return m_velocity || m_motion || m_scaling || m_rotation || m_skew || m_pivotPath;
    }
    bool IsAllPegFunctions() const { return m_motion && m_scaling && m_rotation && m_skew; }
    bool IsAnyBoneFunction() const
    {
        return m_boneRotation || m_boneLength || m_bonePositionX || m_bonePositionY;
    }
    bool IsAllBoneFunctions() const
    {
        return m_boneRotation && m_boneLength && m_bonePositionX && m_bonePositionY;
    }
    // Selects or clears every peg and bone channel at once.
    void SetAllFunctions(bool selected);

private:
    int m_writeMode = eInsert;
    int m_readMode = 1;
    int m_fourthMode = 0;
};

// The options of a drag: the first flag marks a drag made for an undoable command (the level then travels
// whole); the third is read with it by some kinds.
class SP_DragMode
{
public:
    explicit SP_DragMode(bool forUndo = false) : m_forUndo(forUndo) {}

    bool m_forUndo = false;
    bool m_allDrawings = false;
    bool m_third = false;
};
