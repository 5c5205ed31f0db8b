#pragma once
// The smooth 3D path: cubic Hermite segments through its points with Kochanek-Bartels tangents weighted by
// chord lengths, retimed by a velocity function so that the share of the distance covered follows the
// velocity's progress (stored as type 301, "CatmullCurve"). The velocity box is not stored.

#include "C3DFunction.h"
#include "CPersistentType.h"

class CCatmullPoint : public C3DFunctionPoint
{
public:
    // Tension, continuity and bias from the preferences; a point made so is a motion point.
    CCatmullPoint();
    CCatmullPoint(bool lockedInSpace, bool lockedInTime);
    CCatmullPoint(bool lockedInSpace, bool lockedInTime, float tension, float continuity, float bias);
    CCatmullPoint(CCatmullPoint const&) = default;
    CCatmullPoint& operator=(CCatmullPoint const&) = default;

    C3DFunctionPoint* Clone() const override { return new CCatmullPoint(*this); }
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    float GetTension() const { return m_tension; }
    void SetTension(float v) { m_tension = v; }
    float GetContinuity() const { return m_continuity; }
    void SetContinuity(float v) { m_continuity = v; }
    float GetBias() const { return m_bias; }
    void SetBias(float v) { m_bias = v; }

private:
    float m_tension = 0.0f;
    float m_continuity = 0.0f;
    float m_bias = 0.0f;
};

class CCatmullCurve : public C3DFunction
{
public:
    CCatmullCurve();
    CCatmullCurve(C3DPoint const& defaultValue, CFunctionBox* velocity);
    CCatmullCurve(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0, short frame1,
                  C3DPoint const& position1, CFunctionBox* velocity, bool depthLocked);
    CCatmullCurve(C3DPoint const& defaultValue, short frame0, C3DPoint const& position0,
                  CFunctionBox* velocity);
    ~CCatmullCurve() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    C3DFunction* Duplicate(bool withPoints) override;
    void MakeCopy(C3DFunction* source) override;
    C3DPoint ValueAt(double frame, bool flag = false, C3DPoint* before = nullptr,
                     C3DPoint* after = nullptr) override;
    void DiscretizeCurve(bool force) override;
    void AddPoint(bool constant, C3DPoint const& position, double frame, short& number, bool lockedInTime,
                  bool skipIfOnPath, double tolerance) override;
    void MovePoint(short number, C3DPoint const& position, double& frame) override;
    void MakeCopyFromPoints(std::vector<C3DPoint> const& positions, int firstFrame, int count,
                            CFunctionBox* velocity) override;
    C3DFunctionPoint* MakeNewPointObject() override { return new CCatmullPoint(); }

    void SetVelocity(CFunctionBox* velocity) { m_velocity = velocity; }
    // The velocity function held in the box; null when no box is connected.
    CFunctionBase* GetVelocity() const;
    CFunctionBox* GetVelocityBox() const { return m_velocity; }
    void SetConstantZ(bool constantZ)
    {
        m_constantZ = constantZ;
        m_dirty = true;
    }
    bool IsConstantZ() const { return m_constantZ; }
    void SetConstantInterval(short number, double frame, bool constant);
    bool IsOKToAddPoint(C3DPoint const& position, double frame, PointList::iterator& where);
    void AddNewCurvePoint(double x, double y, double z, bool constant);

protected:
    // Loading overwrites tension, continuity and bias: the preferences need not be read for it.
    C3DFunctionPoint* MakePointToLoad() override { return new CCatmullPoint(false, false, 0.0f, 0.0f, 0.0f); }

private:
    CCatmullPoint* CatmullAt(size_t i) const { return static_cast<CCatmullPoint*>(m_pointList[i]); }
    // Gives the motion points after point i, up to the next key, frames by their share of the chord length.
    void AssignMotionFrames(size_t i);
    // Appends the samples of the segment from point i to point i + 1, p being the point before i; returns
    // how many.
    int SampleSegment(C3DFunctionPoint const& p, size_t i);
    void ApplyVelocity(std::vector<int> const& keys, bool stillStart);

    bool m_constantZ = false;
    CFunctionBox* m_velocity = nullptr;
};

template <> unsigned short const CPersistentType<CCatmullCurve>::s_id;
