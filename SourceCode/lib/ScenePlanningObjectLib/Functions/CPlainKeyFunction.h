#pragma once
// The common ground of the animatable functions whose keys carry no handles: nothing to reshape, no control
// points, and keys addressed by their numbers.

#include "CFunctionBase.h"

class CPlainKeyFunction : public CFunctionBase
{
public:
    using CFunctionBase::CFunctionBase;

    bool AllowReshape() override { return false; }
    void Reshape(short) override {}
    void ReshapeOneSegment(short, short) override {}
    CUIControlPoint* GetControlPoint(short) override { return nullptr; }
    short GetControlPointID(double, double) override { return 0; }
    C2DPoint MoveControlPoint(short, enPointMode, double, double) override { return C2DPoint(); }
    void RemovePoint(short number) override;
    CFunctionPoint* GetFunctionPoint(short number) override;
    // The points of source as keys of this kind, with its never-constant flag and default value.
    void MakeCopy(CFunctionBase* source, bool withPoints) override;
    void AddNewCurvePoint(CDiscretizedCurve& curve, double frame, double value, bool constant) override;
    void MovePoint(short number, double& value, double& frame) override;
    void SetConstantKeyFrame(short number, bool constant) override;
    void Convert(CFunctionBase const& source) override;

protected:
    // Clears the curve and lays down its start: the default value alone when there are no keys (false), else
    // the first key's value held from frame 0 when the first key comes later (true).
    bool BeginCurve(CDiscretizedCurve& curve);

private:
    // Appends every point of source, converted to this function's kind of key.
    void AppendConvertedPoints(CFunctionBase const& source);
};
