#pragma once
// Editor adapters: animatable functions without keys of their own that present one channel to the function
// editor and apply the channel's rules on the way (value limits, ordered velocity keys, a change of curve
// kind). The wrapped functions stay with their levels; adapters are not stored.

#include "CFunctionBase.h"

class CFunctionAdapterBase : public CFunctionBase
{
public:
    virtual bool AllowReshapeConstant() = 0;
    virtual bool AllowConstantKeyFrame() const = 0;
    virtual void ChangeCurveType(enSPCurveType type) = 0;
    virtual enSPCurveType GetCurveType() { return SPCurveSpline; }
};

// Wraps the function held in a box; every key and handle value it lets through stays within its limits.
class CFunctionAdapter : public CFunctionAdapterBase
{
public:
    explicit CFunctionAdapter(CFunctionBox* function);

    int GetDuration() override;
    bool ChangeDuration(short, bool, bool, bool) override { return false; }
    bool AllowReshape() override;
    void Reshape(short shape) override;
    void ReshapeOneSegment(short key, short shape) override;
    void ReshapeConstant(double value) override;
    void ReshapeConstantOneSegment(short key, double value) override;
    CUIControlPoint* GetControlPoint(short id) override;
    CFunctionPoint* GetKeyPoint(short number) override;
    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    short GetControlPointID(double frame, double value) override;
    void AddPoint(bool linearHandles, bool constant, double frame, double value,
                  bool adjustNeighbours) override;
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short number) override;
    CFunctionBase* Duplicate(bool withPoints) override;
    void MakeCopy(CFunctionBase* source, bool withPoints) override;
    double ValueAt(double frame) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double resolution) override;
    void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) override;
    double CurveValue(int lo, int hi, double frame) override;
    void MovePoint(short number, double& value, double& frame) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    CFunctionPoint* GetSegmentKeyPoint(double) override { return nullptr; }
    short GetKeyPointNumber(double frame) override;
    PointList* GetPointList() override;
    CFunctionPoint* MakeNewPointObject() override { return nullptr; }
    void OffsetFunction(double) override {}
    short DuplicatePoint(int from, int to, bool keyAtSource) override;
    C2DPoint GetTangentAtFrame(int, int, double) override { return C2DPoint(); }
    void Convert(CFunctionBase const&) override {}

    bool AllowReshapeConstant() override { return true; }
    bool AllowConstantKeyFrame() const override { return true; }
    void ChangeCurveType(enSPCurveType) override {}

    virtual bool ChangeDuration(short duration);
    virtual void ValidateKeyPointMove(short number, double& value) = 0;
    virtual void SetClippingValues();

    // Clamps the value of F's key and of its handles into the limits.
    void ClipKeyPoint(short number);
    CFunctionBase* Function() const { return m_function ? m_function->Get() : nullptr; }
    // The box of the wrapped function: the editor puts a restored copy in it while a drag starts again.
    CFunctionBox* Box() const { return m_function; }
    double GetMinValue() const { return m_minValue; }
    double GetMaxValue() const { return m_maxValue; }

protected:
    CFunctionBox* m_function;
    double m_minValue = -10000.0;
    double m_maxValue = 10000.0;
};

class C2DPositionFunctionAdapter : public CFunctionAdapter
{
public:
    using CFunctionAdapter::CFunctionAdapter;
    void ValidateKeyPointMove(short, double&) override {}
};

class CRotationFunctionAdapter : public CFunctionAdapter
{
public:
    using CFunctionAdapter::CFunctionAdapter;
    void ValidateKeyPointMove(short, double&) override {}
};

class CShearingFunctionAdapter : public CFunctionAdapter
{
public:
    using CFunctionAdapter::CFunctionAdapter;
    void ValidateKeyPointMove(short, double&) override {}
};

// A scale channel, which can become velocity-based on the peg's velocity function.
class CScaleFunctionAdapter : public CFunctionAdapter
{
public:
    CScaleFunctionAdapter(CFunctionBox* function, CFunctionBox* reference);
    void ValidateKeyPointMove(short, double&) override {}
    void ChangeCurveType(enSPCurveType type) override;
    enSPCurveType GetCurveType() override;

private:
    CFunctionBox* m_referenceFunction;
};

// A camera's field of view, between 10 and 150 degrees.
class CFOVFunctionAdapter : public CFunctionAdapter
{
public:
    explicit CFOVFunctionAdapter(CFunctionBox* function);
    void ValidateKeyPointMove(short number, double& value) override;
    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    void SetClippingValues() override;
};

// The velocity along a motion path: non-decreasing from 0 at the first key to 100 at the last.
class CVelocityFunctionAdapter : public CFunctionAdapter
{
public:
    explicit CVelocityFunctionAdapter(CFunctionBox* function);
    void ValidateKeyPointMove(short number, double& value) override;
    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    void AddPoint(bool linearHandles, bool constant, double frame, double value,
                  bool adjustNeighbours) override;
    void ReshapeConstant(double) override {}
    void ReshapeConstantOneSegment(short, double) override {}
    bool AllowReshapeConstant() override { return false; }
    void SetClippingValues() override;
};
