#pragma once
// The animatable function whose value moves between two keys in step with a reference function (stored as
// type 303, "VelocityBasedFunction"). The reference is not stored: its owner connects it after loading.

#include "CPersistentType.h"
#include "CPlainKeyFunction.h"

class CVelocityBasedPoint : public CPlainFunctionPoint
{
public:
    CFunctionPoint* Clone() const override { return new CVelocityBasedPoint(*this); }
};

class CVelocityBased : public CPlainKeyFunction
{
public:
    CVelocityBased();

    void SetReferenceFunction(CFunctionBox* box) { m_referenceFunction = box; }
    CFunctionBox* GetReferenceFunction() const { return m_referenceFunction; }

    void ReshapeConstant(double value) override;
    void ReshapeConstantOneSegment(short key, double value) override;
    void AddPoint(bool linearHandles, bool constant, double frame, double value,
                  bool adjustNeighbours) override;
    CFunctionBase* Duplicate(bool withPoints) override;
    void MakeCopy(CFunctionBase* source, bool withPoints) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double resolution) override;
    double CurveValue(int lo, int hi, double frame) override;
    CFunctionPoint* MakeNewPointObject() override { return new CVelocityBasedPoint(); }
    // The reference's duration first, then this function's, both by extending at the end.
    virtual bool ChangeDuration(short duration);
    using CFunctionBase::ChangeDuration;

private:
    // The value between keys P and Q at frame, following the reference; linear in time where the reference
    // does not move, is not connected, or leads back to this function.
    double SegmentValue(CFunctionPoint const& p, CFunctionPoint const& q, double frame);

    CFunctionBox* m_referenceFunction = nullptr;
    // Set while the reference is asked, so that a reference chain leading back here ends.
    bool m_askingReference = false;
};

template <> unsigned short const CPersistentType<CVelocityBased>::s_id;
