#pragma once
// What a drop is to do (copy, move or link, how the cells are written, which animation functions take part),
// and the options of a drag. A drop mode travels at the head of every drag payload in a fixed 51-byte form.
// They live with the scene model because its levels read them while they place, delete and build cells and
// keys; the drag-and-drop layer above fills them.

#include "AS_CellLevelInterface.h"
#include "DS_VelmarGridObservable.h"
#include "UT_Id.h"

#include <memory>

class CPersistentStore;

class DD_DropMode : public DS_GridDropMode, public AS_CellDropMode
{
public:
    // How dropped cells are written: 1 insert, 2 overwrite, 3 drawings only, 4 merge into the drawings
    // already exposed.
    enum WriteMode : int
    {
        eInsert = 1,
        eOverwrite = 2,
        eDrawingsOnly = 3,
        eMerge = 4
    };

    // The four bone functions, as indexes of m_boneFunctions.
    enum BoneFunction : int
    {
        eBoneRotation = 0,
        eBoneLength = 1,
        eBonePositionX = 2,
        eBonePositionY = 3
    };

    DD_DropMode() = default;
    explicit DD_DropMode(WriteMode mode) : m_writeMode(mode) {}
    DD_DropMode(DD_DropMode const&) = default;
    DD_DropMode& operator=(DD_DropMode const&) = default;
    ~DD_DropMode() override;

    std::unique_ptr<DS_GridDropMode> Clone() const override;

    static DD_DropMode GetClipBoardDefault();
    // Drops into the scene-planning views.
    static DD_DropMode GetSPDefault();

    bool IsDrop() const { return m_copy || m_move || m_link; }
    bool IsAnyPegFunction() const override;
    int GetReadMode() const override { return m_reverseMode; }
    bool IsDrawingTiming() const override { return m_drawingTiming; }
    // Velocity and pivot path are not consulted.
    bool IsAllPegFunctions() const;
    bool IsAnyBoneFunction() const;
    bool IsAllBoneFunctions() const;
    bool IsPegToVec() const { return m_pegToVec; }
    bool IsVecToPeg() const { return m_vecToPeg; }
    // Peg and bone functions take dropped keys inserted (later keys shift) with write mode 1, and also when
    // the fourth mode integer (the template-source kind) is 2.
    bool IsInsert() const { return m_writeMode == eInsert || m_hasTemplateSource == 2; }
    // Selects or clears every peg and bone function at once.
    void SetAllFunctions(bool selected);
    void SetTemplateSource(UT_Id const& templateId, UT_Id const& versionId);

    // The mode an undo of this drop uses.
    void Reverse(DD_DropMode& out) const;
    void ReflectWrite(DD_DropMode& out) const;

    // Bytes of the stored form.
    static constexpr unsigned int kStoredSize = 51;

    bool m_copy = false;
    bool m_move = false;
    bool m_link = false;
    int m_writeMode = eInsert;
    // The write mode an undo uses, numbered one lower than m_writeMode: 0 removes cells and closes the gap,
    // other values empty them in place.
    int m_reverseMode = 1;
    // 1 a dropped drawing replaces the receiving level's drawing of the same name; 2 not asked (the drop
    // decides); 0 a new drawing under a free name.
    int m_drawingMode = 2;
    // 0 none; 1 the template ids of this mode; 2 the template ids each dragged frame carries.
    int m_hasTemplateSource = 0;
    UT_Id m_templateId = UT_Id(0);
    UT_Id m_templateVersionId = UT_Id(0);
    bool m_boneFunctions[4] = {true, true, true, true};
    bool m_reservedFlag = true;
    bool m_velocity = true;
    bool m_motion = true;
    bool m_scaling = true;
    bool m_rotation = true;
    bool m_skew = true;
    bool m_pivotPath = true;
    bool m_createKeyframe = false;
    bool m_autoExtendExposure = false;
    bool m_drawingTiming = true;
    bool m_keyFrameMode = false;
    bool m_updateColors = false;
    // None of the last three is stored: the drop rules set the two conversions on the copy they answer.
    bool m_pegToVec = false;
    bool m_vecToPeg = false;
    bool m_applyOffset = false;
};

CPersistentStore& operator<<(CPersistentStore& store, DD_DropMode const& mode);
CPersistentStore& operator>>(CPersistentStore& store, DD_DropMode& mode);

// The options of a drag, read by the levels that build the dragged sequences.
class DD_DragMode
{
public:
    DD_DragMode() = default;
    explicit DD_DragMode(bool forCommand) : m_forCommand(forCommand) {}

    void SetAllDrawings(bool all) { m_allDrawings = all; }
    bool IsForCommand() const { return m_forCommand; }
    bool IsAllDrawings() const { return m_allDrawings; }
    bool IsKeepOffset() const { return m_keepOffset; }
    void SetKeepOffset(bool keep) { m_keepOffset = keep; }

    // Built for an undoable command: sequences carry the undo marker instead of their offset (unless
    // m_keepOffset) and drawings travel by name only.
    bool m_forCommand = false;
    bool m_allDrawings = false;
    bool m_keepOffset = false;
};
