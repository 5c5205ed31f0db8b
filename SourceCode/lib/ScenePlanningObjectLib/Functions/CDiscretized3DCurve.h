#pragma once
// The sampled form of a 3D function: samples in path order with the frame at which the path passes each,
// and frame entries (for the smooth paths one per frame) holding the position at that frame and the indices
// of the samples around it. Never stored; rebuilt from the function.

#include "SP_Points.h"

#include <vector>

class C3DCurvePoint
{
public:
    C3DPoint m_position;
    double m_frame = 0.0;
    bool m_marked = false;
    bool m_constant = false;

    C3DCurvePoint() = default;
    C3DCurvePoint(C3DPoint const& position, double frame, bool constant)
        : m_position(position), m_frame(frame), m_constant(constant)
    {
    }
};

struct t_FramePoint
{
    C3DPoint m_position;
    unsigned m_before = 0;
    unsigned m_after = 0;
};

class CDiscretized3DCurve
{
public:
    CDiscretized3DCurve() = default;
    CDiscretized3DCurve(CDiscretized3DCurve const&) = default;
    CDiscretized3DCurve& operator=(CDiscretized3DCurve const&) = default;
    virtual ~CDiscretized3DCurve();
    // Memory weight for the undo manager.
    virtual int GetSize() const;

    void Prepare(int samples, int entries);
    void ClearAll();
    void AppendCurvePoint(C3DCurvePoint const& point) { m_curvePoints.push_back(point); }
    void AppendFramePoint(C3DPoint const& position, unsigned before, unsigned after);
    // The sample itself, for in-place retiming.
    C3DCurvePoint& PointAt(int i) { return m_curvePoints[size_t(i)]; }
    void GetCurvePoint(int i, C3DCurvePoint& point) const;
    int GetCurveLength() const { return int(m_curvePoints.size()); }
    int GetFrameCount() const { return int(m_framePoints.size()); }
    // The entry's position; a negative frame reads entry 0 and a frame past the end the last entry; nothing
    // is written when there are no entries.
    void GetFramePoint(short frame, C3DPoint& position) const;
    void GetFramePointBrackets(short frame, C3DPoint& before, C3DPoint& after) const;
    // The entry's sample indices; the frame must have an entry.
    unsigned GetFramePointBefore(short frame) const;
    unsigned GetFramePointAfter(short frame) const;
    t_FramePoint const& FrameEntry(int frame) const { return m_framePoints[size_t(frame)]; }
    void MakeCopy(CDiscretized3DCurve const* other);

private:
    size_t EntryIndex(short frame) const;

    std::vector<C3DCurvePoint> m_curvePoints;
    std::vector<t_FramePoint> m_framePoints;
};
