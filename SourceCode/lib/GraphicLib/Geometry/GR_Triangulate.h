#pragma once
// Constrained Delaunay triangulation of a planar straight-line graph, and its refinement under a largest
// triangle area. This is the one door to the computational-geometry library: its headers are heavy, so they
// stay inside GR_Triangulate.cpp and every other file sees only these plain records.
//
// The switch string selects what is computed, one letter per option:
//   z  indices are zero-based (required: the only numbering we speak);
//   p  the input is a planar straight-line graph: its segments are constraints, the region reachable from the
//      outside of the convex hull without crossing a segment is removed, and so is every region reachable
//      from a hole point without crossing a segment;
//   e  the edges of the result are listed; n  the neighbours of each triangle are listed;
//   aA every triangle of the result has an area of at most A (a decimal number): points are added inside the
//      region and on its segments until it holds. Segments are first split wherever a vertex sees them at a
//      right or obtuse angle (inside or on their diametral circle), so a bound may add points even where
//      every triangle already meets it;
//   P, N, I, Q  accepted and without effect (no segment or node output, no iteration numbers, quiet).
// Without "a" no point is added, except where two segments cross (the crossing becomes a vertex).

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "GR_Point2d.h"

struct GR_TriangulateIO
{
    // Input: the vertices; output: the input vertices in their order, then the added ones.
    std::vector<GR_Point2d> points;
    // Input: constraint segments as pairs of point indices.
    std::vector<std::pair<int, int>> segments;
    // Input: one point inside each hole.
    std::vector<GR_Point2d> holes;
    // Output: counter-clockwise corner indices.
    std::vector<std::array<int, 3>> triangles;
    // Output ("n"): per triangle, entry i the triangle opposite corner i, -1 across the boundary.
    std::vector<std::array<int, 3>> neighbours;
    // Output ("e"): each edge of the result once.
    std::vector<std::pair<int, int>> edges;

    void Clear();
};

// Fills out from in as the switches say. Returns false, with out emptied, when the switches ask for
// something this function does not do, or when the input is unusable (a segment index out of range, a
// coordinate or hole that is not finite, a non-positive area bound). Fewer than three vertices, or all on
// one line, give points but no triangles.
bool GR_Triangulate(std::string const& switches, GR_TriangulateIO const& in, GR_TriangulateIO& out);
