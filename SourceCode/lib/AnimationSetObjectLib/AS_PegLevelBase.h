#pragma once
// The transform part of every level that can be placed and animated in the scene-planning views (pegs,
// skeletons and the element levels). It keeps the level's own placement (start frame, static offsets,
// looping, export flags) and evaluates the functions of the level's shared peg data for a scene frame; the
// level class composes its full matrix from those values and supplies the shared data and its identity.

#include "AS_CommonPegSource.h"
#include "AS_LevelKeyframeInterface.h"
#include "SP_PegTransform.h"
#include "UT_String.h"

class AS_SPCompositionOrder;
class DD_DropMode;
class SP_Cube;
class DopeSheetLevelId;

class AS_PegLevelBase : public AS_LevelKeyframeInterface, public SP_PegTransform
{
public:
    // Undo commands of a level's transform are numbered below every other command of the level.
    static constexpr int UNDO_COMMAND_OFFSET = -1000000;

    AS_PegLevelBase();
    ~AS_PegLevelBase() override;

    // Keyframe interface.
    void SetLoopFlag(bool loop) override { SP_PegTransform::SetLoopFlag(loop); }
    bool GetLoopFlag() override { return SP_PegTransform::GetLoopFlag(); }
    void SetLoopValue(int value) override { SP_PegTransform::SetLoopValue(value); }
    int GetLoopValue() const override { return SP_PegTransform::GetLoopValue(); }
    void SetLoopType(Keyframe::LoopTypes_t type) override { SP_PegTransform::SetLoopType(type); }
    Keyframe::LoopTypes_t GetLoopType() const override { return SP_PegTransform::GetLoopType(); }
    int GetKeyframeDuration() const override { return SP_PegTransform::GetKeyframeDuration(); }
    void SetKeyframeDuration(int duration) override { SP_PegTransform::SetKeyframeDuration(duration); }
    void SetFirstkeyframe(int frame) override { SP_PegTransform::SetFirstkeyframe(frame); }
    int GetFirstKeyframe() const override { return SP_PegTransform::GetFirstKeyframe(); }
    int GetKeyframeRange() const override;
    int GetLastKeyframe() const override { return SP_PegTransform::GetLastKeyframe(); }
    int GetLastKeyframeWithLoops() const override;

    virtual bool ShouldSnapLastFrame(enSPFunctionType kind)
    {
        return SP_PegTransform::ShouldSnapLastFrame(kind);
    }
    virtual void SnapLastFrame(enSPFunctionType kind) { SP_PegTransform::SnapLastFrame(kind); }
    // The bounds of the motion path, widened by every extra pass of a loop.
    virtual void GetBoundingCube(SP_Cube& cube, VS_Matrix const& m);
    virtual void RecalcBoundingCube(VS_Matrix const& m);
    virtual void DuplicateFrameProperties(int from, int to, bool flag, bool withMotionPath)
    {
        SP_PegTransform::DuplicateFrameProperties(from, to, flag, withMotionPath);
    }
    virtual int Extension() { return GetKeyframeRange(); }
    virtual void SetConstantPivot(C3DPoint const& pivot);

    // Forwarded to the shared peg data; without it the getters answer null, false or the neutral value and
    // the setters do nothing.
    virtual bool IsVelocityScalingLinked();
    virtual void SetVelocityScalingLink(bool linked);
    virtual CFunctionBox* GetPegVelocityBox();
    virtual CFunctionBox* GetPegRotationAngleBox();
    virtual CFunctionBox* GetPegScaleNSBox();
    virtual CFunctionBox* GetPegScaleEWBox();
    virtual CFunctionBox* GetPegSkewingAngleBox();
    virtual C3DFunctionBox* GetPegPivotPointBox();
    virtual C3DFunctionBox* GetPegMotionPathBox();
    virtual CFunctionBase* GetPegVelocity();
    virtual CFunctionBase* GetPegRotationAngle();
    virtual CFunctionBase* GetPegScaleNS();
    virtual CFunctionBase* GetPegScaleEW();
    virtual CFunctionBase* GetPegSkewingAngle();
    virtual void SetPegVelocity(CFunctionBase* function);
    virtual void SetPegRotationAngle(CFunctionBase* function);
    virtual void SetPegScaleNS(CFunctionBase* function);
    virtual void SetPegScaleEW(CFunctionBase* function);
    virtual void SetPegSkewingAngle(CFunctionBase* function);
    virtual C3DFunction* GetPegPivotPoint() const;
    virtual C3DFunction* GetPegMotionPath() const;
    virtual void SetPegPivotPoint(C3DFunction* function);
    virtual void SetPegMotionPath(C3DFunction* function);
    virtual bool GetProportionalScaling() const;
    virtual double GetPegStaticRotation() const;
    virtual double GetPegStaticScaleNS() const;
    virtual double GetPegStaticScaleEW() const;
    virtual double GetPegStaticSkewing() const;
    virtual void SetProportionalScaling(bool proportional);
    virtual void SetPegStaticRotation(double value);
    virtual void SetPegStaticScaleNS(double value);
    virtual void SetPegStaticScaleEW(double value);
    virtual void SetPegStaticSkewing(double value);
    virtual bool GetPivotAppliesToScaling();
    virtual void SetPivotAppliesToScaling(bool applies);
    virtual void SetRotationOrientedToPath(bool oriented);
    virtual bool IsRotationOrientedToPath();

    // Translation matrices: the path and the static offsets, or the offsets alone.
    virtual void GetTranslationMatrix(VS_Matrix& m, double frame)
    {
        SP_PegTransform::GetTranslationMatrix(m, frame);
    }
    virtual void GetTranslationRotationMatrix(VS_Matrix& m, double frame) = 0;
    virtual void GetStaticTranslationMatrix(VS_Matrix& m, double frame)
    {
        SP_PegTransform::GetStaticTranslationMatrix(m, frame);
    }
    virtual void GetInvTranslationRotationMatrix(VS_Matrix& m, double frame) = 0;
    virtual void ChangeLoopTypeToFixedLength() { SP_PegTransform::ChangeLoopTypeToFixedLength(); }

    // The level's full matrix at a scene frame, composed by the level class.
    virtual void GetMatrix(VS_Matrix& m, double frame, bool withOrientRotation) = 0;
    virtual void GetMatrix(VS_Matrix& m, double frame) = 0;
    virtual void GetMatrixWithoutOrientRotation(VS_Matrix& m, double frame) = 0;

    // Copies the other level's placement through its getters (not the reserved value, not the dropped
    // record).
    virtual void ClonePegCore(AS_PegLevelBase* source);
    // What a level kind copies beside the placement when it is cloned; nothing here.
    virtual void ClonePegData(AS_PegLevelBase* source) const;

    virtual DopeSheetLevelId const& GetLevelId() const = 0;
    virtual UT_String GetDecoratedLevelName() const = 0;
    // The level's shared peg data; null while the level has none.
    virtual AS_CommonPegSource* GetCommonPegLevel() const = 0;

    SP_PegFunctionSource* GetPegFunctionSource() const final { return GetCommonPegLevel(); }

    // The pivot of the drawing below the level (see "use drawing pivot"), found through the scene-planning
    // hooks of the composition order's scene; false without an order, a scene, hooks or such a drawing.
    bool GetDrawingPivot(int frame, C3DPoint& pivot) const override;

    // The scene's composition order, in which the drawing below the level is found; not owned.
    void SetCompositionOrder(AS_SPCompositionOrder* order) { m_compositionOrder = order; }
    AS_SPCompositionOrder* GetCompositionOrder() const { return m_compositionOrder; }

    void PegPropertyCopy(AS_PegLevelBase* source) { SP_PegTransform::PegPropertyCopy(*source); }
    // The loop of a level with shared peg data is turned into its fixed length on reading.
    void PegPropertyLoad(CPersistentStore& store, bool dropped, bool apply);

    // Removes count scene frames from first on out of the level's animation (nothing with read mode 2):
    // frames before the level move it (closing the gap) or make it start at its next key (emptied in place
    // with every channel), frames inside it are deleted from its peg data.
    void DeletePegCells(int first, int count, DD_DropMode const& mode, int ignored = 0);

protected:
    AS_SPCompositionOrder* m_compositionOrder = nullptr;
};
