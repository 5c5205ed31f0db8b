#pragma once
// What the clones of one bone share: its resting pose, its influence region, its duration and four animated
// channels (position x and y added to the resting position, a factor on the resting length, a rotation added
// to the resting rotation). A second record holds a dropped bone until a drop merges it.

#include "AS_CommonLevel.h"
#include "CFunctionBase.h"
#include "CPersistentType.h"
#include "GR_BezierPath2d.h"
#include "GR_Deform.h"

class AS_DopeSheetId;
class DD_DropMode;

class AS_CommonBoneLevel : public AS_CommonLevel
{
public:
    struct InfluenceRegionData
    {
        GR_Deform::eInfluenceType m_influenceType = GR_Deform::eElliptical;
        double m_radiusWidth = 208.33;
        double m_radiusHeight = 208.33;
        GR_BezierPath2d m_regionPath;
    };

    // A pose: position x, position y, length, rotation in degrees.
    struct AttributeData
    {
        double m_positionX = 0.0;
        double m_positionY = 0.0;
        double m_length = 0.0;
        double m_rotation = 0.0;
    };

    // The corrections applied to dropped keys.
    struct Delta
    {
        double m_positionX = 0.0;
        double m_positionY = 0.0;
        double m_rotation = 0.0;
        double m_lengthRatio = 1.0;
    };

    // One full bone; it owns its four channels.
    struct Attributes
    {
        Attributes() = default;
        Attributes(Attributes const&) = delete;
        Attributes& operator=(Attributes const&) = delete;

        CFunctionBox m_positionX;
        CFunctionBox m_positionY;
        CFunctionBox m_length;
        CFunctionBox m_rotationAngle;
        double m_restingPosX = 0.0;
        double m_restingPosY = 0.0;
        double m_restingLength = 400.0;
        double m_restingRotation = 0.0;
        bool m_empty = true;
        int m_duration = 0;
        InfluenceRegionData m_influence;
    };

    AS_CommonBoneLevel();
    AS_CommonBoneLevel(UT_String const& name, AS_CommonLevelId const& id, int duration);
    AS_CommonBoneLevel(UT_String const& name, AS_CommonLevelId const& id, AS_CommonBoneLevel* source);
    ~AS_CommonBoneLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // The rounded square about the bone's origin that a new bone influences.
    static void InitRegionPath(GR_BezierPath2d& path);

    void getRestingData(AttributeData& data) const;
    void getRestingInfluenceRegionData(InfluenceRegionData& data) const { data = m_attributes.m_influence; }
    int GetDuration() const { return m_attributes.m_duration; }
    void setDuration(int duration);
    bool IsEmpty() const { return m_attributes.m_empty; }
    Attributes& GetAttributes() { return m_attributes; }
    Attributes& GetDroppedAttributes() { return m_droppedAttributes; }

    CFunctionBase* GetPositionX() const { return m_attributes.m_positionX.Get(); }
    CFunctionBase* GetPositionY() const { return m_attributes.m_positionY.Get(); }
    CFunctionBase* GetLength() const { return m_attributes.m_length.Get(); }
    CFunctionBase* GetRotationAngle() const { return m_attributes.m_rotationAngle.Get(); }
    CFunctionBox* GetPositionXBox() { return &m_attributes.m_positionX; }
    CFunctionBox* GetPositionYBox() { return &m_attributes.m_positionY; }
    CFunctionBox* GetLengthBox() { return &m_attributes.m_length; }
    CFunctionBox* GetRotationAngleBox() { return &m_attributes.m_rotationAngle; }
    // Each puts a function in its box; the caller deletes the one held before.
    void SetPositionX(CFunctionBase* function);
    void SetPositionY(CFunctionBase* function);
    void SetLength(CFunctionBase* function);
    void SetRotationAngle(CFunctionBase* function);

    // Frame edits, in frames relative to the bone's first keyframe.
    void CreateFrames(int at, int count);
    // The duration to resequence with.
    int DeleteFrames(int at, int count, DD_DropMode const& mode);
    void ResequenceFunctions(int duration);
    void shiftAllKeyFrames(int delta);
    void InsertFunctionRange(int sourceStart, int count, int destinationStart, DD_DropMode const& mode,
                             Delta const& delta);

    int getNextKey(int frame) const;
    int getRelativeFirstFrameWithKeyFrame() const;
    int getRelativeLastFrameWithKeyFrame() const;

    // Drops.
    void createLevelProperties(CPersistentStore& store) const;
    void dropLevelProperties(CPersistentStore& store, bool apply);
    bool isDropSequenceEmpty(DD_DropMode const& mode, int start, int count, int& first, int& last) const;
    int DropSequence(long start, long count, int firstKeyframe, int startOffset, DD_DropMode const& mode,
                     AS_DopeSheetId const& sceneId);
    void CopyDroppedBone();

    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store, bool dropped);

private:
    void initializeBone(int duration, bool makeFunctions, bool resetResting);
    static void LoadFunction(CPersistentStore& store, CFunctionBox& box);

    Attributes m_attributes;
    Attributes m_droppedAttributes;
};

template <> unsigned short const CPersistentType<AS_CommonBoneLevel>::s_id;
