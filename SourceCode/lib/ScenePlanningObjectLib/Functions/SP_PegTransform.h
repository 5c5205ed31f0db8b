#pragma once
// The level-independent part of a movable level's transform: the per-instance placement (first keyframe,
// static offsets, looping, export flags), the evaluation of the level's functions for a scene frame with
// cumulative looping, the pivot, the orientation to the path and the translation matrices. The level class
// that carries it supplies the shared functions through SP_PegFunctionSource and, when it can, the pivot of
// the drawing below it.

#include "SP_Points.h"

class C3DFunction;
class C3DFunctionBox;
class CFunctionBase;
class CFunctionBox;
class CPersistentStore;
class VS_Matrix;

namespace Keyframe
{
enum LoopTypes_t
{
    LoopCount = 0,
    LoopUntilFrame = 1,
    LoopFixedLength = 2
};
}

// The channels named by the snapping operations; the bone channels (9 to 11) are not handled here.
enum enSPFunctionType
{
    SPFunctionScaleNS = 1,
    SPFunctionScaleEW = 2,
    SPFunctionRotation = 3,
    SPFunctionSkew = 4,
    SPFunctionVelocity = 5,
    SPFunctionMotionPath = 7,
    SPFunctionPivot = 8
};

struct PegProperties
{
    int m_firstKeyframe = 0;
    int m_droppedFirstKeyframe = 0;
    double m_offsetNS = 0.0;
    double m_offsetEW = 0.0;
    double m_offsetFB = 0.0;
    // Kept, stored and copied with the record; the composition does not use them.
    double m_splineOffsetNS = 0.0;
    double m_splineOffsetEW = 0.0;
    double m_splineOffsetFB = 0.0;
    int m_loopType = Keyframe::LoopCount;
    int m_loopValue = 1;
    // Stored and copied; nothing interprets it.
    int m_reservedValue = 0;
    bool m_groupOnExport = false;
    bool m_addCompositeForGroup = true;
    bool m_useDrawingPivot = false;
    bool m_loopFlag = false;
};

// The shared peg data of a level as the transform reads it: the duration of one cycle, the function boxes,
// the static values and the flags.
class SP_PegFunctionSource
{
public:
    virtual ~SP_PegFunctionSource();
    virtual int GetPegDuration() const = 0;
    virtual void SetPegDuration(int duration) = 0;
    virtual CFunctionBox* GetPegVelocityBox() = 0;
    virtual CFunctionBox* GetPegRotationAngleBox() = 0;
    virtual CFunctionBox* GetPegScaleNSBox() = 0;
    virtual CFunctionBox* GetPegScaleEWBox() = 0;
    virtual CFunctionBox* GetPegSkewingAngleBox() = 0;
    virtual C3DFunctionBox* GetPegPivotPointBox() = 0;
    virtual C3DFunctionBox* GetPegMotionPathBox() = 0;
    virtual double GetPegStaticRotation() const = 0;
    virtual double GetPegStaticScaleNS() const = 0;
    virtual double GetPegStaticScaleEW() const = 0;
    virtual double GetPegStaticSkewing() const = 0;
    virtual bool GetPivotAppliesToScaling() const = 0;
    virtual bool IsRotationOrientedToPath() const = 0;
};

class SP_PegTransform
{
public:
    SP_PegTransform();
    virtual ~SP_PegTransform();

    // What the carrying level supplies.
    virtual SP_PegFunctionSource* GetPegFunctionSource() const = 0;
    // The pivot of the first drawing below the level at a frame; false when there is none.
    virtual bool GetDrawingPivot(int frame, C3DPoint& pivot) const;

    // Resets both records to their defaults.
    virtual void InitializePeg();

    // Keyframe interface.
    void SetLoopFlag(bool loop) { m_properties.m_loopFlag = loop; }
    // A loop on a level of one frame or less switches itself off.
    bool GetLoopFlag();
    void SetLoopValue(int value);
    int GetLoopValue() const;
    void SetLoopType(Keyframe::LoopTypes_t type) { m_properties.m_loopType = type; }
    Keyframe::LoopTypes_t GetLoopType() const { return Keyframe::LoopTypes_t(m_properties.m_loopType); }
    int GetKeyframeDuration() const;
    void SetKeyframeDuration(int duration);
    void SetFirstkeyframe(int frame);
    int GetFirstKeyframe() const { return m_properties.m_firstKeyframe; }
    int GetKeyframeRange();
    int GetLastKeyframe() const;
    int GetLastKeyframeWithLoops();
    int Extension() { return GetKeyframeRange(); }
    void ChangeLoopTypeToFixedLength();

    // Evaluation at a scene frame.
    double GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type) const;
    double GetPegFunctionValue(CFunctionBase* function, double frame);
    C3DPoint GetPegFunctionPoint(C3DFunction* function, double frame, bool flag, C3DPoint* before,
                                 C3DPoint* after);
    void AdjustPointForLoops(C3DFunction* function, C3DPoint& point, double frame, bool flag,
                             C3DPoint* before, C3DPoint* after);
    C3DPoint GetPegMotionPathValueAt(double frame);
    void GetPegMotionPathBracketedFramePoint(int frame, C3DPoint& point, C3DPoint& before, C3DPoint& after);
    double GetPegScaleNSValueAt(double frame);
    double GetPegScaleEWValueAt(double frame);
    C3DPoint GetPegPivotPointValueAt(double frame, bool withoutDrawingPivot);
    double GetPegVelocityValueAt(double frame);
    double GetPegRotationAngleValueAt(double frame);
    double GetPegSkewingAngleValueAt(double frame);
    // The angle (degrees, positive clockwise) that turns the x axis onto the path's direction at frame; 0
    // unless rotation follows the path.
    double GetPegOrientPathRotation(double frame);
    static double OrientationOfDirection(double dx, double dy);

    // Matrices.
    void GetTranslationMatrix(VS_Matrix& m, double frame);
    void GetStaticTranslationMatrix(VS_Matrix& m, double frame);
    // A peg's whole matrix: path and offsets, scales, skew and rotation from the functions and static values,
    // the pivot at the frame as scaling or rotation pivot.
    void GetPegMatrix(VS_Matrix& m, double frame, bool withOrientRotation);

    // Offsets and flags of the live record.
    double GetSplineOffsetNS() const { return m_properties.m_splineOffsetNS; }
    double GetSplineOffsetEW() const { return m_properties.m_splineOffsetEW; }
    double GetSplineOffsetFB() const { return m_properties.m_splineOffsetFB; }
    double GetOffsetNS() const { return m_properties.m_offsetNS; }
    double GetOffsetEW() const { return m_properties.m_offsetEW; }
    double GetOffsetFB() const { return m_properties.m_offsetFB; }
    void SetSplineOffsetNS(double v) { m_properties.m_splineOffsetNS = v; }
    void SetSplineOffsetEW(double v) { m_properties.m_splineOffsetEW = v; }
    void SetSplineOffsetFB(double v) { m_properties.m_splineOffsetFB = v; }
    void SetOffsetNS(double v) { m_properties.m_offsetNS = v; }
    void SetOffsetEW(double v) { m_properties.m_offsetEW = v; }
    void SetOffsetFB(double v) { m_properties.m_offsetFB = v; }
    bool GetGroupOnExport() const { return m_properties.m_groupOnExport; }
    void SetGroupOnExport(bool v) { m_properties.m_groupOnExport = v; }
    bool GetAddCompositeForGroup() const { return m_properties.m_addCompositeForGroup; }
    void SetAddCompositeForGroup(bool v) { m_properties.m_addCompositeForGroup = v; }
    bool GetUseDrawingPivot() const { return m_properties.m_useDrawingPivot; }
    void SetUseDrawingPivot(bool v) { m_properties.m_useDrawingPivot = v; }

    // Snapping the last key onto the one before it.
    bool ShouldSnapLastFrame(enSPFunctionType kind);
    void SnapLastFrame(enSPFunctionType kind);
    // Copies the keys of one scene frame to another on every channel (the motion path when asked).
    void DuplicateFrameProperties(int from, int to, bool flag, bool withMotionPath);
    // The extra passes a loop adds, and the offset of one pass of the motion path (last key minus first);
    // false when the level does not loop or has no path points.
    bool GetLoopPassOffset(int& passes, C3DPoint& delta);

    // Copies and streams of the per-instance record.
    void ClonePegCore(SP_PegTransform const& source);
    void PegPropertyCopy(SP_PegTransform const& source) { m_properties = source.m_properties; }
    void PegPropertyStore(CPersistentStore& store) const;
    // hasCommonData: the level has its shared peg data, so the loop type becomes the fixed length.
    void PegPropertyLoad(CPersistentStore& store, bool dropped, bool apply, bool hasCommonData = true);

    PegProperties const& GetProperties() const { return m_properties; }
    PegProperties const& GetDroppedProperties() const { return m_droppedProperties; }

protected:
    CFunctionBase* Channel(enSPFunctionType kind) const;
    C3DFunction* Path(enSPFunctionType kind) const;
    // The last relative frame a loop of the given type may reach.
    int LastUsableFrame(Keyframe::LoopTypes_t type) const;

    PegProperties m_droppedProperties;
    PegProperties m_properties;
};
