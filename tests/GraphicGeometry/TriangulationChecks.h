#pragma once
// Independent checks of a triangulation result: the empty-circle property on every edge that is not a
// constraint (brute force, in long double), the area it covers, the shape of its neighbour lists, and a
// separate constrained Delaunay triangulation of simple polygons to compare triangle sets with.

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GR_Point2d.h"

namespace TriangulationChecks
{

using Tri = std::array<int, 3>;

inline long double Orient(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c)
{
    return ((long double)b.x - a.x) * ((long double)c.y - a.y) -
           ((long double)b.y - a.y) * ((long double)c.x - a.x);
}

// Positive when d lies strictly inside the circle through the counter-clockwise triangle a, b, c.
inline long double InCircle(GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c,
                            GR_Point2d const& d)
{
    long double const adx = (long double)a.x - d.x, ady = (long double)a.y - d.y;
    long double const bdx = (long double)b.x - d.x, bdy = (long double)b.y - d.y;
    long double const cdx = (long double)c.x - d.x, cdy = (long double)c.y - d.y;
    long double const ad = adx * adx + ady * ady, bd = bdx * bdx + bdy * bdy, cd = cdx * cdx + cdy * cdy;
    return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

inline std::pair<int, int> Key(int a, int b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

inline double TriangleArea(std::vector<GR_Point2d> const& pts, Tri const& t)
{
    return double(Orient(pts[t[0]], pts[t[1]], pts[t[2]])) * 0.5;
}

inline double TotalArea(std::vector<GR_Point2d> const& pts, std::vector<Tri> const& tris)
{
    double sum = 0.0;
    for (Tri const& t : tris)
        sum += TriangleArea(pts, t);
    return sum;
}

inline double PolygonArea(std::vector<GR_Point2d> const& poly)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < poly.size(); ++i)
    {
        GR_Point2d const& a = poly[i];
        GR_Point2d const& b = poly[(i + 1) % poly.size()];
        sum += a.x * b.y - a.y * b.x;
    }
    return sum * 0.5;
}

// An empty string when every triangle is counter-clockwise and every edge shared by two triangles is either a
// constraint or locally Delaunay (the far corner of the neighbour is not strictly inside the circumcircle);
// otherwise what failed. Locally Delaunay everywhere means the triangulation is the constrained Delaunay one.
inline std::string CheckConstrainedDelaunay(std::vector<GR_Point2d> const& pts, std::vector<Tri> const& tris,
                                            std::set<std::pair<int, int>> const& constraints)
{
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edgeUse; // edge -> (triangle, opposite)
    for (int t = 0; t < int(tris.size()); ++t)
    {
        Tri const& tri = tris[t];
        if (!(Orient(pts[tri[0]], pts[tri[1]], pts[tri[2]]) > 0))
            return "triangle " + std::to_string(t) + " is not counter-clockwise";
        for (int i = 0; i < 3; ++i)
            edgeUse[Key(tri[(i + 1) % 3], tri[(i + 2) % 3])].push_back({t, tri[i]});
    }
    for (auto const& [edge, uses] : edgeUse)
    {
        if (uses.size() > 2)
            return "edge used by more than two triangles";
        if (uses.size() < 2 || constraints.count(edge))
            continue;
        for (int side = 0; side < 2; ++side)
        {
            Tri const& tri = tris[uses[side].first];
            GR_Point2d const& far = pts[uses[1 - side].second];
            long double const scale = 1.0L + std::abs((long double)far.x) + std::abs((long double)far.y);
            if (InCircle(pts[tri[0]], pts[tri[1]], pts[tri[2]], far) > 1e-9L * scale * scale * scale * scale)
                return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) +
                       " is not locally Delaunay";
        }
    }
    return {};
}

// Empty when neighbour i of every triangle shares the edge opposite corner i and the relation is symmetric.
inline std::string CheckNeighbours(std::vector<Tri> const& tris, std::vector<Tri> const& neighbours)
{
    if (neighbours.size() != tris.size())
        return "one neighbour entry per triangle expected";
    for (int t = 0; t < int(tris.size()); ++t)
    {
        for (int i = 0; i < 3; ++i)
        {
            int const n = neighbours[t][i];
            if (n < 0)
                continue;
            if (n >= int(tris.size()))
                return "neighbour index out of range";
            std::pair<int, int> const edge = Key(tris[t][(i + 1) % 3], tris[t][(i + 2) % 3]);
            bool shared = false;
            for (int j = 0; j < 3; ++j)
                if (Key(tris[n][(j + 1) % 3], tris[n][(j + 2) % 3]) == edge && neighbours[n][j] == t)
                    shared = true;
            if (!shared)
                return "triangle " + std::to_string(t) + " and its neighbour " + std::to_string(n) +
                       " disagree";
        }
    }
    return {};
}

// Every constraint appears as an edge of some triangle.
inline bool HasAllEdges(std::vector<Tri> const& tris, std::vector<std::pair<int, int>> const& segments)
{
    std::set<std::pair<int, int>> edges;
    for (Tri const& t : tris)
        for (int i = 0; i < 3; ++i)
            edges.insert(Key(t[i], t[(i + 1) % 3]));
    for (auto const& s : segments)
        if (!edges.count(Key(s.first, s.second)))
            return false;
    return true;
}

// An independent constrained Delaunay triangulation of a simple counter-clockwise polygon with free points
// strictly inside it: ear clipping, each free point splitting the triangle that holds it, then edge flips
// (all in long double) until every edge that is not a side of the polygon is locally Delaunay.
inline std::vector<Tri> ReferenceConstrainedDelaunay(std::vector<GR_Point2d> const& pts, int polygonSize)
{
    std::vector<Tri> tris;
    std::vector<int> ring(polygonSize);
    for (int i = 0; i < polygonSize; ++i)
        ring[i] = i;
    while (ring.size() > 3)
    {
        int const n = int(ring.size());
        bool clipped = false;
        for (int i = 0; i < n && !clipped; ++i)
        {
            int const a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            if (!(Orient(pts[a], pts[b], pts[c]) > 0))
                continue;
            bool empty = true;
            for (int v : ring)
            {
                if (v == a || v == b || v == c)
                    continue;
                if (Orient(pts[a], pts[b], pts[v]) >= 0 && Orient(pts[b], pts[c], pts[v]) >= 0 &&
                    Orient(pts[c], pts[a], pts[v]) >= 0)
                    empty = false;
            }
            if (empty)
            {
                tris.push_back({a, b, c});
                ring.erase(ring.begin() + i);
                clipped = true;
            }
        }
        if (!clipped)
            return {};
    }
    tris.push_back({ring[0], ring[1], ring[2]});

    for (int p = polygonSize; p < int(pts.size()); ++p)
    {
        for (std::size_t t = 0; t < tris.size(); ++t)
        {
            Tri const tri = tris[t];
            if (Orient(pts[tri[0]], pts[tri[1]], pts[p]) > 0 &&
                Orient(pts[tri[1]], pts[tri[2]], pts[p]) > 0 && Orient(pts[tri[2]], pts[tri[0]], pts[p]) > 0)
            {
                tris[t] = {tri[0], tri[1], p};
                tris.push_back({tri[1], tri[2], p});
                tris.push_back({tri[2], tri[0], p});
                break;
            }
        }
    }

    auto isSide = [polygonSize](int a, int b)
    {
        return a < polygonSize && b < polygonSize &&
               (std::abs(a - b) == 1 || std::abs(a - b) == polygonSize - 1);
    };
    // Flips the first edge of triangle t that is not locally Delaunay; true when it flipped one.
    auto flipOne = [&](std::size_t t)
    {
        for (int i = 0; i < 3; ++i)
        {
            int const a = tris[t][(i + 1) % 3], b = tris[t][(i + 2) % 3], c = tris[t][i];
            if (isSide(a, b))
                continue;
            for (std::size_t u = 0; u < tris.size(); ++u)
            {
                for (int j = 0; j < 3 && u != t; ++j)
                {
                    // The neighbour runs the shared edge the other way: b, a, d.
                    if (tris[u][(j + 1) % 3] != b || tris[u][(j + 2) % 3] != a)
                        continue;
                    int const d = tris[u][j];
                    if (!(InCircle(pts[a], pts[b], pts[c], pts[d]) > 0))
                        break;
                    tris[t] = {c, a, d};
                    tris[u] = {d, b, c};
                    return true;
                }
            }
        }
        return false;
    };
    for (bool flipped = true; flipped;)
    {
        flipped = false;
        for (std::size_t t = 0; t < tris.size(); ++t)
            while (flipOne(t))
                flipped = true;
    }
    return tris;
}

// The triangles as a set, each starting at its smallest index, orientation kept.
inline std::set<Tri> Canonical(std::vector<Tri> const& tris)
{
    std::set<Tri> out;
    for (Tri t : tris)
    {
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        out.insert(t);
    }
    return out;
}

// A star-shaped polygon around (cx, cy) with n vertices at random radii in [r0, r1], on the 1/1024 grid.
inline std::vector<GR_Point2d> StarPolygon(unsigned seed, int n, double cx, double cy, double r0, double r1)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> radius(r0, r1);
    std::vector<GR_Point2d> poly;
    for (int i = 0; i < n; ++i)
    {
        double const angle = 2.0 * M_PI * i / n;
        double const r = radius(random);
        poly.emplace_back(std::round((cx + r * std::cos(angle)) * 1024.0) / 1024.0,
                          std::round((cy + r * std::sin(angle)) * 1024.0) / 1024.0);
    }
    return poly;
}

} // namespace TriangulationChecks
