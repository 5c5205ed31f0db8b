#include "GR_TopologyEngine.h"

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_BoxPerimeter.h"
#include "GR_Contour.h"
#include "GR_GeometricHashTable.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_SharedPath.h"
#include "GR_VectorStroke.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <compare>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <numeric>
#include <set>
#include <span>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{
// How many GR_TopologyEngine::DrawOnceScope objects live on this thread.
thread_local int t_drawOnce = 0;

// Grid of the points the engine makes: crossings and joints lie on multiples of 1/1024.
constexpr double kRoundStep = 1.0 / 1024.0;
// Probes sit a quarter step off a grid point, so that a horizontal ray from them never runs through a joint.
constexpr double kProbeOffset = 1.0 / 4096.0;
// The heights above a component's base point of the rays that look for the face around it, in turn.
constexpr double kProbeOffsets[] = {kProbeOffset, -kProbeOffset, 3 * kProbeOffset, -3 * kProbeOffset};
constexpr int kEraserColorId = GR_TopologyEngine::kEraserColorId;
// A crossing within one grid step of a path end's grid point is at that end.
constexpr double kEndSnapDistance = kRoundStep;
// A crossing this close to a path end (in path parameter) is that end.
constexpr double kEndParameter = 1e-9;
// A face whose area is at most this part of the square of its extent encloses nothing: what is left is the
// rounding of a walk that goes straight back along its strokes.
constexpr double kFlatAreaRatio = 1e-9;
// How far outside the box of a path's points a crossing with it may be found: each halving of the crossing
// search rounds its cut point to the grid, half a step at most, and no search halves a thousand times.
constexpr double kCrossingSlack = 1.0;

using Access = GR_StrokeAccess;

GR_Point2d Rounded(GR_Point2d p)
{
    return p.Round(kRoundStep);
}

// Where a component's nesting rays start: its rightmost point, its height on the grid. A ray to the right
// from beside that point leaves the component at once, so the first stroke it meets bounds the face around
// the component. From any other point of it the ray could cross the component's own inside and meet a
// component nested there, which would make the component its own parent (a "b", whose bowl's counter lies
// to the right of the stem, lost every region that way).
GR_Point2d NestingBase(std::vector<Access> const& outlineWalk)
{
    GR_Point2d best(-HUGE_VAL, 0.0);
    auto const consider = [&best](GR_Point2d const& p)
    {
        if (p.x > best.x)
            best = p;
    };
    // Taken out afresh (degree and points) for each piece that needs it.
    GR_Bezier2d piece;
    for (Access const& a : outlineWalk)
    {
        GR_BezierPath2d const& path = a.stroke->GetBezierPath();
        int const pieces = path.GetNumPieces();
        for (int k = 0; k < pieces; ++k)
        {
            // The piece's points straight from the path, as GetBezier would copy them: most pieces have no
            // turn in x inside them, and only one that has is taken out whole to be evaluated there.
            int const from = path.GetOnCurveIndex(k);
            int const degree = std::clamp(path.GetOnCurveIndex(k + 1) - from, 0, 3);
            GR_Point2d p[4];
            for (int i = 0; i <= degree; ++i)
                p[i] = path.GetPoint(static_cast<unsigned int>(from + i));
            consider(p[0]);
            consider(p[degree]);
            // A point inside the piece lies within its control points in x, give or take the rounding of its
            // evaluation (a few units in the last place): a piece whose control points all lie well left of
            // the best point so far cannot give a better one.
            double hi = p[0].x;
            double lo = p[0].x;
            for (int i = 1; i <= degree; ++i)
            {
                hi = std::max(hi, p[i].x);
                lo = std::min(lo, p[i].x);
            }
            if (hi + 1e-12 * (std::abs(hi) + std::abs(lo) + 1.0) < best.x)
                continue;
            // Where the piece turns back in x: the roots of x'(t), up to a constant factor.
            double const x0 = p[0].x;
            double a2 = 0.0, a1 = 0.0, a0 = 0.0;
            if (degree == 2)
            {
                a1 = x0 - 2.0 * p[1].x + p[2].x;
                a0 = p[1].x - x0;
            }
            else if (degree == 3)
            {
                double const x1 = p[1].x, x2 = p[2].x, x3 = p[3].x;
                a2 = -x0 + 3.0 * x1 - 3.0 * x2 + x3;
                a1 = 2.0 * (x0 - 2.0 * x1 + x2);
                a0 = x1 - x0;
            }
            double roots[2];
            int count = 0;
            if (a2 != 0.0)
            {
                double const disc = a1 * a1 - 4.0 * a2 * a0;
                if (disc >= 0.0)
                {
                    double const r = std::sqrt(disc);
                    roots[count++] = (-a1 + r) / (2.0 * a2);
                    roots[count++] = (-a1 - r) / (2.0 * a2);
                }
            }
            else if (a1 != 0.0)
                roots[count++] = -a0 / a1;
            bool taken = false;
            for (int i = 0; i < count; ++i)
                if (roots[i] > 0.0 && roots[i] < 1.0)
                {
                    if (!taken)
                        path.GetBezier(k, piece);
                    taken = true;
                    consider(piece.Evaluate(roots[i]));
                }
        }
    }
    return GR_Point2d(best.x, Rounded(best).y);
}

bool IsFiniteBox(GR_Box2d const& box)
{
    return std::isfinite(box.GetMin().x) && std::isfinite(box.GetMin().y) && std::isfinite(box.GetMax().x) &&
           std::isfinite(box.GetMax().y);
}

// At least two points on the curve. A path of fixed degree d has (points - 1) / d + 1 of them: two or more
// where it has more points than d, which needs no division.
bool IsUsable(GR_VectorStroke const* stroke)
{
    GR_BezierPath2d const& path = stroke->GetBezierPath();
    int const degree = path.GetFixedDegree();
    if (degree > 0)
        return path.GetNumPoints() > static_cast<unsigned int>(degree);
    return path.GetNumPointsOnCurve() >= 2;
}

struct GridKey
{
    std::int64_t x;
    std::int64_t y;
    // By x, then y.
    auto operator<=>(GridKey const& o) const = default;
};

struct GridKeyHash
{
    std::size_t operator()(GridKey const& k) const
    {
        return std::hash<std::int64_t>()(k.x * 0x9E3779B97F4A7C15LL ^ k.y);
    }
};

// The grid point's coordinates in steps: what rounding to the grid and scaling back by 1024 gives, for
// scaling by a power of two is exact both ways, without the rounded point in between.
// A whole number of steps well inside the range of the key converts as it stands, which is what llround
// gives it; only one beyond (or no number) goes to llround, which decides there as it always has.
std::int64_t StepsOf(double floored)
{
    constexpr double kExact = 4503599627370496.0; // 2^52
    return std::abs(floored) < kExact ? static_cast<std::int64_t>(floored)
                                      : static_cast<std::int64_t>(std::llround(floored));
}

// StepsOf(std::floor(v)): below 2^52 in size the truncation is exact, and one less than it where it lies
// above v; else (and for no number) the floor itself.
[[gnu::always_inline]] inline std::int64_t FloorSteps(double v)
{
    constexpr double kExact = 4503599627370496.0; // 2^52
    if (std::abs(v) < kExact)
    {
        auto const truncated = static_cast<std::int64_t>(v);
        return static_cast<double>(truncated) > v ? truncated - 1 : truncated;
    }
    return StepsOf(std::floor(v));
}

[[gnu::always_inline]] inline GridKey KeyOf(GR_Point2d const& p)
{
    static_assert(kRoundStep * 1024.0 == 1.0);
    return GridKey{FloorSteps(p.x * 1024.0 + 0.5), FloorSteps(p.y * 1024.0 + 0.5)};
}

// Whether two paths lie on one path, either way round: the same points between their ends, and ends that
// meet at the same joints. The ends are asked no more than a joint asks of them: a cut puts the ends it
// makes on the grid, while a stroke's own ends keep the points it was drawn with, so a piece of an outline
// cut where another layer's fill starts (a merge bringing both along one edge into one layer) ends a fraction
// of a step from the piece of that fill it repeats.
bool OnOnePath(GR_BezierPath2d const& a, GR_BezierPath2d const& b, bool sameWay)
{
    unsigned int const count = a.GetNumPoints();
    if (count < 2 || count != b.GetNumPoints())
        return false;
    GR_Point2d const bHead = b.GetPoint(sameWay ? 0 : count - 1);
    GR_Point2d const bTail = b.GetPoint(sameWay ? count - 1 : 0);
    if (!(KeyOf(a.GetPoint(0)) == KeyOf(bHead)) || !(KeyOf(a.GetPoint(count - 1)) == KeyOf(bTail)))
        return false;
    GR_BezierPath2d other;
    if (sameWay)
        other = b;
    else
        b.GetReverse(other);
    if (a == other)
        return true;
    other.SetPoint(0, a.GetPoint(0));
    other.SetPoint(count - 1, a.GetPoint(count - 1));
    return a == other;
}

// Whether two strokes repeat each other (see OnOnePath); sameWay tells which way round.
bool Repeats(GR_BezierPath2d const& a, GR_BezierPath2d const& b, bool* sameWay = nullptr)
{
    for (bool const way : {true, false})
        if (OnOnePath(a, b, way))
        {
            if (sameWay)
                *sameWay = way;
            return true;
        }
    return false;
}

// GR_Bezier2d::GetFromTangent (fromStart) and GetToTangent step for step, on a piece's control points: the
// piece halved towards that end until it is flat, the new end point rounded to the grid each time. Only the
// half kept is worked out, on the points alone, without copying the piece and its parameters at every
// halving: every end at a shared joint asks for its tangent. The degree and the end are fixed for the
// compiler, so that the construction unrolls into straight code; each point takes the very operations of
// the general form, in the same order.
template <unsigned int Degree, bool FromStart> GR_Vector2d EndTangentOf(GR_Point2d const* points)
{
    GR_Point2d p[Degree + 1];
    for (unsigned int i = 0; i <= Degree; ++i)
        p[i] = points[i];
    auto const mid = [](GR_Point2d const& a, GR_Point2d const& b)
    { return GR_Point2d(a.x + (b.x - a.x) * 0.5, a.y + (b.y - a.y) * 0.5); };
    // GR_Point2d::Round(kRoundStep), in line: the grid step is a power of two, so multiplying by its
    // inverse gives the quotient exactly.
    auto const round = [](GR_Point2d& q)
    {
        q.x = std::floor(q.x * 1024.0 + 0.5) * kRoundStep;
        q.y = std::floor(q.y * 1024.0 + 0.5) * kRoundStep;
    };
    static_assert(kRoundStep * 1024.0 == 1.0);
    // GR_Bezier2d::IsAboveFlatSize, in line.
    auto const aboveFlat = [](double perimeter)
    { return perimeter >= GR_Bezier2d::kFlatPerimeter && perimeter <= std::numeric_limits<double>::max(); };
    while (aboveFlat(GR_BoxPerimeter(p, Degree)))
    {
        GR_Point2d level[Degree + 1];
        for (unsigned int i = 0; i <= Degree; ++i)
            level[i] = p[i];
        if constexpr (FromStart)
        {
            // The left half: the first point of every level of de Casteljau's construction.
            for (unsigned int k = 1; k <= Degree; ++k)
            {
                for (unsigned int i = 0; i + k <= Degree; ++i)
                    level[i] = mid(level[i], level[i + 1]);
                p[k] = level[0];
            }
            round(p[Degree]);
        }
        else
        {
            // The right half: the last point of every level.
            for (unsigned int k = 1; k <= Degree; ++k)
            {
                for (unsigned int i = 0; i + k <= Degree; ++i)
                    level[i] = mid(level[i], level[i + 1]);
                p[Degree - k] = level[Degree - k];
            }
            round(p[0]);
        }
    }
    return p[Degree] - p[0];
}

// The tangent at either end of a piece of the given degree (at most 3) from its control points: pieces of
// degree 0 and 1 are flat already, their tangent their chord.
GR_Vector2d EndTangent(GR_Point2d const* points, unsigned int degree, bool fromStart)
{
    switch (degree)
    {
    case 2:
        return fromStart ? EndTangentOf<2, true>(points) : EndTangentOf<2, false>(points);
    case 3:
        return fromStart ? EndTangentOf<3, true>(points) : EndTangentOf<3, false>(points);
    default:
        return points[degree] - points[0];
    }
}

// GR_Bezier2d::Evaluate(0.5) on a piece's control points: de Casteljau's construction, in its order.
GR_Point2d Middle(GR_Point2d const* points, unsigned int degree)
{
    GR_Point2d scratch[4];
    for (unsigned int i = 0; i <= degree; ++i)
        scratch[i] = points[i];
    for (unsigned int level = degree; level > 0; --level)
        for (unsigned int i = 0; i < level; ++i)
            scratch[i] = GR_Point2d(scratch[i].x + (scratch[i + 1].x - scratch[i].x) * 0.5,
                                    scratch[i].y + (scratch[i + 1].y - scratch[i].y) * 0.5);
    return scratch[0];
}

// The control points of a path's one piece, read once from the path: what GetBezier would copy into a
// piece for GetFromTangent, GetToTangent and Evaluate(0.5). Returns the piece's degree (at most 3).
unsigned int OnlyPiece(GR_BezierPath2d const& path, GR_Point2d (&points)[4])
{
    int const first = path.GetOnCurveIndex(0);
    auto const degree = static_cast<unsigned int>(std::clamp(path.GetOnCurveIndex(1) - first, 0, 3));
    for (unsigned int i = 0; i <= degree; ++i)
        points[i] = path.GetPoint(static_cast<unsigned int>(first) + i);
    return degree;
}

// The direction from the stroke's end to a point further on (which sorts strokes that leave tangent to each
// other): the middle of a path of one piece, else the on-curve point one piece along.
GR_Vector2d FurtherDirection(Access const& a)
{
    GR_BezierPath2d const& path = a.stroke->GetBezierPath();
    bool const start = a.extremity == GR_StrokeEnd::Start;
    GR_Point2d const from = start ? path.GetFromPoint() : path.GetToPoint();
    int const pieces = path.GetNumPieces();
    if (pieces == 1)
    {
        GR_Point2d points[4];
        unsigned int const degree = OnlyPiece(path, points);
        return Middle(points, degree) - from;
    }
    return path.Evaluate(start ? 1.0 : pieces - 1.0) - from;
}

// The direction in which the stroke leaves its end; where the path has no tangent there, the direction
// further on, which is then given in `further` too (else `further` is left as it is and false returned).
bool LeavingTangent(Access const& a, GR_Vector2d& tangent, GR_Vector2d& further)
{
    GR_BezierPath2d const& path = a.stroke->GetBezierPath();
    bool const start = a.extremity == GR_StrokeEnd::Start;
    if (path.GetNumPieces() == 1)
    {
        GR_Point2d points[4];
        unsigned int const degree = OnlyPiece(path, points);
        tangent = start ? EndTangent(points, degree, true) : -EndTangent(points, degree, false);
    }
    else
        tangent = start ? path.GetFromTangent() : -path.GetToTangent();
    if (!tangent.IsZero())
        return false;
    further = FurtherDirection(a);
    tangent = further;
    return true;
}

// The direction in which the stroke leaves its end, and the direction to a point further on.
void LeavingDirections(Access const& a, GR_Vector2d& tangent, GR_Vector2d& further)
{
    if (!LeavingTangent(a, tangent, further))
        further = FurtherDirection(a);
}

double Angle(GR_Vector2d const& v)
{
    return std::atan2(v.y, v.x);
}

// Twice the signed area under the stroke's control polygon, taken forwards.
double ForwardShoelace(GR_BezierPath2d const& path)
{
    double twice = 0.0;
    unsigned int const n = path.GetNumPoints();
    for (unsigned int i = 0; i + 1 < n; ++i)
    {
        GR_Point2d const p = path.GetPoint(i);
        GR_Point2d const q = path.GetPoint(i + 1);
        twice += p.x * q.y - q.x * p.y;
    }
    return twice;
}

// The strokes of the table near a point or a small box, asked a cell wider: a stroke's cells follow its path
// up to the rounding of the halved curves and segment walks that mark them, which can leave out a cell the
// path only grazes, and what is found must not depend on the grid (on how many strokes the layer holds).
constexpr double kSearchSlack = 4.0 * kRoundStep;
// A stroke whose box is no wider nor higher than this lies within this distance of any box its box meets,
// so the table, which knows strokes by the cells along them, finds it from that box grown by this much.
constexpr double kWideStroke = 64.0;

double SearchSlack(GR_GeometricHashTable const& table)
{
    return std::max(table.GetCellWidth(), table.GetCellHeight()) + 2.0 * kRoundStep;
}

void NearBox(GR_GeometricHashTable const& table, GR_Box2d box, std::set<GR_VectorStroke*>& near)
{
    box.Enlarge(SearchSlack(table));
    table.RangeQuery(box, near);
}

// boxes: each stroke's box, in the order of the strokes, when the caller has them (else null).
std::unique_ptr<GR_GeometricHashTable> MakeTable(std::vector<GR_VectorStroke*> const& strokes,
                                                 std::vector<GR_Box2d> const* boxes = nullptr)
{
    GR_Box2d box;
    if (boxes && boxes->size() == strokes.size())
        for (GR_Box2d const& b : *boxes)
            box.Add(b);
    else
        for (GR_VectorStroke* s : strokes)
            box.Add(s->GetBox());
    if (box.IsEmpty())
        box.AddClosed(GR_Point2d(0.0, 0.0));
    // About one stroke per cell keeps queries near constant; the grid never exceeds 512 x 512 cells.
    int const side = std::clamp(static_cast<int>(std::sqrt(static_cast<double>(strokes.size()))) + 1, 1, 512);
    double const extent = std::max({box.GetWidth(), box.GetHeight(), 1.0});
    auto table = std::make_unique<GR_GeometricHashTable>(box, side, extent / side * 1.01);
    if (boxes && boxes->size() == strokes.size())
        for (std::size_t i = 0; i < strokes.size(); ++i)
            table->Insert(strokes[i], (*boxes)[i]);
    else
        for (GR_VectorStroke* s : strokes)
            table->Insert(s);
    return table;
}

// The position of each stroke in the topology's list. Every walk step, union and ray test asks it, so it is
// an open-addressing table of pointers (no node per stroke, one multiply per look-up) with the part of
// std::unordered_map's interface the engine uses; strokes are only ever added.
class StrokeIndexMap
{
public:
    struct Slot
    {
        GR_VectorStroke* first = nullptr;
        int second = 0;
    };
    using iterator = Slot*;
    using const_iterator = Slot const*;

    const_iterator find(GR_VectorStroke const* s) const
    {
        if (m_slots.empty() || !s)
            return nullptr;
        for (std::size_t i = Home(s);; i = (i + 1) & m_mask)
        {
            Slot const& slot = m_slots[i];
            if (slot.first == s)
                return &slot;
            if (!slot.first)
                return nullptr;
        }
    }
    iterator find(GR_VectorStroke const* s)
    {
        return const_cast<iterator>(static_cast<StrokeIndexMap const&>(*this).find(s));
    }
    const_iterator end() const { return nullptr; }
    iterator end() { return nullptr; }
    std::size_t count(GR_VectorStroke const* s) const { return find(s) ? 1 : 0; }
    int const& at(GR_VectorStroke const* s) const
    {
        const_iterator const it = find(s);
        if (!it)
            throw std::out_of_range("stroke index");
        return it->second;
    }
    std::pair<iterator, bool> emplace(GR_VectorStroke* s, int index)
    {
        if (iterator const it = find(s))
            return {it, false};
        return {EmplaceNew(s, index), true};
    }
    int& operator[](GR_VectorStroke* s) { return emplace(s, 0).first->second; }
    // For a stroke not yet in the map, as every stroke of a layer is once (a layer holds a stroke once): no
    // look-up first, and the same map as emplace gives.
    iterator EmplaceNew(GR_VectorStroke* s, int index)
    {
        if (2 * (m_size + 1) > m_slots.size())
            Grow();
        std::size_t i = Home(s);
        while (m_slots[i].first)
            i = (i + 1) & m_mask;
        m_slots[i] = Slot{s, index};
        ++m_size;
        return &m_slots[i];
    }
    std::size_t size() const { return m_size; }
    // Room for `count` strokes in one step, instead of doubling up to it.
    void reserve(std::size_t count)
    {
        std::size_t capacity = m_slots.empty() ? 16 : m_slots.size();
        while (2 * count > capacity)
            capacity *= 2;
        if (capacity > m_slots.size())
            Rehash(capacity);
    }

private:
    std::size_t Home(GR_VectorStroke const* s) const
    {
        // Fibonacci hashing of the address: its low bits are alignment, its high bits vary.
        auto const bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(s));
        return static_cast<std::size_t>((bits * 0x9E3779B97F4A7C15ULL) >> m_shift);
    }
    void Grow() { Rehash(m_slots.empty() ? 16 : 2 * m_slots.size()); }
    // capacity: a power of two.
    void Rehash(std::size_t capacity)
    {
        std::vector<Slot> old;
        old.swap(m_slots);
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        m_shift = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1)
            --m_shift;
        for (Slot const& slot : old)
            if (slot.first)
            {
                std::size_t i = Home(slot.first);
                while (m_slots[i].first)
                    i = (i + 1) & m_mask;
                m_slots[i] = slot;
            }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    std::size_t m_mask = 0;
    int m_shift = 64;
};

// The faces, components and nesting of a layer's strokes.
class Topology
{
public:
    struct Face
    {
        std::vector<Access> walk;
        double area = 0.0;
        int component = -1;
        bool outline = false;
        // For a face of no area that is not its component's outline (a dot, a stroke going straight back on
        // itself): the face it lies in. It encloses nothing, so it is no region of its own.
        int host = -1;
        // Whether the face encloses nothing (see `host`); outlines are never flat.
        bool flat = false;
        // Its first stroke side in layer order (twice the stroke's index, plus the side): faces are in this
        // order.
        std::size_t key = 0;
        UT_SharedPtr<GR_Contour> contour;
    };

    std::vector<GR_VectorStroke*> strokes;
    StrokeIndexMap strokeIndex;
    // Face on side 0 and side 1 of each stroke.
    std::vector<int> faceOf[2];
    std::vector<Face> faces;
    std::vector<int> outlineOf;     // per component
    std::vector<int> flatFaces;     // the faces of no area that are not an outline
    std::vector<int> firstStrokeOf; // per component: its first stroke, which orders the components
    std::vector<GR_Point2d> baseOf; // per component: where its nesting rays start
    std::vector<int> parentFace;    // per component: the inside face around it, -1 at the top
    // Per component: the stroke side its nesting rays met first (null stroke for none).
    struct Hit
    {
        GR_VectorStroke* stroke = nullptr;
        int side = 0;
    };
    std::vector<Hit> hitOf;
    std::unique_ptr<GR_GeometricHashTable> table;
    // While Nest casts its rays: the box of each stroke's path, by stroke index, which every ray near the
    // stroke would otherwise work out again from its points. Empty at any other time, when strokes change.
    std::vector<GR_Box2d> pathBoxes;
    // While a whole-layer build runs: the box of each stroke's path, by stroke index, worked out once for
    // the steps that each need every one of them. Empty at any other time.
    std::vector<GR_Box2d> buildBoxes;
    GR_Box2d const& BoxOf(GR_VectorStroke const* s, int index, GR_Box2d& scratch) const
    {
        if (buildBoxes.size() == strokes.size())
            return buildBoxes[static_cast<std::size_t>(index)];
        scratch = s->GetBox();
        return scratch;
    }
    // The right side of GR_Layer::GetBox, taken box by box in the layer's order: the greatest right side of
    // the boxes, the first box's kept where a later one compares neither way (as GR_Box2d::Add keeps it), 0
    // for none. The rest of the box is not needed.
    struct LayerRight
    {
        bool any = false;
        double right = GR_Box2d().GetMax().x;
        void Take(GR_Box2d const& box)
        {
            if (box.IsEmpty())
                return;
            if (!any || box.GetMax().x > right)
                right = box.GetMax().x;
            any = true;
        }
    };
    // What a ray cast works in, emptied by each cast (never holds anything between casts).
    struct RayScratch
    {
        std::vector<GR_VectorStroke*> tested;
        std::vector<GR_VectorStroke*> near;
        std::vector<GR_VectorStroke*> merged;
        std::vector<GR_Segment2d::Intersection> crossings;
        std::vector<std::pair<double, GR_VectorStroke*>> candidates;
    };
    mutable RayScratch rayScratch;
    // The nesting rays of a whole-layer build that keeps nothing for a later edit, in place of the table
    // (which only such an edit asks again): the strokes by horizontal bands of the layer, each band holding
    // every stroke whose box reaches into it, by the left of that box. A ray meets the strokes of its band
    // in order from the left, and the nearest crossing is the one the table's widening boxes find.
    struct RayBands
    {
        double bottom = 0.0;
        double height = 1.0;
        // Per band, where its strokes start in `members`; one entry more than the bands.
        std::vector<int> begin;
        std::vector<int> members; // stroke indices
        // Per band, the greatest width of its strokes' boxes: a ray from x meets none that starts further
        // left than that before x.
        std::vector<double> reach;
        // The band of a height, the first or last band for one below or above them all.
        std::size_t BandOf(double y) const
        {
            double const at = (y - bottom) / height;
            std::size_t const last = begin.size() - 2;
            if (!(at > 0.0))
                return 0;
            if (at >= static_cast<double>(last))
                return last;
            return static_cast<std::size_t>(at);
        }
    };
    RayBands bands;
    // Set before a build that keeps nothing: the build then makes no table (see RayBands).
    bool withoutTable = false;
    // Set before a build whose result no later edit reads (see Nest).
    bool keepsNothing = false;
    double rayEnd = 0.0;
    // From BuildJoints to WalkFaces: for each end of the strokes built (2 * (index - nextEndFirst) +
    // extremity), the end a face walk takes next, the other end of the right turn from it, so that the walks
    // go from end to end by number rather than by looking each stroke up. Empty where a ring may not be what
    // BuildJoints gave its joint.
    std::vector<int> nextEnd;
    std::size_t nextEndFirst = 0;
    // From WalkFaces to FindComponents and, in a whole-layer build, to Install: the stroke indices of the
    // walks of the faces from walkFirstFace on, in one list, each face's from walkBegin[f - walkFirstFace].
    // Empty at any other time.
    std::vector<int> walkStrokes;
    std::vector<int> walkBegin;
    std::size_t walkFirstFace = 0;
    // From a whole-layer build's first pass to its face walks: ForwardShoelace of each stroke's path, by
    // stroke index, taken while the pass has the path's points at hand. Empty at any other time.
    std::vector<double> buildShoelace;
    // The box of every stroke, or more (split strokes keep theirs).
    GR_Box2d strokeBox;
    // Strokes whose box is wider or higher than kWideStroke, or was: the table finds the others by their box.
    std::vector<GR_VectorStroke*> wide;
    void Note(GR_VectorStroke* s) { Note(s, s->GetBox()); }
    // pathBox: the stroke's box, already known.
    void Note(GR_VectorStroke* s, GR_Box2d const& pathBox)
    {
        GR_Box2d box = pathBox;
        box.Add(pathBox);
        strokeBox.Add(box);
        if (box.GetWidth() > kWideStroke || box.GetHeight() > kWideStroke)
            wide.push_back(s);
    }

    void Build(GR_Layer& layer);
    // The region a face belongs to: itself for an inside face, the face around its component for an
    // outline face (-1 for the unbounded region).
    int RegionOf(int face) const
    {
        Face const& f = faces[static_cast<std::size_t>(Enclosing(face))];
        return f.outline ? parentFace[static_cast<std::size_t>(f.component)] : Enclosing(face);
    }
    // The face itself, or for a face of no area the face it lies in.
    int Enclosing(int face) const
    {
        int const host = faces[static_cast<std::size_t>(face)].host;
        return host >= 0 ? host : face;
    }
    // Faces in face order.
    void SortByKey(std::vector<int>& list) const
    {
        std::sort(list.begin(), list.end(),
                  [this](int a, int b) {
                      return faces[static_cast<std::size_t>(a)].key < faces[static_cast<std::size_t>(b)].key;
                  });
    }
    // Whether the face is a region with an inside contour of its own.
    bool IsInside(std::size_t face) const { return !faces[face].outline && faces[face].host < 0; }
    // The stroke sides of faces of no area belong to the contour of the face they lie in.
    void BindFlatFaces(std::size_t firstFace) const;
    int FaceOnSide(GR_VectorStroke* s, int side) const
    {
        auto it = strokeIndex.find(s);
        return it == strokeIndex.end() ? -1 : faceOf[side & 1][static_cast<std::size_t>(it->second)];
    }
    // The nearest stroke hit by a ray from the probe to the right among those the filter accepts, and the
    // side of it that faces the probe; false when none is hit or the hit is ambiguous.
    template <class Accept>
    bool CastRay(GR_Point2d const& probe, Accept const& accept, GR_VectorStroke*& hit, int& side) const;
    // The same, through the bands of a build without a table.
    template <class Accept>
    bool CastBandRay(GR_Point2d const& probe, Accept const& accept, GR_VectorStroke*& hit, int& side) const;
    // The ray's crossings with the stroke, taken into the nearest crossing found so far: its x, whether
    // there is one and whether it is ambiguous (two at the one x, or one running along the ray).
    void Cross(GR_VectorStroke* s, GR_Segment2d const& ray, GR_Point2d const& probe, double& bestX,
               bool& found, bool& ambiguous, GR_VectorStroke*& hit, int& side) const;
    // The bands of the usable strokes, from their boxes in pathBoxes.
    void MakeBands();
    // For a build that keeps nothing: the components that may lie in a face of another (see Nest).
    std::vector<std::size_t> MayLieInAnother();
    // The stroke side next to the component that its rays meet first: the face on it holds the component or,
    // for the outline face of another component, lies in the face around that one.
    Hit DirectHit(std::size_t component) const;
    int FaceOfHit(Hit const& hit) const { return hit.stroke ? FaceOnSide(hit.stroke, hit.side) : -1; }
    int DirectFace(std::size_t component) const { return FaceOfHit(DirectHit(component)); }
    // The face around each component from the face its rays meet (-1 for none).
    void Resolve(std::vector<int> const& direct);

    // The joints, faces and components of the strokes from index `first` on, which meet none before them:
    // those before keep theirs, and what the new strokes make comes after it in the same order as a build
    // of all the strokes would give.
    void BuildJoints(GR_Layer& layer, std::size_t first = 0);
    void WalkFaces(std::size_t first = 0);
    void FindComponents(std::size_t firstFace = 0);

private:
    void Nest();
    void Install(GR_Layer& layer);
};

void Topology::BuildJoints(GR_Layer& layer, std::size_t first)
{
    struct Entry
    {
        double angle;
        double turn;
        Access access;
        int end; // its number among the ends built
        // The direction to a point further on, which `turn` is worked out from where angles alone do not
        // order the ring: only there is it looked for, unless the stroke leaves with no tangent.
        GR_Vector2d further;
        bool furtherKnown = false;
    };
    // The ends grouped by grid point, the groups in the order their first end comes and each group's ends
    // in stroke order: one flat array of ends, bucketed by group, instead of a list per grid point.
    std::size_t const count = 2 * (strokes.size() - std::min(first, strokes.size()));
    // Each end's grid point looked up in an open-addressing table of the points met so far: the ends taken
    // in their order number the groups in the order of their first ends, and each group's ends come in
    // stroke order, with no sort of the ends and no node per point.
    std::vector<int> group(count);
    // Per group, its grid point and its number of ends: room for as many groups as ends, the first
    // groupCount of them met.
    std::vector<GridKey> keys(count);
    std::vector<int> sizes(count, 0);
    std::size_t groupCount = 0;
    {
        std::size_t capacity = 16;
        int shift = 60;
        while (capacity < 2 * count)
        {
            capacity *= 2;
            --shift;
        }
        std::vector<int> cells(capacity, -1); // group number
        auto const place = [&](std::size_t n, GridKey const& key) __attribute__((always_inline))
        {
            auto const bits = (static_cast<std::uint64_t>(key.x) * 0x9E3779B97F4A7C15ULL) ^
                              static_cast<std::uint64_t>(key.y);
            std::size_t i = static_cast<std::size_t>((bits * 0xC2B2AE3D27D4EB4FULL) >> shift);
            for (;; i = (i + 1) & (capacity - 1))
            {
                int& slot = cells[i];
                if (slot < 0)
                {
                    slot = static_cast<int>(groupCount);
                    keys[groupCount++] = key;
                }
                else if (!(keys[static_cast<std::size_t>(slot)] == key))
                    continue;
                ++sizes[static_cast<std::size_t>(slot)];
                group[n] = slot;
                return;
            }
        };
        // The ends stroke by stroke, start then end (GR_StrokeAccess::GetJointPosition of each). A stroke
        // drawn on from the one before starts where that one ends: its start joins that end's group at once.
        // Such a run of strokes often closes where it began: an end at the run's first point joins that
        // point's group at once too.
        auto const join = [&](std::size_t n, int g)
        {
            group[n] = g;
            ++sizes[static_cast<std::size_t>(g)];
        };
        GridKey previousTail{};
        GridKey runHead{};
        int runGroup = -1;
        for (std::size_t n = 0; n < count; n += 2)
        {
            GR_BezierPath2d const& path = strokes[first + n / 2]->GetBezierPath();
            bool const empty = path.IsEmpty();
            GridKey const head = KeyOf(empty ? GR_Point2d() : path.GetPoint(0));
            GridKey const tail = KeyOf(empty ? GR_Point2d() : path.GetPoint(path.GetNumPoints() - 1));
            if (n > 0 && head == previousTail)
                join(n, group[n - 1]);
            else
            {
                place(n, head);
                runHead = head;
                runGroup = group[n];
            }
            if (tail == runHead)
                join(n + 1, runGroup);
            else
                place(n + 1, tail);
            previousTail = tail;
        }
    }
    // From here on, where the group's next end goes: once the ends are placed, where the group ends and
    // the next one begins.
    {
        int placed = 0;
        for (std::size_t g = 0; g < groupCount; ++g)
        {
            int const size = sizes[g];
            sizes[g] = placed;
            placed += size;
        }
    }
    // The ends' numbers bucketed by group; each end is made from its number where a joint takes it.
    std::vector<int> endOf(count);
    for (std::size_t n = 0; n < count; ++n)
        endOf[static_cast<std::size_t>(sizes[static_cast<std::size_t>(group[n])]++)] = static_cast<int>(n);
    auto const accessOf = [this, first](int n)
    {
        auto const number = static_cast<std::size_t>(n);
        return Access(strokes[first + number / 2], number % 2 ? GR_StrokeEnd::End : GR_StrokeEnd::Start);
    };
    // Round a ring, the walk goes on from an end to the other end of the next one; end numbers differ from
    // their other end's in the lowest bit alone.
    nextEndFirst = first;
    // Every end is in one group's ring: each entry is written below.
    nextEnd.clear();
    nextEnd.resize(count);
    bool ringsAsGiven = true;
    auto const noteRing = [&](GR_Joint const* joint, auto const& numberOf, std::size_t size)
    {
        ringsAsGiven = ringsAsGiven && static_cast<std::size_t>(joint->GetJointDegree()) == size;
        for (std::size_t j = 0; j < size; ++j)
            nextEnd[static_cast<std::size_t>(numberOf(j))] = numberOf(j + 1 < size ? j + 1 : 0) ^ 1;
    };
    // A layer drawn once is only walked round its faces, and round a joint of two ends every walk turns the
    // same way whichever of the two comes first: such joints keep their ends in stroke order, unsorted. An
    // end alone at its point has nothing to be ordered against. Only the ends to be ordered take the
    // directions they leave in.
    bool const pairsAsTheyCome = t_drawOnce > 0;
    auto const unordered = [&](std::size_t size) { return size < 2 || (pairsAsTheyCome && size == 2); };
    std::vector<Entry> entries;
    auto const setTurn = [](Entry& entry)
    {
        if (!entry.furtherKnown)
            entry.further = FurtherDirection(entry.access);
        entry.turn = Angle(entry.further) - entry.angle;
        if (entry.turn > M_PI)
            entry.turn -= 2.0 * M_PI;
        if (entry.turn <= -M_PI)
            entry.turn += 2.0 * M_PI;
    };
    // Clockwise: decreasing angle; of two strokes leaving the same way, the one turning left first.
    auto const sortRing = [&setTurn](std::vector<Entry>::iterator from, std::vector<Entry>::iterator to)
    {
        // The turns decide only between ends leaving at one angle: where a few ends leave at angles all
        // different (and no NaN), the angles give the one order whatever the turns, and the ends need none.
        bool const distinct =
            to - from <= 8 &&
            std::all_of(from, to,
                        [from, to](Entry const& e)
                        {
                            return !std::isnan(e.angle) &&
                                   std::count_if(from, to,
                                                 [&e](Entry const& o) { return o.angle == e.angle; }) == 1;
                        });
        if (!distinct)
            std::for_each(from, to, setTurn);
        auto const before = [](Entry const& a, Entry const& b)
        {
            if (a.angle != b.angle)
                return a.angle > b.angle;
            return a.turn > b.turn;
        };
        // Most joints hold two or three ends: sorting them by insertion, which is stable too and so puts
        // them in the very same order, spares std::stable_sort's buffer at every joint. Where a NaN would
        // leave the order undefined, the library's sort decides as it always has.
        bool const small =
            to - from <= 8 &&
            std::all_of(from, to, [](Entry const& e) { return !std::isnan(e.angle) && !std::isnan(e.turn); });
        if (small)
        {
            for (auto it = from + (from != to ? 1 : 0); it != to; ++it)
                for (auto at = it; at != from && before(*at, *(at - 1)); --at)
                    std::iter_swap(at, at - 1);
        }
        else
            std::stable_sort(from, to, before);
    };
    std::vector<Access> ring;
    layer.ReserveJoints(groupCount);
    for (std::size_t g = 0; g < groupCount; ++g)
    {
        std::size_t const from = g > 0 ? static_cast<std::size_t>(sizes[g - 1]) : 0;
        int const* const numbers = endOf.data() + from;
        std::size_t const size = static_cast<std::size_t>(sizes[g]) - from;
        GridKey const& key = keys[g];
        GR_Point2d const position(static_cast<double>(key.x) / 1024.0, static_cast<double>(key.y) / 1024.0);
        GR_Joint* const joint = layer.CreateJoint(position);
        if (unordered(size))
        {
            // One end, or two.
            Access const few[2] = {accessOf(numbers[0]), size > 1 ? accessOf(numbers[1]) : Access()};
            joint->SetRing(std::span<Access const>(few, size));
            noteRing(
                joint, [numbers](std::size_t j) { return numbers[j]; }, size);
            continue;
        }
        entries.clear();
        for (std::size_t j = 0; j < size; ++j)
        {
            Access const a = accessOf(numbers[j]);
            Entry entry{0.0, 0.0, a, numbers[j], GR_Vector2d(), false};
            GR_Vector2d tangent;
            entry.furtherKnown = LeavingTangent(a, tangent, entry.further);
            entry.angle = Angle(tangent);
            entries.push_back(entry);
        }
        sortRing(entries.begin(), entries.end());
        ring.clear();
        for (Entry const& entry : entries)
            ring.push_back(entry.access);
        joint->SetRing(ring);
        noteRing(
            joint, [&entries](std::size_t j) { return entries[j].end; }, entries.size());
    }
    // A ring that left an end out (a stroke end already at a joint of its own, which a build never meets)
    // is walked through the joints themselves.
    if (!ringsAsGiven)
        nextEnd.clear();
}

void Topology::WalkFaces(std::size_t first)
{
    std::vector<double> shoelace;
    if (first == 0 && buildShoelace.size() == strokes.size())
        shoelace.swap(buildShoelace);
    else
    {
        shoelace.assign(strokes.size(), 0.0);
        for (std::size_t i = first; i < strokes.size(); ++i)
            shoelace[i] = ForwardShoelace(strokes[i]->GetBezierPath());
    }
    buildShoelace = {};
    faceOf[0].resize(first);
    faceOf[1].resize(first);
    faceOf[0].resize(strokes.size(), -1);
    faceOf[1].resize(strokes.size(), -1);
    // Every face takes at least one stroke side: room for the most there can be, so that no face is moved.
    faces.reserve(faces.size() + 2 * (strokes.size() - std::min(first, strokes.size())));
    // Each walk is taken into one list kept for all of them and then copied at its length, instead of
    // growing a list of its own step by step. The walks take each stroke side without a face once at most,
    // so the lists have room for all such sides from the start and are written in place.
    std::size_t const sides = 2 * strokes.size();
    std::size_t open = 2 * (strokes.size() - std::min(first, strokes.size()));
    for (std::size_t i = 0; i < std::min(first, strokes.size()); ++i)
        open += (faceOf[0][i] < 0 ? 1 : 0) + (faceOf[1][i] < 0 ? 1 : 0);
    std::vector<Access> walk(open);
    // The rings BuildJoints just gave these strokes' joints, as end numbers: the walks need no look-up.
    bool const byNumber = nextEndFirst == first && nextEnd.size() == 2 * (strokes.size() - first);
    walkFirstFace = faces.size();
    // Written in place up to their lengths below, and cut there.
    walkStrokes.clear();
    walkStrokes.resize(open);
    walkBegin.clear();
    walkBegin.resize(open + 1);
    std::size_t walked = 0; // stroke sides taken by the walks so far
    std::size_t faceCount = 0;
    for (std::size_t i = first; i < strokes.size(); ++i)
        for (int e = 0; e < 2; ++e)
        {
            if (faceOf[e][i] >= 0)
                continue;
            int const id = static_cast<int>(faces.size());
            faces.emplace_back();
            Face& face = faces.back();
            face.key = 2 * i + static_cast<std::size_t>(e);
            walkBegin[faceCount++] = static_cast<int>(walked);
            Access const start(strokes[i], static_cast<GR_StrokeEnd::StrokeExtremity>(e));
            double twice = 0.0;
            std::size_t length = 0;
            if (byNumber)
            {
                std::size_t const startEnd = 2 * (i - first) + static_cast<std::size_t>(e);
                std::size_t end = startEnd;
                // The walk is a cycle of a permutation of the stroke ends; the bound only guards a broken
                // ring.
                for (std::size_t step = 0; step <= sides; ++step)
                {
                    std::size_t const k = first + end / 2;
                    int const side = static_cast<int>(end & 1);
                    if (faceOf[side][k] >= 0)
                        break;
                    faceOf[side][k] = id;
                    walk[length++] = Access(strokes[k], static_cast<GR_StrokeEnd::StrokeExtremity>(side));
                    walkStrokes[walked++] = static_cast<int>(k);
                    twice += side == GR_StrokeEnd::End ? shoelace[k] : -shoelace[k];
                    end = static_cast<std::size_t>(nextEnd[end]);
                    if (end == startEnd)
                        break;
                }
            }
            else
            {
                Access current = start;
                for (std::size_t step = 0; step <= sides; ++step)
                {
                    std::size_t const k = static_cast<std::size_t>(strokeIndex[current.stroke]);
                    int const side = current.extremity;
                    if (faceOf[side][k] >= 0)
                        break;
                    faceOf[side][k] = id;
                    walk[length++] = current;
                    walkStrokes[walked++] = static_cast<int>(k);
                    twice += side == GR_StrokeEnd::End ? shoelace[k] : -shoelace[k];
                    current = GR_Joint::RightTurnOf(current).GetOtherExtremity();
                    if (current == start)
                        break;
                }
            }
            face.walk.assign(walk.begin(), walk.begin() + static_cast<std::ptrdiff_t>(length));
            face.area = 0.5 * twice;
        }
    walkBegin[faceCount] = static_cast<int>(walked);
    walkBegin.resize(faceCount + 1);
    walkStrokes.resize(walked);
    nextEnd = {};
}

void Topology::FindComponents(std::size_t firstFace)
{
    // Union-find over strokes: the strokes of one face walk belong together.
    std::vector<int> parent(strokes.size());
    for (std::size_t i = 0; i < parent.size(); ++i)
        parent[i] = static_cast<int>(i);
    auto const find = [&parent](int x)
    {
        while (parent[static_cast<std::size_t>(x)] != x)
        {
            parent[static_cast<std::size_t>(x)] =
                parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
            x = parent[static_cast<std::size_t>(x)];
        }
        return x;
    };
    // The stroke indices of the walks, as WalkFaces noted them for these faces; else looked up.
    bool const walked = walkFirstFace == firstFace && walkBegin.size() == faces.size() - firstFace + 1;
    std::vector<int> looked;
    std::vector<int> lookedBegin;
    if (!walked)
    {
        lookedBegin.reserve(faces.size() - firstFace + 1);
        for (std::size_t f = firstFace; f < faces.size(); ++f)
        {
            lookedBegin.push_back(static_cast<int>(looked.size()));
            for (Access const& a : faces[f].walk)
                looked.push_back(strokeIndex[a.stroke]);
        }
        lookedBegin.push_back(static_cast<int>(looked.size()));
    }
    std::vector<int> const& walkIndex = walked ? walkStrokes : looked;
    std::vector<int> const& walkFrom = walked ? walkBegin : lookedBegin;
    auto const indicesOf = [&](std::size_t f)
    {
        std::size_t const at = f - firstFace;
        return std::span<int const>(walkIndex.data() + walkFrom[at],
                                    static_cast<std::size_t>(walkFrom[at + 1] - walkFrom[at]));
    };
    for (std::size_t f = firstFace; f < faces.size(); ++f)
    {
        std::span<int const> const indices = indicesOf(f);
        if (indices.empty())
            continue;
        int const root = find(indices.front());
        for (int k : indices)
        {
            int const other = find(k);
            if (other != root)
                parent[static_cast<std::size_t>(other)] = root;
        }
    }
    // Roots are stroke indices: the component of each, by index (-1 until its first face is met).
    std::vector<int> componentOfRoot(strokes.size(), -1);
    std::size_t const firstComponent = outlineOf.size();
    // A component has a face at least: a whole build makes room for the most there can be (an appending one
    // lets the lists grow as they do, at least doubling).
    if (firstComponent == 0)
    {
        outlineOf.reserve(faces.size() - firstFace);
        firstStrokeOf.reserve(faces.size() - firstFace);
        baseOf.reserve(faces.size() - firstFace);
    }
    for (std::size_t f = firstFace; f < faces.size(); ++f)
    {
        Face& face = faces[f];
        int const root = find(indicesOf(f).front());
        int& component = componentOfRoot[static_cast<std::size_t>(root)];
        if (component < 0)
        {
            component = static_cast<int>(outlineOf.size());
            outlineOf.push_back(-1);
            firstStrokeOf.push_back(static_cast<int>(face.key / 2));
        }
        face.component = component;
    }
    // A component's outline is the face walked clockwise round it all: the one of least signed area.
    for (std::size_t f = firstFace; f < faces.size(); ++f)
    {
        int& outline = outlineOf[static_cast<std::size_t>(faces[f].component)];
        if (outline < 0 || faces[f].area < faces[static_cast<std::size_t>(outline)].area)
            outline = static_cast<int>(f);
    }
    for (std::size_t c = firstComponent; c < outlineOf.size(); ++c)
    {
        Face& outline = faces[static_cast<std::size_t>(outlineOf[c])];
        outline.outline = true;
        // A build that keeps nothing finds it in Nest, for the components that cast rays.
        baseOf.push_back(keepsNothing ? GR_Point2d() : NestingBase(outline.walk));
    }
    // A face whose walk goes along its strokes and straight back encloses no area: it lies in the face on
    // the other side of its strokes, or, where that is one of no area too, in its component's outline.
    std::vector<bool> flat(faces.size(), false);
    for (std::size_t f = firstFace; f < faces.size(); ++f)
    {
        Face const& face = faces[f];
        if (face.outline)
            continue;
        // The extent of the union of the strokes' boxes, from their sides alone: GR_Box2d::Add's comparisons
        // give the union's sides these values (a zero's sign aside, which no square tells apart).
        bool any = false;
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        GR_Box2d scratch;
        std::span<int const> const indices = indicesOf(f);
        for (std::size_t j = 0; j < indices.size(); ++j)
        {
            GR_Box2d const& b = BoxOf(face.walk[j].stroke, indices[j], scratch);
            if (b.IsEmpty())
                continue;
            GR_Point2d const& lo = b.GetMin();
            GR_Point2d const& hi = b.GetMax();
            if (!any)
            {
                minX = lo.x, minY = lo.y, maxX = hi.x, maxY = hi.y;
                any = true;
                continue;
            }
            if (minX > lo.x)
                minX = lo.x;
            if (minY > lo.y)
                minY = lo.y;
            if (hi.x > maxX)
                maxX = hi.x;
            if (hi.y > maxY)
                maxY = hi.y;
        }
        double const extent = any ? std::max(maxX - minX, maxY - minY) : 0.0;
        flat[f] = std::abs(face.area) <= kFlatAreaRatio * extent * extent;
        faces[f].flat = flat[f];
    }
    for (std::size_t f = firstFace; f < faces.size(); ++f)
    {
        if (!flat[f])
            continue;
        Access const& a = faces[f].walk.front();
        int const other = faceOf[1 - (a.extremity & 1)][static_cast<std::size_t>(indicesOf(f).front())];
        bool const usable =
            other >= 0 && other != static_cast<int>(f) && !flat[static_cast<std::size_t>(other)];
        faces[f].host = usable ? other : outlineOf[static_cast<std::size_t>(faces[f].component)];
        flatFaces.push_back(static_cast<int>(f));
    }
}

void Topology::BindFlatFaces(std::size_t firstFace) const
{
    for (std::size_t f = firstFace; f < faces.size(); ++f)
    {
        int const host = faces[f].host;
        if (host < 0)
            continue;
        GR_Contour* contour = faces[static_cast<std::size_t>(host)].contour.get();
        for (Access const& a : faces[f].walk)
            a.stroke->SetContour(static_cast<GR_StrokeData::StrokeSide>(a.extremity), contour);
    }
}

template <class Accept>
bool Topology::CastRay(GR_Point2d const& probe, Accept const& accept, GR_VectorStroke*& hit, int& side) const
{
    if (!table)
        return false;
    // Every component casts up to four rays and each widening box asks again: sorted vectors, kept for the
    // whole ray, cost a fraction of a set node per stroke met; their memory serves every ray of the build.
    RayScratch& scratch = rayScratch;
    std::vector<GR_VectorStroke*>& tested = scratch.tested;
    std::vector<GR_VectorStroke*>& near = scratch.near;
    std::vector<GR_VectorStroke*>& merged = scratch.merged;
    std::vector<std::pair<double, GR_VectorStroke*>>& candidates = scratch.candidates;
    tested.clear();
    double bestX = rayEnd;
    bool found = false;
    bool ambiguous = false;
    GR_Segment2d const ray(probe, GR_Point2d(rayEnd, probe.y));
    GR_Box2d const rayBox = ray.GetBox();
    // Look in widening boxes: once a hit lies within the box searched, no stroke outside it is nearer.
    double reach = std::max(table->GetCellWidth(), kRoundStep);
    for (;;)
    {
        double const limit = std::min(probe.x + reach, rayEnd);
        // A little above and below: a stroke crossing the ray exactly on a row of cell corners may be marked
        // only in the cells beside the ray's row.
        double const slack = kSearchSlack;
        GR_Box2d box;
        box.AddClosed(GR_Point2d(probe.x, probe.y - slack));
        box.AddClosed(GR_Point2d(limit, probe.y + slack));
        near.clear();
        table->RangeQuery(box, near);
        std::sort(near.begin(), near.end());
        near.erase(std::unique(near.begin(), near.end()), near.end());
        // The strokes to cross, from the left: what the ray finds is the nearest crossing and whether it is
        // the only one there, whatever the order the strokes are looked at in, so a stroke whose box starts
        // beyond the nearest crossing found so far can add nothing and neither can any after it. The slack
        // covers the cut points the crossing search rounds to the grid, which may stand a little outside
        // the box of the path's points.
        candidates.clear();
        for (GR_VectorStroke* s : near)
        {
            if (std::binary_search(tested.begin(), tested.end(), s) || !accept(s))
                continue;
            // Each piece's box lies in the box of the path's points, and a piece whose box misses the ray's
            // crosses nothing: most strokes near the ray pass above or below it.
            auto const known = pathBoxes.empty() ? strokeIndex.end() : strokeIndex.find(s);
            GR_Box2d const pathBox =
                known ? pathBoxes[static_cast<std::size_t>(known->second)] : s->GetBezierPath().GetBox();
            if (!rayBox.IsIntersecting(pathBox))
                continue;
            candidates.emplace_back(pathBox.GetMin().x, s);
        }
        std::sort(candidates.begin(), candidates.end());
        for (auto const& [left, s] : candidates)
        {
            if (left - kCrossingSlack > bestX)
                break;
            Cross(s, ray, probe, bestX, found, ambiguous, hit, side);
        }
        if ((found && bestX <= limit) || limit >= rayEnd)
            break;
        merged.clear();
        std::set_union(tested.begin(), tested.end(), near.begin(), near.end(), std::back_inserter(merged));
        tested.swap(merged);
        reach *= 2.0;
    }
    return found && !ambiguous;
}

void Topology::Cross(GR_VectorStroke* s, GR_Segment2d const& ray, GR_Point2d const& probe, double& bestX,
                     bool& found, bool& ambiguous, GR_VectorStroke*& hit, int& side) const
{
    std::vector<GR_Segment2d::Intersection>& crossings = rayScratch.crossings;
    crossings.clear();
    s->GetBezierPath().GetIntersections(ray, crossings);
    for (GR_Segment2d::Intersection const& c : crossings)
    {
        double const x = c.first.point.x;
        if (x <= probe.x || x > bestX)
            continue;
        GR_Vector2d d = c.first.forward;
        if (d.IsZero())
            d = -c.first.backward;
        if (x == bestX)
        {
            ambiguous = true;
            continue;
        }
        bestX = x;
        found = true;
        ambiguous = d.y == 0.0;
        hit = s;
        // Going right, the probe lies behind: on the left of a stroke heading up.
        side = d.y > 0.0 ? 1 : 0;
    }
}

void Topology::MakeBands()
{
    std::size_t const n = strokes.size();
    GR_Box2d box;
    for (GR_Box2d const& b : pathBoxes)
        box.Add(b);
    // About two bands for every column of the table a kept build makes: a band holds a few strokes.
    std::size_t const count = static_cast<std::size_t>(
        std::clamp(2 * static_cast<int>(std::sqrt(static_cast<double>(n))) + 1, 1, 1024));
    bands.bottom = box.IsEmpty() ? 0.0 : box.GetMin().y;
    double const height = box.IsEmpty() ? 0.0 : box.GetHeight() / static_cast<double>(count);
    bands.height = height > 0.0 ? height : 1.0;
    bands.begin.assign(count + 1, 0);
    // Counted, then placed: one list for all the bands.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t b = bands.BandOf(pathBoxes[i].GetMin().y),
                         last = bands.BandOf(pathBoxes[i].GetMax().y);
             b <= last; ++b)
            ++bands.begin[b + 1];
    for (std::size_t b = 0; b < count; ++b)
        bands.begin[b + 1] += bands.begin[b];
    bands.members.assign(static_cast<std::size_t>(bands.begin[count]), 0);
    // Placed by the left of their boxes (then by index): every band's strokes come out in that order, with
    // one sort of all the strokes instead of one per band.
    std::vector<std::pair<double, int>> byLeft(n);
    for (std::size_t i = 0; i < n; ++i)
        byLeft[i] = {pathBoxes[i].GetMin().x, static_cast<int>(i)};
    std::sort(byLeft.begin(), byLeft.end());
    std::vector<int> next(bands.begin.begin(), bands.begin.end() - 1);
    for (auto const& [left, index] : byLeft)
    {
        auto const i = static_cast<std::size_t>(index);
        for (std::size_t b = bands.BandOf(pathBoxes[i].GetMin().y),
                         last = bands.BandOf(pathBoxes[i].GetMax().y);
             b <= last; ++b)
            bands.members[static_cast<std::size_t>(next[b]++)] = index;
    }
    bands.reach.assign(count, 0.0);
    for (std::size_t b = 0; b < count; ++b)
        for (int k = bands.begin[b]; k < bands.begin[b + 1]; ++k)
        {
            GR_Box2d const& member =
                pathBoxes[static_cast<std::size_t>(bands.members[static_cast<std::size_t>(k)])];
            bands.reach[b] = std::max(bands.reach[b], member.GetMax().x - member.GetMin().x);
        }
}

template <class Accept>
bool Topology::CastBandRay(GR_Point2d const& probe, Accept const& accept, GR_VectorStroke*& hit,
                           int& side) const
{
    double bestX = rayEnd;
    bool found = false;
    bool ambiguous = false;
    GR_Segment2d const ray(probe, GR_Point2d(rayEnd, probe.y));
    GR_Box2d const rayBox = ray.GetBox();
    std::size_t const b = bands.BandOf(probe.y);
    // The strokes that start so far left that they end before the probe are passed over at once; the margin
    // covers the rounding of the widths.
    double const from = probe.x - bands.reach[b] - (1.0 + 1e-9 * (std::abs(probe.x) + bands.reach[b]));
    auto const first = bands.members.begin() + bands.begin[b];
    auto const last = bands.members.begin() + bands.begin[b + 1];
    auto const start = std::lower_bound(first, last, from,
                                        [this](int i, double x)
                                        { return pathBoxes[static_cast<std::size_t>(i)].GetMin().x < x; });
    for (int k = static_cast<int>(start - bands.members.begin()); k < bands.begin[b + 1]; ++k)
    {
        auto const i = static_cast<std::size_t>(bands.members[static_cast<std::size_t>(k)]);
        GR_Box2d const& pathBox = pathBoxes[i];
        // As in CastRay: no stroke whose box starts beyond the nearest crossing can add one.
        if (pathBox.GetMin().x - kCrossingSlack > bestX)
            break;
        GR_VectorStroke* const s = strokes[i];
        if (!rayBox.IsIntersecting(pathBox) || !accept(s))
            continue;
        Cross(s, ray, probe, bestX, found, ambiguous, hit, side);
    }
    return found && !ambiguous;
}

Topology::Hit Topology::DirectHit(std::size_t c) const
{
    GR_Point2d const& base = baseOf[c];
    auto const other = [&](GR_VectorStroke* s)
    {
        int const f = faceOf[0][static_cast<std::size_t>(strokeIndex.at(s))];
        return faces[static_cast<std::size_t>(f)].component != static_cast<int>(c);
    };
    for (double offset : kProbeOffsets)
    {
        GR_VectorStroke* hit = nullptr;
        int side = 0;
        GR_Point2d const probe(base.x, base.y + offset);
        if (table ? CastRay(probe, other, hit, side)
                  : !bands.begin.empty() && CastBandRay(probe, other, hit, side))
            return Hit{hit, side};
    }
    return Hit{};
}

void Topology::Nest()
{
    std::size_t const count = outlineOf.size();
    parentFace.assign(count, -1);
    hitOf.assign(count, Hit{});
    if (count < 2)
        return;
    // The face of the other strokes that holds a point next to the component, found by a ray to the right.
    pathBoxes.clear();
    // The boxes a whole-layer build holds serve as they are, lent for the rays and given back after them.
    bool const lent = buildBoxes.size() == strokes.size();
    if (lent)
        pathBoxes.swap(buildBoxes);
    else
    {
        pathBoxes.reserve(strokes.size());
        for (GR_VectorStroke* s : strokes)
            pathBoxes.push_back(s->GetBezierPath().GetBox());
    }
    std::vector<std::size_t> casting;
    if (keepsNothing && !table)
        casting = MayLieInAnother();
    else
    {
        casting.resize(count);
        std::iota(casting.begin(), casting.end(), std::size_t(0));
    }
    std::vector<int> direct(count, -1);
    if (!casting.empty())
    {
        if (!table)
        {
            MakeBands();
            // Strokes much taller than the bands would stand in many of them: the table serves such a layer.
            if (bands.members.size() > 4 * strokes.size() + 64)
            {
                bands = RayBands();
                table = MakeTable(strokes, &pathBoxes);
            }
        }
        for (std::size_t c : casting)
        {
            // A build that keeps nothing finds where its rays start only for the components that cast them.
            if (keepsNothing)
                baseOf[c] = NestingBase(faces[static_cast<std::size_t>(outlineOf[c])].walk);
            hitOf[c] = DirectHit(c);
            direct[c] = FaceOfHit(hitOf[c]);
        }
    }
    if (lent)
        buildBoxes.swap(pathBoxes);
    pathBoxes.clear();
    pathBoxes.shrink_to_fit();
    bands = RayBands();
    Resolve(direct);
}

// Nothing keeps the hits of a build that keeps nothing, so a component whose rays could only find it outside
// every other needs none: it lies in no face of another. A component inside a face of another lies, every
// point of it, inside that other's box. The boxes stand in the cells of a grid over them all, so that a point
// meets only the boxes of its cell.
std::vector<std::size_t> Topology::MayLieInAnother()
{
    std::size_t const count = outlineOf.size();
    std::vector<std::size_t> casting;
    auto const all = [&]
    {
        casting.resize(count);
        std::iota(casting.begin(), casting.end(), std::size_t(0));
        return casting;
    };
    // The boxes of the components, as unions of their strokes' boxes: only their sides are asked here, and
    // GR_Box2d::Add gives them these values whatever the kinds of the sides (a zero's sign aside, which no
    // comparison below tells apart).
    struct Sides
    {
        bool any = false;
        double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
        void Add(GR_Point2d const& lo, GR_Point2d const& hi)
        {
            if (!any)
            {
                x0 = lo.x, y0 = lo.y, x1 = hi.x, y1 = hi.y;
                any = true;
                return;
            }
            if (x0 >= lo.x)
                x0 = lo.x;
            if (y0 >= lo.y)
                y0 = lo.y;
            if (hi.x >= x1)
                x1 = hi.x;
            if (hi.y >= y1)
                y1 = hi.y;
        }
    };
    std::vector<Sides> boxes(count);
    for (std::size_t i = 0; i < strokes.size(); ++i)
    {
        GR_Box2d const& box = pathBoxes[i];
        if (!box.IsEmpty())
            boxes[static_cast<std::size_t>(faces[static_cast<std::size_t>(faceOf[0][i])].component)].Add(
                box.GetMin(), box.GetMax());
    }
    Sides around;
    for (Sides const& box : boxes)
        if (box.any)
            around.Add(GR_Point2d(box.x0, box.y0), GR_Point2d(box.x1, box.y1));
    if (!around.any)
        return all();
    std::size_t const side = std::clamp<std::size_t>(
        static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count)))), 1, 256);
    double const left = around.x0 - kCrossingSlack;
    double const bottom = around.y0 - kCrossingSlack;
    double const width = (around.x1 - around.x0 + 2 * kCrossingSlack) / static_cast<double>(side);
    double const height = (around.y1 - around.y0 + 2 * kCrossingSlack) / static_cast<double>(side);
    auto const cellOf = [side](double v, double origin, double size)
    {
        double const at = (v - origin) / size;
        if (!(at > 0.0))
            return std::size_t(0);
        if (at >= static_cast<double>(side - 1))
            return side - 1;
        return static_cast<std::size_t>(at);
    };
    struct Span
    {
        std::size_t x0, x1, y0, y1;
    };
    std::vector<Span> spans(count);
    std::vector<int> start(side * side + 1, 0);
    std::size_t placed = 0;
    for (std::size_t d = 0; d < count; ++d)
    {
        Sides const& box = boxes[d];
        if (!box.any)
            continue;
        Span& span = spans[d];
        span = {cellOf(box.x0 - kCrossingSlack, left, width), cellOf(box.x1 + kCrossingSlack, left, width),
                cellOf(box.y0 - kCrossingSlack, bottom, height),
                cellOf(box.y1 + kCrossingSlack, bottom, height)};
        placed += (span.x1 - span.x0 + 1) * (span.y1 - span.y0 + 1);
        // Boxes over much of the drawing stand in most cells: the rays then serve better.
        if (placed > 16 * count + 256)
            return all();
        for (std::size_t y = span.y0; y <= span.y1; ++y)
            for (std::size_t x = span.x0; x <= span.x1; ++x)
                ++start[y * side + x + 1];
    }
    for (std::size_t cell = 0; cell < side * side; ++cell)
        start[cell + 1] += start[cell];
    std::vector<int> members(static_cast<std::size_t>(start[side * side]));
    std::vector<int> next(start.begin(), start.end() - 1);
    for (std::size_t d = 0; d < count; ++d)
    {
        if (!boxes[d].any)
            continue;
        Span const& span = spans[d];
        for (std::size_t y = span.y0; y <= span.y1; ++y)
            for (std::size_t x = span.x0; x <= span.x1; ++x)
                members[static_cast<std::size_t>(next[y * side + x]++)] = static_cast<int>(d);
    }
    for (std::size_t c = 0; c < count; ++c)
    {
        // A point of the component: where the first stroke of its outline starts.
        GR_VectorStroke const* const first =
            faces[static_cast<std::size_t>(outlineOf[c])].walk.front().stroke;
        GR_Point2d const q = first->GetBezierPath().GetPoint(0);
        std::size_t const cell = cellOf(q.y, bottom, height) * side + cellOf(q.x, left, width);
        for (int k = start[cell]; k < start[cell + 1]; ++k)
        {
            auto const d = static_cast<std::size_t>(members[static_cast<std::size_t>(k)]);
            Sides const& box = boxes[d];
            if (d != c && q.x >= box.x0 - kCrossingSlack && q.x <= box.x1 + kCrossingSlack &&
                q.y >= box.y0 - kCrossingSlack && q.y <= box.y1 + kCrossingSlack)
            {
                casting.push_back(c);
                break;
            }
        }
    }
    return casting;
}

void Topology::Resolve(std::vector<int> const& direct)
{
    std::size_t const count = outlineOf.size();
    parentFace.assign(count, -1);
    // A point in the outline face of another component lies in the face around that component.
    std::vector<int> state(count, 0); // 0 open, 1 resolving, 2 done
    std::function<int(std::size_t)> resolve = [&](std::size_t c) -> int
    {
        if (state[c] == 2)
            return parentFace[c];
        if (state[c] == 1)
            return -1;
        state[c] = 1;
        int result = -1;
        int const f = direct[c] >= 0 ? Enclosing(direct[c]) : -1;
        if (f >= 0)
        {
            Face const& face = faces[static_cast<std::size_t>(f)];
            result = face.outline ? resolve(static_cast<std::size_t>(face.component)) : f;
        }
        parentFace[c] = result;
        state[c] = 2;
        return result;
    };
    for (std::size_t c = 0; c < count; ++c)
        resolve(c);
}

// The paint that strokes of the batch dropped as repeats showed on a side of the stroke that stays, each with
// the rank of the stroke that showed it.
using DroppedPaint =
    std::map<std::pair<GR_VectorStroke*, int>, std::vector<std::pair<int, UT_SharedPtr<GR_Color>>>>;

// What a side of a stroke shows: its own colour, else the latest paint that a repeat the batch dropped
// showed there.
UT_SharedPtr<GR_Color> ShownOn(Access const& side, DroppedPaint const* droppedPaint)
{
    UT_SharedPtr<GR_Color> shown = side.GetInsideColor();
    if (shown || !droppedPaint)
        return shown;
    auto const carried = droppedPaint->find({side.stroke, static_cast<int>(side.extremity)});
    if (carried == droppedPaint->end())
        return shown;
    int latest = -1;
    for (auto const& [rank, paint] : carried->second)
        if (rank > latest)
        {
            latest = rank;
            shown = paint;
        }
    return shown;
}

// A closed outline at the top of the layer whose only paint is on its outer side, the same colour all
// round (another program's file, or a tool that put the fill on the side its outline does not enclose),
// means the region it encloses: the unbounded region is never painted, so that paint would show nowhere.
// The colour, when the region's boundary meets such an outline; null otherwise.
UT_SharedPtr<GR_Color> OneSidedOutlineFill(Topology const& topology, std::vector<Access> const& bounds,
                                           DroppedPaint const* droppedPaint)
{
    for (Access const& a : bounds)
    {
        int const other = topology.FaceOnSide(a.stroke, 1 - static_cast<int>(a.extremity));
        if (other < 0)
            continue;
        Topology::Face const& outline = topology.faces[static_cast<std::size_t>(other)];
        if (!outline.outline || outline.component < 0 ||
            static_cast<std::size_t>(outline.component) >= topology.parentFace.size() ||
            topology.parentFace[static_cast<std::size_t>(outline.component)] >= 0 || outline.walk.empty())
            continue;
        UT_SharedPtr<GR_Color> const colour = ShownOn(outline.walk.front(), droppedPaint);
        if (!colour || colour->GetColorID() == CM_ColorId_t(kEraserColorId))
            continue;
        bool const allRound = std::all_of(outline.walk.begin(), outline.walk.end(),
                                          [&colour, droppedPaint](Access const& side)
                                          {
                                              UT_SharedPtr<GR_Color> const shown =
                                                  ShownOn(side, droppedPaint);
                                              return shown && *shown == *colour;
                                          });
        if (allRound)
            return colour;
    }
    return UT_SharedPtr<GR_Color>();
}

void Topology::Install(GR_Layer& layer)
{
    std::size_t const count = outlineOf.size();
    // The inside faces of each component in face order, counted and then placed in one list.
    std::vector<std::size_t> insideBegin(count + 1, 0);
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (IsInside(f))
            ++insideBegin[static_cast<std::size_t>(faces[f].component) + 1];
    for (std::size_t c = 0; c < count; ++c)
        insideBegin[c + 1] += insideBegin[c];
    std::vector<int> insideFaces(insideBegin[count]);
    {
        std::vector<std::size_t> at(insideBegin.begin(), insideBegin.end() - 1);
        for (std::size_t f = 0; f < faces.size(); ++f)
            if (IsInside(f))
                insideFaces[at[static_cast<std::size_t>(faces[f].component)]++] = static_cast<int>(f);
    }
    // Components nested in an inside face come after the component of that face: those of each face in
    // component order, counted and then placed in one list.
    std::vector<std::size_t> nestedBegin(faces.size() + 1, 0);
    std::vector<std::size_t> todo;
    for (std::size_t c = 0; c < count; ++c)
        if (parentFace[c] < 0)
            todo.push_back(c);
        else
            ++nestedBegin[static_cast<std::size_t>(parentFace[c]) + 1];
    std::vector<std::size_t> nested(count - todo.size());
    if (!nested.empty())
    {
        for (std::size_t f = 0; f < faces.size(); ++f)
            nestedBegin[f + 1] += nestedBegin[f];
        std::vector<std::size_t> at(nestedBegin.begin(), nestedBegin.end() - 1);
        for (std::size_t c = 0; c < count; ++c)
            if (parentFace[c] >= 0)
                nested[at[static_cast<std::size_t>(parentFace[c])]++] = c;
    }
    std::reverse(todo.begin(), todo.end());
    layer.ReserveComponents(todo.size());
    // The boxes of the strokes, while the build holds them, and the walk of the face whose contour is bound.
    struct Boxes : GR_Layer::KnownStrokeBoxes
    {
        Boxes(Topology const& built, GR_Layer const& layer)
            : topology(built), strokeCount(layer.GetStrokeCount())
        {
        }
        GR_Box2d const* Find(GR_VectorStroke const* stroke) const override
        {
            if (topology.buildBoxes.size() != topology.strokes.size())
                return nullptr;
            auto const it = topology.strokeIndex.find(stroke);
            return it ? &topology.buildBoxes[static_cast<std::size_t>(it->second)] : nullptr;
        }
        std::vector<Access> const* Boundary(GR_Contour const& contour) const override
        {
            return &contour == bound ? walk : nullptr;
        }
        GR_Box2d const* BoundaryBox(GR_Contour const& contour) const override
        {
            return &contour == bound && walk && united ? &box : nullptr;
        }
        // The face's walk stands for the contour's boundary where the contour's own walk gives the same: it
        // starts where the walk does, and the walk closes on its start within the steps that one may take.
        // Where the build still holds the walk's stroke indices and boxes, the union of the boxes is taken
        // from them (every stroke of a build has points), the additions compiled in line.
        [[gnu::flatten]] void Bind(GR_Contour const* contour, std::vector<Access> const& faceWalk,
                                   std::size_t face)
        {
            bool const same = !faceWalk.empty() && faceWalk.size() <= 2 * strokeCount &&
                              GR_Joint::RightTurnOf(faceWalk.back()).GetOtherExtremity() == faceWalk.front();
            bound = contour;
            walk = same ? &faceWalk : nullptr;
            united = false;
            std::size_t const at = face - topology.walkFirstFace;
            if (!same || topology.buildBoxes.size() != topology.strokes.size() ||
                face < topology.walkFirstFace || at + 1 >= topology.walkBegin.size())
                return;
            auto const from = static_cast<std::size_t>(topology.walkBegin[at]);
            auto const to = static_cast<std::size_t>(topology.walkBegin[at + 1]);
            if (to - from != faceWalk.size())
                return;
            box.SetEmpty();
            for (std::size_t j = from; j < to; ++j)
                box.Add(topology.buildBoxes[static_cast<std::size_t>(topology.walkStrokes[j])]);
            united = true;
        }
        Topology const& topology;
        std::size_t strokeCount;
        GR_Contour const* bound = nullptr;
        std::vector<Access> const* walk = nullptr;
        bool united = false;
        GR_Box2d box;
    };
    Boxes boxes(*this, layer);
    while (!todo.empty())
    {
        std::size_t const c = todo.back();
        todo.pop_back();
        Face& outline = faces[static_cast<std::size_t>(outlineOf[c])];
        outline.contour = new GR_Contour(outline.walk.front(), true);
        GR_Contour* parent =
            parentFace[c] < 0 ? nullptr : faces[static_cast<std::size_t>(parentFace[c])].contour.get();
        boxes.Bind(outline.contour.get(), outline.walk, static_cast<std::size_t>(outlineOf[c]));
        layer.AddComponent(outline.contour, parent, &boxes);
        for (std::size_t k = insideBegin[c]; k < insideBegin[c + 1]; ++k)
        {
            int const f = insideFaces[k];
            Face& inside = faces[static_cast<std::size_t>(f)];
            inside.contour = new GR_Contour(inside.walk.front(), false);
            inside.contour->SetInsideColor(inside.walk.front().GetInsideColor());
            boxes.Bind(inside.contour.get(), inside.walk, static_cast<std::size_t>(f));
            layer.AddInsideContour(outline.contour.get(), inside.contour, &boxes);
            if (!nested.empty())
                for (std::size_t n = nestedBegin[static_cast<std::size_t>(f) + 1];
                     n-- > nestedBegin[static_cast<std::size_t>(f)];)
                    todo.push_back(nested[n]);
        }
    }
    BindFlatFaces(0);
}

// Whole-layer builds, by any route (see GR_TopologyEngine::GetBuildCount).
std::atomic<std::uint64_t> g_builds{0};

void Topology::Build(GR_Layer& layer)
{
    g_builds.fetch_add(1, std::memory_order_relaxed);
    layer.ClearTopology();
    strokeIndex.reserve(layer.GetStrokeCount());
    strokes.reserve(layer.GetStrokeCount());
    buildShoelace.reserve(layer.GetStrokeCount());
    // Room for a box per stroke, each made in its place: a box copied from where it was just made would be
    // read back in wider pieces than it was written in, which the processor cannot forward.
    buildBoxes.resize(layer.GetStrokeCount());
    // One pass over the layer: the usable strokes, their boxes, and the right side of the layer's box, which
    // the nesting rays run to.
    LayerRight right;
    for (GR_VectorStroke* s : layer.GetStrokes())
        if (IsUsable(s))
        {
            static_assert(std::is_trivially_destructible_v<GR_Box2d>);
            GR_Box2d* const box =
                ::new (static_cast<void*>(&buildBoxes[strokes.size()])) GR_Box2d(s->GetBezierPath().GetBox());
            strokeIndex.EmplaceNew(s, static_cast<int>(strokes.size()));
            strokes.push_back(s);
            buildShoelace.push_back(ForwardShoelace(s->GetBezierPath()));
            right.Take(*box);
        }
        else if (!s->GetBezierPath().IsEmpty())
            right.Take(s->GetBox());
    buildBoxes.resize(strokes.size());
    BuildJoints(layer);
    WalkFaces();
    FindComponents();
    // The bands stand in for the table only where every box is a box of numbers; else the table's rules
    // for the rest hold, as they always did.
    bool const finite =
        std::all_of(buildBoxes.begin(), buildBoxes.end(), [](GR_Box2d const& b) { return IsFiniteBox(b); });
    if (!withoutTable || !finite)
        table = MakeTable(strokes, &buildBoxes);
    // The box of all strokes and the list of wide ones serve only the searches of a later edit, which a build
    // without a table keeps nothing for.
    if (!withoutTable)
        for (std::size_t i = 0; i < strokes.size(); ++i)
            Note(strokes[i], buildBoxes[i]);
    rayEnd = right.right + 1.0;
    Nest();
    Install(layer);
    buildBoxes.clear();
    buildBoxes.shrink_to_fit();
    walkStrokes = {};
    walkBegin = {};
    layer.SetTopologyValid();
}

// --- splitting ---

struct Cut
{
    double t;
    GR_Point2d point;
};

bool AtEnd(double t, GR_BezierPath2d const& path)
{
    return t <= kEndParameter || t >= path.GetNumPieces() - kEndParameter;
}

GR_Point2d EndNear(double t, GR_BezierPath2d const& path)
{
    return Rounded(t <= kEndParameter ? path.GetFromPoint() : path.GetToPoint());
}

// A crossing found again beside a joint that an earlier batch rounded (a line drawn over a split one, whose
// pieces end on the grid point rather than on the true line) is that joint: otherwise it would be rounded to
// the next grid point and leave a sliver region and a stroke one step long.
GR_Point2d SnappedToEnd(GR_Point2d const& p, GR_BezierPath2d const& a, GR_BezierPath2d const& b)
{
    GR_Point2d best = p;
    double bestDistance = kEndSnapDistance;
    for (GR_Point2d const& end : {a.GetFromPoint(), a.GetToPoint(), b.GetFromPoint(), b.GetToPoint()})
    {
        GR_Point2d const rounded = Rounded(end);
        double const distance = std::hypot(rounded.x - p.x, rounded.y - p.y);
        if (distance <= bestDistance)
        {
            best = rounded;
            bestDistance = distance;
        }
    }
    return best;
}

// Whether the part of the path between two parameters fits within one grid step.
bool IsTiny(GR_BezierPath2d const& path, double from, double to)
{
    GR_BezierPath2d part = path;
    part.Truncate(from, to);
    GR_Box2d const box = part.GetBox();
    return box.IsEmpty() || (box.GetWidth() <= kRoundStep && box.GetHeight() <= kRoundStep);
}

// The pieces of a path between its cuts, each end on its rounded cut point; empty when nothing is cut.
std::vector<GR_BezierPath2d> Pieces(GR_BezierPath2d const& path, std::vector<Cut>& cuts)
{
    std::vector<GR_BezierPath2d> pieces;
    // Cuts at one parameter (three strokes through one point) are ordered by their points too: the order in
    // which the crossings were found follows stroke addresses, and must not choose which of them is kept.
    std::sort(cuts.begin(), cuts.end(),
              [](Cut const& a, Cut const& b)
              {
                  if (a.t != b.t)
                      return a.t < b.t;
                  if (a.point.x != b.point.x)
                      return a.point.x < b.point.x;
                  return a.point.y < b.point.y;
              });
    std::vector<Cut> kept;
    GR_Point2d const head = Rounded(path.GetFromPoint());
    GR_Point2d const tail = Rounded(path.GetToPoint());
    for (Cut const& c : cuts)
    {
        if (AtEnd(c.t, path))
            continue;
        // Cuts on the same grid point with nothing of the path between them (one crossing found twice), or
        // on an end's grid point next to that end, make no piece; a path through one point twice does.
        double const previous = kept.empty() ? 0.0 : kept.back().t;
        GR_Point2d const previousPoint = kept.empty() ? head : kept.back().point;
        if (previousPoint == c.point && IsTiny(path, previous, c.t))
            continue;
        kept.push_back(c);
    }
    while (!kept.empty() && kept.back().point == tail && IsTiny(path, kept.back().t, path.GetNumPieces()))
        kept.pop_back();
    if (kept.empty())
        return pieces;
    double from = 0.0;
    for (std::size_t i = 0; i <= kept.size(); ++i)
    {
        double const to = i < kept.size() ? kept[i].t : path.GetNumPieces();
        GR_BezierPath2d piece = path;
        piece.Truncate(from, to);
        if (i > 0)
            piece.SetFromPoint(kept[i - 1].point);
        if (i < kept.size())
            piece.SetToPoint(kept[i].point);
        pieces.push_back(piece);
        from = to;
    }
    return pieces;
}

// Batch strokes by their rank in layer order.
using Origins = std::unordered_map<GR_VectorStroke*, int>;

// -1 for a stroke from before the batch.
int RankOf(Origins const& origin, GR_VectorStroke* s)
{
    auto const it = origin.find(s);
    return it == origin.end() ? -1 : it->second;
}

using Cuts = std::unordered_map<GR_VectorStroke*, std::vector<Cut>>;

// The crossings of the batch strokes (usable ones, in layer order) with themselves and with the strokes the
// table holds, as cuts of both strokes. A batch stroke meets a later one from the later one. nearOf, when
// given, receives for each batch stroke in turn the strokes of the table looked at for it: every stroke
// reaching into its box, so every one with an end at one of its ends.
void FindCuts(GR_GeometricHashTable const& table, std::vector<GR_VectorStroke*> const& batchInOrder,
              Origins const& origin, Cuts& cuts, std::vector<std::vector<GR_VectorStroke*>>* nearOf = nullptr)
{
    std::vector<GR_VectorStroke*> near;
    for (GR_VectorStroke* a : batchInOrder)
    {
        int const rankA = RankOf(origin, a);
        GR_BezierPath2d const& pathA = a->GetBezierPath();
        std::vector<GR_Segment2d::Intersection> crossings;
        pathA.GetIntersections(false, crossings);
        for (GR_Segment2d::Intersection const& c : crossings)
        {
            GR_Point2d const p = Rounded(c.first.point);
            cuts[a].push_back(Cut{c.first.ratio, p});
            cuts[a].push_back(Cut{c.second.ratio, p});
        }
        near.clear();
        {
            // Every stroke marked in a cell of the stroke's box, not only along its path: the cells a curve
            // marks depend on the grid, the cells of its box hold every stroke that reaches into it. They
            // come with their repeats and are sorted once, which costs less than a set built node by node.
            GR_Box2d box = a->GetBox();
            table.RangeQuery(box.Enlarge(kSearchSlack), near);
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
        }
        if (nearOf)
            nearOf->push_back(near);
        GR_Box2d const boxA = a->GetBox();
        for (GR_VectorStroke* b : near)
        {
            int const rankB = RankOf(origin, b);
            // Pairs of batch strokes are met from the later one.
            if (b == a || (rankB >= 0 && rankB > rankA))
                continue;
            if (!boxA.IsIntersecting(b->GetBox()))
                continue;
            GR_BezierPath2d const& pathB = b->GetBezierPath();
            crossings.clear();
            pathA.GetIntersections(pathB, true, crossings);
            for (GR_Segment2d::Intersection const& c : crossings)
            {
                // A crossing at an end of one stroke is that end's own grid point.
                GR_Point2d p = Rounded(c.first.point);
                if (AtEnd(c.first.ratio, pathA))
                    p = EndNear(c.first.ratio, pathA);
                else if (AtEnd(c.second.ratio, pathB))
                    p = EndNear(c.second.ratio, pathB);
                else
                    p = SnappedToEnd(p, pathA, pathB);
                cuts[a].push_back(Cut{c.first.ratio, p});
                cuts[b].push_back(Cut{c.second.ratio, p});
            }
        }
    }
}

// Replaces the path of every stroke standing on the stroke's path data by the first piece and gives each of
// them the other pieces, on shared path data of their own, at the end of its layer. New strokes of the
// layer being split inherit the origin of the stroke.
void ApplySplit(GR_VectorStroke* stroke, std::vector<GR_BezierPath2d> const& pieces, Origins& origin)
{
    UT_SharedPtr<GR_SharedPath> const shared = stroke->GetSharedPath();
    std::vector<GR_VectorStroke*> const sharers = shared->GetSharingStrokes();
    int const from = RankOf(origin, stroke);
    // What other layers kept of their topology no longer holds once their strokes change under them.
    for (GR_VectorStroke* sharer : sharers)
        if (GR_Layer* other = sharer->GetLayer();
            other && other != stroke->GetLayer() && other->GetKeptTopology())
            other->ClearTopology();
    shared->EditPath() = pieces.front();
    for (std::size_t i = 1; i < pieces.size(); ++i)
    {
        UT_SharedPtr<GR_SharedPath> path(new GR_SharedPath(pieces[i]));
        for (GR_VectorStroke* sharer : sharers)
        {
            GR_Layer* layer = sharer->GetLayer();
            if (!layer)
                continue;
            GR_StrokeData attributes;
            sharer->CopyAttributes(attributes);
            GR_VectorStroke* added = layer->InsertStroke(std::make_unique<GR_VectorStroke>(path, attributes));
            // Pieces of this layer's strokes keep their stroke's rank (several of them may share the path).
            if (sharer == stroke)
                origin[added] = from;
            else if (auto const rank = origin.find(sharer); rank != origin.end())
                origin[added] = rank->second;
        }
    }
}

bool IsEraser(UT_SharedPtr<GR_Color> const& colour)
{
    return colour && colour->GetColorID() == CM_ColorId_t(kEraserColorId);
}

bool SameColor(UT_SharedPtr<GR_Color> const& a, UT_SharedPtr<GR_Color> const& b)
{
    return a && b && *a == *b;
}

// A piece lying exactly on another (two strokes drawn along the same line) would bound a region of no area:
// the earlier of the two goes, and the colours it showed on each side are remembered as what that side held
// before the batch. When the earlier one is itself of the batch (a merge bringing a layer's paint and another
// layer's line along the same path into one layer), its paint still counts at its own rank, or a region only
// it painted would lose its fill.
void DropDuplicates(GR_Layer& layer, Origins const& origin,
                    std::map<std::pair<GR_VectorStroke*, int>, UT_SharedPtr<GR_Color>>& formerColours,
                    DroppedPaint& droppedPaint)
{
    std::map<std::pair<GridKey, GridKey>, std::vector<GR_VectorStroke*>> byEnds;
    std::vector<GR_VectorStroke*> dropped;
    for (GR_VectorStroke* s : layer.GetStrokes())
    {
        if (!IsUsable(s))
            continue;
        GridKey a = KeyOf(s->Head());
        GridKey b = KeyOf(s->Tail());
        if (b < a)
            std::swap(a, b);
        byEnds[{a, b}].push_back(s);
    }
    auto const rankOf = [&origin](GR_VectorStroke* s) { return RankOf(origin, s); };
    for (auto& [ends, list] : byEnds)
    {
        if (list.size() < 2)
            continue;
        for (std::size_t i = 0; i < list.size(); ++i)
            for (std::size_t j = 0; j < list.size(); ++j)
            {
                GR_VectorStroke* older = list[i];
                GR_VectorStroke* newer = list[j];
                if (i == j || !older || !newer || rankOf(older) > rankOf(newer) ||
                    (rankOf(older) == rankOf(newer) && i > j))
                    continue;
                bool same = true;
                if (!Repeats(older->GetBezierPath(), newer->GetBezierPath(), &same))
                    continue;
                for (int side = 0; side < 2; ++side)
                {
                    int const newerSide = same ? side : 1 - side;
                    UT_SharedPtr<GR_Color> const& colour =
                        older->GetColor(static_cast<GR_StrokeData::StrokeSide>(side));
                    if (rankOf(older) < 0)
                    {
                        formerColours[{newer, newerSide}] = colour;
                        continue;
                    }
                    if (formerColours.count({older, side}))
                        formerColours[{newer, newerSide}] = formerColours[{older, side}];
                    std::vector<std::pair<int, UT_SharedPtr<GR_Color>>>& carried =
                        droppedPaint[{newer, newerSide}];
                    if (colour)
                        carried.emplace_back(rankOf(older), colour);
                    if (auto const earlier = droppedPaint.find({older, side}); earlier != droppedPaint.end())
                        carried.insert(carried.end(), earlier->second.begin(), earlier->second.end());
                }
                dropped.push_back(older);
                list[i] = nullptr;
                break;
            }
    }
    layer.EraseStrokes(dropped);
}

using FormerColours = std::map<std::pair<GR_VectorStroke*, int>, UT_SharedPtr<GR_Color>>;

// The colour of the region that the stroke sides `bounds` enclose: the latest batch stroke's colour on its
// side (a repeat the batch dropped counting as it would have), else what the region held before the batch.
UT_SharedPtr<GR_Color> ChooseColour(Topology const& topology, std::vector<Access> const& bounds,
                                    Origins const& origin, FormerColours const& formerColours, int fillType,
                                    DroppedPaint const* droppedPaint = nullptr)
{
    int bestRank = -1;
    UT_SharedPtr<GR_Color> chosen;
    Access oldSide;
    UT_SharedPtr<GR_Color> oldColour;
    for (Access const& a : bounds)
    {
        int const rank = RankOf(origin, a.stroke);
        UT_SharedPtr<GR_Color> colour = a.GetInsideColor();
        if (rank < 0)
        {
            if (!oldSide.stroke)
                oldSide = a;
            continue;
        }
        auto const former = formerColours.find({a.stroke, static_cast<int>(a.extremity)});
        if (former != formerColours.end() && !oldSide.stroke)
        {
            oldSide = a;
            oldColour = former->second;
        }
        if (rank > bestRank && (fillType == 3 || colour))
        {
            bestRank = rank;
            chosen = colour;
        }
        if (!droppedPaint)
            continue;
        if (auto const carried = droppedPaint->find({a.stroke, static_cast<int>(a.extremity)});
            carried != droppedPaint->end())
            for (auto const& [droppedRank, paint] : carried->second)
                if (droppedRank > bestRank)
                {
                    bestRank = droppedRank;
                    chosen = paint;
                }
    }
    if (bestRank < 0)
    {
        if (oldSide.stroke)
            chosen = RankOf(origin, oldSide.stroke) < 0 ? oldSide.GetInsideColor() : oldColour;
        else if (!bounds.empty())
        {
            // No stroke from before the batch bounds the region: ask the strokes from before it which
            // region held a point just inside.
            Access const& a = bounds.front();
            GR_BezierPath2d const& path = a.stroke->GetBezierPath();
            double const middle = path.GetNumPieces() * 0.5;
            GR_Segment2d::PointInfo info;
            path.EvaluateAndRound(middle, info);
            GR_Vector2d d = info.forward.IsZero() ? -info.backward : info.forward;
            double const length = std::hypot(d.x, d.y);
            if (length > 0.0)
            {
                // Side 1 lies to the left of the path's direction.
                double const sign = a.extremity == GR_StrokeEnd::End ? 1.0 : -1.0;
                GR_Point2d const at = path.Evaluate(middle);
                GR_Point2d const probe(at.x - sign * d.y / length * kProbeOffset,
                                       at.y + sign * d.x / length * kProbeOffset);
                GR_VectorStroke* hit = nullptr;
                int side = 0;
                if (topology.CastRay(
                        probe, [&](GR_VectorStroke* s) { return RankOf(origin, s) < 0; }, hit, side))
                    chosen = hit->GetColor(static_cast<GR_StrokeData::StrokeSide>(side));
            }
        }
    }
    if (!chosen && bestRank < 0)
        chosen = OneSidedOutlineFill(topology, bounds, droppedPaint);
    if (IsEraser(chosen))
        chosen = UT_SharedPtr<GR_Color>();
    return chosen;
}

// What a layer keeps of the topology its last end of batch built: the faces, components and nesting, and the
// hash table of its strokes.
struct Kept : GR_Layer::KeptTopology
{
    Topology topology;
    // The layer's strokes (usable or not) when it was kept; strokes appended since follow them.
    std::size_t strokeCount = 0;
    // Whether the layer is as an end of batch that dropped nothing left it: every side of a region shows the
    // region's one colour, the unbounded region is unpainted and no invisible stroke parts two regions of
    // one colour. A topology built afresh (after dropped strokes, or when the layer was read) is only when
    // its sides show it (IsSettled).
    bool settled = false;
};

void Keep(GR_Layer& layer, std::unique_ptr<Kept> kept)
{
    if (!GR_TopologyEngine::IsIncremental())
        return;
    kept->strokeCount = layer.GetStrokeCount();
    layer.SetKeptTopology(std::move(kept));
}

// Whether two usable strokes of the layer lie on one path, either way round: the full end of batch drops the
// older of them, which an end of batch on what the layer keeps never looks for among strokes from before.
bool HasRepeatedStrokes(GR_Layer const& layer)
{
    struct Ends
    {
        GridKey a;
        GridKey b;
        GR_VectorStroke* stroke;
    };
    std::vector<Ends> ends;
    ends.reserve(layer.GetStrokeCount());
    for (GR_VectorStroke* s : layer.GetStrokes())
    {
        if (!IsUsable(s))
            continue;
        GridKey a = KeyOf(s->Head());
        GridKey b = KeyOf(s->Tail());
        if (b < a)
            std::swap(a, b);
        ends.push_back(Ends{a, b, s});
    }
    std::sort(ends.begin(), ends.end(),
              [](Ends const& x, Ends const& y) { return std::tie(x.a, x.b) < std::tie(y.a, y.b); });
    for (std::size_t from = 0; from < ends.size();)
    {
        std::size_t to = from + 1;
        while (to < ends.size() && ends[to].a == ends[from].a && ends[to].b == ends[from].b)
            ++to;
        for (std::size_t i = from; i < to; ++i)
        {
            GR_BezierPath2d const& path = ends[i].stroke->GetBezierPath();
            for (std::size_t j = i + 1; j < to; ++j)
                if (Repeats(path, ends[j].stroke->GetBezierPath()))
                    return true;
        }
        from = to;
    }
    return false;
}

// Whether the layer is as an end of batch that dropped nothing leaves it (see Kept::settled): every side of a
// region shows one colour object, never the eraser, and so does the region's inside contour; no side of the
// unbounded region is painted; no boundary copy is left, and no invisible line parts a region from itself or
// two sides of one colour. A drawing stored after its last end of batch reads back so, and a later end of
// batch may then look only at what it touches.
bool IsSettled(GR_Layer const& layer, Topology const& topology)
{
    std::size_t const faceCount = topology.faces.size();
    std::vector<GR_Color const*> colourOf(faceCount, nullptr);
    std::vector<char> known(faceCount, 0);
    for (std::size_t f = 0; f < faceCount; ++f)
    {
        Topology::Face const& face = topology.faces[f];
        if (face.walk.empty())
            continue;
        int const region = topology.RegionOf(static_cast<int>(f));
        for (Access const& a : face.walk)
        {
            UT_SharedPtr<GR_Color> const colour = a.GetInsideColor();
            if (region < 0)
            {
                if (colour)
                    return false;
                continue;
            }
            std::size_t const r = static_cast<std::size_t>(region);
            if (!known[r])
            {
                if (IsEraser(colour))
                    return false;
                known[r] = 1;
                colourOf[r] = colour.get();
            }
            else if (colourOf[r] != colour.get())
                return false;
        }
    }
    for (std::size_t f = 0; f < faceCount; ++f)
    {
        Topology::Face const& face = topology.faces[f];
        if (!face.outline && face.contour && face.contour->GetInsideColor().get() != colourOf[f])
            return false;
    }
    for (GR_VectorStroke* s : layer.GetStrokes())
    {
        GR_LineStyle::LineType const type = s->GetLineStyle().GetLineType();
        if (type == GR_LineStyle::BoundaryCopy)
            return false;
        if (type != GR_LineStyle::NoLine)
            continue;
        int const f0 = topology.FaceOnSide(s, 0);
        int const f1 = topology.FaceOnSide(s, 1);
        if ((f0 >= 0 && f1 >= 0 && topology.RegionOf(f0) == topology.RegionOf(f1)) ||
            SameColor(s->GetColor(GR_StrokeData::FirstSide), s->GetColor(GR_StrokeData::SecondSide)))
            return false;
    }
    return true;
}

// The layer built again after an end of batch dropped strokes. It is settled when its sides say so: dropping
// an invisible line joins two regions of one colour, which often show one colour object on every side.
void BuildAndKeep(GR_Layer& layer)
{
    auto kept = std::make_unique<Kept>();
    kept->topology.Build(layer);
    kept->settled = IsSettled(layer, kept->topology);
    Keep(layer, std::move(kept));
}

// The strokes of a list or of a vector, as one range.
std::vector<GR_VectorStroke*> StrokeSpan(std::vector<GR_VectorStroke*> const& strokes)
{
    return strokes;
}

std::vector<GR_VectorStroke*> StrokeSpan(GR_Layer::StrokeList const& strokes)
{
    return std::vector<GR_VectorStroke*>(strokes.begin(), strokes.end());
}

// The invisible strokes that separate nothing (one region, or one colour, on both sides), which are to go;
// the boundary copies among the others become plain invisible boundaries.
std::vector<GR_VectorStroke*> SettleInvisibleStrokes(std::vector<GR_VectorStroke*> const& strokes,
                                                     Topology const& topology)
{
    std::vector<GR_VectorStroke*> dropped;
    for (GR_VectorStroke* s : strokes)
    {
        GR_LineStyle style = s->GetLineStyle();
        if (style.GetLineType() != GR_LineStyle::NoLine && style.GetLineType() != GR_LineStyle::BoundaryCopy)
            continue;
        int const f0 = topology.FaceOnSide(s, 0);
        int const f1 = topology.FaceOnSide(s, 1);
        bool const sameRegion = f0 >= 0 && f1 >= 0 && topology.RegionOf(f0) == topology.RegionOf(f1);
        if (sameRegion ||
            SameColor(s->GetColor(GR_StrokeData::FirstSide), s->GetColor(GR_StrokeData::SecondSide)))
            dropped.push_back(s);
        else if (style.GetLineType() == GR_LineStyle::BoundaryCopy)
        {
            style.SetLineType(GR_LineStyle::NoLine);
            s->SetLineStyle(style);
        }
    }
    return dropped;
}

// The faces of each of the regions (inside faces), in face order: the region's own face, the outlines of the
// components it holds and the faces of no area lying in either: the faces a full build finds in it.
std::map<int, std::vector<int>> FacesOfRegions(Topology const& topology, std::set<int> const& regions)
{
    std::map<int, std::vector<int>> facesOf;
    for (int region : regions)
        if (region >= 0)
            facesOf[region].push_back(region);
    if (facesOf.empty())
        return facesOf;
    for (std::size_t c = 0; c < topology.outlineOf.size(); ++c)
        if (auto const it = facesOf.find(topology.parentFace[c]); it != facesOf.end())
            it->second.push_back(topology.outlineOf[c]);
    for (int f : topology.flatFaces)
        if (auto const it = facesOf.find(topology.RegionOf(f)); it != facesOf.end())
            it->second.push_back(f);
    for (auto& [region, faces] : facesOf)
        topology.SortByKey(faces);
    return facesOf;
}

// The end of a batch on a kept topology, once the colours of the regions the batch touched are chosen: every
// stroke side shows the colour of its region as a full end of batch leaves it (the chosen colour, else the
// colour of the region's first side in face order; the unbounded region unpainted), and the clean-up of a
// full end of batch follows. On a settled layer only the faces of the chosen regions and `unbounded` (faces
// that may have joined another region) can differ from that; otherwise every side is set.
void FinishKept(GR_Layer& layer, Topology& topology, std::map<int, UT_SharedPtr<GR_Color>> const& chosen,
                std::vector<int> const& unbounded)
{
    layer.SetTopologyValid();
    auto* kept = dynamic_cast<Kept*>(layer.GetKeptTopology());
    bool const settled = kept && kept->settled;
    if (kept)
        kept->strokeCount = layer.GetStrokeCount();
    std::size_t const faceCount = topology.faces.size();
    std::map<int, UT_SharedPtr<GR_Color>> colourOf;
    std::vector<GR_VectorStroke*> touched;
    auto const frontColour = [&](int f)
    {
        Topology::Face const& face = topology.faces[static_cast<std::size_t>(f)];
        if (!face.walk.empty() && !IsEraser(face.walk.front().GetInsideColor()))
            return face.walk.front().GetInsideColor();
        return UT_SharedPtr<GR_Color>();
    };
    auto const paint = [&](std::size_t f)
    {
        Topology::Face const& face = topology.faces[f];
        int const region = topology.RegionOf(static_cast<int>(f));
        UT_SharedPtr<GR_Color> colour;
        if (region >= 0)
        {
            auto known = colourOf.find(region);
            if (known == colourOf.end())
            {
                UT_SharedPtr<GR_Color> regionColour;
                if (auto const it = chosen.find(region); it != chosen.end())
                    regionColour = it->second;
                else if (!settled)
                    regionColour = frontColour(static_cast<int>(f));
                else
                {
                    // Not every face is looked at: the region's first face is found.
                    auto const facesOf = FacesOfRegions(topology, {region});
                    regionColour = frontColour(facesOf.begin()->second.front());
                }
                known = colourOf.emplace(region, regionColour).first;
            }
            colour = known->second;
        }
        for (Access const& a : face.walk)
        {
            a.stroke->SetColor(static_cast<GR_StrokeData::StrokeSide>(a.extremity), colour);
            if (settled)
                touched.push_back(a.stroke);
        }
        if (!face.outline && face.contour)
            face.contour->SetInsideColor(colour);
    };
    if (settled)
    {
        std::set<int> regions;
        for (auto const& entry : chosen)
            regions.insert(entry.first);
        std::vector<int> visit;
        for (auto const& [region, faces] : FacesOfRegions(topology, regions))
            visit.insert(visit.end(), faces.begin(), faces.end());
        for (int f : unbounded)
            if (f >= 0 && static_cast<std::size_t>(f) < faceCount)
                visit.push_back(f);
        std::sort(visit.begin(), visit.end());
        visit.erase(std::unique(visit.begin(), visit.end()), visit.end());
        topology.SortByKey(visit);
        for (int f : visit)
            paint(static_cast<std::size_t>(f));
    }
    else
    {
        std::vector<int> all;
        all.reserve(faceCount);
        for (std::size_t f = 0; f < faceCount; ++f)
            if (!topology.faces[f].walk.empty())
                all.push_back(static_cast<int>(f));
        topology.SortByKey(all);
        for (int f : all)
            paint(static_cast<std::size_t>(f));
    }

    // On a settled layer only the strokes whose sides were set can part nothing now.
    if (settled)
    {
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    }
    std::vector<GR_VectorStroke*> const dropped =
        SettleInvisibleStrokes(settled ? StrokeSpan(touched) : StrokeSpan(layer.GetStrokes()), topology);
    if (!dropped.empty())
    {
        layer.EraseStrokes(dropped);
        BuildAndKeep(layer);
    }
    else if (kept)
        kept->settled = true;
}

// The strokes the layer gained since it was kept, in layer order, when they are exactly the batch's strokes;
// else false (the batch did more than append).
bool AppendedStrokes(GR_Layer const& layer, Kept const& kept,
                     std::vector<GR_VectorStroke*> const& batchStrokes, std::vector<GR_VectorStroke*>& added)
{
    std::size_t const total = layer.GetStrokeCount();
    if (total <= kept.strokeCount || batchStrokes.size() != total - kept.strokeCount)
        return false;
    added.resize(total - kept.strokeCount);
    // From the end: the stroke list is linked, and the strokes from before are most of it.
    auto it = layer.GetStrokes().end();
    for (std::size_t i = added.size(); i-- > 0;)
        added[i] = *--it;
    std::unordered_set<GR_VectorStroke*> const addedSet(added.begin(), added.end());
    for (GR_VectorStroke* s : batchStrokes)
        if (!addedSet.count(s))
            return false;
    return true;
}

// The colour of each region from the faces of each in face order, as ChooseColour picks it.
std::map<int, UT_SharedPtr<GR_Color>> RegionColours(Topology const& topology,
                                                    std::map<int, std::vector<int>> const& facesOf,
                                                    Origins const& origin, int fillType)
{
    FormerColours const noFormer;
    std::map<int, UT_SharedPtr<GR_Color>> colours;
    for (auto const& [region, faces] : facesOf)
    {
        if (region < 0)
            continue;
        std::vector<Access> bounds;
        for (int f : faces)
        {
            auto const& walk = topology.faces[static_cast<std::size_t>(f)].walk;
            bounds.insert(bounds.end(), walk.begin(), walk.end());
        }
        colours[region] = ChooseColour(topology, bounds, origin, noFormer, fillType);
    }
    return colours;
}

// Whether a face encloses nothing: its area is at most kFlatAreaRatio of the square of its strokes' extent.
bool IsFlat(Topology::Face const& face)
{
    GR_Box2d box;
    for (Access const& a : face.walk)
        box.Add(a.stroke->GetBox());
    double const extent = box.IsEmpty() ? 0.0 : std::max(box.GetWidth(), box.GetHeight());
    return std::abs(face.area) <= kFlatAreaRatio * extent * extent;
}

// A joint ring as a full build sorts it: the ends in stroke order, then clockwise (decreasing angle; of two
// ends leaving the same way, the one turning left first).
struct RingEntry
{
    std::size_t order;
    double angle;
    double turn;
    Access access;
};

RingEntry RingEntryOf(Access const& a, std::size_t order)
{
    GR_Vector2d tangent;
    GR_Vector2d further;
    LeavingDirections(a, tangent, further);
    double const angle = Angle(tangent);
    double turn = Angle(further) - angle;
    if (turn > M_PI)
        turn -= 2.0 * M_PI;
    if (turn <= -M_PI)
        turn += 2.0 * M_PI;
    return RingEntry{order, angle, turn, a};
}

std::vector<Access> SortedRing(std::vector<RingEntry>& list)
{
    std::sort(list.begin(), list.end(),
              [](RingEntry const& a, RingEntry const& b) { return a.order < b.order; });
    std::stable_sort(list.begin(), list.end(),
                     [](RingEntry const& a, RingEntry const& b)
                     {
                         if (a.angle != b.angle)
                             return a.angle > b.angle;
                         return a.turn > b.turn;
                     });
    std::vector<Access> ring;
    ring.reserve(list.size());
    for (RingEntry const& entry : list)
        ring.push_back(entry.access);
    return ring;
}

// Whether the appended strokes lie apart: each usable and visible, crossing neither itself nor another of
// them, and no stroke from before within the box of them all (then they cross none, meet none at a joint and
// close no region around one). `box` is that box.
bool LieApart(Topology const& topology, std::vector<GR_VectorStroke*> const& added, GR_Box2d& box)
{
    std::vector<GR_Segment2d::Intersection> crossings;
    for (std::size_t i = 0; i < added.size(); ++i)
    {
        GR_VectorStroke* s = added[i];
        GR_LineStyle::LineType const type = s->GetLineStyle().GetLineType();
        if (!IsUsable(s) || type == GR_LineStyle::NoLine || type == GR_LineStyle::BoundaryCopy)
            return false;
        GR_Box2d const own = s->GetBox();
        box.Add(own);
        s->GetBezierPath().GetIntersections(false, crossings);
        if (!crossings.empty())
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (own.IsIntersecting(added[j]->GetBox()))
            {
                s->GetBezierPath().GetIntersections(added[j]->GetBezierPath(), true, crossings);
                if (!crossings.empty())
                    return false;
            }
    }
    box.Enlarge(4.0 * kRoundStep);
    std::set<GR_VectorStroke*> near;
    NearBox(*topology.table, box, near);
    for (GR_VectorStroke* s : near)
    {
        GR_Box2d other = s->GetBox();
        if (!other.IsEmpty() && other.Enlarge(4.0 * kRoundStep).IsIntersecting(box))
            return false;
    }
    return true;
}

// The nesting of the components an append made, from `first` on: those from before keep theirs, since a new
// component lies wholly in one region of the strokes from before and holds none of them.
class AppendedNesting
{
public:
    AppendedNesting(Topology& topology, std::size_t first) : m_topology(topology), m_first(first)
    {
        std::size_t const count = topology.outlineOf.size();
        topology.parentFace.resize(count, -1);
        topology.hitOf.resize(count);
        m_direct.assign(count, -1);
        m_state.assign(count, 0);
        if (count > 1)
            for (std::size_t c = first; c < count; ++c)
            {
                topology.hitOf[c] = topology.DirectHit(c);
                m_direct[c] = topology.FaceOfHit(topology.hitOf[c]);
            }
        for (std::size_t c = first; c < count; ++c)
            Resolve(c);
    }

    // Whether every component from before whose rays pass the new strokes (in `box`) still lies in the face
    // it lay in; the rays that now meet a new stroke first are kept.
    bool KeepsTheNestingBefore(GR_Box2d const& box)
    {
        for (std::size_t c = 0; c < m_first; ++c)
        {
            GR_Point2d const& base = m_topology.baseOf[c];
            if (base.x > box.GetMax().x || base.y + kProbeOffsets[3] > box.GetMax().y ||
                base.y + kProbeOffsets[2] < box.GetMin().y)
                continue;
            Topology::Hit const hit = m_topology.DirectHit(c);
            int const directFace = m_topology.FaceOfHit(hit);
            int const f = directFace >= 0 ? m_topology.Enclosing(directFace) : -1;
            int around = f;
            if (f >= 0 && m_topology.faces[static_cast<std::size_t>(f)].outline)
                around = Resolve(
                    static_cast<std::size_t>(m_topology.faces[static_cast<std::size_t>(f)].component));
            if (around != m_topology.parentFace[c])
                return false;
            m_topology.hitOf[c] = hit;
        }
        return true;
    }

private:
    // The face around component c: a point in the outline face of another component lies in the face
    // around that one.
    int Resolve(std::size_t c)
    {
        if (c < m_first || m_state[c] == 2)
            return m_topology.parentFace[c];
        if (m_state[c] == 1)
            return -1;
        m_state[c] = 1;
        int result = -1;
        int const f = m_direct[c] >= 0 ? m_topology.Enclosing(m_direct[c]) : -1;
        if (f >= 0)
        {
            Topology::Face const& face = m_topology.faces[static_cast<std::size_t>(f)];
            result = face.outline ? Resolve(static_cast<std::size_t>(face.component)) : f;
        }
        m_topology.parentFace[c] = result;
        m_state[c] = 2;
        return result;
    }

    Topology& m_topology;
    std::size_t const m_first;
    std::vector<int> m_direct;
    std::vector<int> m_state; // 0 open, 1 resolving, 2 done
};

// The contours of the components an append made, each component after the one whose region holds it, last
// among its siblings.
void InstallAppended(GR_Layer& layer, Topology& topology, std::size_t firstComponent, std::size_t firstFace)
{
    std::size_t const count = topology.outlineOf.size();
    std::vector<std::vector<int>> insideFaces(count - firstComponent);
    for (std::size_t f = firstFace; f < topology.faces.size(); ++f)
        if (topology.IsInside(f))
            insideFaces[static_cast<std::size_t>(topology.faces[f].component) - firstComponent].push_back(
                static_cast<int>(f));
    std::vector<bool> installed(count - firstComponent, false);
    std::function<void(std::size_t)> install = [&](std::size_t c)
    {
        if (c < firstComponent || installed[c - firstComponent])
            return;
        installed[c - firstComponent] = true;
        int const parent = topology.parentFace[c];
        if (parent >= 0)
            install(static_cast<std::size_t>(topology.faces[static_cast<std::size_t>(parent)].component));
        Topology::Face& outline = topology.faces[static_cast<std::size_t>(topology.outlineOf[c])];
        outline.contour = new GR_Contour(outline.walk.front(), true);
        layer.AddComponent(outline.contour,
                           parent < 0 ? nullptr
                                      : topology.faces[static_cast<std::size_t>(parent)].contour.get());
        for (int f : insideFaces[c - firstComponent])
        {
            Topology::Face& inside = topology.faces[static_cast<std::size_t>(f)];
            inside.contour = new GR_Contour(inside.walk.front(), false);
            inside.contour->SetInsideColor(inside.walk.front().GetInsideColor());
            layer.AddInsideContour(outline.contour.get(), inside.contour);
        }
    };
    for (std::size_t c = firstComponent; c < count; ++c)
        install(c);
    topology.BindFlatFaces(firstFace);
}

// The faces of the regions the new faces lie in or bound, in face order, the unbounded region (-1) among
// them.
std::map<int, std::vector<int>> FacesOfAppendedRegions(Topology const& topology, std::size_t firstFace)
{
    std::set<int> regions;
    bool unbounded = false;
    for (std::size_t f = firstFace; f < topology.faces.size(); ++f)
    {
        int const region = topology.RegionOf(static_cast<int>(f));
        if (region >= 0)
            regions.insert(region);
        else
            unbounded = true;
    }
    std::map<int, std::vector<int>> facesOf;
    for (int region : regions)
        facesOf[region].push_back(region);
    for (std::size_t c = 0; c < topology.outlineOf.size(); ++c)
        if (int const parent = topology.parentFace[c]; parent >= 0 && regions.count(parent))
            facesOf[parent].push_back(topology.outlineOf[c]);
    if (unbounded)
        for (std::size_t f = firstFace; f < topology.faces.size(); ++f)
            if (topology.RegionOf(static_cast<int>(f)) < 0)
                facesOf[-1].push_back(static_cast<int>(f));
    for (auto& [region, faces] : facesOf)
        topology.SortByKey(faces);
    return facesOf;
}

// The end of a batch that only appended strokes away from every stroke before it, none of them invisible or
// crossing another: the kept topology grows by their joints, faces and components, nested by the same rays
// as a full build, and only the regions they bound are coloured again. False when the batch is not of that
// kind; the full build that follows then replaces whatever was begun.
bool AppendToKept(GR_Layer& layer, std::vector<GR_VectorStroke*> const& batchStrokes, int fillType)
{
    auto* kept = dynamic_cast<Kept*>(layer.GetKeptTopology());
    std::vector<GR_VectorStroke*> added;
    if (!kept || !kept->topology.table || !AppendedStrokes(layer, *kept, batchStrokes, added))
        return false;
    Topology& topology = kept->topology;
    GR_Box2d box;
    if (!LieApart(topology, added, box))
        return false;

    // The new strokes' joints, faces and components, after those from before.
    Origins origin;
    std::size_t const firstStroke = topology.strokes.size();
    std::size_t const firstFace = topology.faces.size();
    std::size_t const firstComponent = topology.outlineOf.size();
    for (std::size_t i = 0; i < added.size(); ++i)
    {
        origin[added[i]] = static_cast<int>(kept->strokeCount + i);
        topology.strokeIndex.emplace(added[i], static_cast<int>(topology.strokes.size()));
        topology.strokes.push_back(added[i]);
        topology.table->Insert(added[i]);
    }
    topology.rayEnd = std::max(topology.rayEnd, box.GetMax().x + 1.0);
    for (GR_VectorStroke* s : added)
        topology.Note(s);
    topology.BuildJoints(layer, firstStroke);
    topology.WalkFaces(firstStroke);
    topology.FindComponents(firstFace);
    topology.walkStrokes = {};
    topology.walkBegin = {};

    // A component from before whose rays pass the new strokes may meet them first; where that changes the
    // face around it, the layer is built again in full.
    if (!AppendedNesting(topology, firstComponent).KeepsTheNestingBefore(box))
    {
        // What was begun is no longer what the layer holds: the full build starts afresh.
        layer.SetKeptTopology(nullptr);
        return false;
    }
    InstallAppended(layer, topology, firstComponent, firstFace);

    std::vector<int> newFaces;
    for (std::size_t f = firstFace; f < topology.faces.size(); ++f)
        newFaces.push_back(static_cast<int>(f));
    FinishKept(layer, topology,
               RegionColours(topology, FacesOfAppendedRegions(topology, firstFace), origin, fillType),
               newFaces);
    return true;
}

// The end of a batch once its strokes are split: duplicates dropped, the topology built, the regions
// coloured and the strokes that part nothing dropped.
void FinishBatch(GR_Layer& layer, Origins const& origin, int fillType)
{
    std::map<std::pair<GR_VectorStroke*, int>, UT_SharedPtr<GR_Color>> formerColours;
    DroppedPaint droppedPaint;
    DropDuplicates(layer, origin, formerColours, droppedPaint);

    // 3. Topology of the cut strokes.
    auto kept = std::make_unique<Kept>();
    Topology& topology = kept->topology;
    topology.Build(layer);

    // 4. Colours of the regions: the inside faces, plus the unbounded region (-1) that stays unpainted.
    std::size_t const faceCount = topology.faces.size();
    std::vector<std::vector<Access>> bounds(faceCount);
    for (std::size_t f = 0; f < faceCount; ++f)
    {
        int const region = topology.RegionOf(static_cast<int>(f));
        if (region >= 0)
            bounds[static_cast<std::size_t>(region)].insert(bounds[static_cast<std::size_t>(region)].end(),
                                                            topology.faces[f].walk.begin(),
                                                            topology.faces[f].walk.end());
    }
    std::vector<UT_SharedPtr<GR_Color>> colours(faceCount);
    for (std::size_t f = 0; f < faceCount; ++f)
    {
        if (!topology.IsInside(f))
            continue;
        colours[f] = ChooseColour(topology, bounds[f], origin, formerColours, fillType, &droppedPaint);
    }
    // Every side bounding a region shows the region's colour, so that later batches read it from any of them.
    for (std::size_t f = 0; f < faceCount; ++f)
    {
        int const region = topology.RegionOf(static_cast<int>(f));
        UT_SharedPtr<GR_Color> const colour =
            region >= 0 ? colours[static_cast<std::size_t>(region)] : UT_SharedPtr<GR_Color>();
        for (Access const& a : topology.faces[f].walk)
            a.stroke->SetColor(static_cast<GR_StrokeData::StrokeSide>(a.extremity), colour);
        if (!topology.faces[f].outline && topology.faces[f].contour)
            topology.faces[f].contour->SetInsideColor(colour);
    }

    // 5. Clean up: invisible strokes that separate nothing go; boundary copies become plain boundaries.
    std::vector<GR_VectorStroke*> const dropped =
        SettleInvisibleStrokes(StrokeSpan(layer.GetStrokes()), topology);
    if (!dropped.empty())
    {
        layer.EraseStrokes(dropped);
        BuildAndKeep(layer);
    }
    else
    {
        kept->settled = true;
        Keep(layer, std::move(kept));
    }
}

// The end of a batch that only appended visible strokes, which may cross the strokes from before or meet
// them: the crossed strokes are split as in a full end of batch, and then only what the new strokes and the
// pieces touch is built again: the joints at their ends, the faces through those joints, the components and
// the nesting of what changed (rays of other components are cast again where they pass the change) and the
// colours of the regions those faces lie in. Faces, components and contours come out in the order a full
// build gives them. Run answers false, with the strokes untouched, when the batch is not of that kind (a
// stroke repeats another, a crossed stroke shares its path, an invisible or unusable stroke was appended).
class KeptInsertion
{
public:
    KeptInsertion(GR_Layer& layer, Kept& kept, int fillType)
        : m_layer(layer), m_kept(kept), m_topology(kept.topology), m_table(*kept.topology.table),
          m_fillType(fillType)
    {
    }

    bool Run(std::vector<GR_VectorStroke*> const& added);

private:
    // A group of union-find nodes (the components from before and the new faces): one component now.
    struct Group
    {
        int firstStroke = 0;
        int outline = -1;
        bool scan = false;
        bool fresh = false;
        int id = -1;
    };

    bool IsOfKind() const;
    bool PlanSplits();
    std::size_t LayerOrder(GR_VectorStroke* s) const;
    std::vector<GR_VectorStroke*> const& NearPoint(GR_Point2d const& at);
    bool LeavesARepeat();
    void NoteJointsAt(GR_Point2d const& at);
    void FindChanges();
    void Split();
    void JoinAtChangedPoints();
    bool WalkChangedFaces();
    void RememberComponents();
    void ReplaceFaces();
    int OldToNew(int f) const { return m_oldFaces.count(f) ? -1 : f; }
    bool IsFresh(std::size_t f) const { return f >= m_oldFaceCount; }
    int FindNode(int x);
    int NodeOf(int face) const;
    bool Better(int a, int b) const;
    void LinkNewFaces();
    void GroupNodes();
    void NumberComponents();
    void FindOutlinesAndFlatFaces();
    void PlaceBasesAndHosts();
    void FindComponentsFromBefore();
    void Nest();
    void FindRegionsToColour();
    void RebuildContours();
    void HoldChangedLists();
    std::set<int> ParentsThatChange() const;
    void TakeOutLeavingContours();
    void LetGo(UT_SharedPtr<GR_Contour> const& contour);
    void Make(int f);
    std::size_t KeyOfContour(GR_Contour const& contour) const;
    void SetInsideContours();
    void SetNestedComponents(std::set<int> const& parents);
    void BindFlatFaces();
    void Colour();

    GR_Layer& m_layer;
    Kept& m_kept;
    Topology& m_topology;
    GR_GeometricHashTable& m_table;
    int const m_fillType;

    std::vector<GR_VectorStroke*> m_added;
    Origins m_origin;
    std::vector<std::pair<GR_VectorStroke*, std::vector<GR_BezierPath2d>>> m_splits;
    std::unordered_set<GR_VectorStroke*> m_splitSet;
    // The strokes of the table near a grid point, asked once per point.
    std::map<GridKey, std::vector<GR_VectorStroke*>> m_nearPoints;

    // What changes: the joints at the changed points, the faces through them, the strokes walked again and
    // the stroke sides the walks start from.
    GR_Box2d m_changed;
    std::set<GridKey> m_keys;
    std::set<GR_Joint*> m_oldJoints;
    std::set<int> m_oldFaces;
    std::set<GR_VectorStroke*> m_rewalked;
    std::vector<std::size_t> m_starts;

    std::size_t m_oldFaceCount = 0;
    std::vector<Topology::Face> m_walked;
    std::vector<int> m_walkedToNew;
    std::vector<UT_SharedPtr<GR_Contour>> m_goneContours;

    // The components from before.
    std::size_t m_oldComponentCount = 0;
    std::vector<int> m_oldOutline;
    std::vector<Topology::Hit> m_oldHits;
    std::vector<int> m_oldParent;
    std::vector<UT_SharedPtr<GR_Contour>> m_oldOutlineContour;
    std::vector<GR_Point2d> m_oldBaseOf;
    std::vector<char> m_touchedComponent;

    // Union-find over the components from before and the new faces.
    std::vector<int> m_parentNode;
    std::unordered_map<int, int> m_freshNodeOf;
    std::vector<char> m_reached;
    std::vector<int> m_firstStrokeOfNode;
    std::unordered_map<int, Group> m_groups;
    std::vector<std::pair<int, int>> m_order;
    bool m_scan = false;

    // The components now.
    std::size_t m_count = 0;
    std::vector<int> m_newOfOld;
    std::vector<int> m_turned;
    std::vector<int> m_partOf;
    std::vector<bool> m_freshComponent;
    std::vector<int> m_before;
    std::set<int> m_regions;
    std::vector<bool> m_movedComponent;

    // Contours.
    std::map<int, std::vector<std::vector<UT_SharedPtr<GR_Contour>>>> m_held;
    std::map<int, GR_Contour*> m_inPlace;
    std::vector<int> m_made;
};

bool KeptInsertion::Run(std::vector<GR_VectorStroke*> const& added)
{
    m_added = added;
    if (!IsOfKind())
        return false;
    for (std::size_t i = 0; i < m_added.size(); ++i)
        m_origin[m_added[i]] = static_cast<int>(m_kept.strokeCount + i);
    if (!PlanSplits() || LeavesARepeat())
        return false;
    FindChanges();
    Split();
    JoinAtChangedPoints();
    if (!WalkChangedFaces())
    {
        // A walk that runs into a face kept from before means the change reached farther than its joints:
        // the strokes are split already, so the rest of the batch is done as the full build does it.
        FinishBatch(m_layer, m_origin, m_fillType);
        return true;
    }
    RememberComponents();
    ReplaceFaces();
    LinkNewFaces();
    GroupNodes();
    NumberComponents();
    FindOutlinesAndFlatFaces();
    PlaceBasesAndHosts();
    FindComponentsFromBefore();
    Nest();
    FindRegionsToColour();
    RebuildContours();
    BindFlatFaces();
    Colour();
    return true;
}

// Visible, usable strokes on paths of their own.
bool KeptInsertion::IsOfKind() const
{
    for (GR_VectorStroke* s : m_added)
    {
        GR_LineStyle::LineType const type = s->GetLineStyle().GetLineType();
        if (!IsUsable(s) || type == GR_LineStyle::NoLine || type == GR_LineStyle::BoundaryCopy ||
            s->GetSharedPath()->GetSharingStrokes().size() != 1)
            return false;
    }
    return true;
}

std::size_t KeptInsertion::LayerOrder(GR_VectorStroke* s) const
{
    auto const it = m_origin.find(s);
    return it != m_origin.end() ? static_cast<std::size_t>(it->second) + m_topology.strokes.size()
                                : static_cast<std::size_t>(m_topology.strokeIndex.at(s));
}

// Where the new strokes cross the others and themselves, and the pieces that makes, in layer order; the table
// knows the new strokes from here on (a full build that follows starts from a table of its own). False when a
// crossed stroke shares its path.
bool KeptInsertion::PlanSplits()
{
    for (GR_VectorStroke* s : m_added)
        m_table.Insert(s);
    Cuts cuts;
    FindCuts(m_table, m_added, m_origin, cuts);
    std::vector<GR_VectorStroke*> cutStrokes;
    for (auto const& entry : cuts)
        cutStrokes.push_back(entry.first);
    std::sort(cutStrokes.begin(), cutStrokes.end(),
              [this](GR_VectorStroke* a, GR_VectorStroke* b) { return LayerOrder(a) < LayerOrder(b); });
    for (GR_VectorStroke* s : cutStrokes)
    {
        std::vector<GR_BezierPath2d> pieces = Pieces(s->GetBezierPath(), cuts[s]);
        if (pieces.empty())
            continue;
        if (s->GetSharedPath()->GetSharingStrokes().size() != 1)
            return false;
        m_splits.emplace_back(s, std::move(pieces));
    }
    for (auto const& split : m_splits)
        m_splitSet.insert(split.first);
    return true;
}

// The ends of the pieces meet at the cuts, and the ends are asked for again below; the table does not change
// until the strokes are split.
std::vector<GR_VectorStroke*> const& KeptInsertion::NearPoint(GR_Point2d const& at)
{
    auto [it, isNew] = m_nearPoints.try_emplace(KeyOf(at));
    if (isNew)
    {
        GR_Box2d box;
        box.AddClosed(at);
        box.Enlarge(2.0 * kRoundStep);
        std::set<GR_VectorStroke*> near;
        NearBox(m_table, box, near);
        it->second.assign(near.begin(), near.end());
    }
    return it->second;
}

// Whether a stroke would come to lie on another (the full build drops the older of the two and remembers its
// colours): the paths the batch leaves, against each other and against the strokes from before.
bool KeptInsertion::LeavesARepeat()
{
    std::vector<GR_BezierPath2d const*> paths;
    for (auto const& split : m_splits)
        for (GR_BezierPath2d const& piece : split.second)
            paths.push_back(&piece);
    for (GR_VectorStroke* s : m_added)
        if (!m_splitSet.count(s))
            paths.push_back(&s->GetBezierPath());
    auto const endsOf = [](GR_BezierPath2d const& path)
    {
        GridKey a = KeyOf(path.GetPoint(0));
        GridKey b = KeyOf(path.GetPoint(path.GetNumPoints() - 1));
        if (b < a)
            std::swap(a, b);
        return std::make_pair(a, b);
    };
    auto const same = [](GR_BezierPath2d const& a, GR_BezierPath2d const& b) { return Repeats(a, b); };
    std::map<std::pair<GridKey, GridKey>, std::vector<GR_BezierPath2d const*>> byEnds;
    for (GR_BezierPath2d const* path : paths)
    {
        auto& list = byEnds[endsOf(*path)];
        for (GR_BezierPath2d const* other : list)
            if (same(*path, *other))
                return true;
        list.push_back(path);
        for (GR_VectorStroke* other : NearPoint(path->GetPoint(0)))
            if (!m_origin.count(other) && !m_splitSet.count(other) && IsUsable(other) &&
                endsOf(other->GetBezierPath()) == endsOf(*path) && same(*path, other->GetBezierPath()))
                return true;
    }
    return false;
}

// The joints at a changed point, found once per point.
void KeptInsertion::NoteJointsAt(GR_Point2d const& at)
{
    GridKey const key = KeyOf(at);
    if (!m_keys.insert(key).second)
        return;
    for (GR_VectorStroke* other : NearPoint(at))
        if (!m_origin.count(other))
            for (GR_StrokeEnd::StrokeExtremity e : {GR_StrokeEnd::Start, GR_StrokeEnd::End})
            {
                Access const a(other, e);
                if (KeyOf(a.GetJointPosition()) == key)
                    if (GR_Joint* joint = a.GetJoint())
                        m_oldJoints.insert(joint);
            }
}

// What changes: the joints at the ends of the split strokes and of the new strokes, and the faces through
// them.
void KeptInsertion::FindChanges()
{
    for (auto const& [s, pieces] : m_splits)
    {
        m_changed.Add(s->GetBox());
        for (GR_BezierPath2d const& piece : pieces)
        {
            NoteJointsAt(piece.GetFromPoint());
            NoteJointsAt(piece.GetToPoint());
        }
    }
    for (GR_VectorStroke* s : m_added)
    {
        m_changed.Add(s->GetBox());
        NoteJointsAt(s->Head());
        NoteJointsAt(s->Tail());
    }
    // The strokes with an end at a changed point, and the stroke sides of the faces through them (both sides
    // of a stroke with an end there are: the face arriving on its far side turns at that end too).
    m_rewalked.insert(m_splitSet.begin(), m_splitSet.end());
    for (GR_Joint* joint : m_oldJoints)
        for (Access const& a : joint->GetRing())
        {
            m_oldFaces.insert(m_topology.FaceOnSide(a.stroke, a.extremity));
            m_rewalked.insert(a.stroke);
        }
    for (GR_VectorStroke* s : m_splitSet)
        for (int side = 0; side < 2; ++side)
            m_oldFaces.insert(m_topology.FaceOnSide(s, side));
    m_oldFaces.erase(-1);
    for (int f : m_oldFaces)
        for (Access const& a : m_topology.faces[static_cast<std::size_t>(f)].walk)
            m_starts.push_back(2 * static_cast<std::size_t>(m_topology.strokeIndex.at(a.stroke)) +
                               a.extremity);
}

// Split, as the full end of batch does, in layer order; the pieces follow the new strokes in the layer.
void KeptInsertion::Split()
{
    for (auto const& split : m_splits)
        m_table.Erase(split.first);
    for (auto const& [s, pieces] : m_splits)
        ApplySplit(s, pieces, m_origin);
    // From the end: the stroke list is linked, and the strokes from before are most of it.
    auto it = m_layer.GetStrokes().end();
    std::advance(it, -static_cast<std::ptrdiff_t>(m_layer.GetStrokeCount() - m_kept.strokeCount));
    for (; it != m_layer.GetStrokes().end(); ++it)
    {
        GR_VectorStroke* s = *it;
        if (!IsUsable(s))
            continue;
        m_topology.strokeIndex.emplace(s, static_cast<int>(m_topology.strokes.size()));
        m_topology.strokes.push_back(s);
        m_table.Insert(s);
        m_topology.Note(s);
        m_changed.Add(s->GetBox());
        m_rewalked.insert(s);
        std::size_t const k = m_topology.strokes.size() - 1;
        m_starts.push_back(2 * k);
        m_starts.push_back(2 * k + 1);
    }
    for (auto const& split : m_splits)
        m_table.Insert(split.first);
}

// Joints: those at the changed points go, and every stroke end at those points joins a new one, its ring
// sorted as a full build sorts it.
void KeptInsertion::JoinAtChangedPoints()
{
    m_layer.EraseJoints(std::vector<GR_Joint*>(m_oldJoints.begin(), m_oldJoints.end()));
    std::map<GridKey, std::vector<RingEntry>> ends;
    for (GR_VectorStroke* s : m_rewalked)
        for (GR_StrokeEnd::StrokeExtremity e : {GR_StrokeEnd::Start, GR_StrokeEnd::End})
        {
            Access const a(s, e);
            GridKey const key = KeyOf(a.GetJointPosition());
            if (!m_keys.count(key))
                continue;
            ends[key].push_back(
                RingEntryOf(a, 2 * static_cast<std::size_t>(m_topology.strokeIndex.at(s)) + e));
        }
    for (auto& [key, list] : ends)
    {
        GR_Point2d const position(static_cast<double>(key.x) / 1024.0, static_cast<double>(key.y) / 1024.0);
        m_layer.CreateJoint(position)->SetRing(SortedRing(list));
    }
}

// Faces: the ones through the changed joints are walked again, each from its first stroke side in layer
// order as a full build walks it. False when a walk does not close on its own (it ran into a face kept from
// before).
bool KeptInsertion::WalkChangedFaces()
{
    m_oldFaceCount = m_topology.faces.size();
    std::size_t const strokeCount = m_topology.strokes.size();
    m_topology.faceOf[0].resize(strokeCount, -1);
    m_topology.faceOf[1].resize(strokeCount, -1);
    std::sort(m_starts.begin(), m_starts.end());
    m_starts.erase(std::unique(m_starts.begin(), m_starts.end()), m_starts.end());
    for (std::size_t start : m_starts)
        m_topology.faceOf[start % 2][start / 2] = -1;
    bool broken = false;
    for (std::size_t start : m_starts)
    {
        std::size_t const i = start / 2;
        int const e = static_cast<int>(start % 2);
        if (m_topology.faceOf[e][i] >= 0)
            continue;
        int const id = static_cast<int>(m_oldFaceCount + m_walked.size());
        m_walked.emplace_back();
        Topology::Face& face = m_walked.back();
        face.key = start;
        Access const first(m_topology.strokes[i], static_cast<GR_StrokeEnd::StrokeExtremity>(e));
        Access current = first;
        double twice = 0.0;
        bool closed = false;
        for (std::size_t step = 0; step <= 2 * strokeCount && !closed; ++step)
        {
            auto const index = m_topology.strokeIndex.find(current.stroke);
            if (index == m_topology.strokeIndex.end())
                break;
            std::size_t const k = static_cast<std::size_t>(index->second);
            int const side = current.extremity;
            if (m_topology.faceOf[side][k] >= 0)
                break;
            m_topology.faceOf[side][k] = id;
            face.walk.push_back(current);
            double const shoelace = ForwardShoelace(current.stroke->GetBezierPath());
            twice += side == GR_StrokeEnd::End ? shoelace : -shoelace;
            current = current.GetRightTurn().GetOtherExtremity();
            closed = current == first;
        }
        face.area = 0.5 * twice;
        broken = broken || !closed;
    }
    return !broken;
}

// Old components, by their outline face, with the stroke side their rays met and the face around them; and
// those that lose faces: only they can lose their outline.
void KeptInsertion::RememberComponents()
{
    m_oldComponentCount = m_topology.outlineOf.size();
    m_oldOutline = m_topology.outlineOf;
    m_oldHits = m_topology.hitOf;
    m_oldParent = m_topology.parentFace;
    m_oldOutlineContour.resize(m_oldComponentCount);
    for (std::size_t n = 0; n < m_oldComponentCount; ++n)
        if (m_oldOutline[n] >= 0)
            m_oldOutlineContour[n] = m_topology.faces[static_cast<std::size_t>(m_oldOutline[n])].contour;
    m_oldHits.resize(m_oldComponentCount);
    m_oldParent.resize(m_oldComponentCount, -1);
    m_touchedComponent.assign(m_oldComponentCount, 0);
    for (int f : m_oldFaces)
        if (int const c = m_topology.faces[static_cast<std::size_t>(f)].component; c >= 0)
            m_touchedComponent[static_cast<std::size_t>(c)] = 1;
}

// Faces keep their slots: those that went are emptied, the new ones take the slots after them, which their
// walk gave them. Face order is the order of the faces' keys, not of their slots.
void KeptInsertion::ReplaceFaces()
{
    for (int f : m_oldFaces)
    {
        Topology::Face& face = m_topology.faces[static_cast<std::size_t>(f)];
        if (face.contour)
            m_goneContours.push_back(face.contour);
        face = Topology::Face();
    }
    m_walkedToNew.assign(m_walked.size(), -1);
    for (std::size_t j = 0; j < m_walked.size(); ++j)
    {
        m_walkedToNew[j] = static_cast<int>(m_topology.faces.size());
        m_topology.faces.push_back(std::move(m_walked[j]));
    }
}

int KeptInsertion::FindNode(int x)
{
    while (m_parentNode[static_cast<std::size_t>(x)] != x)
    {
        m_parentNode[static_cast<std::size_t>(x)] =
            m_parentNode[static_cast<std::size_t>(m_parentNode[static_cast<std::size_t>(x)])];
        x = m_parentNode[static_cast<std::size_t>(x)];
    }
    return x;
}

int KeptInsertion::NodeOf(int face) const
{
    auto const it = m_freshNodeOf.find(face);
    return it != m_freshNodeOf.end() ? it->second
                                     : m_topology.faces[static_cast<std::size_t>(face)].component;
}

// The better outline of two faces (b may be -1 for none): the least area, then face order.
bool KeptInsertion::Better(int a, int b) const
{
    if (b < 0)
        return true;
    double const areaA = m_topology.faces[static_cast<std::size_t>(a)].area;
    double const areaB = m_topology.faces[static_cast<std::size_t>(b)].area;
    return areaA < areaB || (areaA == areaB && m_topology.faces[static_cast<std::size_t>(a)].key <
                                                   m_topology.faces[static_cast<std::size_t>(b)].key);
}

// Components and their outlines, as a full build finds them. Adding and splitting strokes only joins
// components: a split stroke's pieces meet at the joint that split them, and strokes that met still meet. So
// the components from before stay whole, and those the new faces reach are joined with them (union-find over
// the old components and the new faces); the others keep their faces, outline and base. The outline of a
// joined component is the least (area, then face order) of the outlines of its parts and its new faces,
// unless a part lost its outline; then its faces are all looked at.
void KeptInsertion::LinkNewFaces()
{
    std::size_t const freshCount = m_walkedToNew.size();
    m_parentNode.resize(m_oldComponentCount + freshCount);
    for (std::size_t i = 0; i < m_parentNode.size(); ++i)
        m_parentNode[i] = static_cast<int>(i);
    for (std::size_t j = 0; j < freshCount; ++j)
        m_freshNodeOf.emplace(m_walkedToNew[j], static_cast<int>(m_oldComponentCount + j));
    m_reached.assign(m_oldComponentCount, 0);
    m_firstStrokeOfNode.resize(m_parentNode.size());
    for (std::size_t c = 0; c < m_oldComponentCount; ++c)
        m_firstStrokeOfNode[c] = m_topology.firstStrokeOf[c];
    for (std::size_t j = 0; j < freshCount; ++j)
    {
        int const node = static_cast<int>(m_oldComponentCount + j);
        Topology::Face& face = m_topology.faces[static_cast<std::size_t>(m_walkedToNew[j])];
        m_firstStrokeOfNode[static_cast<std::size_t>(node)] = static_cast<int>(face.key / 2);
        for (Access const& a : face.walk)
        {
            std::size_t const k = static_cast<std::size_t>(m_topology.strokeIndex.at(a.stroke));
            int const other = m_topology.faceOf[1 - (a.extremity & 1)][k];
            if (other >= 0)
            {
                int const otherNode = NodeOf(other);
                if (static_cast<std::size_t>(otherNode) < m_oldComponentCount)
                    m_reached[static_cast<std::size_t>(otherNode)] = 1;
                int const a0 = FindNode(node);
                int const b0 = FindNode(otherNode);
                if (a0 != b0)
                    m_parentNode[static_cast<std::size_t>(b0)] = a0;
            }
        }
        face.flat = IsFlat(face);
        face.component = -1;
        face.outline = false;
        face.host = -1;
    }
}

// Groups of nodes, one per component; an old component that lost every face is gone.
void KeptInsertion::GroupNodes()
{
    for (std::size_t n = 0; n < m_parentNode.size(); ++n)
    {
        bool const freshNode = n >= m_oldComponentCount;
        if (!freshNode && m_touchedComponent[n] && !m_reached[n])
            continue;
        int const root = FindNode(static_cast<int>(n));
        auto [it, isNew] = m_groups.emplace(root, Group{});
        Group& group = it->second;
        if (isNew || m_firstStrokeOfNode[n] < group.firstStroke)
            group.firstStroke = m_firstStrokeOfNode[n];
        int candidate = -1;
        if (freshNode)
        {
            group.fresh = true;
            candidate = m_walkedToNew[n - m_oldComponentCount];
        }
        else
        {
            int const outline = m_oldOutline[n] >= 0 ? OldToNew(m_oldOutline[n]) : -1;
            if (outline < 0)
                group.scan = true;
            candidate = outline;
        }
        if (candidate >= 0 && Better(candidate, group.outline))
            group.outline = candidate;
    }
}

// Components numbered by their first stroke, as a full build numbers them by their first face; every face's
// component, with the outlines of the groups that lost one.
void KeptInsertion::NumberComponents()
{
    m_order.reserve(m_groups.size());
    for (auto const& [root, group] : m_groups)
        m_order.emplace_back(group.firstStroke, root);
    std::sort(m_order.begin(), m_order.end());
    m_count = m_order.size();
    m_newOfOld.assign(m_oldComponentCount, -1);
    for (std::size_t c = 0; c < m_count; ++c)
        m_groups[m_order[c].second].id = static_cast<int>(c);
    m_oldBaseOf = std::move(m_topology.baseOf);
    m_topology.outlineOf.assign(m_count, -1);
    m_topology.firstStrokeOf.assign(m_count, 0);
    m_topology.baseOf.assign(m_count, GR_Point2d());
    for (std::size_t n = 0; n < m_oldComponentCount; ++n)
        if (auto const it = m_groups.find(FindNode(static_cast<int>(n))); it != m_groups.end())
            m_newOfOld[n] = it->second.id;
    for (auto const& [root, group] : m_groups)
    {
        std::size_t const c = static_cast<std::size_t>(group.id);
        m_topology.firstStrokeOf[c] = group.firstStroke;
        m_topology.outlineOf[c] = group.scan ? -1 : group.outline;
        m_scan = m_scan || group.scan;
    }
    for (std::size_t f = 0; f < m_topology.faces.size(); ++f)
    {
        Topology::Face& face = m_topology.faces[f];
        if (face.walk.empty())
            continue; // a slot left empty
        int const c = IsFresh(f) ? m_groups[FindNode(NodeOf(static_cast<int>(f)))].id
                                 : m_newOfOld[static_cast<std::size_t>(face.component)];
        face.component = c;
        if (m_scan && m_groups[m_order[static_cast<std::size_t>(c)].second].scan)
        {
            int& outline = m_topology.outlineOf[static_cast<std::size_t>(c)];
            if (Better(static_cast<int>(f), outline))
                outline = static_cast<int>(f);
        }
    }
}

// Which faces are outlines and which enclose nothing. Only these can be or have been an outline, or be of no
// area: the new faces, the outlines from before and now, and the faces of no area from before. Faces kept
// from before that became an outline or stopped being one change region: they are `turned`.
void KeptInsertion::FindOutlinesAndFlatFaces()
{
    std::vector<int> flatFaces;
    std::vector<int> candidates(m_walkedToNew.begin(), m_walkedToNew.end());
    for (std::size_t n = 0; n < m_oldComponentCount; ++n)
        if (m_oldOutline[n] >= 0)
            candidates.push_back(m_oldOutline[n]);
    candidates.insert(candidates.end(), m_topology.outlineOf.begin(), m_topology.outlineOf.end());
    candidates.insert(candidates.end(), m_topology.flatFaces.begin(), m_topology.flatFaces.end());
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (int const candidate : candidates)
    {
        std::size_t const f = static_cast<std::size_t>(candidate);
        Topology::Face& face = m_topology.faces[f];
        if (face.walk.empty())
            continue;
        bool const wasOutline = face.outline;
        face.outline = m_topology.outlineOf[static_cast<std::size_t>(face.component)] == static_cast<int>(f);
        if (face.outline != wasOutline)
            m_turned.push_back(static_cast<int>(f));
        if (face.outline)
            face.flat = false;
        else if (wasOutline)
            face.flat = IsFlat(face); // an outline no more: whether it encloses anything was never asked
        face.host = -1;
        if (face.flat)
            flatFaces.push_back(static_cast<int>(f));
    }
    m_topology.flatFaces = flatFaces;
}

// Each component's nesting base: an outline kept from before has the walk it had, and so the base found on
// it then. Faces of no area lie in the face across their first stroke, or in their component's outline.
void KeptInsertion::PlaceBasesAndHosts()
{
    std::vector<int> oldBase(m_oldComponentCount, -1);
    for (std::size_t n = 0; n < m_oldComponentCount; ++n)
        if (int const c = m_newOfOld[n];
            c >= 0 && m_oldOutline[n] >= 0 &&
            m_topology.outlineOf[static_cast<std::size_t>(c)] == OldToNew(m_oldOutline[n]))
            oldBase[n] = c;
    // The component from before whose outline each component keeps, if any.
    m_partOf.assign(m_count, -1);
    for (std::size_t n = 0; n < m_oldComponentCount; ++n)
        if (oldBase[n] >= 0)
        {
            m_topology.baseOf[static_cast<std::size_t>(oldBase[n])] = m_oldBaseOf[n];
            m_partOf[static_cast<std::size_t>(oldBase[n])] = static_cast<int>(n);
        }
    for (auto const& [root, group] : m_groups)
    {
        std::size_t const c = static_cast<std::size_t>(group.id);
        if ((group.fresh || group.scan) && m_partOf[c] < 0)
            m_topology.baseOf[c] =
                NestingBase(m_topology.faces[static_cast<std::size_t>(m_topology.outlineOf[c])].walk);
    }
    for (int f : m_topology.flatFaces)
    {
        Topology::Face& face = m_topology.faces[static_cast<std::size_t>(f)];
        Access const& a = face.walk.front();
        int const other =
            m_topology
                .faceOf[1 - (a.extremity & 1)][static_cast<std::size_t>(m_topology.strokeIndex.at(a.stroke))];
        bool const usable =
            other >= 0 && other != f && !m_topology.faces[static_cast<std::size_t>(other)].flat;
        face.host = usable ? other : m_topology.outlineOf[static_cast<std::size_t>(face.component)];
    }
}

// The components with a new face, and for each of the others the component from before it is (with the same
// faces).
void KeptInsertion::FindComponentsFromBefore()
{
    m_freshComponent.assign(m_count, false);
    for (int f : m_walkedToNew)
        m_freshComponent[static_cast<std::size_t>(m_topology.faces[static_cast<std::size_t>(f)].component)] =
            true;
    m_before.assign(m_count, -1);
    for (std::size_t c = 0; c < m_oldComponentCount; ++c)
    {
        int const outline = m_oldOutline[c] >= 0 ? OldToNew(m_oldOutline[c]) : -1;
        if (outline < 0)
            continue;
        std::size_t const now =
            static_cast<std::size_t>(m_topology.faces[static_cast<std::size_t>(outline)].component);
        if (!m_freshComponent[now])
            m_before[now] = static_cast<int>(c);
    }
}

// Nesting: rays are cast again for new components and for those whose rays pass the change.
void KeptInsertion::Nest()
{
    m_topology.rayEnd = std::max(m_topology.rayEnd, m_changed.GetMax().x + 1.0);
    m_topology.hitOf.assign(m_count, Topology::Hit{});
    std::vector<int> direct(m_count, -1);
    if (m_count > 1)
        for (std::size_t c = 0; c < m_count; ++c)
        {
            GR_Point2d const& base = m_topology.baseOf[c];
            bool const passes = base.x <= m_changed.GetMax().x &&
                                base.y + kProbeOffsets[2] >= m_changed.GetMin().y &&
                                base.y + kProbeOffsets[3] <= m_changed.GetMax().y;
            if (m_before[c] < 0 || passes || m_oldComponentCount < 2)
                m_topology.hitOf[c] = m_topology.DirectHit(c);
            else
                m_topology.hitOf[c] = m_oldHits[static_cast<std::size_t>(m_before[c])];
            direct[c] = m_topology.FaceOfHit(m_topology.hitOf[c]);
        }
    m_topology.Resolve(direct);
}

// Regions whose colour is chosen again: those of the new faces and those that gained a component.
void KeptInsertion::FindRegionsToColour()
{
    m_movedComponent.assign(m_count, false);
    for (int f : m_walkedToNew)
        m_regions.insert(m_topology.RegionOf(f));
    for (std::size_t c = 0; c < m_count; ++c)
    {
        int const parent = m_topology.parentFace[c];
        int previous = -2;
        // A component keeps its region when its outline is the outline of a component from before, and the
        // face around it is the same.
        if (int const part = m_before[c] >= 0 ? m_before[c] : m_partOf[c]; part >= 0)
        {
            int const old = m_oldParent[static_cast<std::size_t>(part)];
            previous = old < 0 ? -1 : OldToNew(old);
            if (old >= 0 && previous < 0)
                previous = -2;
        }
        if (previous != parent)
        {
            m_regions.insert(parent);
            m_movedComponent[c] = true;
        }
    }
}

// Contours: those of the faces that went or turned are let go, the new faces and the turned ones get theirs,
// and only the lists of children that change are set again, in the order of a full build: the inside contours
// of a changed component in face order, the components in a face (or at the top) whose members changed in
// component order.
void KeptInsertion::RebuildContours()
{
    HoldChangedLists();
    std::set<int> const parents = ParentsThatChange();
    TakeOutLeavingContours();
    for (UT_SharedPtr<GR_Contour> const& contour : m_goneContours)
        LetGo(contour);
    for (int f : m_turned)
        Make(f);
    for (int f : m_walkedToNew)
        Make(f);
    SetInsideContours();
    SetNestedComponents(parents);
}

// What the changed components held, read before any list changes. The longest list of a component stays
// where it is when its outline contour stays the component's outline (a dense drawing's large component
// gains a few inside contours and loses a few): only what comes and goes is moved.
void KeptInsertion::HoldChangedLists()
{
    std::map<int, std::vector<GR_Contour*>> owners;
    for (std::size_t n = 0; n < m_oldComponentCount; ++n)
        if (int const c = m_newOfOld[n];
            c >= 0 && m_freshComponent[static_cast<std::size_t>(c)] && m_oldOutlineContour[n])
            owners[c].push_back(m_oldOutlineContour[n].get());
    for (auto const& [c, list] : owners)
    {
        auto const longest =
            std::max_element(list.begin(), list.end(),
                             [](GR_Contour const* a, GR_Contour const* b)
                             { return a->GetInsideContours().size() < b->GetInsideContours().size(); });
        std::vector<std::vector<UT_SharedPtr<GR_Contour>>>& lists = m_held[c];
        for (auto owner = list.begin(); owner != list.end(); ++owner)
        {
            if (owner == longest &&
                m_topology.faces[static_cast<std::size_t>(m_topology.outlineOf[static_cast<std::size_t>(c)])]
                        .contour.get() == *owner)
            {
                m_inPlace[c] = *owner;
                lists.emplace_back();
            }
            else
                lists.push_back((*owner)->GetInsideContours());
        }
    }
}

// The faces (-1 the top) whose components change: where changed or moved components are now, and where the
// components from before they came from were.
std::set<int> KeptInsertion::ParentsThatChange() const
{
    std::set<int> parents;
    for (std::size_t c = 0; c < m_count; ++c)
        if (m_freshComponent[c] || m_movedComponent[c])
            parents.insert(m_topology.parentFace[c]);
    for (std::size_t n = 0; n < m_oldComponentCount; ++n)
    {
        int const c = m_newOfOld[n];
        if (c >= 0 && !m_freshComponent[static_cast<std::size_t>(c)] &&
            !m_movedComponent[static_cast<std::size_t>(c)])
            continue;
        int const old = m_oldParent[n];
        int const now = old < 0 ? -1 : OldToNew(old);
        // A face that went, or turned into an outline, let its contour go with its children.
        if (old < 0 || (now >= 0 && m_topology.IsInside(static_cast<std::size_t>(now))))
            parents.insert(now);
    }
    return parents;
}

// The contours let go below leave their lists first.
void KeptInsertion::TakeOutLeavingContours()
{
    std::vector<GR_Contour*> leaving;
    for (UT_SharedPtr<GR_Contour> const& contour : m_goneContours)
        leaving.push_back(contour.get());
    for (std::vector<int> const* list : {&m_turned, &m_walkedToNew})
        for (int f : *list)
        {
            Topology::Face const& face = m_topology.faces[static_cast<std::size_t>(f)];
            bool const inside = m_topology.IsInside(static_cast<std::size_t>(f));
            if (face.contour &&
                (!(face.outline || inside) || face.contour->IsOutlineContour() != face.outline))
                leaving.push_back(face.contour.get());
        }
    m_layer.TakeOutContours(leaving);
}

void KeptInsertion::LetGo(UT_SharedPtr<GR_Contour> const& contour)
{
    // Its children stay: they are placed again below.
    m_layer.SetContourChildren(contour.get(), {});
    m_layer.DetachContour(*contour);
}

// The face's contour, made anew when it has none of its kind.
void KeptInsertion::Make(int f)
{
    Topology::Face& face = m_topology.faces[static_cast<std::size_t>(f)];
    bool const inside = m_topology.IsInside(static_cast<std::size_t>(f));
    if (face.contour && (!(face.outline || inside) || face.contour->IsOutlineContour() != face.outline))
    {
        LetGo(face.contour);
        face.contour = UT_SharedPtr<GR_Contour>();
    }
    if (face.contour || !(face.outline || inside))
        return;
    face.contour = new GR_Contour(face.walk.front(), face.outline);
    if (inside)
        face.contour->SetInsideColor(face.walk.front().GetInsideColor());
    m_layer.AdoptContour(face.contour, face.walk);
    m_made.push_back(f);
}

std::size_t KeptInsertion::KeyOfContour(GR_Contour const& contour) const
{
    Access const& first = contour.GetStrokeAccess();
    return 2 * static_cast<std::size_t>(m_topology.strokeIndex.at(first.stroke)) + first.extremity;
}

// Inside contours of the changed components: the longest list one of its parts held stays in its order, less
// the contours let go; the others and the new ones go in by their face's key.
void KeptInsertion::SetInsideContours()
{
    std::map<int, std::vector<std::pair<std::size_t, UT_SharedPtr<GR_Contour>>>> newInside;
    for (int f : m_made)
        if (Topology::Face const& face = m_topology.faces[static_cast<std::size_t>(f)]; !face.outline)
            newInside[face.component].emplace_back(face.key, face.contour);
    auto const byKey = [](auto const& a, auto const& b) { return a.first < b.first; };
    for (std::size_t c = 0; c < m_count; ++c)
    {
        if (!m_freshComponent[c])
            continue;
        std::vector<UT_SharedPtr<GR_Contour>> base;
        std::vector<std::pair<std::size_t, UT_SharedPtr<GR_Contour>>>& more = newInside[static_cast<int>(c)];
        if (auto const it = m_held.find(static_cast<int>(c)); it != m_held.end())
        {
            auto const longest =
                std::max_element(it->second.begin(), it->second.end(),
                                 [](auto const& a, auto const& b) { return a.size() < b.size(); });
            for (auto list = it->second.begin(); list != it->second.end(); ++list)
                for (UT_SharedPtr<GR_Contour> const& contour : *list)
                {
                    if (contour->GetLayer() != &m_layer)
                        continue;
                    if (list == longest)
                        base.push_back(contour);
                    else
                        more.emplace_back(KeyOfContour(*contour), contour);
                }
        }
        std::sort(more.begin(), more.end(), byKey);
        if (auto const it = m_inPlace.find(static_cast<int>(c)); it != m_inPlace.end())
        {
            // The list left where it is has lost the contours let go; the others go in by key.
            std::vector<UT_SharedPtr<GR_Contour>> const& staying = it->second->GetInsideContours();
            std::vector<std::pair<std::size_t, UT_SharedPtr<GR_Contour>>> arriving;
            arriving.reserve(more.size());
            auto from = staying.begin();
            for (auto const& entry : more)
            {
                auto const& key = entry.first;
                from = std::partition_point(from, staying.end(),
                                            [&](UT_SharedPtr<GR_Contour> const& child)
                                            { return KeyOfContour(*child) < key; });
                arriving.emplace_back(static_cast<std::size_t>(from - staying.begin()), entry.second);
            }
            m_layer.InsertContourChildren(it->second, arriving);
            continue;
        }
        std::vector<UT_SharedPtr<GR_Contour>> children;
        children.reserve(base.size() + more.size());
        auto from = base.begin();
        for (auto const& entry : more)
        {
            // Not a structured binding: clang before 16 cannot capture one in the lambda.
            auto const& key = entry.first;
            auto const at = std::partition_point(from, base.end(),
                                                 [&](UT_SharedPtr<GR_Contour> const& staying)
                                                 { return KeyOfContour(*staying) < key; });
            children.insert(children.end(), from, at);
            children.push_back(entry.second);
            from = at;
        }
        children.insert(children.end(), from, base.end());
        m_layer.SetContourChildren(
            m_topology.faces[static_cast<std::size_t>(m_topology.outlineOf[c])].contour.get(), children);
    }
}

// Components of the faces whose components changed.
void KeptInsertion::SetNestedComponents(std::set<int> const& parents)
{
    std::map<int, std::vector<UT_SharedPtr<GR_Contour>>> nested;
    for (int parent : parents)
        nested[parent];
    for (std::size_t c = 0; c < m_count; ++c)
        if (auto const it = nested.find(m_topology.parentFace[c]); it != nested.end())
            it->second.push_back(m_topology.faces[static_cast<std::size_t>(m_topology.outlineOf[c])].contour);
    for (auto const& [parent, children] : nested)
        m_layer.SetContourChildren(
            parent < 0 ? nullptr : m_topology.faces[static_cast<std::size_t>(parent)].contour.get(),
            children);
}

void KeptInsertion::BindFlatFaces()
{
    for (int f : m_topology.flatFaces)
    {
        Topology::Face const& face = m_topology.faces[static_cast<std::size_t>(f)];
        GR_Contour* contour = m_topology.faces[static_cast<std::size_t>(face.host)].contour.get();
        for (Access const& a : face.walk)
            a.stroke->SetContour(static_cast<GR_StrokeData::StrokeSide>(a.extremity), contour);
    }
}

// Colours of the regions chosen again, from the faces of each in face order; then every face that may lie in
// another region than before is painted: the new ones, the outlines of the components that moved, the faces
// that turned, and the faces of no area (their host may have changed).
void KeptInsertion::Colour()
{
    std::map<int, UT_SharedPtr<GR_Color>> const colours =
        RegionColours(m_topology, FacesOfRegions(m_topology, m_regions), m_origin, m_fillType);
    std::vector<int> unbounded(m_walkedToNew.begin(), m_walkedToNew.end());
    for (std::size_t c = 0; c < m_count; ++c)
        if (m_movedComponent[c])
            unbounded.push_back(m_topology.outlineOf[c]);
    unbounded.insert(unbounded.end(), m_turned.begin(), m_turned.end());
    unbounded.insert(unbounded.end(), m_topology.flatFaces.begin(), m_topology.flatFaces.end());
    FinishKept(m_layer, m_topology, colours, unbounded);
}

bool InsertIntoKept(GR_Layer& layer, std::vector<GR_VectorStroke*> const& batchStrokes, int fillType)
{
    auto* kept = dynamic_cast<Kept*>(layer.GetKeptTopology());
    std::vector<GR_VectorStroke*> added;
    if (!kept || !kept->topology.table || !AppendedStrokes(layer, *kept, batchStrokes, added))
        return false;
    return KeptInsertion(layer, *kept, fillType).Run(added);
}

// The end of a batch that changed no stroke's path, added none and took none away (colours, line styles,
// the fill of a contour): the faces stay what they were, so only the regions the batch strokes bound are
// coloured again, from the faces of each in face order as a full build colours them, and only the strokes
// bounding those regions are looked at for clean-up. Every other region keeps its colour: the last end of
// batch left each region's colour on every side bounding it. False, with nothing changed, when the batch is
// not of that kind (a batch stroke still crosses another, or repeats one).
bool RecolourKept(GR_Layer& layer, std::vector<GR_VectorStroke*> const& batchStrokes, int fillType)
{
    auto* kept = dynamic_cast<Kept*>(layer.GetKeptTopology());
    if (!kept || !kept->topology.table || !layer.IsTopologyValid() ||
        layer.GetStrokeCount() != kept->strokeCount)
        return false;
    Topology& topology = kept->topology;
    for (GR_VectorStroke* s : batchStrokes)
        if (s->GetLayer() != &layer || !topology.strokeIndex.count(s))
            return false;

    // The batch strokes in layer order, found from their order keys rather than by walking the layer. Only
    // how the batch strokes rank among themselves is asked of their ranks (and that they are ranks, not -1),
    // so their places in the batch stand for their places in the layer.
    std::vector<GR_VectorStroke*> batchInOrder(batchStrokes);
    std::sort(batchInOrder.begin(), batchInOrder.end(),
              [](GR_VectorStroke const* a, GR_VectorStroke const* b)
              { return a->GetOrderKey() < b->GetOrderKey(); });
    batchInOrder.erase(std::unique(batchInOrder.begin(), batchInOrder.end()), batchInOrder.end());
    Origins origin;
    origin.reserve(batchInOrder.size());
    for (std::size_t i = 0; i < batchInOrder.size(); ++i)
        origin.emplace(batchInOrder[i], static_cast<int>(i));

    // Nothing to cut: a stroke the batch made visible again may still cross one it never was split at.
    Cuts cuts;
    std::vector<std::vector<GR_VectorStroke*>> nearOf;
    nearOf.reserve(batchInOrder.size());
    FindCuts(*topology.table, batchInOrder, origin, cuts, &nearOf);
    for (auto& [s, pathCuts] : cuts)
        if (!Pieces(s->GetBezierPath(), pathCuts).empty())
            return false;
    // Nothing repeated: the last end of batch left no two strokes on one path, and the paths are the same.
    // A stroke on the same path has its ends within a grid step of this one's, inside its box: the strokes
    // the search for crossings looked at hold it.
    for (std::size_t i = 0; i < batchInOrder.size(); ++i)
    {
        GR_VectorStroke* const s = batchInOrder[i];
        GridKey const head = KeyOf(s->Head());
        GridKey const tail = KeyOf(s->Tail());
        for (GR_VectorStroke* other : nearOf[i])
        {
            if (other == s || !IsUsable(other))
                continue;
            GridKey const a = KeyOf(other->Head());
            GridKey const b = KeyOf(other->Tail());
            // Most strokes share their ends with no other: only one that does is compared.
            if (!((a == head && b == tail) || (a == tail && b == head)))
                continue;
            if (Repeats(s->GetBezierPath(), other->GetBezierPath()))
                return false;
        }
    }

    // The regions on either side of the batch strokes; -1 is the unbounded one, which stays unpainted.
    std::set<int> regions;
    for (GR_VectorStroke* s : batchInOrder)
        for (int side = 0; side < 2; ++side)
            if (int const f = topology.FaceOnSide(s, side); f >= 0)
                regions.insert(topology.RegionOf(f));
    std::map<int, UT_SharedPtr<GR_Color>> const colours =
        RegionColours(topology, FacesOfRegions(topology, regions), origin, fillType);
    std::vector<int> unbounded;
    for (GR_VectorStroke* s : batchInOrder)
        for (int side = 0; side < 2; ++side)
            unbounded.push_back(topology.FaceOnSide(s, side));
    FinishKept(layer, topology, colours, unbounded);
    return true;
}

void RunLazyBuild(GR_Layer& layer)
{
    GR_TopologyEngine::BuildTopology(layer);
}

} // namespace

namespace
{
bool incremental = true;
} // namespace

GR_TopologyEngine::DrawOnceScope::DrawOnceScope()
{
    ++t_drawOnce;
}

GR_TopologyEngine::DrawOnceScope::~DrawOnceScope()
{
    --t_drawOnce;
}

void GR_TopologyEngine::SetIncremental(bool on)
{
    incremental = on;
}

bool GR_TopologyEngine::IsIncremental()
{
    return incremental;
}

void GR_TopologyEngine::Install()
{
    GR_Layer::SetTopologyBuilder(&RunLazyBuild);
}

void GR_TopologyEngine::BuildTopology(GR_Layer& layer)
{
    auto kept = std::make_unique<Kept>();
    // Nothing is kept for a layer drawn once: its nesting rays need no table.
    kept->topology.withoutTable = incremental && t_drawOnce > 0;
    kept->topology.keepsNothing = !incremental || t_drawOnce > 0;
    kept->topology.Build(layer);
    // What was built is what the next end of batch needs: a layer just read and drawn takes its first edit
    // as it takes every later one. A layer holding two strokes on one path would have the older dropped by
    // that end of batch, which only the full one does.
    if (!incremental || t_drawOnce > 0 || HasRepeatedStrokes(layer))
        return;
    kept->settled = IsSettled(layer, kept->topology);
    Keep(layer, std::move(kept));
}

std::uint64_t GR_TopologyEngine::GetBuildCount()
{
    return g_builds.load(std::memory_order_relaxed);
}

namespace
{

// What the layer keeps, when it answers for every stroke the layer holds now; else null.
Kept const* KeptAnswering(GR_Layer const& layer)
{
    auto const* kept = dynamic_cast<Kept const*>(layer.GetKeptTopology());
    if (!incremental || !kept || !kept->topology.table || !layer.IsTopologyValid() ||
        kept->strokeCount != layer.GetStrokeCount() ||
        kept->topology.strokes.size() != layer.GetStrokeCount())
        return nullptr;
    return kept;
}

} // namespace

bool GR_TopologyEngine::FindStrokesNear(GR_Layer const& layer, GR_Box2d const& box,
                                        std::vector<GR_VectorStroke*>& strokes, GR_Box2d& all)
{
    strokes.clear();
    Kept const* kept = KeptAnswering(layer);
    if (!kept)
        return false;
    Topology const& topology = kept->topology;
    all = topology.strokeBox;
    if (box.IsEmpty())
        return true;
    GR_Box2d query = box;
    query.Enlarge(kWideStroke + SearchSlack(*topology.table));
    // The strokes of every cell the box meets, gathered with their repeats and sorted once: a paint fill asks
    // for several boxes in a row, and a set built stroke by stroke cost more than the rest of the query.
    std::vector<GR_VectorStroke*> near(topology.wide.begin(), topology.wide.end());
    topology.table->RangeQuery(query, near);
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    std::vector<std::pair<int, GR_VectorStroke*>> ordered;
    ordered.reserve(near.size());
    for (GR_VectorStroke* s : near)
        if (auto const it = topology.strokeIndex.find(s); it != topology.strokeIndex.end())
            ordered.emplace_back(it->second, s);
    std::sort(ordered.begin(), ordered.end());
    for (auto const& entry : ordered)
        strokes.push_back(entry.second);
    return true;
}

GR_VectorStroke* GR_TopologyEngine::FindStroke(GR_Layer const& layer, GR_VectorStroke const* stroke)
{
    // A stroke on the same path is usable when this one is, and its box meets this one's box.
    std::vector<GR_VectorStroke*> near;
    GR_Box2d all;
    if (!stroke || !IsUsable(stroke) || !FindStrokesNear(layer, stroke->GetBox(), near, all))
        return layer.FindStroke(stroke);
    GR_BezierPath2d const& path = stroke->GetBezierPath();
    GR_Point2d const head = stroke->Head();
    for (GR_VectorStroke* candidate : near)
        if (candidate->Head() == head && candidate->GetBezierPath() == path)
            return candidate;
    return nullptr;
}

GR_Contour* GR_TopologyEngine::FindContainingContour(GR_Layer const& layer, GR_Point2d const& point)
{
    // A kept index is trusted only for a layer whose topology is up to date: bring it up to date first.
    layer.UpdateTopology();
    Kept const* kept = KeptAnswering(layer);
    if (!kept || !std::isfinite(point.x) || !std::isfinite(point.y))
        return layer.FindContainingContour(point);
    Topology const& topology = kept->topology;
    // A stroke crossing the ray crosses it within the box of every stroke, and the table knows it by the
    // cells along its path: the strokes of the cells along the ray, a search step wider, hold it.
    std::vector<GR_VectorStroke*> alongRay;
    GR_Box2d const& all = topology.strokeBox;
    if (!all.IsEmpty() && point.x <= all.GetMax().x && point.y >= all.GetMin().y && point.y <= all.GetMax().y)
    {
        GR_Box2d ray;
        ray.AddClosed(point);
        ray.AddClosed(GR_Point2d(all.GetMax().x, point.y));
        std::set<GR_VectorStroke*> near;
        NearBox(*topology.table, ray, near);
        alongRay.assign(near.begin(), near.end());
        alongRay.insert(alongRay.end(), topology.wide.begin(), topology.wide.end());
    }
    return layer.FindContainingContour(point, alongRay);
}

void GR_TopologyEngine::EndBatch(GR_Layer& layer, std::vector<GR_VectorStroke*> const& batchStrokes,
                                 int fillType, std::function<void(GR_Layer&)> const& beforeOtherLayerChanges)
{
    if (incremental &&
        (AppendToKept(layer, batchStrokes, fillType) || InsertIntoKept(layer, batchStrokes, fillType) ||
         RecolourKept(layer, batchStrokes, fillType)))
        return;

    // Rank of each batch stroke in layer order; -1 marks strokes from before the batch.
    Origins origin;
    {
        std::set<GR_VectorStroke*> const batch(batchStrokes.begin(), batchStrokes.end());
        int rank = 0;
        for (GR_VectorStroke* s : layer.GetStrokes())
        {
            origin[s] = batch.count(s) ? rank : -1;
            ++rank;
        }
    }

    // 1. Crossings of the batch strokes with every stroke of the layer and with themselves, on the paths as
    // they are, before anything is cut.
    std::vector<GR_VectorStroke*> usable;
    for (GR_VectorStroke* s : layer.GetStrokes())
        if (IsUsable(s))
            usable.push_back(s);
    Cuts cuts;
    {
        std::unique_ptr<GR_GeometricHashTable> table = MakeTable(usable);
        std::vector<GR_VectorStroke*> batchInOrder;
        for (GR_VectorStroke* a : usable)
            if (origin[a] >= 0)
                batchInOrder.push_back(a);
        FindCuts(*table, batchInOrder, origin, cuts);
    }

    // 2. Cut, in layer order so that the pieces follow in a stable order. Strokes of other layers standing on
    // the same path data are cut too: those layers are announced first, before anything of them changes.
    // Strokes of this layer standing on one path (copies of one stroke) are cut once, at all their cuts.
    std::vector<std::pair<GR_VectorStroke*, std::vector<Cut>>> cutPaths;
    std::unordered_map<GR_SharedPath const*, std::size_t> pathIndex;
    for (GR_VectorStroke* s : usable)
    {
        auto it = cuts.find(s);
        if (it == cuts.end())
            continue;
        auto const [at, added] = pathIndex.emplace(s->GetSharedPath().get(), cutPaths.size());
        if (added)
            cutPaths.emplace_back(s, it->second);
        else
        {
            std::vector<Cut>& all = cutPaths[at->second].second;
            all.insert(all.end(), it->second.begin(), it->second.end());
        }
    }
    std::vector<std::pair<GR_VectorStroke*, std::vector<GR_BezierPath2d>>> splits;
    for (auto& [s, pathCuts] : cutPaths)
    {
        std::vector<GR_BezierPath2d> pieces = Pieces(s->GetBezierPath(), pathCuts);
        if (!pieces.empty())
            splits.emplace_back(s, std::move(pieces));
    }
    if (beforeOtherLayerChanges)
    {
        std::vector<GR_Layer*> others;
        for (auto const& split : splits)
            for (GR_VectorStroke* sharer : split.first->GetSharedPath()->GetSharingStrokes())
            {
                GR_Layer* other = sharer->GetLayer();
                if (other && other != &layer &&
                    std::find(others.begin(), others.end(), other) == others.end())
                    others.push_back(other);
            }
        for (GR_Layer* other : others)
            beforeOtherLayerChanges(*other);
    }
    for (auto const& [s, pieces] : splits)
        ApplySplit(s, pieces, origin);

    FinishBatch(layer, origin, fillType);
}
