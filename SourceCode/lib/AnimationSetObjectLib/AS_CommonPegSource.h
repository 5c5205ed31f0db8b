#pragma once
// The shared peg data of a level as the level's transform forwards to it: beside what the evaluation reads,
// the function setters, the static value setters and the flags the level edits on behalf of its clones.

#include "SP_PegTransform.h"

class C3DFunction;
class CFunctionBase;
class SP_Cube;
class DD_DropMode;

class AS_CommonPegSource : public SP_PegFunctionSource
{
public:
    ~AS_CommonPegSource() override;

    virtual bool IsVelocityScalingLinked() const = 0;
    virtual void SetVelocityScalingLink(bool linked) = 0;
    // Each setter replaces the function held in its box, so every holder of the box sees the new one.
    virtual void SetPegVelocity(CFunctionBase* function) = 0;
    virtual void SetPegRotationAngle(CFunctionBase* function) = 0;
    virtual void SetPegScaleNS(CFunctionBase* function) = 0;
    virtual void SetPegScaleEW(CFunctionBase* function) = 0;
    virtual void SetPegSkewingAngle(CFunctionBase* function) = 0;
    virtual void SetPegPivotPoint(C3DFunction* function) = 0;
    virtual void SetPegMotionPath(C3DFunction* function) = 0;
    virtual bool GetProportionalScaling() const = 0;
    virtual void SetProportionalScaling(bool proportional) = 0;
    virtual void SetPegStaticRotation(double value) = 0;
    virtual void SetPegStaticScaleNS(double value) = 0;
    virtual void SetPegStaticScaleEW(double value) = 0;
    virtual void SetPegStaticSkewing(double value) = 0;
    virtual void SetPivotAppliesToScaling(bool applies) = 0;
    virtual void SetRotationOrientedToPath(bool oriented) = 0;
    // Makes the pivot one unmoving point.
    virtual void SetConstantPivot(C3DPoint const& pivot) = 0;
    // Recomputes the cached bounds of the motion path under the given matrix.
    virtual void RecalcBoundingCube(VS_Matrix const& m) = 0;
    // The bounds of one pass of the motion path.
    virtual void GetBoundingCube(SP_Cube& cube, VS_Matrix const& m) = 0;
    // A new record of the same kind holding copies of this one's functions and static values, owned by the
    // caller (an element made from another element's peg data starts from it); null when the kind cannot
    // copy itself, and the element then starts from empty peg data.
    virtual AS_CommonPegSource* CopyPegData() const;

    // Frame edits a level's cell deletion asks of its peg data, in frames relative to the first keyframe.
    // Peg data without keyed frames answers no key, keeps its duration and only takes the new one.
    // The smallest key frame at or after frame over every channel (the velocity when asked); -1 for none.
    virtual int getNextKey(int frame, bool withVelocity) const;
    // Removes or empties frames as the drop mode says; the duration to use afterwards.
    virtual int DeleteFrames(int start, int count, DD_DropMode const& mode);
    virtual void ResequenceFunctions(int duration, bool createEnds);
};
