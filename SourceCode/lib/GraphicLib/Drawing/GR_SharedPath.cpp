#include "GR_SharedPath.h"

#include "CPersistentStore.h"
#include "DB_InPlaceReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Point indices of a path are 16-bit numbers.
constexpr unsigned int kMaxPoints = std::numeric_limits<std::uint16_t>::max();
constexpr unsigned long long kPointBytes = 2 * 4;
constexpr unsigned long long kIndexBytes = 2;
// Pieces are Bezier curves of degree 1 to 3.
constexpr unsigned int kMaxDegree = 3;

// Nearly every stored path has its on-curve points at one step (every piece of one degree): such a path is
// read where its bytes lie, with one bound check for the whole of it. Any other path, any damage and any
// other stream answer false with nothing read, and the path is then read value by value.
bool TakeOneStepPath(CPersistentStore& store, GR_BezierPath2d& path)
{
    DB_InPlaceReader in(store);
    if (!in.Has(4))
        return false;
    unsigned int const n = in.U32();
    if (n < 2 || n > kMaxPoints || !in.Has(kPointBytes * n + 4))
        return false;
    unsigned char const* const coordinates = in.Bytes(kPointBytes * n);
    unsigned int const k = in.U32();
    if (k < 2 || k > n || !in.Has(kIndexBytes * k))
        return false;
    // 0, then every step-th index up to the last point.
    if (in.U16() != 0)
        return false;
    unsigned int const step = in.U16();
    if (step == 0 || step > kMaxDegree)
        return false;
    unsigned int previous = step;
    for (unsigned int i = 2; i < k; ++i)
    {
        if (in.U16() != previous + step)
            return false;
        previous += step;
    }
    if (previous != n - 1)
        return false;
    std::vector<GR_BezierPath2d::Point> points(n);
    for (unsigned int i = 0; i < n; ++i)
    {
        float x = 0.0f;
        float y = 0.0f;
        std::memcpy(&x, coordinates + kPointBytes * i, 4);
        std::memcpy(&y, coordinates + kPointBytes * i + 4, 4);
        if (!std::isfinite(x) || !std::isfinite(y))
            return false;
        points[i].x = x;
        points[i].y = y;
    }
    in.Commit();
    path.AssignStoredFixed(std::move(points), static_cast<int>(step));
    return true;
}
} // namespace

GR_SharedPath::~GR_SharedPath() = default;

void GR_SharedPath::AddAnotherStroke(GR_VectorStroke* stroke)
{
    if (!stroke || std::find(m_strokes.begin(), m_strokes.end(), stroke) != m_strokes.end())
        return;
    if (m_strokes.m_count == 0)
        m_strokes.m_one = stroke;
    else
    {
        if (m_strokes.m_count == 1)
        {
            m_strokes.m_more.push_back(m_strokes.m_one);
            m_strokes.m_one = nullptr;
        }
        m_strokes.m_more.push_back(stroke);
    }
    ++m_strokes.m_count;
}

void GR_SharedPath::RemoveOneOfMore(GR_VectorStroke* stroke)
{
    std::erase(m_strokes.m_more, stroke);
    m_strokes.m_count = m_strokes.m_more.size();
    // Back to one stroke (or none): it moves into place, as if it had been the only one all along.
    if (m_strokes.m_count <= 1)
    {
        m_strokes.m_one = m_strokes.m_count == 1 ? m_strokes.m_more.front() : nullptr;
        m_strokes.m_more.clear();
    }
}

std::atomic<std::uint64_t> GR_SharedPath::s_edits{0};

void GR_SharedPath::Store(CPersistentStore& store) const
{
    GR_StorePath(store, m_path);
}

void GR_SharedPath::Load(CPersistentStore& store)
{
    NoteEdit();
    GR_LoadPath(store, m_path);
}

void GR_StorePath(CPersistentStore& store, GR_BezierPath2d const& path)
{
    unsigned int const n = path.GetNumPoints();
    store << n;
    // The coordinates in runs, x then y of each point, as they would be written one by one.
    constexpr unsigned int kRunPoints = 128;
    float run[2 * kRunPoints];
    for (unsigned int done = 0; done < n;)
    {
        unsigned int const m = std::min(n - done, kRunPoints);
        for (unsigned int i = 0; i < m; ++i)
        {
            GR_BezierPath2d::Point const& p = path.GetStoredPoint(done + i);
            run[2 * i] = p.x;
            run[2 * i + 1] = p.y;
        }
        store.StoreFloats(run, 2 * std::size_t(m));
        done += m;
    }
    // The explicit index list whatever the path's inner form, so that equal paths give equal bytes.
    int const k = n == 0 ? 0 : path.GetNumPointsOnCurve();
    store << static_cast<unsigned int>(k);
    for (int i = 0; i < k; ++i)
        store << static_cast<unsigned short>(path.GetOnCurveIndex(i));
}

void GR_LoadPath(CPersistentStore& store, GR_BezierPath2d& path)
{
    if (TakeOneStepPath(store, path))
        return;
    unsigned int const n = store.ReadCount(kPointBytes);
    if (n > kMaxPoints)
        store.ThrowUnexpectedData();
    // Read straight into the path's own lists: one of points and one of indices, no per-point growth.
    std::vector<GR_BezierPath2d::Point> points(n);
    // Coordinates in memory come in runs through a buffer on the stack, each run taken in one step; from any
    // other stream, or where a run is not wholly there, point by point.
    constexpr unsigned int kRunPoints = 128;
    float run[2 * kRunPoints];
    for (unsigned int done = 0; done < n;)
    {
        unsigned int const m = std::min(n - done, kRunPoints);
        bool const taken = store.TakeFloats(run, 2 * std::size_t(m));
        for (unsigned int i = 0; i < m; ++i)
        {
            float x = 0.0f;
            float y = 0.0f;
            if (taken)
            {
                x = run[2 * i];
                y = run[2 * i + 1];
            }
            else
                store >> x >> y;
            if (!std::isfinite(x) || !std::isfinite(y))
                store.ThrowUnexpectedData();
            points[done + i].x = x;
            points[done + i].y = y;
        }
        done += m;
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

    // Every check is behind us: a path of one step takes its points at once, nothing being able to fail.
    if (k >= 2 && onCurve.empty())
    {
        path.AssignStoredFixed(std::move(points), static_cast<int>(step));
        return;
    }
    if (onCurve.empty() && k == 1)
        onCurve.push_back(0);
    GR_BezierPath2d loaded;
    loaded.AssignStored(std::move(points), std::move(onCurve));
    path = std::move(loaded);
}
