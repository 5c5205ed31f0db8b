#pragma once
// The animatable function whose value moves between two keys in step with a reference function (stored as
// type 303, "VelocityBasedFunction"). The reference is not stored: its owner connects it after loading.

#include "CFunctionBase.h"
#include "CPersistentType.h"

class CVelocityBasedPoint : public CPlainFunctionPoint
{
public:
    CFunctionPoint* Clone() const override { return new CVelocityBasedPoint(*this); }
};

class CVelocityBased : public CFunctionBase
{
public:
    CVelocityBased();

    void SetReferenceFunction(CFunctionBox* box) { m_referenceFunction = box; }
    CFunctionBox* GetReferenceFunction() const { return m_referenceFunction; }

    bool AllowReshape() override { return false; }
    void Reshape(short) override {}
    void ReshapeOneSegment(short, short) override {}
    void ReshapeConstant(double value) override;
    void ReshapeConstantOneSegment(short key, double value) override;
    CUIControlPoint* GetControlPoint(short) override { return nullptr; }
    short GetControlPointID(double, double) override { return 0; }
    C2DPoint MoveControlPoint(short, enPointMode, double, double) override { return C2DPoint(); }
    void AddPoint(bool linearHandles, bool constant, double frame, double value,
                  bool adjustNeighbours) override;
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short number) override;
    CFunctionBase* Duplicate(bool withPoints) override;
    void MakeCopy(CFunctionBase* source, bool withPoints) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double resolution) override;
    void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) override;
    double CurveValue(int lo, int hi, double frame) override;
    void MovePoint(short number, double& value, double& frame) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    CFunctionPoint* MakeNewPointObject() override { return new CVelocityBasedPoint(); }
    // The reference's duration first, then this function's, both by extending at the end.
    virtual bool ChangeDuration(short duration);
    using CFunctionBase::ChangeDuration;
    void Convert(CFunctionBase const& source) override;

private:
    // The value between keys P and Q at frame, following the reference; linear in time where the reference
    // does not move, is not connected, or leads back to this function.
    double SegmentValue(CFunctionPoint const& p, CFunctionPoint const& q, double frame);

    CFunctionBox* m_referenceFunction = nullptr;
    // Set while the reference is asked, so that a reference chain leading back here ends.
    bool m_askingReference = false;
};

template <> unsigned short const CPersistentType<CVelocityBased>::s_id;
