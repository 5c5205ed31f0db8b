#pragma once
// The peg data a peg shares with its clones (and the private peg data of an element level): the seven
// animated channels (rotation, scales, skew, velocity, motion path, pivot), the duration, the static
// rotation, scales and skew, the option flags and the cached bounds of the motion path. A second record holds
// what a drop read from its payload until the drop applies it.

#include "AS_CommonLevel.h"
#include "AS_CommonPegSource.h"
#include "C3DFunction.h"
#include "CFunctionBase.h"
#include "CPersistentType.h"
#include "SP_Cube.h"
#include "SP_Points.h"

class AS_DopeSheetId;
class DD_DropMode;

class AS_CommonPegLevel : public AS_CommonLevel, public AS_CommonPegSource
{
public:
    // One full set of peg data. The record owns its seven functions; assigning a record moves the other's
    // functions over (its boxes are left empty) and deletes the ones held before.
    struct Attributes
    {
        Attributes() = default;
        Attributes(Attributes const&) = delete;
        Attributes& operator=(Attributes& other);
        ~Attributes() = default;

        int m_duration = 0;
        bool m_empty = true;
        CFunctionBox m_rotation;
        CFunctionBox m_scaleNS;
        CFunctionBox m_scaleEW;
        CFunctionBox m_skew;
        CFunctionBox m_velocity;
        C3DFunctionBox m_motionPath;
        C3DFunctionBox m_pivot;
        bool m_velocityScalingLinked = false;
        // EW in x, NS in y.
        C2DPoint m_staticScale = C2DPoint(1.0, 1.0);
        double m_staticSkew = 0.0;
        double m_staticRotation = 0.0;
        bool m_proportionalScaling = false;
        bool m_pivotAppliesToScaling = false;
        // Set once the record was read from a stream: a dropped record is applied only then.
        bool m_valid = false;
        bool m_rotationOrientedToPath = false;

        // Links the motion path and velocity-based scales to the velocity box.
        void InitFunctionConnections();
    };

    // The value corrections a drop carries onto the inserted keys.
    struct Delta
    {
        double m_offsetEW = 0.0;
        double m_offsetNS = 0.0;
        double m_offsetFB = 0.0;
        double m_rotation = 0.0;
        double m_skew = 0.0;
        double m_scaleEWRatio = 1.0;
        double m_scaleNSRatio = 1.0;
    };

    AS_CommonPegLevel();
    AS_CommonPegLevel(UT_String const& name, AS_CommonLevelId const& id, int duration);
    // A copy of source's functions and static values under a new name and id; proportional scaling stays off.
    AS_CommonPegLevel(UT_String const& name, AS_CommonLevelId const& id, AS_CommonPegLevel const* source);
    ~AS_CommonPegLevel() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Makes the seven channels anew for a duration (when asked) and resets the static values (when asked).
    virtual void InitializePegCommon(int duration, bool createFunctions, bool resetStatics);

    // What the transform reads.
    int GetPegDuration() const override { return m_attributes.m_duration; }
    void SetPegDuration(int duration) override;
    bool IsEmpty() const { return m_attributes.m_empty; }
    CFunctionBox* GetPegVelocityBox() override { return &m_attributes.m_velocity; }
    CFunctionBox* GetPegRotationAngleBox() override { return &m_attributes.m_rotation; }
    CFunctionBox* GetPegScaleNSBox() override { return &m_attributes.m_scaleNS; }
    CFunctionBox* GetPegScaleEWBox() override { return &m_attributes.m_scaleEW; }
    CFunctionBox* GetPegSkewingAngleBox() override { return &m_attributes.m_skew; }
    C3DFunctionBox* GetPegPivotPointBox() override { return &m_attributes.m_pivot; }
    C3DFunctionBox* GetPegMotionPathBox() override { return &m_attributes.m_motionPath; }
    double GetPegStaticRotation() const override { return m_attributes.m_staticRotation; }
    double GetPegStaticScaleNS() const override { return m_attributes.m_staticScale.y; }
    double GetPegStaticScaleEW() const override { return m_attributes.m_staticScale.x; }
    double GetPegStaticSkewing() const override { return m_attributes.m_staticSkew; }
    bool GetPivotAppliesToScaling() const override { return m_attributes.m_pivotAppliesToScaling; }
    bool IsRotationOrientedToPath() const override { return m_attributes.m_rotationOrientedToPath; }

    CFunctionBase* GetPegRotationAngle() const { return m_attributes.m_rotation.Get(); }
    CFunctionBase* GetPegScaleNS() const { return m_attributes.m_scaleNS.Get(); }
    CFunctionBase* GetPegScaleEW() const { return m_attributes.m_scaleEW.Get(); }
    CFunctionBase* GetPegSkewingAngle() const { return m_attributes.m_skew.Get(); }
    CFunctionBase* GetPegVelocity() const { return m_attributes.m_velocity.Get(); }
    C3DFunction* GetPegMotionPath() const { return m_attributes.m_motionPath.Get(); }
    C3DFunction* GetPegPivotPoint() const { return m_attributes.m_pivot.Get(); }

    // What the transform edits.
    bool IsVelocityScalingLinked() const override { return m_attributes.m_velocityScalingLinked; }
    void SetVelocityScalingLink(bool linked) override { m_attributes.m_velocityScalingLinked = linked; }
    void SetPegVelocity(CFunctionBase* function) override;
    void SetPegRotationAngle(CFunctionBase* function) override;
    void SetPegScaleNS(CFunctionBase* function) override;
    void SetPegScaleEW(CFunctionBase* function) override;
    void SetPegSkewingAngle(CFunctionBase* function) override;
    void SetPegPivotPoint(C3DFunction* function) override;
    void SetPegMotionPath(C3DFunction* function) override;
    bool GetProportionalScaling() const override { return m_attributes.m_proportionalScaling; }
    void SetProportionalScaling(bool proportional) override
    {
        m_attributes.m_proportionalScaling = proportional;
    }
    void SetPegStaticRotation(double value) override { m_attributes.m_staticRotation = value; }
    void SetPegStaticScaleNS(double value) override { m_attributes.m_staticScale.y = value; }
    void SetPegStaticScaleEW(double value) override { m_attributes.m_staticScale.x = value; }
    void SetPegStaticSkewing(double value) override { m_attributes.m_staticSkew = value; }
    void SetPivotAppliesToScaling(bool applies) override { m_attributes.m_pivotAppliesToScaling = applies; }
    void SetRotationOrientedToPath(bool oriented) override
    {
        m_attributes.m_rotationOrientedToPath = oriented;
    }
    void SetConstantPivot(C3DPoint const& pivot) override;
    // A copy of the channels and static values, as the copying constructor makes it.
    AS_CommonPegSource* CopyPegData() const override;
    void RecalcBoundingCube(VS_Matrix const& m) override;
    void GetBoundingCube(SP_Cube& cube, VS_Matrix const& m) override;

    // Streams of the peg data alone: into the live record, or into the dropped one.
    void PropertyStore(CPersistentStore& store) const;
    void PropertyLoad(CPersistentStore& store, bool dropped);
    // The drag payload's part of the peg data, and reading it back as dropped data.
    void CreateLevelProperties(CPersistentStore& store) const;
    void DropLevelProperties(CPersistentStore& store, bool apply);
    // The dropped record becomes the live one as a whole.
    void CopyDroppedPeg();
    Attributes& GetAttributes() { return m_attributes; }
    Attributes& GetDroppedAttributes() { return m_droppedAttributes; }

    // Frame edits, in frames relative to the peg's first keyframe.
    void CreateFrames(int start, int count);
    // The duration to use afterwards.
    int DeleteFrames(int start, int count, DD_DropMode const& mode) override;
    void ResequenceFunctions(int duration, bool createEnds) override;
    void shiftAllKeyFrames(int delta);
    int getNextKey(int frame, bool withVelocity) const override;
    int getRelativeFirstFrameWithKeyFrame(bool withVelocity) const;
    int getRelativeLastFrameWithKeyFrame(bool withVelocity) const;
    bool fixMotionPathLooseKeys(int& lastFrame, int unused);
    bool isDropSequenceEmpty(DD_DropMode const& mode, int start, int count, int& first, int& last,
                             bool withVelocity) const;
    void InsertFunctionRange(int sourceStart, int count, int destStart, DD_DropMode const& mode,
                             Delta const& delta);
    // Merges the dropped peg's frames into the live channels; the peg's new first keyframe.
    virtual int DropSequence(long dropFrame, long length, int firstKeyframe, int startOffset,
                             DD_DropMode const& mode, Delta const& delta, AS_DopeSheetId const& sceneId);
    // Brings the velocity keys to the span the path and velocity-based scales animate; whether it changed.
    virtual bool adjustVelocity(bool keepKeys);

private:
    static void LoadFunction(CPersistentStore& store, CFunctionBox& box);
    static void Load3DFunction(CPersistentStore& store, C3DFunctionBox& box);
    int ClearSelectedChannels(int start, int count, DD_DropMode const& mode);

    Attributes m_attributes;
    Attributes m_droppedAttributes;
    bool m_cubeValid = false;
    SP_Cube m_boundingCube;
};

template <> unsigned short const CPersistentType<AS_CommonPegLevel>::s_id;
