#include "DC_UpdateBoneCommand.h"

#include "AS_BoneLevelObj.h"
#include "AS_ClonableLevel.h"
#include "AS_DopeSheetNotif.h"
#include "AS_SkeletonLevelObj.h"
#include "CAnimationSetObj.h"
#include "CFunctionBase.h"
#include "CSpline.h"
#include "DC_LevelTiming.h"

using DC_ScenePlanning::Label;

namespace
{

using DC_LevelTiming::Trunc;

DC_LevelTiming::Change TimingChange(DC_UpdateBoneCommand::stBoneData_t const& d)
{
    DC_LevelTiming::Change change;
    change.start = d.start;
    change.duration = d.duration;
    change.value = d.value;
    change.value2 = d.value2;
    change.loopType = d.loopType;
    change.flag = d.flag;
    change.flag2 = d.flag2;
    return change;
}

CFunctionBase* Duplicate(CFunctionBase* f)
{
    return f ? f->Duplicate(true) : nullptr;
}

AS_BoneLevelObj* FindBone(CAnimationSetObj* project, DopeSheetLevelId const& id)
{
    return dynamic_cast<AS_BoneLevelObj*>(DC_ScenePlanning::FindLevel(project, id));
}

// The bone's shared data set to a duration, with new default functions and resting values when asked; the
// functions it replaces must already have left their boxes.
void InitializeBone(AS_CommonBoneLevel& common, int duration, bool makeFunctions, bool resetResting)
{
    AS_CommonBoneLevel::Attributes& a = common.GetAttributes();
    a.m_duration = duration;
    a.m_empty = duration <= 0;
    if (resetResting)
    {
        a.m_restingPosX = 0.0;
        a.m_restingPosY = 0.0;
        a.m_restingLength = 400.0;
        a.m_restingRotation = 0.0;
        a.m_influence.m_influenceType = GR_Deform::eElliptical;
        a.m_influence.m_radiusWidth = 208.33;
        a.m_influence.m_radiusHeight = 208.33;
        AS_CommonBoneLevel::InitRegionPath(a.m_influence.m_regionPath);
    }
    if (makeFunctions)
    {
        a.m_rotationAngle.Replace(new CSpline(0.0f));
        a.m_positionX.Replace(new CSpline(0.0f));
        a.m_positionY.Replace(new CSpline(0.0f));
        a.m_length.Replace(new CSpline(1.0f));
    }
}

void DestroyFunctions(AS_CommonBoneLevel& common)
{
    for (CFunctionBox* box : {common.GetRotationAngleBox(), common.GetPositionXBox(),
                              common.GetPositionYBox(), common.GetLengthBox()})
        delete box->Release();
}

} // namespace

DC_UpdateBoneCommand::DC_UpdateBoneCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                           enBoneDataType type, stBoneData_t data,
                                           AS_DopeSheetId const& scene)
    : DC_UpdateBoneCommand(project, level, type, std::move(data), GUT_CommandContext(scene))
{
}

DC_UpdateBoneCommand::DC_UpdateBoneCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                           enBoneDataType type, stBoneData_t data,
                                           GUT_CommandContext const& context)
    : m_type(type), m_data(std::move(data)), m_levelId(level), m_project(project), m_context(context)
{
    if (m_type == BONE_NAME)
        m_newName = m_data.name;
}

DC_UpdateBoneCommand::~DC_UpdateBoneCommand()
{
    if (m_executed)
        return;
    delete m_data.rotationFn;
    delete m_data.positionXFn;
    delete m_data.positionYFn;
    delete m_data.lengthFn;
}

void DC_UpdateBoneCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdateBoneCommand::GetLabel() const
{
    switch (m_type)
    {
    case BONE_POSITION:
    case BONE_POSITION_X_FN:
    case BONE_POSITION_Y_FN:
        return Label("Move Bone");
    case BONE_ROTATION:
    case BONE_ROTATION_FN:
        return Label("Rotate Bone");
    case BONE_LENGTH:
    case BONE_LENGTH_FN:
        return Label("Bone Length");
    case BONE_LOOP:
        return Label("Loop Bone");
    case BONE_LOOP_TYPE:
        return Label("Change Loop Type");
    case BONE_LOOP_VALUE:
        return Label("Change Loop");
    case BONE_INFLUENCE_TYPE:
        return Label("Bone Influence Type");
    case BONE_INFLUENCE_WIDTH:
        return Label("Bone Influence Radius Length");
    case BONE_INFLUENCE_HEIGHT:
        return Label("Bone Influence Radius Width");
    case BONE_INFLUENCE_PATH:
        return Label("Bone Influence Region Path");
    case BONE_INFLUENCE:
        return Label("Bone Influence Region");
    default:
        return UT_String();
    }
}

bool DC_UpdateBoneCommand::ValidName(UT_String const& name) const
{
    return DC_ScenePlanning::ValidName(m_project, name);
}

bool DC_UpdateBoneCommand::CanExecute() const
{
    return m_type != BONE_NAME || ValidName(m_newName);
}

UT_String DC_UpdateBoneCommand::RefusalMessage() const
{
    return AS_UnusableLevelNameMessage();
}

void DC_UpdateBoneCommand::BackupAllFunctions(stBoneData_t& data, AS_BoneLevelObj* bone)
{
    if (!bone)
        return;
    data.rotationFn = Duplicate(bone->GetRotationAngle());
    data.positionXFn = Duplicate(bone->GetPositionX());
    data.positionYFn = Duplicate(bone->GetPositionY());
    data.lengthFn = Duplicate(bone->GetLength());
}

void DC_UpdateBoneCommand::RestoreAllFunctions(AS_BoneLevelObj& bone)
{
    AS_CommonBoneLevel* common = bone.GetCommonBone();
    if (!common)
        return;
    delete common->GetRotationAngle();
    common->SetRotationAngle(m_data.rotationFn);
    delete common->GetPositionX();
    common->SetPositionX(m_data.positionXFn);
    delete common->GetPositionY();
    common->SetPositionY(m_data.positionYFn);
    delete common->GetLength();
    common->SetLength(m_data.lengthFn);
}

void DC_UpdateBoneCommand::StretchFunctionsDuration(AS_BoneLevelObj* bone, double factor, int offset)
{
    if (!bone)
        return;
    for (CFunctionBase* f :
         {bone->GetRotationAngle(), bone->GetPositionX(), bone->GetPositionY(), bone->GetLength()})
        if (f && !f->Points().empty())
            f->StretchDuration(factor, offset);
}

DC_UpdateBoneCommand* DC_UpdateBoneCommand::GetReverseCommand()
{
    if (m_type < BONE_POSITION || m_type > BONE_POSITION_Y_FN)
        return nullptr;
    return BuildReverse(FindBone(m_project, m_levelId));
}

DC_UpdateBoneCommand* DC_UpdateBoneCommand::BuildReverse(AS_BoneLevelObj* bone)
{
    stBoneData_t data;
    enBoneDataType type = m_type;
    if (bone)
    {
        AS_CommonBoneLevel::AttributeData resting;
        bone->GetRestingData(resting);
        AS_CommonBoneLevel::InfluenceRegionData influence;
        bone->GetRestingInfluenceRegionData(influence);
        auto const timing = [&](bool withSet)
        {
            data.start = bone->GetFirstKeyframe();
            data.duration = bone->GetKeyframeDuration();
            data.loopFlag = bone->GetLoopFlag();
            data.loopType = bone->GetLoopType();
            data.value = bone->GetLoopValue();
            data.flag = m_data.flag;
            data.flag2 = m_data.flag2;
            data.value2 = m_data.value2;
            if (withSet)
                BackupAllFunctions(data, bone);
        };
        auto const whole = [&]
        {
            data.loopType = bone->GetLoopType();
            data.loopFlag = bone->GetLoopFlag();
            data.value = bone->GetLoopValue();
            data.start = bone->GetFirstKeyframe();
            data.duration = bone->GetKeyframeDuration();
            data.restingPosX = resting.m_positionX;
            data.restingPosY = resting.m_positionY;
            data.restingLength = resting.m_length;
            data.restingRotation = resting.m_rotation;
            BackupAllFunctions(data, bone);
        };
        auto const allInfluence = [&]
        {
            data.influenceType = influence.m_influenceType;
            data.influenceRadiusWidth = influence.m_radiusWidth;
            data.influenceRadiusHeight = influence.m_radiusHeight;
            data.influenceRegionPath = influence.m_regionPath;
        };
        switch (m_type)
        {
        case BONE_POSITION:
            data.restingPosX = resting.m_positionX;
            data.restingPosY = resting.m_positionY;
            break;
        case BONE_ROTATION:
            data.restingValue = resting.m_rotation;
            break;
        case BONE_LENGTH:
            data.restingValue = resting.m_length;
            break;
        case BONE_NAME:
            data.name = bone->GetLevelName();
            break;
        case BONE_LOOP:
            data.loopFlag = bone->GetLoopFlag();
            break;
        case BONE_LOOP_TYPE:
            data.loopType = bone->GetLoopType();
            break;
        case BONE_LOOP_VALUE:
            data.value = bone->GetLoopValue();
            break;
        case BONE_TIMING:
            type = BONE_TIMING_RESTORE;
            timing(true);
            break;
        case BONE_TIMING_RESTORE:
            type = BONE_TIMING;
            timing(false);
            break;
        case BONE_STRETCH:
        case BONE_STRETCH_RESTORE:
            type = BONE_STRETCH_RESTORE;
            timing(true);
            break;
        case BONE_START_DURATION:
            data.start = bone->GetFirstKeyframe();
            data.duration = bone->GetKeyframeDuration();
            break;
        case BONE_START_DURATION_LOOP:
            data.start = bone->GetFirstKeyframe();
            data.duration = bone->GetKeyframeDuration();
            data.loopFlag = bone->GetLoopFlag();
            data.loopType = bone->GetLoopType();
            data.value = bone->GetLoopValue();
            break;
        case BONE_REMOVE_KEYFRAMES:
            type = BONE_REMOVE_KEYFRAMES_RESTORE;
            whole();
            break;
        case BONE_REMOVE_KEYFRAMES_RESTORE:
            type = BONE_REMOVE_KEYFRAMES;
            break;
        case BONE_RESET:
            type = BONE_RESET_RESTORE;
            whole();
            allInfluence();
            break;
        case BONE_RESET_RESTORE:
            type = BONE_RESET;
            break;
        case BONE_INFLUENCE_TYPE:
            data.influenceType = influence.m_influenceType;
            break;
        case BONE_INFLUENCE_WIDTH:
            data.influenceRadiusWidth = influence.m_radiusWidth;
            break;
        case BONE_INFLUENCE_HEIGHT:
            data.influenceRadiusHeight = influence.m_radiusHeight;
            break;
        case BONE_INFLUENCE_PATH:
            data.influenceRegionPath = influence.m_regionPath;
            break;
        case BONE_INFLUENCE:
            allInfluence();
            break;
        case BONE_ROTATION_FN:
            data.rotationFn = bone->GetRotationAngle();
            break;
        case BONE_LENGTH_FN:
            data.lengthFn = bone->GetLength();
            break;
        case BONE_POSITION_X_FN:
            data.positionXFn = bone->GetPositionX();
            break;
        case BONE_POSITION_Y_FN:
            data.positionYFn = bone->GetPositionY();
            break;
        }
    }
    return new DC_UpdateBoneCommand(m_project, m_levelId, type, std::move(data), m_context);
}

UT_Command* DC_UpdateBoneCommand::Execute()
{
    m_executed = true;
    if (m_type == BONE_NAME && !ValidName(m_newName))
        return nullptr;
    AS_BoneLevelObj* bone = FindBone(m_project, m_levelId);
    DC_UpdateBoneCommand* inverse = GetReverseCommand();
    if (!bone)
    {
        // Nothing changed: the record's functions stay this command's.
        m_executed = false;
        return inverse;
    }
    Apply(*bone);
    DC_ScenePlanning::Notify(m_project, bone, AS_DopeSheetUpdateData::eFunctionKeys);
    return inverse;
}

void DC_UpdateBoneCommand::Apply(AS_BoneLevelObj& bone)
{
    stBoneData_t const& d = m_data;
    AS_CommonBoneLevel* common = bone.GetCommonBone();
    auto const loop = [&]
    {
        bone.SetLoopType(d.loopType);
        bone.SetLoopFlag(d.loopFlag);
        bone.SetLoopValue(Trunc(d.value));
    };
    switch (m_type)
    {
    case BONE_POSITION:
        bone.SetRestingPosX(d.restingPosX);
        bone.SetRestingPosY(d.restingPosY);
        break;
    case BONE_ROTATION:
        bone.SetRestingRotation(d.restingValue);
        break;
    case BONE_LENGTH:
        bone.SetRestingLenght(d.restingValue);
        break;
    case BONE_NAME:
        bone.SetLevelName(m_newName);
        break;
    case BONE_LOOP:
        bone.SetLoopFlag(d.loopFlag);
        break;
    case BONE_LOOP_TYPE:
        bone.SetLoopType(d.loopType);
        break;
    case BONE_LOOP_VALUE:
        bone.SetLoopValue(Trunc(d.value));
        break;
    case BONE_TIMING:
        Timing(bone);
        break;
    case BONE_TIMING_RESTORE:
    case BONE_STRETCH_RESTORE:
        bone.SetLoopFlag(false);
        bone.SetFirstkeyframe(d.start);
        bone.SetKeyframeDuration(d.duration);
        RestoreAllFunctions(bone);
        bone.SetLoopType(d.loopType);
        bone.SetLoopValue(Trunc(d.value));
        bone.SetLoopFlag(d.loopFlag);
        break;
    case BONE_STRETCH:
        Stretch(bone);
        break;
    case BONE_START_DURATION:
        bone.SetFirstkeyframe(d.start);
        bone.SetKeyframeDuration(d.duration);
        break;
    case BONE_START_DURATION_LOOP:
        bone.SetFirstkeyframe(d.start);
        bone.SetKeyframeDuration(d.duration);
        bone.SetLoopFlag(d.loopFlag);
        bone.SetLoopType(d.loopType);
        bone.SetLoopValue(Trunc(d.value));
        break;
    case BONE_REMOVE_KEYFRAMES:
    case BONE_RESET:
        if (!common)
            break;
        DestroyFunctions(*common);
        InitializeBone(*common, 0, true, m_type == BONE_RESET);
        bone.SetFirstkeyframe(0);
        bone.SetKeyframeDuration(0);
        break;
    case BONE_REMOVE_KEYFRAMES_RESTORE:
        if (common)
            InitializeBone(*common, d.duration, false, false);
        loop();
        bone.SetFirstkeyframe(d.start);
        bone.SetKeyframeDuration(d.duration);
        RestoreAllFunctions(bone);
        break;
    case BONE_RESET_RESTORE:
        if (common)
            InitializeBone(*common, d.duration, false, true);
        loop();
        bone.SetFirstkeyframe(d.start);
        bone.SetKeyframeDuration(d.duration);
        bone.SetRestingPosX(d.restingPosX);
        bone.SetRestingPosY(d.restingPosY);
        RestoreAllFunctions(bone);
        bone.SetRestingLenght(d.restingLength);
        bone.SetRestingRotation(d.restingRotation);
        bone.SetRestingInfluenceType(d.influenceType);
        bone.SetRestingInfluenceRadiusWidth(d.influenceRadiusWidth);
        bone.SetRestingInfluenceRadiusHeight(d.influenceRadiusHeight);
        bone.SetRestingInfluenceRegionPath(d.influenceRegionPath);
        break;
    case BONE_INFLUENCE_TYPE:
        bone.SetRestingInfluenceType(d.influenceType);
        break;
    case BONE_INFLUENCE_WIDTH:
        bone.SetRestingInfluenceRadiusWidth(d.influenceRadiusWidth);
        break;
    case BONE_INFLUENCE_HEIGHT:
        bone.SetRestingInfluenceRadiusHeight(d.influenceRadiusHeight);
        break;
    case BONE_INFLUENCE_PATH:
        bone.SetRestingInfluenceRegionPath(d.influenceRegionPath);
        break;
    case BONE_INFLUENCE:
        bone.SetRestingInfluenceType(d.influenceType);
        bone.SetRestingInfluenceRadiusWidth(d.influenceRadiusWidth);
        bone.SetRestingInfluenceRadiusHeight(d.influenceRadiusHeight);
        bone.SetRestingInfluenceRegionPath(d.influenceRegionPath);
        break;
    case BONE_ROTATION_FN:
        if (common)
            common->SetRotationAngle(d.rotationFn);
        break;
    case BONE_LENGTH_FN:
        if (common)
            common->SetLength(d.lengthFn);
        break;
    case BONE_POSITION_X_FN:
        if (common)
            common->SetPositionX(d.positionXFn);
        break;
    case BONE_POSITION_Y_FN:
        if (common)
            common->SetPositionY(d.positionYFn);
        break;
    default:
        break;
    }
}

void DC_UpdateBoneCommand::Timing(AS_BoneLevelObj& bone)
{
    stBoneData_t const& d = m_data;
    DC_LevelTiming::ApplyTiming(
        bone, TimingChange(d),
        [&](int shift)
        {
            if (AS_CommonBoneLevel* common = bone.GetCommonBone())
                common->shiftAllKeyFrames(shift);
        },
        [&](int duration)
        {
            for (CFunctionBase* f :
                 {bone.GetRotationAngle(), bone.GetPositionX(), bone.GetPositionY(), bone.GetLength()})
                if (f)
                    f->ChangeDuration(static_cast<short>(duration), false, d.flag, d.flag2);
        });
}

void DC_UpdateBoneCommand::Stretch(AS_BoneLevelObj& bone)
{
    stBoneData_t const& d = m_data;
    bool const stretched = DC_LevelTiming::ApplyStretch(
        bone, TimingChange(d),
        [&](double factor, int relative) { StretchFunctionsDuration(&bone, factor, relative); });
    if (!stretched)
    {
        bone.SetFirstkeyframe(d.start);
        bone.SetKeyframeDuration(d.duration);
    }
}

DC_UpdateBoneCommand* DC_UpdateBoneCommand::fixBoneStartNDuration(AS_BoneLevelObj* bone, int f,
                                                                  CAnimationSetObj* project)
{
    if (!bone)
        return nullptr;
    int const D = bone->GetKeyframeDuration();
    DC_LevelTiming::RangeFix const fix =
        DC_LevelTiming::PlanRangeFix(bone->GetFirstKeyframe(), D, bone->GetLoopFlag(), f);
    stBoneData_t data;
    data.start = fix.start;
    data.duration = fix.duration;
    enBoneDataType type;
    switch (fix.kind)
    {
    case DC_LevelTiming::RangeFix::eNone:
        return nullptr;
    case DC_LevelTiming::RangeFix::eTiming:
        type = BONE_TIMING;
        data.value = fix.duration;
        data.loopType = Keyframe::LoopFixedLength;
        data.value2 = fix.shift;
        data.flag = false;
        data.flag2 = true;
        break;
    case DC_LevelTiming::RangeFix::eStartDurationLoop:
        type = BONE_START_DURATION_LOOP;
        data.loopFlag = false;
        data.loopType = Keyframe::LoopFixedLength;
        data.value = D;
        break;
    case DC_LevelTiming::RangeFix::eStartDuration:
    default:
        type = BONE_START_DURATION;
        break;
    }
    DC_UpdateBoneCommand command(project, bone->GetLevelId(), type, std::move(data),
                                 DC_ScenePlanning::CurrentSceneId(project));
    return static_cast<DC_UpdateBoneCommand*>(command.Execute());
}

// --------------------------------------------------------------------------------------------- skeletons

DC_UpdateSkeletonCommand::DC_UpdateSkeletonCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                                   enSkeletonDataType type, stSkeletonData_t data,
                                                   AS_DopeSheetId const& scene)
    : DC_UpdateSkeletonCommand(project, level, type, std::move(data), GUT_CommandContext(scene))
{
}

DC_UpdateSkeletonCommand::DC_UpdateSkeletonCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                                   enSkeletonDataType type, stSkeletonData_t data,
                                                   GUT_CommandContext const& context)
    : m_type(type), m_data(std::move(data)), m_levelId(level), m_project(project), m_context(context)
{
    if (m_type == SKELETON_NAME)
        m_newName = m_data.name;
}

void DC_UpdateSkeletonCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_String DC_UpdateSkeletonCommand::GetLabel() const
{
    switch (m_type)
    {
    case SKELETON_COLOR:
        return Label("Change Skeleton Color");
    case SKELETON_VECTOR_QUALITY:
        return Label("Change Vector Quality");
    case SKELETON_DISABLE_DEFORMATION:
        return Label("Disable Skeleton Deformation");
    case SKELETON_SHOW:
        return Label("Show Skeleton");
    case SKELETON_SHOW_PEG_CURVE:
        return Label("Show Skeleton Peg Curve");
    case SKELETON_SHOW_ROOT:
        return Label("Show Skeleton Root");
    case SKELETON_SHOW_BONE_INFLUENCES:
        return Label("Show Bone Influences");
    default:
        return UT_String();
    }
}

bool DC_UpdateSkeletonCommand::ValidName(UT_String const& name) const
{
    return DC_ScenePlanning::ValidName(m_project, name);
}

bool DC_UpdateSkeletonCommand::CanExecute() const
{
    return m_type != SKELETON_NAME || ValidName(m_newName);
}

UT_String DC_UpdateSkeletonCommand::RefusalMessage() const
{
    return AS_UnusableLevelNameMessage();
}

DC_UpdateSkeletonCommand* DC_UpdateSkeletonCommand::GetReverseCommand()
{
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(DC_ScenePlanning::FindLevel(m_project, m_levelId));
    if (skeleton && (m_type < SKELETON_COLOR || m_type > SKELETON_NAME))
        return nullptr;
    stSkeletonData_t data;
    if (skeleton)
    {
        AS_SkeletonLevelObj::Attributes a;
        skeleton->GetRestingData(a);
        data.color = a.m_color;
        data.vectorQuality = a.m_vectorQuality;
        data.disableDeformation = a.m_deformationDisabled;
        data.hideSkeleton = a.m_skeletonHidden;
        data.showPegCurve = !a.m_pegCurvesHidden;
        data.showRoot = !a.m_rootHidden;
        data.showBoneInfluences = a.m_influenceShown;
        data.name = skeleton->GetLevelName();
    }
    return new DC_UpdateSkeletonCommand(m_project, m_levelId, m_type, std::move(data), m_context);
}

UT_Command* DC_UpdateSkeletonCommand::Execute()
{
    if (m_type == SKELETON_NAME && !ValidName(m_newName))
        return nullptr;
    DC_UpdateSkeletonCommand* inverse = GetReverseCommand();
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(DC_ScenePlanning::FindLevel(m_project, m_levelId));
    if (!skeleton)
        return inverse;
    AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
    switch (m_type)
    {
    case SKELETON_COLOR:
        a.m_color = m_data.color;
        break;
    case SKELETON_VECTOR_QUALITY:
        a.m_vectorQuality = m_data.vectorQuality;
        break;
    case SKELETON_DISABLE_DEFORMATION:
        a.m_deformationDisabled = m_data.disableDeformation;
        break;
    case SKELETON_SHOW:
        a.m_skeletonHidden = m_data.hideSkeleton;
        break;
    case SKELETON_SHOW_PEG_CURVE:
        a.m_pegCurvesHidden = !m_data.showPegCurve;
        break;
    case SKELETON_SHOW_ROOT:
        a.m_rootHidden = !m_data.showRoot;
        break;
    case SKELETON_SHOW_BONE_INFLUENCES:
        a.m_influenceShown = m_data.showBoneInfluences;
        break;
    case SKELETON_NAME:
        skeleton->SetLevelName(m_newName);
        break;
    }
    DC_ScenePlanning::Notify(m_project, skeleton, AS_DopeSheetUpdateData::eElementPosition);
    return inverse;
}
