#pragma once
// A bone of a skeleton as a level: its shared data (resting pose, influence region, channels) and, per
// instance, the scene frame its animation starts at and its looping. It places the bone relative to its
// parent bone for any frame and gives the matrix that carries the resting bone onto the posed one.

#include "AS_ClonableLevel.h"
#include "AS_CommonBoneLevel.h"
#include "AS_LevelKeyframeInterface.h"
#include "CPersistentType.h"
#include "GR_Deform.h"

#include <optional>

class DD_DragMode;
class DD_DropMode;
class SP_DropRegister;
class VS_Matrix;

class AS_BoneLevelObj : public AS_ClonableLevel, public AS_LevelKeyframeInterface
{
public:
    using AttributeData = AS_CommonBoneLevel::AttributeData;
    using InfluenceRegionData = AS_CommonBoneLevel::InfluenceRegionData;

    struct BoneProperties
    {
        int m_firstKeyframe = 0;
        int m_droppedFirstKeyframe = 0;
        int m_loopType = Keyframe::LoopCount;
        int m_loopValue = 1;
        bool m_loopFlag = false;
    };

    // The shortest length a bone is given, so that it keeps a direction.
    static constexpr double kMinimumLength = 0.00390625;

    AS_BoneLevelObj();
    AS_BoneLevelObj(DopeSheetLevelId const& id, AS_CommonBoneLevel* common,
                    AS_DopeSheetLevelType const& type);
    ~AS_BoneLevelObj() override;

    static AS_BoneLevelObj* BuildBone(UT_String const& name, DopeSheetLevelId const& id, int duration);

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void SetCloneBrother(AS_ClonableLevel* brother) override;

    // Level interface.
    void ClearModifiedFlag(bool) override {}
    int Range() const override { return GetKeyframeRange(); }
    int FirstFrame() const override { return GetFirstKeyframe(); }
    int LastFrame() const override { return GetLastKeyframe(); }
    bool IsDuplicatable() const override { return true; }
    bool IsClonable() const override { return true; }
    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    AS_CommonBoneLevel* GetCommonBone() const { return m_commonBone; }

    // Keyframe interface.
    void SetLoopFlag(bool loop) override { m_properties.m_loopFlag = loop; }
    bool GetLoopFlag() override;
    void SetLoopValue(int value) override;
    int GetLoopValue() const override;
    void SetLoopType(Keyframe::LoopTypes_t type) override { m_properties.m_loopType = type; }
    Keyframe::LoopTypes_t GetLoopType() const override
    {
        return Keyframe::LoopTypes_t(m_properties.m_loopType);
    }
    int GetKeyframeDuration() const override;
    void SetKeyframeDuration(int duration) override;
    void SetFirstkeyframe(int frame) override { m_properties.m_firstKeyframe = frame; }
    int GetFirstKeyframe() const override { return m_properties.m_firstKeyframe; }
    int GetKeyframeRange() const override;
    int GetLastKeyframe() const override;
    int GetLastKeyframeWithLoops() const override;

    // Cells.
    void CreateCells(int at, bool insert, int count);
    void DeleteCells(int at, int count, DD_DropMode const& mode);

    // Bone data, kept in the shared data.
    void GetRestingData(AttributeData& data) const;
    void SetRestingPosX(double v);
    void SetRestingPosY(double v);
    void SetRestingLenght(double v);
    void SetRestingRotation(double v);
    GR_Deform::eInfluenceType GetRestingInfluenceType() const;
    void SetRestingInfluenceType(GR_Deform::eInfluenceType const& type);
    double GetRestingInfluenceRadiusWidth() const;
    void SetRestingInfluenceRadiusWidth(double const& v);
    double GetRestingInfluenceRadiusHeight() const;
    void SetRestingInfluenceRadiusHeight(double const& v);
    GR_BezierPath2d GetRestingInfluenceRegionPath() const;
    void SetRestingInfluenceRegionPath(GR_BezierPath2d const& path);
    void GetRestingInfluenceRegionData(InfluenceRegionData& data) const;
    CFunctionBase* GetRotationAngle() const;
    CFunctionBase* GetPositionX() const;
    CFunctionBase* GetPositionY() const;
    CFunctionBase* GetLength() const;

    // Pose.
    void GetDataForFrame(int relativeFrame, AttributeData& data) const;
    void GetComputedFunctionValues(int relativeFrame, AttributeData& data);
    double GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type) const;
    // Places the bone at rest and posed at a scene frame from its parent's two placements; a parent with a
    // zero vector stands for no parent.
    void getBonePosition(GR_Deform::Bone const& parentRest, GR_Deform::Bone const& parentCurrent,
                         GR_Deform::Bone& rest, GR_Deform::Bone& current, int frame);
    // The matrix that carries a point given along and across the resting bone onto the posed bone.
    static bool getLocalMatrix(GR_Deform::Bone const& rest, GR_Deform::Bone const& current, VS_Matrix& m);

    // Streams and drops.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store, bool drop, bool apply);
    void CreateLevelProperties(CPersistentStore& store) const;
    void DropProperties(CPersistentStore& store, bool apply);
    std::optional<int> CreateSequence(int start, DD_DragMode const& mode) const;
    bool DropSequence(long start, long count, std::optional<int> offset, DD_DropMode const& mode,
                      SP_DropRegister& dropped, AS_DopeSheetId const& sceneId);
    BoneProperties const& GetProperties() const { return m_properties; }
    BoneProperties const& GetDroppedProperties() const { return m_droppedProperties; }

private:
    void InitializeBone();
    void CopyInto(AS_BoneLevelObj* target, bool withData) const;

    AS_CommonBoneLevel* m_commonBone = nullptr;
    BoneProperties m_properties;
    BoneProperties m_droppedProperties;
};

template <> unsigned short const CPersistentType<AS_BoneLevelObj>::s_id;
