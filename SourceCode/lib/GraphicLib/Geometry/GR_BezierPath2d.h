#pragma once
// The curve type of the vector model: a chain of Bezier pieces of degree 1 to 3
// sharing their end points. Points are kept in single precision beside the list
// of the positions of the on-curve points (the anchors between pieces); every
// computation fetches a piece into a double-precision GR_Bezier2d.
//
// A position on a path is a double x = k + f: k the piece index, f the ratio
// within piece k. An integral x is on-curve point x itself.

#include <cstdint>
#include <vector>

#include "GR_Bezier2d.h"
#include "GR_Box2d.h"
#include "GR_Constants.h"
#include "GR_Point2d.h"
#include "GR_Segment2d.h"

class GR_Matrix2x3;

class GR_BezierPath2d
{
public:
    // A stored point: two floats.
    struct Point
    {
        float x = 0.0f;
        float y = 0.0f;

        Point() = default;
        Point(GR_Point2d const& p) : x(float(p.x)), y(float(p.y)) {}
        void SetPoint(GR_Point2d const& p)
        {
            x = float(p.x);
            y = float(p.y);
        }
        GR_Point2d GetPoint() const { return GR_Point2d(x, y); }
        // Each coordinate to the nearest multiple of step (halves upward), computed in double.
        Point& Round(double step);
        bool operator==(Point const& o) const { return x == o.x && y == o.y; }
    };

    // A range of pieces: on-curve points from..to, pieces from..to-1.
    struct Interval
    {
        std::uint16_t from = 0;
        std::uint16_t to = 0;
        GR_Constants::Boundary start = GR_Constants::Closed;
        GR_Constants::Boundary end = GR_Constants::Closed;

        Interval() = default;
        Interval(unsigned int f, unsigned int t, GR_Constants::Boundary s, GR_Constants::Boundary e)
            : from(std::uint16_t(f)), to(std::uint16_t(t)), start(s), end(e)
        {
        }
        bool IsSinglePiece() const { return to <= from + 1; }
    };

    // State of one ordered search on two paths.
    struct IntersectionInfo
    {
        IntersectionInfo(GR_BezierPath2d const& firstPath, GR_BezierPath2d const& secondPath,
                         GR_Bezier2d::GapTest const& gapTest)
            : first(firstPath), second(secondPath), test(gapTest)
        {
        }

        GR_BezierPath2d const& first;
        GR_BezierPath2d const& second;
        GR_Segment2d::Intersection bound;
        GR_Segment2d::Intersection best;
        GR_Bezier2d::GapTest const& test;
        double gap = 0.0;
        double twiceGap = 0.0;
        bool samePath = false;
        // Control-polygon length from the start to each on-curve point; filled on first use.
        std::vector<double> cumulativeLengths;
    };

    // Strict weak order for sorted containers of paths.
    struct BezierPath2dLessXY
    {
        bool operator()(GR_BezierPath2d const& p, GR_BezierPath2d const& q) const;
    };

    // Grid step of points the curve code creates by cutting.
    static constexpr double kRoundStep = 0.0009765625; // 1/1024

    GR_BezierPath2d() = default;
    GR_BezierPath2d(GR_BezierPath2d const&) = default;
    GR_BezierPath2d& operator=(GR_BezierPath2d const&) = default;
    GR_BezierPath2d(GR_BezierPath2d&&) noexcept = default;
    GR_BezierPath2d& operator=(GR_BezierPath2d&&) noexcept = default;
    virtual ~GR_BezierPath2d();

    // Construction and raw access.
    void Clear();
    void Append(GR_Point2d const& p, bool onCurve);
    // Replaces the path by these points and on-curve indices, which the caller has checked (increasing, the
    // first and last point on the curve), and compacts it as OptimizeMemory does: what appending them one
    // by one would give, without growing the lists point by point.
    void AssignStored(std::vector<Point>&& points, std::vector<std::uint16_t>&& onCurve);
    // The same for points whose on-curve indices are every `degree`-th (degree > 0, at least two of them, the
    // last point among them): what AssignStored compacts such indices to, without a list of them.
    void AssignStoredFixed(std::vector<Point>&& points, int degree);
    unsigned int GetNumPoints() const { return unsigned(m_points.size()); }
    GR_Point2d GetPoint(unsigned int i) const { return m_points[i].GetPoint(); }
    void SetPoint(unsigned int i, GR_Point2d const& p) { m_points[i].SetPoint(p); }
    Point const& GetStoredPoint(unsigned int i) const { return m_points[i]; }
    bool IsEmpty() const { return m_points.empty(); }
    bool IsOnCurve(int i) const;
    // Inline, with constant divisors for the usual degrees: a division by a variable is slow, and the
    // topology and the renderers ask this of every stroke.
    int GetNumPointsOnCurve() const
    {
        if (m_fixedDegree > 0)
        {
            int const last = int(m_points.size()) - 1;
            if (m_fixedDegree == 3)
                return last / 3 + 1;
            if (m_fixedDegree == 1)
                return last + 1;
            return last / m_fixedDegree + 1;
        }
        return int(m_onCurve.size());
    }
    // Point index of on-curve point k.
    int GetOnCurveIndex(int k) const { return m_fixedDegree > 0 ? k * m_fixedDegree : int(m_onCurve[k]); }
    int GetFixedDegree() const { return m_fixedDegree; }
    int GetNumPieces() const
    {
        int const count = GetNumPointsOnCurve() - 1;
        return count > 0 ? count : 0;
    }
    bool IsFirstPointOnCurve() const;
    bool IsLastPointOnCurve() const;
    // Index of the last on-curve point; -1 when there is none.
    int GetBackIndex() const
    {
        if (m_fixedDegree > 0)
            return int(m_points.size()) - 1;
        return m_onCurve.empty() ? -1 : int(m_onCurve.back());
    }
    GR_Point2d GetFromPoint() const
    {
        if (GetNumPointsOnCurve() == 0)
            return GR_Point2d();
        return GetPoint(GetOnCurveIndex(0));
    }
    GR_Point2d GetToPoint() const
    {
        int const back = GetBackIndex();
        return back < 0 ? GR_Point2d() : GetPoint(back);
    }
    void SetFromPoint(GR_Point2d const& p);
    void SetToPoint(GR_Point2d const& p);
    GR_Point2d GetFromPoint(int k) const;
    GR_Point2d GetToPoint(int k) const;
    unsigned int GetDegree(unsigned int k) const;
    bool IsPolyline() const;
    // Expands a fixed degree into an explicit on-curve list.
    void RecomputeIndices();
    // Compacts a uniform-degree path; returns the fixed degree in force afterwards.
    int OptimizeMemory();
    void ShiftIndices(int from, int delta);
    void ShiftPoints(int at, int delta);

    // Pieces.
    void GetBezier(int k, GR_Bezier2d& piece) const;
    void SetBezier(unsigned int k, GR_Bezier2d const& piece);
    void Append(GR_Bezier2d const& piece);
    void Append(GR_Segment2d const& segment);
    void Straighten();

    // Joining; the other path is left unchanged. The joining points are trusted to coincide.
    void Append(GR_BezierPath2d const& other);
    void AppendReverse(GR_BezierPath2d const& other);
    void AppendFrom(GR_BezierPath2d const& other, int k);
    void AppendTo(GR_BezierPath2d const& other, int k);
    void Erase(unsigned int first, unsigned int last);
    void Reverse();
    void GetReverse(GR_BezierPath2d& out) const;

    // Evaluation and cutting.
    GR_Point2d Evaluate(double x) const;
    GR_Point2d EvaluateAndRound(double x) const;
    void TruncateTo(double x);
    void TruncateFrom(double x);
    void Truncate(double a, double b);
    void TruncateToAndRound(double x);
    void TruncateFromAndRound(double x);
    void TruncateAndRound(double a, double b);
    void Split(double x, GR_BezierPath2d& left, GR_BezierPath2d& right) const;
    void SplitAndRound(double x, GR_BezierPath2d& left, GR_BezierPath2d& right) const;
    bool InsertPoint(double x);
    bool InsertPoints(std::vector<double>& xs);

    // Transforms, boxes and measures.
    GR_BezierPath2d& operator*=(GR_Matrix2x3 const& m);
    GR_BezierPath2d operator*(GR_Matrix2x3 const& m) const;
    void Round(double step);
    GR_Box2d GetBox() const;
    GR_Box2d GetInnerBox() const;
    void GetBox(int k, GR_Box2d& box) const;
    double GetPolygonLength() const;
    double GetPolygonArea() const;
    GR_Vector2d GetFromTangent() const;
    GR_Vector2d GetToTangent() const;
    bool IsClosed() const;
    void ClosePath();

    bool operator==(GR_BezierPath2d const& other) const;
    bool operator!=(GR_BezierPath2d const& other) const { return !(*this == other); }

    // Queries on whole paths.
    void EvaluateAndRound(double x, GR_Segment2d::PointInfo& info) const;
    bool GetClosestPoint(GR_Point2d const& p, double& bestSq, double& parameter) const;
    void GetBezier(Interval const& range, GR_Bezier2d& piece) const;
    GR_Box2d GetBox(Interval const& range) const;
    Interval GetWholeInterval() const;
    int GetIntersections(GR_BezierPath2d const& other, Interval const& a, Interval const& b,
                         std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(Interval const& range, std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(GR_BezierPath2d const& other, bool withEnds,
                         std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(bool withEnds, std::vector<GR_Segment2d::Intersection>& out) const;
    int GetIntersections(GR_Segment2d const& segment, std::vector<GR_Segment2d::Intersection>& out) const;
    bool IsIntersecting(GR_BezierPath2d const& other, bool withEnds) const;

    bool GetMinIntersection(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from,
                            GR_Segment2d::Intersection& result) const;
    bool GetMaxIntersection(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from,
                            GR_Segment2d::Intersection& result) const;
    bool GetMinGap(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from, double const& gap,
                   GR_Bezier2d::GapTest const& test, GR_Segment2d::Intersection& result) const;
    bool GetMaxGap(GR_BezierPath2d const& other, GR_Segment2d::Intersection const& from, double const& gap,
                   GR_Bezier2d::GapTest const& test, GR_Segment2d::Intersection& result) const;
    static bool GetMinIntersection(Interval const& a, Interval const& b, IntersectionInfo& info);
    static bool GetMaxIntersection(Interval const& a, Interval const& b, IntersectionInfo& info);
    static bool GetMinGap(Interval const& a, Interval const& b, IntersectionInfo& info);
    static bool GetMaxGap(Interval const& a, Interval const& b, IntersectionInfo& info);
    static double GetIntervalDistance(Interval const& a, Interval const& b, IntersectionInfo& info);

    int CountDirectedIntersections(GR_Segment2d const& ray, bool& touched, double& nearest) const;
    bool IsContaining(GR_Point2d const& p, GR_Constants::FillType fill) const;
    bool IsInside(GR_BezierPath2d const& other, GR_Constants::FillType fill) const;
    bool IsOutside(GR_BezierPath2d const& other, GR_Constants::FillType fill) const;

private:
    enum class SearchKind
    {
        MinIntersection,
        MaxIntersection,
        MinGap,
        MaxGap
    };
    static bool OrderedSearch(SearchKind kind, Interval const& a, Interval const& b, IntersectionInfo& info);
    bool RunOrderedSearch(SearchKind kind, GR_BezierPath2d const& other,
                          GR_Segment2d::Intersection const& from, double gap,
                          GR_Bezier2d::GapTest const& test, GR_Segment2d::Intersection& result) const;
    // x limited to [0, number of pieces]; 0 for NaN.
    double ClampParameter(double x) const;
    // One on-curve flag per point, whatever the form of the index list.
    std::vector<bool> GetOnCurveFlags() const;

    std::vector<Point> m_points;
    std::vector<std::uint16_t> m_onCurve;
    int m_fixedDegree = 0;
};
