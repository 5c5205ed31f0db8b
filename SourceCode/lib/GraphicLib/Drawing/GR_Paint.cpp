#include "GR_Paint.h"

#include "GR_Box2d.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_Segment2d.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

namespace
{

// Outlines are offset and joined on a grid of 1/1024 unit, the drawing's snapping grid.
constexpr double kGrid = 1024.0;
// Points are taken on this finer grid before the search, so the same click always finds the same region.
constexpr double kPointGrid = 2048.0;
// Samples per curve piece when strokes are flattened.
constexpr int kSamplesPerPiece = 16;
// Round caps and joins stay within this distance (in units) of the true arc; finer only adds vertices.
constexpr double kArcTolerance = 1.0 / 32.0;
// Coordinates beyond this are not drawing coordinates; the integer grid must not overflow.
constexpr double kLargestCoordinate = 1.0e12;

ClipperLib::IntPoint ToGrid(GR_Point2d const& p)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(p.x * kGrid)),
                                ClipperLib::cInt(std::llround(p.y * kGrid)));
}

GR_Point2d FromGrid(ClipperLib::IntPoint const& p)
{
    return GR_Point2d(double(p.X) / kGrid, double(p.Y) / kGrid);
}

bool Usable(GR_Point2d const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) < kLargestCoordinate &&
           std::fabs(p.y) < kLargestCoordinate;
}

// The union of every line widened by `half` on each side, as a tree of outlines and holes.
void Widened(std::vector<GR_Paint::Polyline> const& lines, double half, ClipperLib::PolyTree& tree)
{
    ClipperLib::ClipperOffset offset(2.0, kArcTolerance * kGrid);
    for (GR_Paint::Polyline const& line : lines)
    {
        ClipperLib::Path path;
        for (GR_Point2d const& p : line)
            if (Usable(p))
                path.push_back(ToGrid(p));
        if (!path.empty())
            offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etOpenRound);
    }
    ClipperLib::Paths widened;
    offset.Execute(widened, half * kGrid);
    ClipperLib::Clipper clipper;
    clipper.AddPaths(widened, ClipperLib::ptSubject, true);
    clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
}

// The innermost outline or hole of the tree holding the point; null when none does.
ClipperLib::PolyNode const* Innermost(ClipperLib::PolyNode const& node, ClipperLib::IntPoint const& point)
{
    for (ClipperLib::PolyNode const* child : node.Childs)
        if (ClipperLib::PointInPolygon(point, child->Contour) != 0)
        {
            ClipperLib::PolyNode const* deeper = Innermost(*child, point);
            return deeper ? deeper : child;
        }
    return nullptr;
}

enum class Enclosure
{
    eEnclosed, // in a hole of the widened lines
    eOnLine,   // on a widened line: more lines cannot change that
    eOpen      // outside every outline: lines farther away may still close around the point
};

// A closed outline starting at its lowest point (then leftmost), so that the same region always comes out
// the same whichever other outlines were joined with it.
void StartAtLowest(ClipperLib::Path& path)
{
    auto const lowest = std::min_element(path.begin(), path.end(),
                                         [](ClipperLib::IntPoint const& a, ClipperLib::IntPoint const& b)
                                         { return a.Y != b.Y ? a.Y < b.Y : a.X < b.X; });
    std::rotate(path.begin(), lowest, path.end());
}

Enclosure EnclosureOf(std::vector<GR_Paint::Polyline> const& lines, ClipperLib::IntPoint const& point,
                      double half, ClipperLib::Path* hole)
{
    ClipperLib::PolyTree tree;
    Widened(lines, half, tree);
    ClipperLib::PolyNode const* node = Innermost(tree, point);
    if (!node)
        return Enclosure::eOpen;
    if (!node->IsHole() || ClipperLib::PointInPolygon(point, node->Contour) < 0)
        return Enclosure::eOnLine;
    if (hole)
    {
        *hole = node->Contour;
        StartAtLowest(*hole);
    }
    return Enclosure::eEnclosed;
}

void Flatten(GR_BezierPath2d const& path, GR_Paint::Polyline& out)
{
    int const pieces = path.GetNumPieces();
    if (pieces <= 0)
    {
        if (!path.IsEmpty())
            out.push_back(path.GetPoint(0));
        return;
    }
    for (int i = 0; i < pieces; ++i)
        for (int k = 0; k < kSamplesPerPiece; ++k)
            out.push_back(path.Evaluate(i + double(k) / kSamplesPerPiece));
    out.push_back(path.Evaluate(double(pieces)));
}

// Distance from p to the nearest of the lines; that line's point nearest p.
double LinesDistance(std::vector<GR_Paint::Polyline> const& lines, GR_Point2d const& p, GR_Point2d& nearest)
{
    double best = std::numeric_limits<double>::infinity();
    auto const consider = [&](GR_Point2d const& a, GR_Point2d const& b)
    {
        double ratio = 0.0;
        double const d = std::sqrt(GR_Segment2d(a, b).GetDistanceSq(p, ratio));
        if (d < best)
        {
            best = d;
            nearest = a + (b - a) * ratio;
        }
    };
    for (GR_Paint::Polyline const& line : lines)
    {
        // A line of one point is a segment of no length.
        if (line.size() == 1)
            consider(line[0], line[0]);
        for (std::size_t i = 1; i < line.size(); ++i)
            consider(line[i - 1], line[i]);
    }
    return best;
}

// The lines of the strokes near a box (every line for null), and the box of every line.
// `every` tells whether the lines given are all there are.
using LineSource = std::function<std::vector<GR_Paint::Polyline>(GR_Box2d const* near, bool& every)>;

// Whether the widened lines enclose the point, asking the source for the lines near ever larger boxes
// around it: a hole whose box lies inside the box asked for, with the margin of the widening, is the hole
// every line makes, since no line outside can reach it. An empty `all` box asks for every line at once.
Enclosure EnclosureNear(LineSource const& source, GR_Box2d const& all, GR_Point2d const& point, double half,
                        ClipperLib::Path* hole)
{
    ClipperLib::IntPoint const at = ToGrid(point);
    // The grid step beyond the widening covers the rounding of the outlines to the grid.
    double const margin = half + 2.0 / kGrid;
    std::size_t asked = 0;
    for (double reach = std::max(16.0, 8.0 * half);; reach *= 2.0)
    {
        GR_Box2d window;
        window.AddClosed(GR_Point2d(point.x - reach, point.y - reach));
        window.AddClosed(GR_Point2d(point.x + reach, point.y + reach));
        GR_Box2d reached = all;
        if (!reached.IsEmpty())
            reached.Enlarge(margin);
        bool every = all.IsEmpty() || window.IsContaining(reached) || reach > kLargestCoordinate;
        std::vector<GR_Paint::Polyline> const lines = source(every ? nullptr : &window, every);
        // A box that brought no new line cannot close what the last one left open.
        if (!every && lines.size() == asked)
            continue;
        asked = lines.size();
        ClipperLib::Path found;
        Enclosure const enclosure = EnclosureOf(lines, at, half, &found);
        bool inside = false;
        if (enclosure == Enclosure::eEnclosed && !every)
        {
            GR_Box2d holeBox;
            for (ClipperLib::IntPoint const& p : found)
                holeBox.AddClosed(FromGrid(p));
            holeBox.Enlarge(margin);
            inside = window.IsContaining(holeBox);
        }
        if (every || inside || enclosure == Enclosure::eOnLine)
        {
            if (hole)
                *hole = found;
            return enclosure;
        }
    }
}

bool FindRegionIn(LineSource const& source, GR_Box2d const& all, GR_Point2d const& point, double epsilon,
                  double minGapArea, GR_Paint::Polyline& region)
{
    region.clear();
    if (!Usable(point))
        return false;
    ClipperLib::IntPoint const at = ToGrid(point);
    // Lines without a gap setting still part regions: they are given the width of one grid step.
    double const exact = 1.0 / kGrid;
    double const half = std::max(exact, epsilon / 2.0);
    ClipperLib::Path hole;
    if (EnclosureNear(source, all, point, half, &hole) != Enclosure::eEnclosed)
        return false;
    if (half > exact && std::fabs(ClipperLib::Area(hole)) / (kGrid * kGrid) < minGapArea &&
        EnclosureNear(source, all, point, exact, nullptr) != Enclosure::eEnclosed)
        return false;
    // Give the region back what the widening took from it, so that it reaches the lines.
    ClipperLib::ClipperOffset grow(2.0, kArcTolerance * kGrid);
    grow.AddPath(hole, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths grown;
    grow.Execute(grown, (half - exact) * kGrid);
    ClipperLib::Path const* best = nullptr;
    for (ClipperLib::Path const& candidate : grown)
        if (ClipperLib::PointInPolygon(at, candidate) != 0 &&
            (!best || std::fabs(ClipperLib::Area(candidate)) < std::fabs(ClipperLib::Area(*best))))
            best = &candidate;
    ClipperLib::Path outline = best ? *best : hole;
    StartAtLowest(outline);
    for (ClipperLib::IntPoint const& p : outline)
        region.push_back(FromGrid(p));
    return region.size() >= 3;
}

} // namespace

GR_Paint::GR_Paint(GR_DrawingAccess& access, bool useLineThickness, double epsilon, double minGapArea)
    : m_access(access), m_useLineThickness(useLineThickness), m_epsilon(std::max(0.0, epsilon)),
      m_minGapArea(minGapArea)
{
}

bool GR_Paint::FindRegion(std::vector<Polyline> const& lines, GR_Point2d const& point, double epsilon,
                          double minGapArea, Polyline& region)
{
    return FindRegionIn(
        [&lines](GR_Box2d const*, bool& every)
        {
            every = true;
            return lines;
        },
        GR_Box2d(), point, epsilon, minGapArea, region);
}

GR_Contour* GR_Paint::Paint(GR_Point2d const& point, GR_Layer* hint)
{
    GR_VectorDrawingObj* drawing = m_access.GetCurrentDrawing();
    if (!drawing || !Usable(point))
        return nullptr;
    GR_Point2d const at(std::round(point.x * kPointGrid) / kPointGrid,
                        std::round(point.y * kPointGrid) / kPointGrid);

    // Strokes are flattened only when a search comes near them: a fill in a small region of a big drawing
    // looks at the strokes around that region. A layer the engine keeps an index of is asked through it;
    // the strokes of the others are looked at one by one. Either way lines come in layer order, then stroke
    // order.
    struct LayerStrokes
    {
        GR_Layer const* layer = nullptr;
        bool indexed = false;
        std::vector<GR_VectorStroke const*> strokes; // of a layer without index
        std::vector<GR_Box2d> boxes;
    };
    std::vector<LayerStrokes> layers;
    std::unordered_map<GR_VectorStroke const*, Polyline> flattened;
    GR_Box2d all;
    double epsilon = m_epsilon;
    std::vector<GR_VectorStroke*> found;
    for (GR_Layer const* layer : drawing->GetLayers())
    {
        LayerStrokes& entry = layers.emplace_back();
        entry.layer = layer;
        GR_Box2d kept;
        entry.indexed = GR_TopologyEngine::IsIncremental() &&
                        GR_TopologyEngine::FindStrokesNear(*layer, GR_Box2d(), found, kept);
        if (entry.indexed)
            all.Add(kept);
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            if (m_useLineThickness)
            {
                GR_LineStyle const& style = stroke->GetLineStyle();
                if (style.GetLineType() == GR_LineStyle::Thick)
                    epsilon = std::max(epsilon, 2.0 * double(style.GetThickness()));
            }
            if (entry.indexed)
            {
                if (!m_useLineThickness)
                    break;
                continue;
            }
            entry.strokes.push_back(stroke);
            GR_Box2d box;
            if (!stroke->GetBezierPath().IsEmpty())
                box = stroke->GetBox();
            all.Add(box);
            entry.boxes.push_back(box);
        }
    }
    auto const lineOf = [&](GR_VectorStroke const* stroke) -> Polyline const&
    {
        auto [it, added] = flattened.try_emplace(stroke);
        if (added)
            Flatten(stroke->GetBezierPath(), it->second);
        return it->second;
    };
    // Strokes without a usable box are always asked: they may still hold points.
    double const half = std::max(1.0 / kGrid, epsilon / 2.0) + 2.0 / kGrid;
    auto const near = [&](GR_Box2d const* window, bool& every)
    {
        std::vector<Polyline> lines;
        every = true;
        auto const take = [&](GR_VectorStroke const* stroke, GR_Box2d const& box)
        {
            if (window && !box.IsEmpty())
            {
                GR_Box2d widened = box;
                widened.Enlarge(half);
                if (!widened.IsIntersecting(*window))
                {
                    every = false;
                    return;
                }
            }
            lines.push_back(lineOf(stroke));
        };
        for (LayerStrokes const& entry : layers)
        {
            if (!entry.indexed)
            {
                for (std::size_t i = 0; i < entry.strokes.size(); ++i)
                    take(entry.strokes[i], entry.boxes[i]);
                continue;
            }
            if (!window)
            {
                for (GR_VectorStroke const* stroke : entry.layer->GetStrokes())
                    take(stroke, stroke->GetBezierPath().IsEmpty() ? GR_Box2d() : stroke->GetBox());
                continue;
            }
            GR_Box2d asked = *window;
            asked.Enlarge(half);
            GR_Box2d kept;
            GR_TopologyEngine::FindStrokesNear(*entry.layer, asked, found, kept);
            std::size_t const before = lines.size();
            for (GR_VectorStroke const* stroke : found)
                take(stroke, stroke->GetBezierPath().IsEmpty() ? GR_Box2d() : stroke->GetBox());
            if (lines.size() - before < entry.layer->GetStrokeCount())
                every = false;
        }
        return lines;
    };
    Polyline region;
    // Without the local engine the whole drawing is searched at once, as the reference of the local search.
    if (!FindRegionIn(near, GR_TopologyEngine::IsIncremental() ? all : GR_Box2d(), at, epsilon, m_minGapArea,
                      region))
        return nullptr;

    // The fill is bounded by copies of the strokes themselves, so that it meets them exactly and
    // follows them when they are edited; only the openings that were bridged get strokes of their own.
    // A copy bounds nothing but the fill: no line, no colour, no side colours. The end of the batch
    // splits the copies where they cross, drops the pieces that part no regions and makes the rest
    // plain boundaries.
    GR_LineStyle const copyStyle(GR_LineStyle::BoundaryCopy, CM_ColorId_t(0), 0.0f, true);
    GR_Box2d regionBox;
    for (GR_Point2d const& p : region)
        regionBox.AddClosed(p);
    regionBox.Enlarge(1.0);
    // The outline runs within a grid step of the strokes it follows; farther means it crosses an opening.
    double const onStroke = std::max(1.0 / 16.0, epsilon / 8.0);
    // Copies share their originals' paths, so that both are split at the same points and a copy that
    // repeats a stroke of the hint can be recognised as such.
    std::vector<GR_VectorStroke const*> copied;
    std::vector<GR_StrokeData> bridges;
    // Only the strokes near the region can bound it; a big drawing is not searched point by point.
    std::vector<Polyline> nearLines;
    auto const consider = [&](GR_VectorStroke const* stroke)
    {
        if (!stroke->GetBezierPath().GetBox().IsIntersecting(regionBox))
            return;
        nearLines.push_back(lineOf(stroke));
        copied.push_back(stroke);
    };
    for (LayerStrokes const& entry : layers)
    {
        if (!entry.indexed)
        {
            for (GR_VectorStroke const* stroke : entry.strokes)
                consider(stroke);
            continue;
        }
        GR_Box2d kept;
        GR_TopologyEngine::FindStrokesNear(*entry.layer, regionBox, found, kept);
        for (GR_VectorStroke const* stroke : found)
            consider(stroke);
    }
    // Bridges: each run of outline points away from every stroke, its ends put on the strokes.
    std::size_t const n = region.size();
    std::vector<GR_Point2d> nearest(n);
    std::vector<bool> away(n);
    std::size_t firstOn = n;
    for (std::size_t i = 0; i < n; ++i)
    {
        away[i] = LinesDistance(nearLines, region[i], nearest[i]) > onStroke;
        if (!away[i] && firstOn == n)
            firstOn = i;
    }
    if (firstOn < n)
        for (std::size_t k = 0; k < n;)
        {
            std::size_t const i = (firstOn + k) % n;
            if (!away[i])
            {
                ++k;
                continue;
            }
            // From the last point on a stroke before the run to the first one after it.
            GR_BezierPath2d bridge;
            bridge.Append(nearest[(i + n - 1) % n], true);
            std::size_t j = k;
            for (; j < n && away[(firstOn + j) % n]; ++j)
                bridge.Append(region[(firstOn + j) % n], true);
            bridge.Append(nearest[(firstOn + j) % n], true);
            GR_StrokeData piece;
            piece.SetPath(bridge);
            piece.SetLineStyle(copyStyle);
            bridges.push_back(piece);
            k = j;
        }

    if (m_access.IsInOperations())
        m_access.EndOperations(true);
    m_access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* layer = hint && hint->GetNode()
                          ? m_access.CreateLayerAbove(GR_Layer::ePaintLayer, hint->GetNode())
                          : m_access.CreateLayerUnder(GR_Layer::ePaintLayer, nullptr);
    if (!layer)
    {
        m_access.EndOperations(true);
        return nullptr;
    }
    GR_DrawingAccess::GR_LayerListener follower(*layer);
    m_access.AddListener(&follower);
    // The hint is followed too: the batch may merge or drop layers, and the fill ends up in the one it
    // became.
    std::optional<GR_DrawingAccess::GR_LayerListener> hintFollower;
    if (hint && hint->GetNode())
    {
        hintFollower.emplace(*hint);
        m_access.AddListener(&*hintFollower);
    }
    for (GR_VectorStroke const* original : copied)
        if (GR_VectorStroke* copy = m_access.Copy(original, layer))
        {
            m_access.SetLineStyle(copy, copyStyle);
            m_access.SetColor(copy, UT_SharedPtr<GR_Color>(), GR_StrokeData::FirstSide);
            m_access.SetColor(copy, UT_SharedPtr<GR_Color>(), GR_StrokeData::SecondSide);
        }
    for (GR_StrokeData const& bridge : bridges)
        m_access.Insert(bridge, layer);
    m_access.EndOperations(true);
    GR_Layer* const painted = follower.GetLayer();
    GR_Layer* const target = hintFollower ? hintFollower->GetLayer() : nullptr;
    if (painted && target && target != painted)
        MoveOnto(*painted, *target, at);
    m_access.RemoveListener(&follower);
    if (hintFollower)
        m_access.RemoveListener(&*hintFollower);
    return follower.GetLayer() ? GR_TopologyEngine::FindContainingContour(*follower.GetLayer(), at) : nullptr;
}

void GR_Paint::MoveOnto(GR_Layer& painted, GR_Layer& hint, GR_Point2d const& at)
{
    // The fill joins the layer that was clicked, so that it is drawn with that layer's own regions, under its
    // lines, and a later paint or unpaint of the same spot finds it there. The hint already bounds the region
    // wherever a copy repeats one of its own strokes: those copies go (a second stroke on the same path would
    // replace the drawn one), and only the bridges and the copies of other layers' strokes move.
    m_access.BeginOperations(GR_DrawingAccess::eNormalFill);
    // Where the hint already paints the spot in one colour, that colour would lie on both sides of every
    // bridge and the end of the batch would drop the bridges as separating nothing: the fill would then
    // spill into everything of that colour. The region is unpainted instead, which its caller repaints.
    GR_Contour const* under = GR_TopologyEngine::FindContainingContour(hint, at);
    if (under && under->GetInsideColor())
        if (GR_Contour* region = GR_TopologyEngine::FindContainingContour(painted, at))
            m_access.SetContourAndChildrenColor(
                region, GR_Color::CreateWith(CM_ColorId_t(GR_TopologyEngine::kEraserColorId)));
    // Which copies repeat a stroke of the hint is decided before any stroke moves: the hint's kept index
    // answers only while the hint is as its last batch left it. No two strokes of the painted layer lie on
    // one path (its batch dropped repeats), so a stroke moved onto the hint never repeats a later one.
    std::vector<GR_VectorStroke*> const strokes(painted.GetStrokes().begin(), painted.GetStrokes().end());
    std::vector<char> repeats(strokes.size(), 0);
    for (std::size_t i = 0; i < strokes.size(); ++i)
    {
        GR_VectorStroke* stroke = strokes[i];
        std::set<GR_VectorStroke*> sharers;
        stroke->GetSharingStrokes(sharers);
        bool const repeated =
            std::any_of(sharers.begin(), sharers.end(),
                        [&](GR_VectorStroke const* s) { return s != stroke && s->GetLayer() == &hint; });
        repeats[i] = repeated || GR_TopologyEngine::FindStroke(hint, stroke);
    }
    for (std::size_t i = 0; i < strokes.size(); ++i)
        if (repeats[i])
            m_access.Erase(strokes[i]);
        else
            m_access.Move(strokes[i], &hint);
    m_access.Follow(&painted, &hint);
    m_access.EndOperations(true);
}
