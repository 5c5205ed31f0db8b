#pragma once
// The undoable changes of a bone level (resting pose, name, timing, the four animated functions, the
// influence zone, whole-bone operations) and of a skeleton's display settings and name. The bone command is
// the bone twin of the peg command: functions move between command and bone, an unexecuted command destroys
// those its record holds.

#include "DC_ScenePlanningSupport.h"
#include "GR_BezierPath2d.h"
#include "GR_Deform.h"
#include "SP_PegTransform.h"
#include "UT_Command.h"
#include "VS_RGBA.h"

class AS_BoneLevelObj;
class CFunctionBase;

class DC_UpdateBoneCommand : public UT_Command, public DC_RefusableCommand
{
public:
    enum enBoneDataType : int
    {
        BONE_POSITION = 0,
        BONE_ROTATION = 1,
        BONE_LENGTH = 2,
        BONE_NAME = 3,
        BONE_LOOP = 4,
        BONE_LOOP_TYPE = 5,
        BONE_LOOP_VALUE = 6,
        BONE_TIMING = 7,
        BONE_TIMING_RESTORE = 8,
        BONE_STRETCH = 9,
        BONE_STRETCH_RESTORE = 10,
        BONE_START_DURATION = 11,
        BONE_START_DURATION_LOOP = 12,
        BONE_REMOVE_KEYFRAMES = 13,
        BONE_REMOVE_KEYFRAMES_RESTORE = 14,
        BONE_RESET = 15,
        BONE_RESET_RESTORE = 16,
        BONE_INFLUENCE_TYPE = 17,
        BONE_INFLUENCE_WIDTH = 18,
        BONE_INFLUENCE_HEIGHT = 19,
        BONE_INFLUENCE_PATH = 20,
        BONE_INFLUENCE = 21,
        BONE_ROTATION_FN = 22,
        BONE_LENGTH_FN = 23,
        BONE_POSITION_X_FN = 24,
        BONE_POSITION_Y_FN = 25
    };

    // Copying copies the name, the path and the function pointers (not the functions).
    struct stBoneData_t
    {
        Keyframe::LoopTypes_t loopType = Keyframe::LoopFixedLength;
        bool loopFlag = false;
        double value = 0.0;
        bool flag = false;
        bool flag2 = false;
        double value2 = 0.0;
        int start = 0;
        int duration = 0;
        double restingPosX = 0.0;
        double restingPosY = 0.0;
        double restingValue = 0.0;
        UT_String name;
        double restingLength = 0.0;
        double restingRotation = 0.0;
        double influenceRadiusWidth = 0.0;
        double influenceRadiusHeight = 0.0;
        GR_Deform::eInfluenceType influenceType = GR_Deform::eInfinite;
        GR_BezierPath2d influenceRegionPath;
        CFunctionBase* rotationFn = nullptr;
        CFunctionBase* positionXFn = nullptr;
        CFunctionBase* positionYFn = nullptr;
        CFunctionBase* lengthFn = nullptr;
    };

    DC_UpdateBoneCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enBoneDataType type,
                         stBoneData_t data, AS_DopeSheetId const& scene);
    DC_UpdateBoneCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enBoneDataType type,
                         stBoneData_t data, GUT_CommandContext const& context);
    DC_UpdateBoneCommand(DC_UpdateBoneCommand const&) = delete;
    DC_UpdateBoneCommand& operator=(DC_UpdateBoneCommand const&) = delete;
    ~DC_UpdateBoneCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_UpdateBoneCommand* GetReverseCommand();
    UT_String GetLabel() const;
    bool ValidName(UT_String const& name) const;
    bool CanExecute() const override;
    UT_String RefusalMessage() const override;

    enBoneDataType GetDataType() const { return m_type; }
    stBoneData_t const& GetData() const { return m_data; }

    static void BackupAllFunctions(stBoneData_t& data, AS_BoneLevelObj* bone);
    static void StretchFunctionsDuration(AS_BoneLevelObj* bone, double factor, int offset);
    // The bone counterpart of the peg's start-and-duration fix; the inverse of the change it ran, or null.
    static DC_UpdateBoneCommand* fixBoneStartNDuration(AS_BoneLevelObj* bone, int frame,
                                                       CAnimationSetObj* project);

private:
    DC_UpdateBoneCommand* BuildReverse(AS_BoneLevelObj* bone);
    void Apply(AS_BoneLevelObj& bone);
    void RestoreAllFunctions(AS_BoneLevelObj& bone);
    void Timing(AS_BoneLevelObj& bone);
    void Stretch(AS_BoneLevelObj& bone);

    bool m_executed = false;
    enBoneDataType m_type;
    stBoneData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    UT_String m_newName;
    GUT_CommandContext m_context;
};

class DC_UpdateSkeletonCommand : public UT_Command, public DC_RefusableCommand
{
public:
    enum enSkeletonDataType : int
    {
        SKELETON_COLOR = 0,
        SKELETON_VECTOR_QUALITY = 1,
        SKELETON_DISABLE_DEFORMATION = 2,
        SKELETON_SHOW = 3,
        SKELETON_SHOW_PEG_CURVE = 4,
        SKELETON_SHOW_ROOT = 5,
        SKELETON_SHOW_BONE_INFLUENCES = 6,
        SKELETON_NAME = 7
    };

    struct stSkeletonData_t
    {
        VS_RGBA color;
        int vectorQuality = 7;
        bool disableDeformation = false;
        bool hideSkeleton = false;
        bool showPegCurve = true;
        bool showRoot = true;
        bool showBoneInfluences = true;
        UT_String name;
    };

    DC_UpdateSkeletonCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                             enSkeletonDataType type, stSkeletonData_t data, AS_DopeSheetId const& scene);
    DC_UpdateSkeletonCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                             enSkeletonDataType type, stSkeletonData_t data,
                             GUT_CommandContext const& context);

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_UpdateSkeletonCommand* GetReverseCommand();
    UT_String GetLabel() const;
    bool ValidName(UT_String const& name) const;
    bool CanExecute() const override;
    UT_String RefusalMessage() const override;

private:
    enSkeletonDataType m_type;
    stSkeletonData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    UT_String m_newName;
    GUT_CommandContext m_context;
};
