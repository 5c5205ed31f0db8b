#pragma once
// The 3D function whose path is the polyline through its points, every point a key (stored as type 302,
// "3DInterpolation").

#include "C3DFunction.h"
#include "CPersistentType.h"

class C3DInterpolationPoint : public C3DFunctionPoint
{
public:
    C3DInterpolationPoint() : C3DFunctionPoint(false, true) {}
    C3DInterpolationPoint(C3DInterpolationPoint const&) = default;
    C3DInterpolationPoint& operator=(C3DInterpolationPoint const&) = default;
    C3DFunctionPoint* Clone() const override { return new C3DInterpolationPoint(*this); }
};

class C3DInterpolation : public C3DFunction
{
public:
    C3DInterpolation();
    explicit C3DInterpolation(C3DPoint const& defaultValue);
    C3DInterpolation(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0, short frame1,
                     C3DPoint const& position1, bool depthLocked);
    C3DInterpolation(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0);
    ~C3DInterpolation() override;

    C3DFunction* Duplicate(bool withPoints) override;
    void MakeCopy(C3DFunction* source) override;
    C3DPoint ValueAt(double frame, bool flag = false, C3DPoint* before = nullptr,
                     C3DPoint* after = nullptr) override;
    void DiscretizeCurve(bool force) override;
    void AddPoint(bool constant, C3DPoint const& position, double frame, short& number, bool lockedInTime,
                  bool skipIfOnPath, double tolerance) override;
    void MovePoint(short number, C3DPoint const& position, double& frame) override;
    C3DFunctionPoint* MakeNewPointObject() override { return new C3DInterpolationPoint(); }
    // Rescales the keys to a new duration, merging keys that land on one frame.
    virtual void ChangeDuration(int duration);
    using C3DFunction::ChangeDuration;

    bool IsOKToAddPoint(C3DPoint const& position, double frame, PointList::iterator& where);
    void AddNewCurvePoint(double x, double y, double z, double frame, bool constant);
};

template <> unsigned short const CPersistentType<C3DInterpolation>::s_id;
