#pragma once
// A light handle on one Bezier piece of a stroke, seen from one of the piece's
// two ends. The contour editor walks with it from piece to piece around the
// joints: inside a stroke to the neighbouring piece, at a stroke's end along the
// stroke-end links that the drawing model keeps.
//
// The accessor compares strokes and layers by their addresses and reads three
// things of the stroke: its path, its layer and the right-turn link of a stroke
// end at its joint.

#include "GR_Point2d.h"

class GR_Bezier2d;
class GR_BezierPath2d;
class GR_Layer;
class GR_VectorStroke;

// One end of a stroke: 0 its start (first on-curve point), 1 its end (last on-curve point).
struct GR_StrokeEnd
{
    enum StrokeExtremity : int
    {
        Start = 0,
        End = 1
    };

    GR_VectorStroke* stroke = nullptr;
    StrokeExtremity extremity = Start;

    GR_StrokeEnd() = default;
    GR_StrokeEnd(GR_VectorStroke* s, StrokeExtremity e) : stroke(s), extremity(e) {}
    bool operator==(GR_StrokeEnd const& o) const { return stroke == o.stroke && extremity == o.extremity; }
    bool operator!=(GR_StrokeEnd const& o) const { return !(*this == o); }
    // The other end of the same stroke.
    GR_StrokeEnd GetOtherExtremity() const { return GR_StrokeEnd(stroke, extremity == End ? Start : End); }
};

class GR_BezierAccess
{
public:
    // At that stroke end: the last piece for the stroke's end, else the first.
    GR_BezierAccess(GR_StrokeEnd const& end);
    // At one end of piece `index`.
    GR_BezierAccess(GR_StrokeEnd const& end, unsigned int index);
    GR_BezierAccess(GR_BezierAccess const&) = default;
    GR_BezierAccess& operator=(GR_BezierAccess const&) = default;
    virtual ~GR_BezierAccess();

    GR_VectorStroke* GetStrokePointer() const { return m_end.stroke; }
    GR_StrokeEnd::StrokeExtremity GetStrokeExtremity() const;
    GR_StrokeEnd const& GetStrokeEnd() const { return m_end; }
    unsigned int GetBezierIndex() const { return m_index; }
    GR_Layer* GetLayer() const;
    // Pieces of the stroke's path.
    unsigned int GetNumBezier() const;
    unsigned int GetDegree() const;
    void GetBezier(GR_Bezier2d& piece) const;
    // The on-curve point the handle stands at.
    GR_Point2d GetJointPosition() const;
    // The control point next to the joint; the joint itself for a line.
    GR_Point2d GetControlPoint() const;
    // The joint is an end of the whole stroke.
    bool IsStrokeExtremity() const;
    GR_BezierAccess GetOtherExtremity() const;
    // The next handle around the joint.
    GR_BezierAccess GetRightTurn() const;

    bool IsSameBezier(GR_BezierAccess const& other) const;
    bool HaveSameStroke(GR_BezierAccess const& other) const;
    bool operator!=(GR_BezierAccess const& other) const;
    bool operator==(GR_BezierAccess const& other) const { return !(*this != other); }
    // By layer, stroke (both by identity), piece index, then extremity.
    bool operator<(GR_BezierAccess const& other) const;

    // By layer, stroke and piece index: the two ends of one piece are equivalent.
    struct BezierLess
    {
        bool operator()(GR_BezierAccess const& a, GR_BezierAccess const& b) const;
    };

private:
    GR_BezierPath2d const& GetPath() const;

    GR_StrokeEnd m_end;
    unsigned int m_index = 0;
};
