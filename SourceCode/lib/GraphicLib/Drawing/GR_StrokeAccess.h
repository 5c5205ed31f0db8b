#pragma once
// One end of a stroke, as the contours see it: the stroke and the extremity (0 its start, 1 its end). Walking
// round a region, an access names the stroke and the end the walk heads for, and the region lies on side e of
// a stroke reached at extremity e; the next access of the walk is the other end of the right turn at the
// joint reached. The stroke is not owned.

#include "GR_BezierAccess.h"
#include "GR_Color.h"
#include "GR_Point2d.h"
#include "UT_SharedPtr.h"

class GR_Contour;
class GR_Joint;
class GR_VectorStroke;

class GR_StrokeAccess : public GR_StrokeEnd
{
public:
    using StrokeExtremity = GR_StrokeEnd::StrokeExtremity;

    GR_StrokeAccess() = default;
    GR_StrokeAccess(GR_VectorStroke* s, StrokeExtremity e) : GR_StrokeEnd(s, e) {}
    GR_StrokeAccess(GR_StrokeEnd const& end) : GR_StrokeEnd(end) {}
    GR_StrokeAccess(GR_StrokeAccess const&) = default;
    GR_StrokeAccess& operator=(GR_StrokeAccess const&) = default;
    ~GR_StrokeAccess() = default;

    GR_VectorStroke* GetStroke() const { return stroke; }
    StrokeExtremity GetExtremity() const { return extremity; }
    // The same stroke seen from its other end.
    GR_StrokeAccess GetOtherExtremity() const { return GR_StrokeEnd::GetOtherExtremity(); }

    // The stroke end that follows this one clockwise (right turn) or precedes it (left turn) round the joint
    // where it lies; itself for a stroke end at no joint.
    GR_StrokeAccess GetRightTurn() const;
    GR_StrokeAccess GetLeftTurn() const;
    // The number of stroke ends meeting at this end's joint; 1 for an end at no joint, 0 without stroke.
    int GetJointDegree() const;
    GR_Joint* GetJoint() const;
    // The point at this end of the stroke.
    GR_Point2d GetJointPosition() const;
    // The stroke's tangent at this end.
    GR_Vector2d GetTangent() const;

    // The colours of the regions on either side, as seen leaving the joint along the stroke: inside is side
    // e, outside the other side. Null when unpainted.
    UT_SharedPtr<GR_Color> GetInsideColor() const;
    UT_SharedPtr<GR_Color> GetOutsideColor() const;
    // The contours on those sides; null when there is none (or the layer's contours are not built).
    UT_SharedPtr<GR_Contour> GetInsideContour() const;
    UT_SharedPtr<GR_Contour> GetOutsideContour() const;

    bool operator==(GR_StrokeAccess const& other) const { return GR_StrokeEnd::operator==(other); }
    bool operator!=(GR_StrokeAccess const& other) const { return !(*this == other); }
    // By stroke address, then extremity.
    bool operator<(GR_StrokeAccess const& other) const;
};
