#pragma once
// The one undoable command through which every property of a peg-like level (peg, skeleton, the peg part of
// a drawing element) changes: offsets, static values, the keyframed functions, timing, flags and the
// whole-peg operations. Execute builds the inverse from the level's values first, applies the change of the
// data type, sends one scene notification and returns the inverse.
//
// Functions are moved, not copied: a function named in the record passes to the level when the command
// executes, and a function the command takes off the level passes to the inverse's record. A command that
// never executed destroys the functions its record holds; an executed one leaves them alone.

#include "DC_ScenePlanningSupport.h"
#include "SP_PegTransform.h"
#include "UT_Command.h"

class AS_PegLevelBase;
class C3DFunction;
class CFunctionBase;

class DC_UpdatePegCommand : public UT_Command
{
public:
    enum enPegDataType : int
    {
        PEG_OFFSET = 0,
        PEG_LOOP = 1,
        PEG_LOOP_TYPE = 2,
        PEG_LOOP_VALUE = 3,
        PEG_EXTEND = 4,
        PEG_EXTEND_RESTORE = 5,
        PEG_ROTATION_FN = 6,
        PEG_SKEW_FN = 7,
        PEG_SCALE_NS_FN = 8,
        PEG_SCALE_EW_FN = 9,
        PEG_VELOCITY_FN = 10,
        PEG_PIVOT_FN = 11,
        PEG_ROTATION_FN_RESTORE = 12,
        PEG_SKEW_FN_RESTORE = 13,
        PEG_SCALE_NS_FN_RESTORE = 14,
        PEG_SCALE_EW_FN_RESTORE = 15,
        PEG_PIVOT_FN_RESTORE = 16,
        PEG_MOTION_FN = 17,
        PEG_MOTION_FN_RESTORE = 18,
        PEG_TRANSFORM_FNS = 19,
        PEG_TRANSFORM_FNS_RESTORE = 20,
        PEG_STATIC_SCALE_EW = 21,
        PEG_STATIC_SCALE_NS = 22,
        PEG_STATIC_ROTATION = 23,
        PEG_STATIC_SKEW = 24,
        PEG_PROPORTIONAL = 25,
        PEG_TIMING = 26,
        PEG_TIMING_RESTORE = 27,
        PEG_START_DURATION = 28,
        PEG_START_DURATION_LOOP = 29,
        PEG_NOTHING = 30,
        PEG_PIVOT_APPLIES_TO_SCALING = 31,
        PEG_RESET = 32,
        PEG_RESET_RESTORE = 33,
        PEG_REMOVE_KEYFRAMES = 34,
        PEG_REMOVE_KEYFRAMES_RESTORE = 35,
        PEG_CLEAR_KEYS = 36,
        PEG_RESTORE_FUNCTIONS = 37,
        PEG_GROUP_ON_EXPORT = 38,
        PEG_ADD_COMPOSITE = 39,
        PEG_EXPOSURE = 40,
        PEG_EXPOSURE_RESTORE = 41,
        PEG_CONSTANT_Z = 42,
        PEG_STRETCH = 43,
        PEG_STRETCH_RESTORE = 44,
        PEG_ORIENT_TO_PATH = 45
    };

    // The new values. Copying copies every field, function pointers included; the record never destroys a
    // function (the command holding it does).
    struct stPegData_t
    {
        double value = 0.0;
        double value2 = 0.0;
        Keyframe::LoopTypes_t loopType = Keyframe::LoopFixedLength;
        int frame = 0;
        int duration = 0;
        int start = 0;
        CFunctionBase* function = nullptr;
        C3DFunction* pathFunction = nullptr;
        bool flag = false;
        bool flag2 = false;
        bool flag3 = false;
        double staticScaleEW = 1.0;
        double staticScaleNS = 1.0;
        double offsetEW = 0.0;
        double offsetNS = 0.0;
        double offsetFB = 0.0;
        bool noSnap = false;
        C3DFunction* motionPathFn = nullptr;
        C3DFunction* pivotFn = nullptr;
        CFunctionBase* rotationFn = nullptr;
        CFunctionBase* skewFn = nullptr;
        CFunctionBase* scaleEWFn = nullptr;
        CFunctionBase* scaleNSFn = nullptr;
        CFunctionBase* velocityFn = nullptr;
    };

    DC_UpdatePegCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enPegDataType type,
                        stPegData_t data, AS_DopeSheetId const& scene);
    DC_UpdatePegCommand(DC_UpdatePegCommand const&) = delete;
    DC_UpdatePegCommand& operator=(DC_UpdatePegCommand const&) = delete;
    ~DC_UpdatePegCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

    DC_UpdatePegCommand* GetReverseCommand();
    UT_String GetLabel() const;

    enPegDataType GetDataType() const { return m_type; }
    stPegData_t const& GetData() const { return m_data; }
    bool IsExecuted() const { return m_executed; }

    // Makes a frame (counted from the level's first keyframe, negative before it) lie inside the level's
    // keys by running a timing or start-and-duration change; the inverse of that change, or null when
    // nothing had to change or there is no level.
    static DC_UpdatePegCommand* fixPegStartNDuration(AS_PegLevelBase* level, int frame,
                                                     CAnimationSetObj* project);
    // The seven set fields become duplicates of the level's functions.
    static void BackupAllFunctions(stPegData_t& data, AS_PegLevelBase* level);
    static void BackupVeloFunction(stPegData_t& data, AS_PegLevelBase* level);
    static void makePegDirty(AS_PegLevelBase& level);

private:
    DC_UpdatePegCommand* BuildReverse(AS_PegLevelBase* peg);
    void Apply(AS_PegLevelBase& peg);
    // Destroys the level's functions and sets those of the record's set, which pass to the level.
    void RestoreAllFunctions(AS_PegLevelBase& peg);
    void RestoreVeloFunction(AS_PegLevelBase& peg);
    void Extend(AS_PegLevelBase& peg);
    void Timing(AS_PegLevelBase& peg);
    void Exposure(AS_PegLevelBase& peg);
    void Stretch(AS_PegLevelBase& peg);
    void ClearKeys(AS_PegLevelBase& peg);
    void Reset(AS_PegLevelBase& peg);
    void RestoreReset(AS_PegLevelBase& peg);
    void RestoreTiming(AS_PegLevelBase& peg);
    // Hands every function of the record to the inverse or the level: nothing is destroyed afterwards.
    void ClearFunctions();

    bool m_executed = false;
    enPegDataType m_type;
    stPegData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};
