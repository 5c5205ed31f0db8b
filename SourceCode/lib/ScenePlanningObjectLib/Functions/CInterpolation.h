#pragma once
// The animatable function whose value changes linearly from one key to the next (stored as type 304,
// "InterpolationFunction").

#include "CFunctionBase.h"
#include "CPersistentType.h"

class CInterpolationPoint : public CPlainFunctionPoint
{
public:
    CFunctionPoint* Clone() const override { return new CInterpolationPoint(*this); }
};

class CInterpolation : public CFunctionBase
{
public:
    CInterpolation();
    CInterpolation(float defaultValue, short frame0, double value0, short frame1, double value1);

    bool AllowReshape() override { return false; }
    void Reshape(short) override {}
    void ReshapeOneSegment(short, short) override {}
    void ReshapeConstant(double) override {}
    void ReshapeConstantOneSegment(short, double) override {}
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
    CFunctionPoint* MakeNewPointObject() override { return new CInterpolationPoint(); }
    void MakeCopyFromValues(std::vector<double>& values, int firstFrame, int count,
                            bool flatHandles) override;
    void Convert(CFunctionBase const& source) override;
};

template <> unsigned short const CPersistentType<CInterpolation>::s_id;
