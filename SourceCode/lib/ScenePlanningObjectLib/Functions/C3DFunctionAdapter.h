#pragma once
// One axis of a 3D motion path presented to the function editor as an ordinary curve: the adapter mirrors
// the path's keys as function keys, the adapted curve samples one coordinate of the sampled path, and the
// mirror key refuses handle drags so that a 3D key never moves through a handle.

#include "CDiscretizedCurve.h"
#include "CFunctionAdapter.h"

class C3DFunction;
class C3DFunctionBox;

class CAdapted3DPoint : public CFunctionPoint
{
public:
    CUIControlPoint m_controlPoint;

    CAdapted3DPoint() = default;
    CAdapted3DPoint(CAdapted3DPoint const&) = default;
    CAdapted3DPoint& operator=(CAdapted3DPoint const&) = default;

    CFunctionPoint* Clone() const override { return new CAdapted3DPoint(*this); }
    short GetRightControlPointID() const override { return -1; }
    short GetLeftControlPointID() const override { return -1; }
    void SetLeftControlPointID(short) override {}
    void SetRightControlPointID(short) override {}
    CUIControlPoint* GetRightControlPoint() override { return &m_controlPoint; }
    CUIControlPoint* GetLeftControlPoint() override { return &m_controlPoint; }
    std::vector<CUIControlPoint>* GetUIControlPoints() override { return m_uiControlPoints.get(); }
    C2DPoint ValidateControlPointMove(CUIControlPoint*, double, double) override { return m_position; }
};

class C3DFunctionAdapter : public CFunctionAdapterBase
{
public:
    enum eAxis
    {
        AxisX = 0,
        AxisY = 1,
        AxisZ = 2
    };

    // The bool is not used.
    C3DFunctionAdapter(C3DFunctionBox* function, bool, eAxis axis);

    bool AllowReshape() override { return false; }
    void Reshape(short) override {}
    void ReshapeOneSegment(short, short) override {}
    void ReshapeConstant(double) override {}
    void ReshapeConstantOneSegment(short, double) override {}
    CUIControlPoint* GetControlPoint(short) override { return nullptr; }
    C2DPoint MoveControlPoint(short, enPointMode, double, double) override { return C2DPoint(); }
    short GetControlPointID(double, double) override { return 0; }
    void AddPoint(bool linearHandles, bool constant, double frame, double value,
                  bool adjustNeighbours) override;
    void RemovePoint(short number) override;
    CFunctionBase* Duplicate(bool) override { return nullptr; }
    void MakeCopy(CFunctionBase*, bool) override {}
    double ValueAt(double frame) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double resolution) override;
    void AddNewCurvePoint(CDiscretizedCurve&, double, double, bool) override {}
    double CurveValue(int lo, int hi, double frame) override;
    void MovePoint(short number, double& value, double& frame) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    short GetKeyPointNumber(double frame) override;
    bool IsKeyPoint(double frame) override;
    PointList* GetPointList() override;
    CFunctionPoint* MakeNewPointObject() override { return nullptr; }
    void OffsetFunction(double delta) override;
    short DuplicatePoint(int from, int to, bool keyAtSource) override;
    void Convert(CFunctionBase const&) override {}

    bool AllowReshapeConstant() override { return false; }
    bool AllowConstantKeyFrame() const override { return true; }
    void ChangeCurveType(enSPCurveType) override {}

    virtual bool ChangeDuration(short) { return false; }
    using CFunctionBase::ChangeDuration;
    virtual void DuplicatePoint(int from, int to, bool keyAtSource, int& number);
    virtual void SetLockedInTime(short number, double frame, bool lock);
    virtual bool GetLockedInTime(short number);
    virtual void SetLockedInSpace(short number, double frame, bool lock);
    virtual double GetMax() { return 0.0; }
    virtual double GetMin() { return 0.0; }

    void DelegateAddPoint(bool constant, double frame, double value, short& number, bool skipIfOnPath);
    void RebuildPointList();
    // The box of the path: the editor puts a restored copy in it while a drag starts again.
    C3DFunctionBox* Box() const { return m_function; }
    // The editor switches the axis directly when the projection changes.
    eAxis m_axis;

private:
    C3DFunction* Function() const;
    float Axis(C3DPoint const& p) const;
    void SetAxis(C3DPoint& p, float value) const;

    C3DFunctionBox* m_function;
};

// One coordinate of a 3D path's samples as a one-dimensional curve.
class CDiscretized3DCurveAdapter : public CDiscretizedCurve
{
public:
    CDiscretizedCurve* Duplicate() override { return nullptr; }
    void ClearAll() override;
    void AppendCurvePoint(CCurvePoint const&) override {}
    void SetCurvePoint(int, CCurvePoint const&) override {}

    void SetSelectedAxis(C3DFunctionAdapter::eAxis axis) { m_axis = axis; }
    double GetNSAxis(C3DPoint const* position) const;
    void SetAdaptedCurve(C3DFunction* function);

private:
    C3DFunction* m_function = nullptr;
    C3DFunctionAdapter::eAxis m_axis = C3DFunctionAdapter::AxisX;
};
