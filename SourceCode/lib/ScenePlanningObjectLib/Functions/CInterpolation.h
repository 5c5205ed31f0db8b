#pragma once
// The animatable function whose value changes linearly from one key to the next (stored as type 304,
// "InterpolationFunction").

#include "CPersistentType.h"
#include "CPlainKeyFunction.h"

class CInterpolationPoint : public CPlainFunctionPoint
{
public:
    CFunctionPoint* Clone() const override { return new CInterpolationPoint(*this); }
};

class CInterpolation : public CPlainKeyFunction
{
public:
    CInterpolation();
    CInterpolation(float defaultValue, short frame0, double value0, short frame1, double value1);

    void ReshapeConstant(double) override {}
    void ReshapeConstantOneSegment(short, double) override {}
    void AddPoint(bool linearHandles, bool constant, double frame, double value,
                  bool adjustNeighbours) override;
    CFunctionBase* Duplicate(bool withPoints) override;
    void DiscretizeCurve(CDiscretizedCurve& curve, double resolution) override;
    double CurveValue(int lo, int hi, double frame) override;
    CFunctionPoint* MakeNewPointObject() override { return new CInterpolationPoint(); }
    void MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count,
                            bool flatHandles) override;
};

template <> unsigned short const CPersistentType<CInterpolation>::s_id;
