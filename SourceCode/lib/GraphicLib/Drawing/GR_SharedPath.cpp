#include "GR_SharedPath.h"

#include "CPersistentStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// Point indices of a path are 16-bit numbers.
constexpr unsigned int kMaxPoints = std::numeric_limits<std::uint16_t>::max();
constexpr unsigned long long kPointBytes = 2 * 4;
constexpr unsigned long long kIndexBytes = 2;
// Pieces are Bezier curves of degree 1 to 3.
constexpr unsigned int kMaxDegree = 3;
} // namespace

GR_SharedPath::~GR_SharedPath() = default;

void GR_SharedPath::AddStroke(GR_VectorStroke* stroke)
{
    if (stroke && std::find(m_strokes.begin(), m_strokes.end(), stroke) == m_strokes.end())
        m_strokes.push_back(stroke);
}

void GR_SharedPath::RemoveStroke(GR_VectorStroke* stroke)
{
    std::erase(m_strokes, stroke);
}

void GR_SharedPath::Store(CPersistentStore& store) const
{
    GR_StorePath(store, m_path);
}

void GR_SharedPath::Load(CPersistentStore& store)
{
    GR_LoadPath(store, m_path);
}

void GR_StorePath(CPersistentStore& store, GR_BezierPath2d const& path)
{
    unsigned int const n = path.GetNumPoints();
    store << n;
    for (unsigned int i = 0; i < n; ++i)
    {
        GR_BezierPath2d::Point const& p = path.GetStoredPoint(i);
        store << p.x << p.y;
    }
    // The explicit index list whatever the path's inner form, so that equal paths give equal bytes.
    int const k = n == 0 ? 0 : path.GetNumPointsOnCurve();
    store << static_cast<unsigned int>(k);
    for (int i = 0; i < k; ++i)
        store << static_cast<unsigned short>(path.GetOnCurveIndex(i));
}

void GR_LoadPath(CPersistentStore& store, GR_BezierPath2d& path)
{
    unsigned int const n = store.ReadCount(kPointBytes);
    if (n > kMaxPoints)
        store.ThrowUnexpectedData();
    // Read straight into the path's own lists: one of points and one of indices, no per-point growth.
    std::vector<GR_BezierPath2d::Point> points(n);
    for (GR_BezierPath2d::Point& p : points)
    {
        float x = 0.0f;
        float y = 0.0f;
        store >> x >> y;
        if (!std::isfinite(x) || !std::isfinite(y))
            store.ThrowUnexpectedData();
        p.x = x;
        p.y = y;
    }
    unsigned int const k = store.ReadCount(kIndexBytes);
    if (k > n || (n > 0 && k == 0))
        store.ThrowUnexpectedData();
    // Most paths put their on-curve points at one step (every piece of one degree), which the path keeps as
    // that step alone: the list of indices is made only once a step differs.
    std::vector<std::uint16_t> onCurve;
    unsigned int step = 0;
    unsigned int previous = 0;
    for (unsigned int i = 0; i < k; ++i)
    {
        unsigned short index = 0;
        store >> index;
        bool const valid = i == 0 ? index == 0 : index > previous && index - previous <= kMaxDegree;
        if (!valid || index >= n)
            store.ThrowUnexpectedData();
        if (i == 1)
            step = index;
        else if (i > 1 && onCurve.empty() && index - previous != step)
        {
            // The indices so far, every step-th.
            onCurve.reserve(k);
            for (unsigned int j = 0; j < i; ++j)
                onCurve.push_back(static_cast<std::uint16_t>(j * step));
        }
        if (!onCurve.empty())
            onCurve.push_back(index);
        previous = index;
    }
    if (n > 0 && previous != n - 1)
        store.ThrowUnexpectedData();

    GR_BezierPath2d loaded;
    if (k >= 2 && onCurve.empty())
        loaded.AssignStoredFixed(std::move(points), static_cast<int>(step));
    else
    {
        if (onCurve.empty() && k == 1)
            onCurve.push_back(0);
        loaded.AssignStored(std::move(points), std::move(onCurve));
    }
    path = std::move(loaded);
}
