#include "GR_Triangulate.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <exception>

// One kernel, one triangulation type, one mesher: every template below is instantiated once, which keeps
// this file's compile time and code size in check.
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_mesh_face_base_2.h>
#include <CGAL/Delaunay_mesher_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

namespace
{

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The index a vertex has in the output; -1 until it is given one.
struct VertexIndex
{
    int index = -1;
};

using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexIndex, Kernel>;
using FaceBase =
    CGAL::Triangulation_face_base_with_info_2<int, Kernel, CGAL::Delaunay_mesh_face_base_2<Kernel>>;
using DataStructure = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
// Crossing segments are allowed: their crossing becomes a vertex.
using Triangulation =
    CGAL::Constrained_Delaunay_triangulation_2<Kernel, DataStructure, CGAL::Exact_predicates_tag>;
using Point = Triangulation::Point;
using FaceHandle = Triangulation::Face_handle;
using VertexHandle = Triangulation::Vertex_handle;

// Refinement criterion: a triangle larger than the bound must be split; nothing else counts.
class AreaCriteria
{
public:
    AreaCriteria() = default;
    explicit AreaCriteria(double bound) : m_bound(bound) {}

    // The triangle's area over the bound; the larger ones are split first.
    struct Quality
    {
        double ratio = 0.0;
        bool operator<(Quality const& other) const { return ratio > other.ratio; }
    };

    class Is_bad
    {
    public:
        explicit Is_bad(double bound) : m_bound(bound) {}
        CGAL::Mesh_2::Face_badness operator()(Quality const q) const
        {
            // Imperatively bad: the mesher may not skip these near small input angles.
            return q.ratio > 1.0 ? CGAL::Mesh_2::IMPERATIVELY_BAD : CGAL::Mesh_2::NOT_BAD;
        }
        CGAL::Mesh_2::Face_badness operator()(FaceHandle const& face, Quality& q) const
        {
            double const area = std::abs(CGAL::to_double(
                CGAL::area(face->vertex(0)->point(), face->vertex(1)->point(), face->vertex(2)->point())));
            q.ratio = area / m_bound;
            return (*this)(q);
        }

    private:
        double m_bound;
    };

    Is_bad is_bad_object() const { return Is_bad(m_bound); }

private:
    double m_bound = 1.0;
};

struct Switches
{
    bool zeroBased = false;
    bool graph = false;
    bool edges = false;
    bool neighbours = false;
    bool area = false;
    double maxArea = 0.0;
};

bool ParseSwitches(std::string const& text, Switches& out)
{
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        switch (text[i])
        {
        case 'z':
            out.zeroBased = true;
            break;
        case 'p':
            out.graph = true;
            break;
        case 'e':
            out.edges = true;
            break;
        case 'n':
            out.neighbours = true;
            break;
        case 'P':
        case 'N':
        case 'I':
        case 'Q':
            break;
        case 'a':
        {
            std::size_t end = i + 1;
            while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.'))
                ++end;
            if (end == i + 1)
                return false; // per-triangle area lists are not supported
            std::string const number = text.substr(i + 1, end - i - 1);
            char* stop = nullptr;
            out.maxArea = std::strtod(number.c_str(), &stop);
            if (stop != number.c_str() + number.size() || !(out.maxArea > 0.0) || !std::isfinite(out.maxArea))
                return false;
            out.area = true;
            i = end - 1;
            break;
        }
        default:
            return false;
        }
    }
    // One-based numbering is never asked for here.
    return out.zeroBased;
}

bool IsFinite(GR_Point2d const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Marks with `mark` every face reachable from start without crossing a constraint.
void Flood(FaceHandle start, bool mark)
{
    if (start->is_in_domain() == mark)
        return;
    std::deque<FaceHandle> queue;
    start->set_in_domain(mark);
    queue.push_back(start);
    while (!queue.empty())
    {
        FaceHandle const face = queue.front();
        queue.pop_front();
        for (int i = 0; i < 3; ++i)
        {
            FaceHandle const next = face->neighbor(i);
            if (!face->is_constrained(i) && next->is_in_domain() != mark)
            {
                next->set_in_domain(mark);
                queue.push_back(next);
            }
        }
    }
}

} // namespace

void GR_TriangulateIO::Clear()
{
    points.clear();
    segments.clear();
    holes.clear();
    triangles.clear();
    neighbours.clear();
    edges.clear();
}

namespace
{

bool Run(Switches const& switches, GR_TriangulateIO const& in, GR_TriangulateIO& out);

} // namespace

bool GR_Triangulate(std::string const& switchText, GR_TriangulateIO const& in, GR_TriangulateIO& out)
{
    out.Clear();
    Switches switches;
    // Indices are ints: a larger input cannot be described, let alone triangulated.
    if (!ParseSwitches(switchText, switches) || in.points.size() >= std::size_t(INT_MAX / 2))
        return false;
    try
    {
        if (Run(switches, in, out))
            return true;
    }
    catch (std::exception const&)
    {
        // The library reports violated preconditions (input it cannot handle) by throwing.
    }
    out.Clear();
    return false;
}

namespace
{

bool Run(Switches const& switches, GR_TriangulateIO const& in, GR_TriangulateIO& out)
{
    int const pointCount = int(in.points.size());
    for (GR_Point2d const& p : in.points)
        if (!IsFinite(p))
            return false;
    if (switches.graph)
    {
        for (auto const& s : in.segments)
            if (s.first < 0 || s.second < 0 || s.first >= pointCount || s.second >= pointCount)
                return false;
        for (GR_Point2d const& h : in.holes)
            if (!IsFinite(h))
                return false;
    }

    Triangulation cdt;
    // Spatially sorted insertion with a hint is far faster than inserting in input order.
    std::vector<Point> cgalPoints;
    cgalPoints.reserve(in.points.size());
    for (GR_Point2d const& p : in.points)
        cgalPoints.emplace_back(p.x, p.y);
    std::vector<std::size_t> order(in.points.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    using PointMap = CGAL::Pointer_property_map<Point>::type;
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, PointMap>;
    CGAL::spatial_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(cgalPoints)));
    std::vector<VertexHandle> handles(in.points.size());
    FaceHandle hint;
    for (std::size_t i : order)
    {
        VertexHandle const v = cdt.insert(cgalPoints[i], hint);
        handles[i] = v;
        // Coincident input points share the vertex of the first of them.
        if (v->info().index < 0 || int(i) < v->info().index)
            v->info().index = int(i);
        hint = v->face();
    }
    if (switches.graph)
        for (auto const& s : in.segments)
            if (handles[s.first] != handles[s.second])
                cdt.insert_constraint(handles[s.first], handles[s.second]);

    for (auto face = cdt.all_faces_begin(); face != cdt.all_faces_end(); ++face)
        face->set_in_domain(true);
    if (cdt.dimension() == 2)
    {
        if (switches.graph)
        {
            for (GR_Point2d const& h : in.holes)
            {
                FaceHandle const face = cdt.locate(Point(h.x, h.y));
                if (face != FaceHandle() && !cdt.is_infinite(face))
                    Flood(face, false);
            }
            Flood(cdt.infinite_face(), false);
        }
        else
        {
            for (auto face = cdt.all_faces_begin(); face != cdt.all_faces_end(); ++face)
                face->set_in_domain(!cdt.is_infinite(face));
        }
        if (switches.area)
        {
            CGAL::Delaunay_mesher_2<Triangulation, AreaCriteria> mesher(cdt, AreaCriteria(switches.maxArea));
            // The domain is marked already: the mesher only keeps the outside out.
            mesher.init(true);
            mesher.refine_mesh();
        }
    }

    out.points = in.points;
    for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
    {
        if (v->info().index < 0)
        {
            v->info().index = int(out.points.size());
            out.points.emplace_back(CGAL::to_double(v->point().x()), CGAL::to_double(v->point().y()));
        }
    }
    if (cdt.dimension() < 2)
        return true;

    // Faces the mesher made have no index yet; only kept faces get one.
    for (auto face = cdt.all_faces_begin(); face != cdt.all_faces_end(); ++face)
        face->info() = -1;

    for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face)
    {
        if (!face->is_in_domain())
            continue;
        face->info() = int(out.triangles.size());
        out.triangles.push_back(
            {face->vertex(0)->info().index, face->vertex(1)->info().index, face->vertex(2)->info().index});
    }
    if (switches.neighbours)
    {
        out.neighbours.reserve(out.triangles.size());
        for (auto face = cdt.finite_faces_begin(); face != cdt.finite_faces_end(); ++face)
        {
            if (face->info() < 0)
                continue;
            std::array<int, 3> n;
            for (int i = 0; i < 3; ++i)
                n[i] = face->neighbor(i)->info(); // -1 for removed and infinite faces alike
            out.neighbours.push_back(n);
        }
    }
    if (switches.edges)
    {
        for (auto e = cdt.finite_edges_begin(); e != cdt.finite_edges_end(); ++e)
        {
            FaceHandle const face = e->first;
            FaceHandle const other = face->neighbor(e->second);
            if (face->info() < 0 && other->info() < 0)
                continue;
            out.edges.emplace_back(face->vertex(Triangulation::cw(e->second))->info().index,
                                   face->vertex(Triangulation::ccw(e->second))->info().index);
        }
    }
    return true;
}

} // namespace
