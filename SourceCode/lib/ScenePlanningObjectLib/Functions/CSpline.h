#pragma once
// The animatable function whose segments are cubic Bezier curves in the (frame, value) plane, with a left and
// a right handle on every key (stored as type 300, "SplineFunction").

#include "CFunctionBase.h"
#include "CPersistentType.h"

class CSplinePoint : public CFunctionPoint
{
public:
    CUIControlPoint m_rightControlPoint;
    CUIControlPoint m_leftControlPoint;

    CSplinePoint() = default;
    CSplinePoint(CSplinePoint const&) = default;
    CSplinePoint& operator=(CSplinePoint const&) = default;

    CFunctionPoint* Clone() const override { return new CSplinePoint(*this); }
    short GetRightControlPointID() const override { return m_rightControlPoint.m_controlPointID; }
    short GetLeftControlPointID() const override { return m_leftControlPoint.m_controlPointID; }
    void SetLeftControlPointID(short id) override { m_leftControlPoint.m_controlPointID = id; }
    void SetRightControlPointID(short id) override { m_rightControlPoint.m_controlPointID = id; }
    CUIControlPoint* GetRightControlPoint() override { return &m_rightControlPoint; }
    CUIControlPoint* GetLeftControlPoint() override { return &m_leftControlPoint; }
    std::vector<CUIControlPoint>* GetUIControlPoints() override { return nullptr; }
    C2DPoint ValidateControlPointMove(CUIControlPoint*, double, double) override { return C2DPoint(); }
    void Offset(double dx, double dy, double scale) override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void SetKeyPointValue(double frame, double value, C2DPoint const& tangent) override;

    void SetLeftControlPoint(CUIControlPoint const& handle) { m_leftControlPoint = handle; }
    void SetRightControlPoint(CUIControlPoint const& handle) { m_rightControlPoint = handle; }
};

class CSpline : public CFunctionBase
{
public:
    CSpline();
    explicit CSpline(float defaultValue);
    CSpline(float defaultValue, short frame, double value);
    CSpline(float defaultValue, short frame0, double value0, short frame1, double value1, bool flatHandles);

    bool AllowReshape() override { return true; }
    void Reshape(short shape) override;
    void ReshapeOneSegment(short key, short shape) override;
    void ReshapeConstant(double value) override;
    void ReshapeConstantOneSegment(short key, double value) override;
    CUIControlPoint* GetControlPoint(short id) override;
    short GetControlPointID(double frame, double value) override;
    C2DPoint MoveControlPoint(short id, enPointMode mode, double frame, double value) override;
    void AddPoint(bool linearHandles, bool constant, double frame, double value,
                  bool adjustNeighbours) override;
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short number) override { return GetKeyPoint(number); }
    CFunctionBase* Duplicate(bool withPoints) override;
    void MakeCopy(CFunctionBase* source, bool withPoints) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double resolution) override;
    void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) override;
    double CurveValue(int lo, int hi, double frame) override;
    void MovePoint(short number, double& value, double& frame) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    CFunctionPoint* MakeNewPointObject() override { return new CSplinePoint(); }
    short DuplicatePoint(int from, int to, bool keyAtSource) override;
    void MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count,
                            bool flatHandles) override;
    C2DPoint GetTangentAtFrame(int lo, int hi, double frame) override;
    using CFunctionBase::GetTangentAtFrame;
    void Convert(CFunctionBase const& source) override;

    // Brackets frame on the segment from key lo to key hi by seven halvings of the curve parameter.
    void GetSegmentAt(int lo, int hi, double frame, C2DPoint& before, C2DPoint& after);
    // The curve parameter at which the segment from p to q passes frame.
    double FindParameter(CSplinePoint* p, CSplinePoint* q, double frame);
    // Splits the segment p-q at t: m takes the handles of the split; with adjustNeighbours p and q take the
    // shortened handles.
    void SetControlPoints(double t, CSplinePoint* p, CSplinePoint* m, CSplinePoint* q, bool adjustNeighbours);
    static void FindQuadRealRoots(double a, double b, double c, double& r1, double& r2, int& count);
    static void FindCubicRealRoots(double a, double b, double c, double d, double& r1, double& r2, double& r3,
                                   int& count);

    // The ease preset on the segment from the key at p to the next key at q.
    void ReshapeOneSegment(short shape, PointList::iterator p, PointList::iterator q);

private:
    CSplinePoint* SplineAt(size_t index) const { return static_cast<CSplinePoint*>(m_pointList[index]); }
    int IndexOfHandle(short id) const;
};

template <> unsigned short const CPersistentType<CSpline>::s_id;
