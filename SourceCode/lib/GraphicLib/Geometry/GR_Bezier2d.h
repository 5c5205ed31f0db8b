#pragma once
// One Bezier piece of degree 0 to 3 in double precision. A piece remembers the
// parameter range of the longer curve it covers, so answers found on halves
// come out in the parameters of the whole curve. Geometric questions are
// answered by halving (with the cut point rounded to the 1/1024 grid) until a
// piece is flat and its chord can stand for it.

#include <vector>

#include "GR_Box2d.h"
#include "GR_Constants.h"
#include "GR_Point2d.h"
#include "GR_Segment2d.h"

class GR_Bezier2d
{
public:
    // Characteristic of a cubic.
    enum Characteristic : int
    {
        Plain = 0,
        OneInflection = 1,
        TwoInflections = 2,
        Cusp = 3,
        Loop = 4
    };

    // Decides whether a candidate gap found by a gap search is acceptable.
    class GapTest
    {
    public:
        virtual ~GapTest() = default;
        virtual bool IsValid(GR_Segment2d::Intersection& candidate) const;
    };

    // State of one ordered search.
    struct IntersectionInfo
    {
        IntersectionInfo(GR_Bezier2d const& firstPiece, GR_Bezier2d const& secondPiece,
                         GapTest const& gapTest)
            : first(firstPiece), second(secondPiece), test(gapTest)
        {
        }

        GR_Bezier2d const& first;
        GR_Bezier2d const& second;
        GapTest const& test;
        double gap = 0.0;
        double gapSq = 0.0;
        GR_Segment2d::Intersection bound;
        GR_Segment2d::Intersection best;
    };

    // Box perimeter below which a piece is flat (drawing units).
    static constexpr double kFlatPerimeter = 32.0;
    // Step of the grid that every cut point is rounded to.
    static constexpr double kRoundStep = 0.0009765625; // 1/1024

    explicit GR_Bezier2d(unsigned int degree = 3, GR_Constants::Boundary start = GR_Constants::Closed,
                         GR_Constants::Boundary end = GR_Constants::Closed);
    // Control points beyond the degree become (0, 0).
    GR_Bezier2d(GR_Bezier2d const& other);
    // Control points beyond the degree keep their values.
    GR_Bezier2d& operator=(GR_Bezier2d const& other);

    unsigned int GetDegree() const { return m_degree; }
    // Degree 0 to 3; control points keep their values.
    void SetDegree(unsigned int degree);
    GR_Point2d const& GetPoint(unsigned int i) const { return m_points[i]; }
    void SetPoint(unsigned int i, GR_Point2d const& p);
    GR_Point2d const& GetFromPoint() const { return m_points[0]; }
    GR_Point2d const& GetToPoint() const { return m_points[m_degree]; }
    void SetFromPoint(GR_Point2d const& p);
    void SetToPoint(GR_Point2d const& p);
    double GetStartParameter() const { return m_startParameter; }
    double GetEndParameter() const { return m_endParameter; }
    void SetRange(double start, double end);
    // Parameter of a ratio on the piece's own polygon.
    double GetParameter(double ratio) const
    {
        return (1.0 - ratio) * m_startParameter + ratio * m_endParameter;
    }
    GR_Constants::Boundary GetStartBoundary() const { return m_startBoundary; }
    GR_Constants::Boundary GetEndBoundary() const { return m_endBoundary; }
    void SetStartBoundary(GR_Constants::Boundary b);
    void SetEndBoundary(GR_Constants::Boundary b);

    GR_Box2d const& GetBoxRef() const;
    GR_Box2d GetBox() const { return GetBoxRef(); }
    // Degree at most 1, or box perimeter below kFlatPerimeter.
    bool IsFlat() const;
    // Whether a box perimeter calls for halving. A NaN or infinite perimeter
    // does not: halving such a piece never makes it smaller.
    static bool IsAboveFlatSize(double perimeter);
    // The halves at ratio 0.5, closed at the cut, sharing a grid-rounded cut point.
    void Halve(GR_Bezier2d& first, GR_Bezier2d& second) const;
    // The chord from first to last control point with the piece's boundaries.
    GR_Segment2d GetChord() const;

    GR_Point2d Evaluate(double t) const;
    void Split(double t, GR_Bezier2d& left, GR_Bezier2d& right) const;
    void SplitAndRound(double t, GR_Bezier2d& left, GR_Bezier2d& right) const;
    // Keeps the part from ratio t to the end.
    GR_Bezier2d& TruncateTo(double t);
    // Keeps the part from the start to ratio t.
    GR_Bezier2d& TruncateFrom(double t);
    GR_Bezier2d& Truncate(double a, double b);
    GR_Bezier2d& TruncateToAndRound(double t);
    GR_Bezier2d& TruncateFromAndRound(double t);
    // Must not be asked of a cubic.
    void IncrementDegree(unsigned int count);
    // Must not exceed the degree.
    void DecrementDegree(int count);
    void GetDerivative(GR_Bezier2d& out) const;
    bool IsSegment() const;
    bool Straighten();
    int GetCurveCharacteristic() const;
    GR_Vector2d GetFromTangent() const;
    GR_Vector2d GetToTangent() const;

    // Queries; parameters are in the piece's range.
    void EvaluateAndRound(double x, GR_Segment2d::PointInfo& info) const;
    bool GetClosestPoint(GR_Point2d const& p, double& bestSq, double& parameter) const;
    int GetIntersections(GR_Segment2d const& segment, std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(GR_Bezier2d const& other, std::vector<GR_Segment2d::Intersection>& out) const;
    // Self-crossings of a looped cubic.
    int GetIntersections(std::vector<GR_Segment2d::Intersection>& out) const;
    int RecursiveCountDirectedIntersections(GR_Segment2d const& ray, bool& touched, double& nearest) const;

    bool GetMinIntersection(GR_Bezier2d const& other, GR_Segment2d::Intersection const& from,
                            GR_Segment2d::Intersection& result) const;
    bool GetMaxIntersection(GR_Bezier2d const& other, GR_Segment2d::Intersection const& from,
                            GR_Segment2d::Intersection& result) const;
    bool GetMinGap(GR_Bezier2d const& other, GR_Segment2d::Intersection const& from, double const& gap,
                   GapTest const& test, GR_Segment2d::Intersection& result) const;
    bool GetMaxGap(GR_Bezier2d const& other, GR_Segment2d::Intersection const& from, double const& gap,
                   GapTest const& test, GR_Segment2d::Intersection& result) const;

    static bool GetMinIntersection(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info);
    static bool GetMaxIntersection(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info);
    static bool GetMinGap(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info);
    static bool GetMaxGap(GR_Bezier2d const& a, GR_Bezier2d const& b, IntersectionInfo& info);

private:
    void InvalidateBox() { m_box.SetEmpty(); }
    void Casteljau(double t, GR_Point2d* left, GR_Point2d* right) const;

    double m_startParameter = 0.0;
    double m_endParameter = 1.0;
    GR_Point2d m_points[4];
    unsigned int m_degree = 3;
    GR_Constants::Boundary m_startBoundary = GR_Constants::Closed;
    GR_Constants::Boundary m_endBoundary = GR_Constants::Closed;
    mutable GR_Box2d m_box;
};
