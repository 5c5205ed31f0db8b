#include "GR_Delaunay.h"

#include "GraphicLibLogging.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_VectorModelInterface.h"

namespace
{

// Input points live on a grid of 1/1024 units so that coincident points meet exactly.
constexpr double kGridStep = 1.0 / 1024.0;

GR_Point2d Snapped(GR_Point2d p)
{
    return p.Round(kGridStep);
}

bool AtEnd(double ratio)
{
    return ratio == 0.0 || ratio == 1.0;
}

// The cell range of a span along one axis of the hash box, clamped to the grid.
void CellRange(double low, double high, double origin, double size, int n, int& first, int& last)
{
    double const a = (low - origin) / size * n;
    double const b = (high - origin) / size * n;
    if (!std::isfinite(a) || !std::isfinite(b))
    {
        // A flat hash box: every cell along this axis may hold the triangle.
        first = 0;
        last = n - 1;
        return;
    }
    double const lo = std::trunc(a);
    double const hi = std::ceil(b);
    first = lo < 0.0 ? 0 : (lo > n - 1 ? n - 1 : int(lo));
    last = hi < 0.0 ? 0 : (hi > n - 1 ? n - 1 : int(hi));
}

} // namespace

// Triangulation
// ----------------------------------------------------------------------------------------------

GR_Box2d GR_Delaunay::Triangulation::box() const
{
    GR_Box2d b;
    for (GR_Point2d const& p : points)
        b.AddClosed(p);
    return b;
}

GR_Box2d const* GR_Delaunay::Triangulation::boxOf(int triangle) const
{
    if (triangle < 0 || std::size_t(triangle) >= triangles.size())
        return nullptr;
    if (m_boxCache.size() != triangles.size())
        m_boxCache.resize(triangles.size());
    GR_Box2d& b = m_boxCache[std::size_t(triangle)];
    if (b.IsEmpty())
    {
        for (int k = 0; k < 3; ++k)
        {
            int const corner = triangles[std::size_t(triangle)][k];
            if (corner >= 0 && std::size_t(corner) < points.size())
                b.AddClosed(points[std::size_t(corner)]);
        }
    }
    return &b;
}

// TriangulationHash
// ------------------------------------------------------------------------------------------

GR_Delaunay::TriangulationHash::TriangulationHash(Triangulation const& triangulation, int n)
    : m_n(n < 0 ? 0 : n), m_triangulation(&triangulation)
{
    m_cells.resize(std::size_t(m_n) * std::size_t(m_n));
    GR_Box2d const whole = triangulation.box();
    if (whole.IsEmpty() || m_n == 0)
        return;
    m_box = whole;
    m_box.Enlarge(1.0);
    m_box.Round(16.0);
    double const width = m_box.GetWidth();
    double const height = m_box.GetHeight();
    GR_Point2d const origin = m_box.GetMin();
    for (int t = 0; t < int(triangulation.triangles.size()); ++t)
    {
        GR_Box2d const* cached = triangulation.boxOf(t);
        if (cached == nullptr || cached->IsEmpty())
            continue;
        GR_Box2d b = *cached;
        b.Round(1.0);
        int c0, c1, r0, r1;
        CellRange(b.GetMin().x, b.GetMax().x, origin.x, width, m_n, c0, c1);
        CellRange(b.GetMin().y, b.GetMax().y, origin.y, height, m_n, r0, r1);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                m_cells[std::size_t(r) * std::size_t(m_n) + std::size_t(c)].push_back(t);
    }
}

std::vector<int> const& GR_Delaunay::TriangulationHash::GetCell(int c, int r) const
{
    static std::vector<int> const kNone;
    if (c < 0 || r < 0 || c >= m_n || r >= m_n)
        return kNone;
    return m_cells[std::size_t(r) * std::size_t(m_n) + std::size_t(c)];
}

std::vector<int> const& GR_Delaunay::TriangulationHash::GetCell(GR_Point2d const& p) const
{
    static std::vector<int> const kNone;
    if (m_box.IsEmpty() || m_n == 0)
        return kNone;
    int c0, c1, r0, r1;
    CellRange(p.x, p.x, m_box.GetMin().x, m_box.GetWidth(), m_n, c0, c1);
    CellRange(p.y, p.y, m_box.GetMin().y, m_box.GetHeight(), m_n, r0, r1);
    return GetCell(c0, r0);
}

// CMUTriangulateIOWrapper
// ------------------------------------------------------------------------------------

bool GR_Delaunay::CMUTriangulateIOWrapper::SegmentLessXY::operator()(GR_Segment2d const& a,
                                                                     GR_Segment2d const& b) const
{
    GR_Point2d::PointLessXY less;
    if (less(a.GetStart(), b.GetStart()))
        return true;
    if (less(b.GetStart(), a.GetStart()))
        return false;
    return less(a.GetEnd(), b.GetEnd());
}

GR_Delaunay::CMUTriangulateIOWrapper::CMUTriangulateIOWrapper(std::vector<GR_Point2d> const& polygon)
{
    if (polygon.size() <= 2)
        return;
    addRing(polygon);
    if (m_points.size() > 2)
    {
        resolveIntersections();
        buildData();
    }
}

GR_Delaunay::CMUTriangulateIOWrapper::CMUTriangulateIOWrapper(GR_Contour const* contour,
                                                              StrokePointMap* strokePoints)
{
    GR_VectorModelInterface const* model = GR_VectorModelInterface::GetInstance();
    if (contour == nullptr || model == nullptr || model->IsOutlineContour(contour))
        return;
    feedContourPointsToCollection(contour, false, strokePoints);
    std::vector<GR_Contour*> children;
    model->GetChildrenComponents(contour, children);
    for (GR_Contour* child : children)
        if (child != nullptr)
            feedContourPointsToCollection(child, true, strokePoints);
    if (m_points.size() < 3)
        return;
    resolveIntersections();
    if (m_segments.size() < 3 || m_points.size() < 3)
    {
        qCDebug(lcGraphicLib) << "not enough segments";
        m_points.clear();
        m_segments.clear();
        m_pointIndex.clear();
        return;
    }
    buildData();
    m_record.holes = m_holes;
}

GR_Delaunay::CMUTriangulateIOWrapper::~CMUTriangulateIOWrapper() = default;

int GR_Delaunay::CMUTriangulateIOWrapper::addPoint(GR_Point2d const& p)
{
    GR_Point2d const q = Snapped(p);
    auto const found = m_pointIndex.find(q);
    if (found != m_pointIndex.end())
        return found->second;
    int const index = int(m_points.size());
    m_points.push_back(q);
    m_pointIndex.emplace(q, index);
    return index;
}

void GR_Delaunay::CMUTriangulateIOWrapper::addRing(std::vector<GR_Point2d> const& polygon)
{
    int const first = addPoint(polygon.front());
    int previous = first;
    for (std::size_t i = 1; i < polygon.size(); ++i)
    {
        int const index = addPoint(polygon[i]);
        if (index != previous)
            m_segments.emplace_back(previous, index);
        previous = index;
    }
    if (previous != first)
        m_segments.emplace_back(previous, first);
}

void GR_Delaunay::CMUTriangulateIOWrapper::buildData()
{
    m_record.points = m_points;
    m_record.segments = m_segments;
}

GR_Segment2d GR_Delaunay::CMUTriangulateIOWrapper::getSegment(int i) const
{
    GR_Point2d const& a = m_points[std::size_t(m_segments[std::size_t(i)].first)];
    GR_Point2d const& b = m_points[std::size_t(m_segments[std::size_t(i)].second)];
    if (GR_Point2d::PointLessXY()(b, a))
        return GR_Segment2d(b, a);
    return GR_Segment2d(a, b);
}

bool GR_Delaunay::CMUTriangulateIOWrapper::allPointsAreColinear() const
{
    for (std::size_t i = 2; i < m_points.size(); ++i)
    {
        double const c = (m_points[i - 1] - m_points[i]).Cross(m_points[i - 2] - m_points[i]);
        if (!(c == 0.0)) // not-a-number counts as not colinear
            return false;
    }
    return true;
}

void GR_Delaunay::CMUTriangulateIOWrapper::checkDegeneratedInput()
{
    if (allPointsAreColinear())
    {
        m_points.clear();
        m_segments.clear();
        m_pointIndex.clear();
    }
}

double GR_Delaunay::CMUTriangulateIOWrapper::polygonArea(std::vector<GR_Point2d> const& polygon)
{
    if (polygon.size() < 3)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i)
        sum += (polygon[i] - polygon[0]).Cross(polygon[i + 1] - polygon[0]);
    return sum * 0.5;
}

bool GR_Delaunay::CMUTriangulateIOWrapper::findPointInsidePolygon(std::vector<GR_Point2d> const& polygon,
                                                                  GR_Point2d& out)
{
    double const area = polygonArea(polygon);
    if (area == 0.0 || std::isnan(area))
        return false;
    std::size_t const n = polygon.size();
    bool found = false;
    for (std::size_t j = 1; j < n; ++j)
    {
        std::size_t const i = j - 1;
        std::size_t const k = j + 1 == n ? 0 : j + 1;
        GR_Point2d const& pi = polygon[i];
        GR_Point2d const& pj = polygon[j];
        GR_Point2d const& pk = polygon[k];
        double const turn = (pj - pi).Cross(pk - pj);
        if (area > 0.0 ? !(turn > 0.0) : !(turn < 0.0))
            continue;
        bool empty = true;
        for (std::size_t m = 0; m < n && empty; ++m)
            if (m != i && m != j && m != k && pointInsideTriangle(polygon[m], pi, pj, pk))
                empty = false;
        if (!empty)
            continue;
        // Pull both ends of the ear towards its tip until no polygon edge cuts the ear's sides.
        GR_Point2d r = pi;
        GR_Point2d s = pk;
        for (std::size_t l = 0; l < n; ++l)
        {
            GR_Segment2d const edge(polygon[l], polygon[l + 1 == n ? 0 : l + 1]);
            GR_Segment2d::IntersectionType meet;
            if (l != j && l != i && GR_Segment2d(pj, r).GetNonColinearIntersection(edge, meet) &&
                !(meet.point == pj))
                r = meet.point;
            if (l != j && l != k && GR_Segment2d(pj, s).GetNonColinearIntersection(edge, meet) &&
                !(meet.point == pj))
                s = meet.point;
        }
        out = GR_Point2d((r.x + pj.x + s.x) / 3.0, (r.y + pj.y + s.y) / 3.0);
        found = true;
        GR_Vector2d const u = (pj - pi).GetNormalizedVector();
        GR_Vector2d const v = (pk - pj).GetNormalizedVector();
        // An ear whose sides meet at an angle of about 20 degrees or more leaves room around its centroid.
        if (std::abs(u.Cross(v)) > 0.35)
            return true;
    }
    return found;
}

void GR_Delaunay::CMUTriangulateIOWrapper::resolveIntersections()
{
    qCDebug(lcGraphicLib) << "Delaunay resolveIntersections" << m_segments.size() << "segments"
                          << m_points.size() << "points";
    using SegmentSet = std::set<GR_Segment2d, SegmentLessXY>;
    SegmentSet set;
    for (int i = 0; i < int(m_segments.size()); ++i)
        set.insert(getSegment(i));

    GR_Point2d::PointLessXY less;
    int crossings = 0;
    int tests = 0;
    // Splitting with rounded crossings could in principle keep producing new crossings: stop well past
    // anything a real outline needs and leave the rest to the triangulator, which splits crossings itself.
    long long const maxCrossings = 16 + 4 * (long long)(set.size()) * (long long)(set.size());
    auto position = set.begin();
    auto anchor = set.begin();
    while (position != set.end())
    {
        GR_Segment2d const p = *position;
        bool crossed = false;
        auto next = std::next(position);
        for (; next != set.end(); ++next)
        {
            GR_Segment2d const& q = *next;
            if (less(p.GetEnd(), q.GetStart()) || q.GetStart() == p.GetEnd())
            {
                anchor = position;
                break;
            }
            ++tests;
            GR_Segment2d::Intersection first, second;
            int const result = p.GetIntersection(q, first, second);
            if (result == 0 || (AtEnd(first.first.ratio) && AtEnd(first.second.ratio)))
                continue;
            if (crossings >= maxCrossings)
                continue;
            qCDebug(lcGraphicLib) << "Found" << result << "intersection";
            ++crossings;
            bool const anchorRemoved = anchor == position || anchor == next;
            GR_Segment2d const n = q;
            set.erase(next);
            set.erase(position);
            auto insert = [&set](GR_Point2d const& a, GR_Point2d const& b)
            {
                if (!(a == b))
                    set.insert(GR_Segment2d(a, b));
            };
            if (result == 1)
            {
                GR_Point2d const x = Snapped(first.first.point);
                addPoint(x);
                insert(p.GetStart(), x);
                insert(n.GetStart(), x);
                insert(x, p.GetEnd());
                insert(x, n.GetEnd());
            }
            else if (less(n.GetEnd(), p.GetEnd()))
            {
                // The second lies inside the first: the first alone still covers both.
                set.insert(p);
            }
            else
            {
                insert(p.GetStart(), n.GetEnd());
            }
            // Go on after the anchor; from the start when the anchor itself was replaced.
            if (anchorRemoved || set.empty())
            {
                anchor = set.begin();
                position = set.begin();
            }
            else
            {
                position = std::next(anchor);
            }
            crossed = true;
            break;
        }
        if (!crossed)
            ++position;
    }
    qCDebug(lcGraphicLib) << "Delaunay has intersection:" << crossings << " innerloop:" << tests
                          << "testSegments.size:" << set.size();
    if (crossings > 0)
    {
        m_pointIndex.clear();
        m_points.clear();
        m_segments.clear();
        for (GR_Segment2d const& s : set)
        {
            if (s.GetStart() == s.GetEnd())
                continue;
            int const a = addPoint(s.GetStart());
            int const b = addPoint(s.GetEnd());
            if (a != b)
                m_segments.emplace_back(a, b);
        }
    }
    qCDebug(lcGraphicLib) << "New numsegments:" << m_segments.size() << " numpoints:" << m_points.size();
    checkDegeneratedInput();
}

bool GR_Delaunay::CMUTriangulateIOWrapper::getBezierPathFromContour(GR_Contour const* contour,
                                                                    GR_BezierPath2d& path,
                                                                    StrokePointMap* strokePoints)
{
    path.Clear();
    GR_VectorModelInterface const* model = GR_VectorModelInterface::GetInstance();
    if (contour == nullptr || model == nullptr)
        return false;
    GR_StrokeEnd const start = model->GetStrokeAccess(contour);
    if (start.stroke == nullptr)
        return false;
    bool twice = false;
    std::set<GR_VectorStroke const*> visited;
    GR_StrokeEnd current = start;
    // A walk that never comes back to its start would be a broken model: stop after every stroke end
    // could have been visited twice.
    for (std::size_t steps = 0;; ++steps)
    {
        GR_BezierPath2d polyline;
        if (strokePoints != nullptr)
        {
            for (GR_Point2d const& p : (*strokePoints)[current.stroke])
                polyline.Append(p, true);
        }
        else
        {
            GR_BezierPath2d const& own = model->GetBezierPath(current.stroke);
            if (own.IsPolyline())
            {
                polyline = own;
            }
            else
            {
                std::vector<GR_Point2d> flat;
                GR_BezierPathDiscretizer(1.0, nullptr).Discretize(own, flat);
                for (GR_Point2d const& p : flat)
                    polyline.Append(Snapped(p), true);
            }
        }
        if (!polyline.IsEmpty())
        {
            if (current.extremity == GR_StrokeEnd::End)
                path.Append(polyline);
            else
                path.AppendReverse(polyline);
        }
        if (!visited.insert(current.stroke).second)
            twice = true;
        current = model->GetRightTurn(current).GetOtherExtremity();
        if (current == start || current.stroke == nullptr || steps > 2 * visited.size() + 2)
            break;
    }
    return twice;
}

namespace
{

// The boundary polygon of a contour, snapped to the grid.
std::vector<GR_Point2d> BoundaryPolygon(GR_Contour const* contour, GR_Delaunay::StrokePointMap* strokePoints,
                                        bool* twice)
{
    GR_BezierPath2d path;
    bool const boundsTwice =
        GR_Delaunay::CMUTriangulateIOWrapper::getBezierPathFromContour(contour, path, strokePoints);
    if (twice != nullptr)
        *twice = boundsTwice;
    std::vector<GR_Point2d> polygon;
    polygon.reserve(path.GetNumPoints());
    for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
        polygon.push_back(Snapped(path.GetPoint(i)));
    return polygon;
}

} // namespace

void GR_Delaunay::CMUTriangulateIOWrapper::feedContourPointsToCollection(GR_Contour const* contour,
                                                                         bool isHole,
                                                                         StrokePointMap* strokePoints)
{
    m_contours.clear();
    bool twice = false;
    std::vector<GR_Point2d> const polygon = BoundaryPolygon(contour, strokePoints, &twice);
    if (polygon.size() < 3)
        return;
    if (isHole)
    {
        GR_Point2d inside;
        if (findPointInsidePolygon(polygon, inside))
            m_holes.push_back(inside);
    }
    else if (twice)
    {
        // A stroke with this contour on both sides cuts into it; the regions it cuts off are holes.
        GR_VectorModelInterface const* model = GR_VectorModelInterface::GetInstance();
        GR_StrokeEnd const start = model->GetStrokeAccess(contour);
        GR_StrokeEnd current = start;
        for (std::size_t steps = 0; current.stroke != nullptr && steps <= 2 * polygon.size() + 2; ++steps)
        {
            GR_Contour const* outside = model->GetOutsideContour(current);
            if (outside != nullptr && outside != contour && !model->IsOutlineContour(outside))
            {
                std::vector<GR_Point2d> const hole = BoundaryPolygon(outside, strokePoints, nullptr);
                GR_Point2d inside;
                if (findPointInsidePolygon(hole, inside))
                    m_holes.push_back(inside);
            }
            current = model->GetRightTurn(current).GetOtherExtremity();
            if (current == start)
                break;
        }
    }
    addRing(polygon);
}

void GR_Delaunay::CMUTriangulateIOWrapper::fetchTriangulation(Triangulation& triangulation) const
{
    triangulation.points = m_record.points;
    triangulation.triangles.clear();
    triangulation.triangles.reserve(m_record.triangles.size());
    for (auto const& t : m_record.triangles)
        triangulation.triangles.emplace_back(t[0], t[1], t[2]);
    triangulation.neighbours.clear();
    if (!m_record.neighbours.empty())
    {
        triangulation.neighbours.reserve(m_record.neighbours.size());
        for (auto const& n : m_record.neighbours)
            triangulation.neighbours.emplace_back(n[0], n[1], n[2]);
    }
}

// GR_Delaunay
// ------------------------------------------------------------------------------------------------

std::string GR_Delaunay::GetSwitches(double maxArea)
{
    std::string switches = "zpenPIQ";
    if (maxArea > 1.0)
    {
        // The bound is given as a whole number; an area past the int range means no practical bound.
        int const whole = maxArea >= double(INT_MAX) ? INT_MAX : int(maxArea);
        switches += 'a';
        switches += std::to_string(whole);
    }
    return switches;
}

void GR_Delaunay::Run(CMUTriangulateIOWrapper& input, Triangulation& triangulation, Settings const& settings)
{
    if (input.GetPoints().size() <= 2)
        return;
    CMUTriangulateIOWrapper output;
    if (GR_Triangulate(GetSwitches(settings.maxArea), input.GetRecord(), output.GetRecord()))
        output.fetchTriangulation(triangulation);
}

void GR_Delaunay::compute(std::vector<GR_Point2d> const& polygon, Triangulation& triangulation,
                          Settings& settings)
{
    triangulation.reset();
    CMUTriangulateIOWrapper input(polygon);
    Run(input, triangulation, settings);
}

void GR_Delaunay::compute(GR_Contour const* contour, Triangulation& triangulation, Settings& settings,
                          StrokePointMap* strokePoints)
{
    triangulation.reset();
    CMUTriangulateIOWrapper input(contour, strokePoints);
    Run(input, triangulation, settings);
}

bool GR_Delaunay::pointInsideTriangle(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b,
                                      GR_Point2d const& c)
{
    int positive = 0;
    if ((b - a).Cross(p - a) > 0.0)
        ++positive;
    if ((c - b).Cross(p - b) > 0.0)
        ++positive;
    if ((a - c).Cross(p - c) > 0.0)
        ++positive;
    return positive == 0 || positive == 3;
}
