#include "GR_CenterLineExtractor.h"

#include <climits>
#include <cmath>

#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_Delaunay.h"
#include "GR_VectorModelInterface.h"

namespace
{

// Graph vertices live on a grid of 1/1024 units so that the midpoint of an edge shared by two triangles is
// one vertex.
constexpr double kGridStep = 1.0 / 1024.0;

// Layer types of the drawing model: an ordinary layer, and the working layer the centre lines are traced
// into.
constexpr int kNormalLayer = 0;
constexpr int kWorkingLayer = 9;

// Fill mode of the batches reopened between steps.
constexpr int kBatchFillMode = 1;

// The centre-line tracing mode: every graph path becomes one stroke.
constexpr int kTraceMode = 1;

// Tips whose two long sides are this many times the base are thin spikes.
constexpr double kThinTipRatio = 6.0;

// Hair removal walks at most this many edges from a tip.
constexpr int kMaxHairEdges = 10;

GR_Point2d Mid(GR_Point2d const& a, GR_Point2d const& b)
{
    return GR_Point2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// The stroke ends of a contour's boundary walk: from its first end, to the opposite end of each right turn,
// until back at the start. A model whose walk never returns is cut off after as many steps as could ever be
// needed (every stroke end once), so a broken model cannot hang the extraction.
std::vector<GR_StrokeEnd> BoundaryWalk(GR_VectorModelInterface const& model, GR_Contour const* contour)
{
    std::vector<GR_StrokeEnd> walk;
    GR_StrokeEnd const start = model.GetStrokeAccess(contour);
    if (start.stroke == nullptr)
        return walk;
    std::set<GR_StrokeEnd, bool (*)(GR_StrokeEnd const&, GR_StrokeEnd const&)> seen(
        [](GR_StrokeEnd const& a, GR_StrokeEnd const& b)
        {
            return a.stroke != b.stroke ? std::less<GR_VectorStroke*>()(a.stroke, b.stroke)
                                        : a.extremity < b.extremity;
        });
    GR_StrokeEnd current = start;
    while (current.stroke != nullptr && seen.insert(current).second)
    {
        walk.push_back(current);
        current = model.GetRightTurn(current).GetOtherExtremity();
        if (current == start)
            break;
    }
    return walk;
}

} // namespace

// Input wrapper
// -----------------------------------------------------------------------------------------------

GR_CenterLineExtractor::GR_CMUTriangulateIOWrapper::GR_CMUTriangulateIOWrapper(GR_Contour* contour)
{
    GR_VectorModelInterface const* model = GR_VectorModelInterface::GetInstance();
    CM_ColorId_t colour;
    if (contour == nullptr || model == nullptr || model->IsOutlineContour(contour) ||
        !model->GetInsideColor(contour, colour))
        return;
    m_holeContours.clear();
    m_holes.clear();
    FeedContourPointsToCollection(contour);
    std::vector<GR_Contour*> children;
    model->GetChildrenComponents(contour, children);
    for (GR_Contour* child : children)
        if (child != nullptr)
            FeedContourPointsToCollection(child);
    if (m_points.size() < 3)
        return;

    // A position met twice is one vertex: the later copy goes, its segments follow the first.
    m_pointIndex.clear();
    for (int i = 0; i < int(m_points.size());)
    {
        auto const found = m_pointIndex.find(m_points[std::size_t(i)]);
        if (found != m_pointIndex.end())
        {
            AdjustVertexIndices(i, found->second);
            continue;
        }
        m_pointIndex.emplace(m_points[std::size_t(i)], i);
        ++i;
    }
    if (m_points.size() < 3)
        return;

    m_record.points = m_points;
    m_record.segments = m_segments;
    for (GR_Contour* hole : m_holeContours)
    {
        GR_Point2d inside;
        if (FindPointInsideContour(hole, inside))
            m_holes.push_back(inside);
    }
    m_record.holes = m_holes;
}

void GR_CenterLineExtractor::GR_CMUTriangulateIOWrapper::FeedContourPointsToCollection(GR_Contour* contour)
{
    GR_VectorModelInterface const* model = GR_VectorModelInterface::GetInstance();
    if (contour == nullptr || model == nullptr)
        return;
    std::vector<GR_StrokeEnd> const walk = BoundaryWalk(*model, contour);
    std::size_t total = 0;
    for (GR_StrokeEnd const& end : walk)
        total += model->GetBezierPath(end.stroke).GetNumPoints();
    if (total <= 2)
        return;

    std::vector<GR_Point2d> points;
    points.reserve(total);
    for (GR_StrokeEnd const& end : walk)
    {
        GR_BezierPath2d const& path = model->GetBezierPath(end.stroke);
        int const n = int(path.GetNumPoints());
        // Each stroke gives all its points but the one the next stroke starts with.
        if (end.extremity == GR_StrokeEnd::End)
            for (int i = 0; i <= n - 2; ++i)
                points.push_back(path.GetPoint(unsigned(i)));
        else
            for (int i = n - 1; i >= 1; --i)
                points.push_back(path.GetPoint(unsigned(i)));
        GR_Contour* across = model->FindContour(end.GetOtherExtremity());
        CM_ColorId_t colour;
        if (across != nullptr && !model->GetInsideColor(across, colour) && !model->IsOutlineContour(across))
            m_holeContours.insert(across);
    }
    if (points.size() > 1 && points.back() == points.front())
        points.pop_back();
    if (points.size() > 2 && points[points.size() - 2] == points.front())
        points.erase(points.end() - 2);
    if (points.size() <= 2)
        return;

    int const first = int(m_points.size());
    for (auto p = points.rbegin(); p != points.rend(); ++p)
        m_points.push_back(*p);
    int const last = int(m_points.size()) - 1;
    for (int i = first; i < last; ++i)
        m_segments.emplace_back(i, i + 1);
    m_segments.emplace_back(last, first);
}

bool GR_CenterLineExtractor::GR_CMUTriangulateIOWrapper::FindPointInsideContour(GR_Contour* contour,
                                                                                GR_Point2d& out) const
{
    GR_VectorModelInterface const* model = GR_VectorModelInterface::GetInstance();
    if (contour == nullptr || model == nullptr)
        return false;
    GR_BezierPath2d boundary;
    for (GR_StrokeEnd const& end : BoundaryWalk(*model, contour))
    {
        GR_BezierPath2d const& path = model->GetBezierPath(end.stroke);
        if (end.extremity == GR_StrokeEnd::End)
            boundary.Append(path);
        else
            boundary.AppendReverse(path);
    }
    std::vector<GR_Point2d> p;
    p.reserve(boundary.GetNumPoints());
    for (unsigned int i = 0; i < boundary.GetNumPoints(); ++i)
        p.push_back(boundary.GetPoint(i));
    std::size_t const n = p.size();
    if (n < 3)
        return false;
    // Convex corners turn right on an ordinary contour's boundary and left on an outline's.
    bool const outline = model->IsOutlineContour(contour);
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        std::size_t const j = i + 1;
        std::size_t const k = i + 2 == n ? 0 : i + 2;
        double const c = (p[j] - p[i]).Cross(p[k] - p[j]);
        if (outline ? !(c > 0.0) : !(c < 0.0))
            continue;
        bool empty = true;
        for (std::size_t m = 0; m < n && empty; ++m)
            if (m != i && m != j && m != k && PointInsideTriangle(p[m], p[i], p[j], p[k]))
                empty = false;
        if (empty)
        {
            out = GR_Point2d((p[i].x + p[j].x + p[k].x) / 3.0, (p[i].y + p[j].y + p[k].y) / 3.0);
            return true;
        }
    }
    out = GR_Point2d((p[0].x + p[1].x + p[2].x) / 3.0, (p[0].y + p[1].y + p[2].y) / 3.0);
    return true;
}

int GR_CenterLineExtractor::GR_CMUTriangulateIOWrapper::AdjustVertexIndices(int removed, int replacement)
{
    std::vector<std::pair<int, int>> kept;
    kept.reserve(m_segments.size());
    for (auto s : m_segments)
    {
        for (int* end : {&s.first, &s.second})
        {
            if (*end == removed)
                *end = replacement;
            if (*end > removed)
                --*end;
        }
        if (s.first != s.second)
            kept.push_back(s);
    }
    m_segments.swap(kept);
    if (removed >= 0 && std::size_t(removed) < m_points.size())
        m_points.erase(m_points.begin() + removed);
    return int(m_points.size());
}

bool GR_CenterLineExtractor::GR_CMUTriangulateIOWrapper::PointInsideTriangle(GR_Point2d const& p,
                                                                             GR_Point2d const& a,
                                                                             GR_Point2d const& b,
                                                                             GR_Point2d const& c)
{
    return GR_Delaunay::pointInsideTriangle(p, a, b, c);
}

// Extraction
// --------------------------------------------------------------------------------------------------

GR_CenterLineExtractor::GR_CenterLineExtractor() = default;

GR_CenterLineExtractor::~GR_CenterLineExtractor() = default;

void GR_CenterLineExtractor::ExtractCenterLine(GR_Layer const* strokes, GR_Layer const* regions,
                                               GR_Layer* destination, GR_LineStyle& style,
                                               GR_DrawingAccess& access, double tolerance, int mode,
                                               GR_Layer* diagnostic)
{
    m_tolerance = tolerance;
    m_mode = mode;
    GR_VectorModelInterface* model = GR_VectorModelInterface::GetInstance();
    if (model == nullptr || regions == nullptr)
        return;
    // The regions are listed first: the edits below may rebuild the contours the walk would be on.
    std::vector<GR_Contour*> contours;
    for (GR_Contour* c = model->GetContourBegin(regions); c != nullptr;
         c = model->GetNextContour(regions, c, false))
        contours.push_back(c);
    for (GR_Contour* contour : contours)
    {
        CM_ColorId_t colour;
        if (model->IsOutlineContour(contour) || !model->GetInsideColor(contour, colour))
            continue;
        if (destination == nullptr)
            destination = model->CreateLayerAbove(access, kWorkingLayer, nullptr);

        GR_CMUTriangulateIOWrapper input(contour);
        GR_TriangulateIO output;
        InitMaps();
        if (input.GetPoints().size() < 3)
            continue;
        if (!GR_Triangulate("zpenPNIQ", input.GetRecord(), output))
            continue;
        // Crossing outlines gain vertices at their crossings; they follow the input points.
        m_points = output.points;
        BuildGraph(output);
        HairRemoval();
        style.SetThickness(float(0.5 * m_averageWidth));

        int const callerMode = m_mode;
        m_mode = kTraceMode;
        FillLayerWithStrokes(nullptr, regions, destination, style, access);
        if (diagnostic != nullptr)
            WriteDiagnostic(strokes, diagnostic, access);
        if (strokes != nullptr)
            ColorOrderAndFit(strokes, destination, access, callerMode);
        m_mode = callerMode;
    }
}

void GR_CenterLineExtractor::InitMaps()
{
    m_strokeOrder.clear();
    m_points.clear();
    m_vertexIndex.clear();
    m_vertices.clear();
    m_edges.clear();
    m_tips.clear();
    m_junctions.clear();
    m_junctionOutlines.clear();
    m_currentTriangle.clear();
    m_averageWidth = 1.0;
}

bool GR_CenterLineExtractor::IsSkinnyTriangle(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c)
{
    double const ab = a.GetDistance(b);
    double const bc = b.GetDistance(c);
    double const ca = c.GetDistance(a);
    double const longest = std::max(ab, std::max(bc, ca));
    double const shortest = std::min(ab, std::min(bc, ca));
    return longest > 2.0 * shortest;
}

void GR_CenterLineExtractor::Process1NeighbourTriangle(GR_Point2d const& a, GR_Point2d const& b,
                                                       GR_Point2d const& c)
{
    GR_Point2d m = Mid(b, c);
    double const base = (c - b).GetLength();
    if (a.GetDistance(b) + a.GetDistance(c) > kThinTipRatio * base)
    {
        // A long thin tip: the line stops at the centroid rather than running into the spike.
        GR_Point2d g((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
        double const length = (g - m).GetLength();
        double const width = length != 0.0 ? std::abs((c - b).Cross(g - m)) / length : base;
        AddCenterLineStroke(g, m, width);
        return;
    }
    GR_Point2d tip = a;
    double const length = (m - a).GetLength();
    double const width = length != 0.0 ? std::abs((c - b).Cross(m - a)) / length : base;
    AddCenterLineStroke(m, tip, width);
    m_tips.push_back(VertexAt(tip));
}

void GR_CenterLineExtractor::Process2NeighbourTriangle(GR_Point2d const& a, GR_Point2d const& b,
                                                       GR_Point2d const& c)
{
    GR_Point2d p = Mid(a, b);
    GR_Point2d q = Mid(a, c);
    GR_Vector2d const d = p - q;
    double const length = d.GetLength();
    double const width = length != 0.0
                             ? (std::abs((a - b).Cross(d)) + std::abs((a - c).Cross(d))) * 0.5 / length
                             : (a.GetDistance(b) + a.GetDistance(c)) * 0.5;
    AddCenterLineStroke(p, q, width);
}

void GR_CenterLineExtractor::Process3NeighbourTriangle(GR_Point2d const& a, GR_Point2d const& b,
                                                       GR_Point2d const& c, bool centre)
{
    double const ab = a.GetDistance(b);
    double const bc = b.GetDistance(c);
    double const ca = c.GetDistance(a);
    double const width = (ab + bc + ca) / 3.0;
    m_currentTriangle = {a, b, c};
    if (!centre)
    {
        GR_Point2d p = Mid(a, b);
        GR_Point2d q = Mid(b, c);
        AddCenterLineStroke(p, q, width);
        GR_Point2d q2 = Mid(b, c);
        GR_Point2d r = Mid(c, a);
        AddCenterLineStroke(q2, r, width);
        int const junction = VertexAt(q2);
        m_junctions.insert(junction);
        Tag3NeighbourTriangleIfNecessary(junction);
        return;
    }
    GR_Point2d point;
    if (IsSkinnyTriangle(a, b, c))
    {
        // Midway between the midpoints of the two edges other than the shortest (ties: a-b, then b-c).
        GR_Point2d const mab = Mid(a, b), mbc = Mid(b, c), mca = Mid(c, a);
        if (ab <= bc && ab <= ca)
            point = Mid(mbc, mca);
        else if (bc <= ca)
            point = Mid(mab, mca);
        else
            point = Mid(mab, mbc);
    }
    else
    {
        point = GR_Point2d((a.x + b.x + c.x) / 3.0, (a.y + b.y + c.y) / 3.0);
    }
    for (GR_Point2d m : {Mid(a, b), Mid(b, c), Mid(c, a)})
    {
        GR_Point2d centrePoint = point;
        AddCenterLineStroke(m, centrePoint, width);
    }
    GR_Point2d rounded = point;
    rounded.Round(kGridStep);
    int const junction = VertexAt(rounded);
    m_junctions.insert(junction);
    Tag3NeighbourTriangleIfNecessary(junction);
}

void GR_CenterLineExtractor::BuildGraph(GR_TriangulateIO const& triangulation)
{
    int const pointCount = int(m_points.size());
    int const triangleCount = int(triangulation.triangles.size());
    if (triangulation.neighbours.size() != triangulation.triangles.size())
        return;
    auto valid = [pointCount](int v) { return v >= 0 && v < pointCount; };
    // A triangle with a boundary edge has a neighbour missing.
    auto hasBoundary = [&triangulation, triangleCount](int t)
    {
        if (t < 0 || t >= triangleCount)
            return true;
        auto const& n = triangulation.neighbours[std::size_t(t)];
        return n[0] < 0 || n[1] < 0 || n[2] < 0;
    };
    for (int t = 0; t < triangleCount; ++t)
    {
        auto const& v = triangulation.triangles[std::size_t(t)];
        auto const& n = triangulation.neighbours[std::size_t(t)];
        if (!valid(v[0]) || !valid(v[1]) || !valid(v[2]))
            continue;
        GR_Point2d const p[3] = {m_points[std::size_t(v[0])], m_points[std::size_t(v[1])],
                                 m_points[std::size_t(v[2])]};
        int inside = 0;
        for (int i = 0; i < 3; ++i)
            if (n[i] >= 0)
                ++inside;
        switch (inside)
        {
        case 1:
            for (int i = 0; i < 3; ++i)
                if (n[i] >= 0)
                    Process1NeighbourTriangle(p[i], p[(i + 1) % 3], p[(i + 2) % 3]);
            break;
        case 2:
            for (int i = 0; i < 3; ++i)
                if (n[i] < 0)
                    Process2NeighbourTriangle(p[i], p[(i + 1) % 3], p[(i + 2) % 3]);
            break;
        case 3:
        {
            int first = -1;
            for (int i = 0; i < 3 && first < 0; ++i)
                if (!hasBoundary(n[i]))
                    first = i;
            if (first >= 0)
                Process3NeighbourTriangle(p[first], p[(first + 1) % 3], p[(first + 2) % 3], false);
            else
                Process3NeighbourTriangle(p[2], p[0], p[1], true);
            break;
        }
        default:
            break;
        }
    }
}

void GR_CenterLineExtractor::AddCenterLineStroke(GR_Point2d& p, GR_Point2d& q, double width)
{
    p.Round(kGridStep);
    q.Round(kGridStep);
    int ends[2];
    GR_Point2d const* points[2] = {&p, &q};
    for (int k = 0; k < 2; ++k)
    {
        auto const found = m_vertexIndex.find(*points[k]);
        if (found == m_vertexIndex.end())
        {
            ends[k] = int(m_vertices.size());
            m_vertexIndex.emplace(*points[k], ends[k]);
            m_vertices.emplace_back(*points[k], width);
        }
        else
        {
            ends[k] = found->second;
            VertexInfo& vertex = m_vertices[std::size_t(ends[k])];
            vertex.width = (vertex.width + width) * 0.5;
        }
    }
    // Both ends on one grid point: a loop on one vertex would stall every walk of the graph.
    if (ends[0] == ends[1])
        return;
    m_edges.insert({ends[0], ends[1]});
    m_edges.insert({ends[1], ends[0]});
}

int GR_CenterLineExtractor::VertexAt(GR_Point2d const& rounded) const
{
    auto const found = m_vertexIndex.find(rounded);
    return found == m_vertexIndex.end() ? -1 : found->second;
}

int GR_CenterLineExtractor::Degree(int vertex) const
{
    int count = 0;
    for (auto e = m_edges.lower_bound({vertex, INT_MIN}); e != m_edges.end() && e->first == vertex; ++e)
        ++count;
    return count;
}

double GR_CenterLineExtractor::ComputeAverageWidth() const
{
    if (m_edges.empty())
        return 1.0;
    double sum = 0.0;
    for (Edge const& e : m_edges)
        sum += m_vertices[std::size_t(e.first)].width;
    return std::max(1.0, sum / double(m_edges.size()));
}

void GR_CenterLineExtractor::RemoveEdge(Edge const& edge)
{
    m_edges.erase(edge);
    m_edges.erase({edge.second, edge.first});
}

void GR_CenterLineExtractor::HairRemoval()
{
    double const w = ComputeAverageWidth();
    m_averageWidth = w;
    for (int tip : m_tips)
    {
        auto const first = m_edges.lower_bound({tip, INT_MIN});
        if (first == m_edges.end() || first->first != tip)
            continue;
        std::vector<Edge> trim;
        std::vector<Edge> second;
        bool junction = false;
        double length = 0.0;
        Edge current = *first;
        for (int walked = 0; walked < kMaxHairEdges; ++walked)
        {
            int const far = current.second;
            if (Degree(far) <= 1)
                break; // a dead end: this edge is not counted
            length += m_vertices[std::size_t(current.first)].position.GetDistance(
                m_vertices[std::size_t(far)].position);
            if (length <= w)
                trim.push_back(current);
            else if (length <= 2.0 * w)
                second.push_back(current);
            if (Degree(far) >= 3)
            {
                junction = true;
                break;
            }
            Edge next;
            GetNextEdge(current, next);
            current = next;
            if (length > 2.0 * w)
                break;
        }
        for (Edge const& e : trim)
            RemoveEdge(e);
        if (junction)
            for (Edge const& e : second)
                RemoveEdge(e);
    }
    m_averageWidth = ComputeAverageWidth();
}

bool GR_CenterLineExtractor::GetNextEdge(Edge const& edge, Edge& next) const
{
    int const b = edge.second;
    int count = 0;
    Edge found;
    for (auto e = m_edges.lower_bound({b, INT_MIN}); e != m_edges.end() && e->first == b && count < 2; ++e)
    {
        if (e->second == edge.first)
            continue;
        found = *e;
        ++count;
    }
    if (count == 1)
    {
        next = found;
        return true;
    }
    next = edge;
    return count == 0;
}

void GR_CenterLineExtractor::FillLayerWithStrokes(GR_Layer const* /*colourLayer*/,
                                                  GR_Layer const* /*regions*/, GR_Layer* destination,
                                                  GR_LineStyle& style, GR_DrawingAccess& access)
{
    GR_VectorModelInterface* model = GR_VectorModelInterface::GetInstance();
    while (!m_edges.empty())
    {
        Edge const start = *m_edges.begin();
        std::deque<int> path = {start.first, start.second};
        std::vector<Edge> collected = {start};
        // Each step collects a new edge, so no walk is longer than the graph.
        std::size_t const maxSteps = m_edges.size();
        bool closed = false;
        bool lastSucceeded = true;
        if (!m_junctions.count(start.second))
        {
            Edge current = start;
            for (std::size_t step = 0; step < maxSteps; ++step)
            {
                Edge next;
                lastSucceeded = GetNextEdge(current, next);
                if (next == start)
                {
                    if (path.back() != path.front())
                        path.push_back(path.front());
                    closed = true;
                    break;
                }
                if (next == current)
                    break;
                current = next;
                collected.push_back(current);
                path.push_back(current.second);
                if (!lastSucceeded || m_junctions.count(current.second))
                    break;
            }
        }
        if (!closed)
        {
            Edge const back(start.second, start.first);
            Edge current = back;
            bool succeeded = true;
            for (std::size_t step = 0; step < maxSteps && succeeded && !m_junctions.count(current.second);
                 ++step)
            {
                Edge next;
                succeeded = GetNextEdge(current, next);
                if (next == back)
                {
                    path.push_front(current.second);
                    break;
                }
                if (next == current)
                    break;
                current = next;
                collected.push_back(current);
                path.push_front(current.second);
            }
        }
        for (Edge const& e : collected)
            RemoveEdge(e);

        if (path.size() < 2 || model == nullptr)
            continue;
        std::vector<std::pair<int, CM_ColorId_t>> runs;
        SplitPathAtColorBreaks(path, runs);
        for (std::size_t r = 0; r + 1 < runs.size(); ++r)
        {
            int const from = runs[r].first;
            int const to = runs[r + 1].first; // exclusive
            if (to - from < 2)
                continue;
            GR_BezierPath2d polyline;
            for (int i = from; i < to; ++i)
                polyline.Append(m_vertices[std::size_t(path[std::size_t(i)])].position, true);
            style.SetColorID(runs[r].second);
            GR_VectorStroke* stroke = model->Insert(access, polyline, GR_LineStyle(), destination);
            if (stroke != nullptr)
                model->SetLineStyle(access, stroke, style);
        }
    }
}

void GR_CenterLineExtractor::SplitPathAtColorBreaks(std::deque<int> const& path,
                                                    std::vector<std::pair<int, CM_ColorId_t>>& runs) const
{
    runs.clear();
    int const length = int(path.size());
    if (length == 0)
        return;
    auto colourOf = [this, &path](int i) { return m_vertices[std::size_t(path[std::size_t(i)])].colour; };
    if (length == 2)
    {
        runs.emplace_back(0, m_junctions.count(path[0]) ? colourOf(1) : colourOf(0));
    }
    else
    {
        runs.emplace_back(0, m_junctions.count(path[0]) && length > 2 ? colourOf(2) : colourOf(0));
        for (int i = 2; i <= length - 3; ++i)
            if (!(colourOf(i) == runs.back().second))
                runs.emplace_back(i, colourOf(i));
    }
    runs.emplace_back(length, runs.back().second);
}

void GR_CenterLineExtractor::Tag3NeighbourTriangleIfNecessary(int /*vertex*/)
{
    if (m_currentTriangle.size() == 3)
        m_junctionOutlines.push_back(m_currentTriangle);
}

void GR_CenterLineExtractor::ConnectNodes(GR_VectorStroke* before, GR_VectorStroke* after)
{
    if (before == nullptr || after == nullptr)
        return;
    m_strokeOrder[before].successors.insert(after);
    m_strokeOrder[after].predecessors.insert(before);
}

GR_CenterLineExtractor::StrokeOrderGraph::iterator GR_CenterLineExtractor::FindSinkingNode()
{
    if (m_strokeOrder.empty())
        return m_strokeOrder.end();
    auto fewest = m_strokeOrder.begin();
    for (auto node = m_strokeOrder.begin(); node != m_strokeOrder.end(); ++node)
    {
        if (node->second.predecessors.empty())
            return node;
        if (node->second.predecessors.size() < fewest->second.predecessors.size())
            fewest = node;
    }
    // Every node waits for another: a cycle, broken here.
    for (GR_VectorStroke* predecessor : fewest->second.predecessors)
    {
        auto const other = m_strokeOrder.find(predecessor);
        if (other != m_strokeOrder.end())
            other->second.successors.erase(fewest->first);
    }
    fewest->second.predecessors.clear();
    return fewest;
}

void GR_CenterLineExtractor::ColorOrderAndFit(GR_Layer const* strokes, GR_Layer*& destination,
                                              GR_DrawingAccess& access, int mode)
{
    GR_VectorModelInterface* model = GR_VectorModelInterface::GetInstance();

    // Copies of the bounding strokes let the model split the centre lines where they leave a colour.
    GR_LineStyle const copyStyle(GR_LineStyle::BoundaryCopy, CM_ColorId_t(-1), 0.0f, true);
    std::vector<GR_VectorStroke*> sources;
    model->GetStrokes(strokes, sources);
    for (GR_VectorStroke* source : sources)
        model->Insert(access, model->GetBezierPath(source), copyStyle, destination);

    std::unique_ptr<GR_VectorModelInterface::LayerListener> listener =
        model->AddLayerListener(access, destination);
    model->EndOperations(access, true);
    destination = listener->GetLayer();
    model->BeginOperations(access, kBatchFillMode);

    m_strokeOrder.clear();
    if (destination != nullptr)
    {
        std::vector<GR_VectorStroke*> layerStrokes;
        model->GetStrokes(destination, layerStrokes);
        for (GR_VectorStroke* stroke : layerStrokes)
        {
            GR_BezierPath2d const& path = model->GetBezierPath(stroke);
            GR_LineStyle lineStyle = model->GetLineStyle(stroke);
            GR_Contour* under = nullptr;
            if (!path.IsEmpty())
            {
                int const onCurve = path.GetNumPointsOnCurve();
                double const middle = onCurve > 0 ? (onCurve - 1) * 0.5 : 0.0;
                under = model->FindContainingContour(strokes, path.Evaluate(middle));
            }
            CM_ColorId_t colour;
            if (under != nullptr && model->GetInsideColor(under, colour))
                lineStyle.SetColorID(colour);
            else
                lineStyle.SetLineType(GR_LineStyle::Unpainted);
            model->SetLineStyle(access, stroke, lineStyle);
            m_strokeOrder[stroke];
        }

        // A short stroke between a plain joint and a junction belongs to the stroke it continues: it takes
        // that stroke's colour and goes below the junction's strokes with it.
        for (GR_VectorStroke* stroke : layerStrokes)
        {
            GR_LineStyle lineStyle = model->GetLineStyle(stroke);
            if (!(float(model->GetBezierPath(stroke).GetPolygonLength()) < 2.0f * lineStyle.GetThickness()))
                continue;
            GR_StrokeEnd const ends[2] = {GR_StrokeEnd(stroke, GR_StrokeEnd::Start),
                                          GR_StrokeEnd(stroke, GR_StrokeEnd::End)};
            int const degree[2] = {model->GetJointDegree(ends[0]), model->GetJointDegree(ends[1])};
            for (int k = 0; k < 2; ++k)
            {
                if (!(degree[k] == 2 && degree[1 - k] > 2))
                    continue;
                GR_VectorStroke* joined = model->GetRightTurn(ends[k]).stroke;
                if (joined != nullptr)
                {
                    lineStyle.SetColorID(model->GetLineStyle(joined).GetColorID());
                    model->SetLineStyle(access, stroke, lineStyle);
                }
                GR_VectorStroke* right = model->GetRightTurn(ends[1 - k]).stroke;
                GR_VectorStroke* left = model->GetLeftTurn(ends[1 - k]).stroke;
                ConnectNodes(stroke, right);
                ConnectNodes(stroke, left);
                ConnectNodes(joined, right);
                ConnectNodes(joined, left);
                break;
            }
        }

        GR_Layer* result = model->CreateLayerAbove(access, kNormalLayer, nullptr);
        std::set<GR_VectorStroke*> handled;
        for (auto node = FindSinkingNode(); node != m_strokeOrder.end(); node = FindSinkingNode())
        {
            GR_VectorStroke* stroke = node->first;
            if (handled.insert(stroke).second)
            {
                for (GR_VectorStroke* successor : node->second.successors)
                {
                    auto const other = m_strokeOrder.find(successor);
                    if (other != m_strokeOrder.end())
                        other->second.predecessors.erase(stroke);
                }
                node->second.successors.clear();
                if (mode < 2)
                {
                    model->Copy(access, stroke, result);
                }
                else
                {
                    GR_BezierPath2d fitted;
                    GR_BezierPath2dFitter fitter(
                        m_tolerance, 3, GR_BezierPath2dFitter::Recursive, GR_BezierPath2dFitter::ChordLength,
                        GR_BezierPath2dFitter::CornersOn, GR_BezierPath2dFitter::ResampleOn,
                        GR_BezierPath2dFitter::TangentsFixed, 3, 100);
                    fitter.Fit(model->GetBezierPath(stroke), fitted, false);
                    model->InsertWithAttributes(access, fitted, stroke, result);
                }
                model->Erase(access, stroke);
            }
            m_strokeOrder.erase(node);
        }

        model->EndOperations(access, true);
        destination = listener->GetLayer();
        model->BeginOperations(access, kBatchFillMode);
    }
    listener.reset();
}

void GR_CenterLineExtractor::WriteDiagnostic(GR_Layer const* strokes, GR_Layer* diagnostic,
                                             GR_DrawingAccess& access)
{
    GR_VectorModelInterface* model = GR_VectorModelInterface::GetInstance();
    if (strokes != nullptr)
    {
        std::vector<GR_VectorStroke*> sources;
        model->GetStrokes(strokes, sources);
        for (GR_VectorStroke* source : sources)
            model->Copy(access, source, diagnostic);
    }
    GR_LineStyle const outlineStyle(GR_LineStyle::Hairline, CM_ColorId_t(-1), 0.0f, true);
    for (auto const& outline : m_junctionOutlines)
    {
        GR_BezierPath2d path;
        for (GR_Point2d const& p : outline)
            path.Append(p, true);
        path.Append(outline.front(), true);
        model->Insert(access, path, outlineStyle, diagnostic);
    }
}
