#pragma once
// Straight segment with an open or closed bound at each end, its crossings and
// gaps with another segment, and the meeting-point records that curves build
// their own crossings on. Every test is an exact floating-point comparison.

#include "GR_Box2d.h"
#include "GR_Constants.h"
#include "GR_Point2d.h"

class GR_Segment2d
{
public:
    // A point on a segment (or curve) with the directions leaving it.
    struct PointInfo
    {
        GR_Point2d point;
        // Back toward the start; zero at the very start.
        GR_Vector2d backward;
        // Ahead toward the end; zero at the very end.
        GR_Vector2d forward;
        // Position along the segment (a curve parameter once a curve has taken the record over).
        double ratio = 0.0;
    };

    // Where two segments (or curves) meet or come closest.
    class Intersection
    {
    public:
        // The five vectors of a record.
        enum Direction : int
        {
            FirstBackward = 0,
            FirstForward = 1,
            SecondBackward = 2,
            SecondForward = 3,
            GapVector = 4,
            NoDirection = 5
        };

        struct Slot
        {
            Direction direction = FirstBackward;
            bool aligned = false;
        };

        PointInfo first;
        PointInfo second;
        // 0 for a crossing; the squared distance between the points for a gap.
        double gapSq = 0.0;
        // second.point - first.point; zero for a crossing.
        GR_Vector2d gap;

        // Cache of the directions sorted by signed angle, rebuilt by the const members.
        mutable int directionCount = 0;
        mutable Slot directionSlots[4];

        // Exchanges the two point infos and negates the gap vector.
        void Swap();
        // The vector a direction names; values above 4 read as the first backward vector.
        GR_Vector2d const& GetVector(Direction k) const;
        void AddDirection(Direction k) const;
        void ComputeDirections() const;
        // NoDirection when there is none.
        Direction GetNextNonAlignedDirection(Direction k) const;
        // Whether this record comes before other along the first segment.
        bool IsLess(Intersection const& other) const;
        // Whether this record comes after other along the first segment.
        bool IsGreater(Intersection const& other) const;
        bool IsLessFrom() const;
        bool IsGreaterFrom() const;
    };

    // Result of GetNonColinearIntersection.
    struct IntersectionType
    {
        // 4 interior crossing, 2 an end in the other's interior, 1 two ends meet;
        // negated when the cross product of the directions is negative.
        int kind = 0;
        GR_Point2d point;
        double ratio = 0.0;
        double otherRatio = 0.0;
        bool otherEnd = false;
        bool thisEnd = false;
    };

    GR_Segment2d() = default;
    GR_Segment2d(GR_Point2d const& start, GR_Point2d const& end) : m_start(start), m_end(end) {}
    GR_Segment2d(GR_Point2d const& start, GR_Vector2d const& direction)
        : m_start(start), m_end(start + direction)
    {
    }
    GR_Segment2d(GR_Point2d const& start, GR_Constants::Boundary startBound, GR_Point2d const& end,
                 GR_Constants::Boundary endBound)
        : m_start(start), m_end(end), m_startBound(startBound), m_endBound(endBound)
    {
    }
    GR_Segment2d(GR_Segment2d const&) = default;
    GR_Segment2d& operator=(GR_Segment2d const&) = default;

    GR_Point2d const& GetStart() const { return m_start; }
    GR_Point2d const& GetEnd() const { return m_end; }
    GR_Constants::Boundary GetStartBound() const { return m_startBound; }
    GR_Constants::Boundary GetEndBound() const { return m_endBound; }
    void SetStart(GR_Point2d const& p) { m_start = p; }
    void SetEnd(GR_Point2d const& p) { m_end = p; }
    void SetStartBound(GR_Constants::Boundary b) { m_startBound = b; }
    void SetEndBound(GR_Constants::Boundary b) { m_endBound = b; }
    GR_Vector2d GetDirection() const { return m_end - m_start; }

    GR_Point2d Interpolate(double r) const;
    double GetDistanceSq(GR_Point2d const& p, double& ratio) const;
    double GetDistance(GR_Point2d const& p) const;
    // Not clamped; 0 for a zero-length segment.
    double GetProjectedRatio(GR_Point2d const& p) const;
    // 1 left, -1 right, 0 on the line.
    int GetSide(GR_Point2d const& p) const;
    // The left normal, not normalised.
    GR_Vector2d GetNormal() const;
    GR_Box2d GetBox() const;
    bool operator==(GR_Segment2d const& other) const;

    bool IsIntersecting(GR_Segment2d const& other) const;
    bool GetNonColinearIntersection(GR_Segment2d const& other, IntersectionType& result) const;
    // 0 none, 1 one point (first), 2 an overlap of colinear segments (first and second).
    int GetIntersection(GR_Segment2d const& other, Intersection& first, Intersection& second) const;
    // largestSq: the largest squared gap accepted. 0 none, 1 one closest pair,
    // 2 a parallel run (first and second).
    int GetGap(GR_Segment2d const& other, double const& largestSq, Intersection& first,
               Intersection& second) const;

private:
    void CompleteRecord(GR_Segment2d const& other, Intersection& record) const;
    void CompleteGapRecord(GR_Segment2d const& other, Intersection& record) const;
    double MeasureGap(GR_Segment2d const& other, bool fromEnd, Intersection& record) const;

    GR_Point2d m_start;
    GR_Point2d m_end;
    GR_Constants::Boundary m_startBound = GR_Constants::Closed;
    GR_Constants::Boundary m_endBound = GR_Constants::Closed;
};
