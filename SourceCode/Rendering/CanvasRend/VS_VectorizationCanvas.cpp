#include "VS_VectorizationCanvas.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
// Pixel coordinates stay within this range, so that no arithmetic on them overflows and a far-away vertex
// costs no more than a long line.
constexpr float kCoordinateLimit = 1 << 20;

int Truncate(float v)
{
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}
} // namespace

VS_VectorizationCanvas::VS_VectorizationCanvas(long width, long height)
    : m_zProjected(std::numeric_limits<double>::max())
{
    for (int s = 0; s < 8; ++s)
    {
        for (int e = s; e < 8; ++e)
        {
            unsigned mask = 0;
            for (int bit = s; bit <= e; ++bit)
                mask |= 0x80u >> bit;
            m_spanMasks[s][e] = static_cast<unsigned char>(mask);
        }
    }
    m_projection.IdentityMatrix();
    m_model.IdentityMatrix();
    Create(static_cast<unsigned>(std::clamp(width, 0L, long(INT_MAX / 2))),
           static_cast<unsigned>(std::clamp(height, 0L, long(INT_MAX / 2))), 1);
}

VS_VectorizationCanvas::~VS_VectorizationCanvas()
{
    m_lock = nullptr;
}

bool VS_VectorizationCanvas::Create(unsigned width, unsigned height, unsigned)
{
    m_lock = nullptr;
    m_bits = nullptr;
    m_mask = std::make_unique<BM_PixelMap<BM_Pixel1>>(width, height, BM_Bitmap::OwnerPersData(0x101));
    m_mask->GetRef(m_lock, false);
    m_bits = m_lock.IsNull() ? nullptr : m_lock->GetData();
    m_width = static_cast<int>(m_mask->GetWidth());
    m_height = static_cast<int>(m_mask->GetHeight());
    m_stride = m_mask->GetStride();
    m_firstDrawnRow = INT_MAX;
    m_lastDrawnRow = -1;
    return true;
}

bool VS_VectorizationCanvas::BeginDraw(bool, bool clear, bool)
{
    if (clear && m_bits)
    {
        std::memset(m_bits, 0, m_mask->GetPixelDataSize());
        m_firstDrawnRow = INT_MAX;
        m_lastDrawnRow = -1;
    }
    return true;
}

void VS_VectorizationCanvas::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    InvalidateWorld2Device();
    m_zProjected = std::numeric_limits<double>::max();
}

void VS_VectorizationCanvas::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    InvalidateWorld2Device();
    m_zProjected = std::numeric_limits<double>::max();
}

double VS_VectorizationCanvas::GetZProjected()
{
    if (m_zProjected == std::numeric_limits<double>::max())
    {
        VS_Matrix const& m = *GetWorld2NormalizedDeviceMatrix();
        VS_Vector const origin(0.0f, 0.0f, 0.0f);
        m_zProjected = m.TransformVectorWouldFail(origin) ? 0.0 : m.TransformVector(origin).z;
    }
    return m_zProjected;
}

VS_VectorizationCanvas::Point VS_VectorizationCanvas::Project(VS_Vector const& v)
{
    VS_Matrix const& m = *GetWorld2NormalizedDeviceMatrix();
    if (m.TransformVectorWouldFail(v))
        return Point{INT_MIN / 4, INT_MIN / 4};
    VS_Vector const p = m.TransformVector(v);
    return Point{Truncate(p.x), Truncate(p.y)};
}

void VS_VectorizationCanvas::RenderVertices(unsigned kind, unsigned count, unsigned first,
                                            VS_TextureCoord const*, VS_CanvasTextureObj const*)
{
    if (!m_vertexArray)
        return;
    VS_Vector const* const v = m_vertexArray + first;
    switch (kind)
    {
    case 28: // triangle list; an incomplete last triple is dropped
        for (unsigned i = 0; i + 2 < count; i += 3)
            ScanConvertTriangle(Project(v[i]), Project(v[i + 1]), Project(v[i + 2]));
        break;
    case 29: // triangle fan
        if (count >= 3)
            ScanConvertFan(v, count);
        break;
    case 32: // polyline
        for (unsigned i = 1; i < count; ++i)
            DrawLine(Project(v[i - 1]), Project(v[i]));
        break;
    default:
        break;
    }
}

VS_VectorizationCanvas::Edge VS_VectorizationCanvas::MakeEdge(Point top, Point bottom)
{
    Edge e;
    e.x = top.x;
    e.dx = bottom.x - top.x;
    e.dy = bottom.y - top.y;
    // The error starts at dy: the first row's x is the top's own.
    e.error = e.dy;
    int const run = e.dx > 0 ? e.dx : -e.dx;
    e.quotient = run / e.dy;
    e.remainder = run % e.dy;
    return e;
}

template <class Sink> void VS_VectorizationCanvas::ScanTriangle(Point p0, Point p1, Point p2, Sink&& sink)
{
    // Top to bottom; which of two vertices on one row comes first does not matter, as the edges between
    // them are level and give no rows.
    if (p1.y < p0.y)
        std::swap(p0, p1);
    if (p2.y < p1.y)
        std::swap(p1, p2);
    if (p1.y < p0.y)
        std::swap(p0, p1);
    // Rows from the top vertex's down to the one before the bottom vertex's; nothing of a triangle wholly
    // above or below the mask can show, nor of one without height.
    if (p2.y <= 0 || p0.y >= m_height || p0.y == p2.y)
        return;
    Edge longEdge = MakeEdge(p0, p2);
    Edge shortEdge = p0.y < p1.y ? MakeEdge(p0, p1) : MakeEdge(p1, p2);
    int const end = std::min(p2.y, m_height);
    for (int y = p0.y; y < end; ++y)
    {
        if (y == p1.y && p0.y < p1.y)
            shortEdge = MakeEdge(p1, p2);
        sink(longEdge.x, shortEdge.x, y);
        longEdge.Step();
        shortEdge.Step();
    }
}

void VS_VectorizationCanvas::ScanConvertTriangle(Point p0, Point p1, Point p2)
{
    ScanTriangle(p0, p1, p2, [this](int x0, int x1, int y) { RenderSpan(x0, x1, y); });
}

void VS_VectorizationCanvas::ScanConvertFan(VS_Vector const* vertices, unsigned count)
{
    // Each vertex projected once; the rows the fan can reach.
    m_fan.resize(count);
    for (unsigned i = 0; i < count; ++i)
        m_fan[i] = Project(vertices[i]);
    int top = m_fan[0].y;
    int bottom = m_fan[0].y;
    for (Point const& p : m_fan)
    {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, m_height);
    if (top >= bottom)
        return;
    std::size_t const rows = static_cast<std::size_t>(bottom - top);
    m_rowLow.assign(rows, INT_MAX);
    m_rowHigh.assign(rows, INT_MIN);
    // A span that meets its row's span so far joins it, their union being one span; one apart from it (which
    // a fan of a polygon bent by rounding may give) is set at once. Either way the bits are those of every
    // span set on its own.
    auto const join = [this, top](int x0, int x1, int y)
    {
        if (x1 < x0)
            std::swap(x0, x1);
        if (y < top)
            return;
        std::size_t const row = static_cast<std::size_t>(y - top);
        int& low = m_rowLow[row];
        int& high = m_rowHigh[row];
        if (low > high)
        {
            low = x0;
            high = x1;
        }
        else if (x0 <= high + 1 && x1 >= low - 1)
        {
            low = std::min(low, x0);
            high = std::max(high, x1);
        }
        else
        {
            RenderSpan(x0, x1, y);
        }
    };
    for (unsigned i = 2; i < count; ++i)
        ScanTriangle(m_fan[0], m_fan[i - 1], m_fan[i], join);
    for (std::size_t row = 0; row < rows; ++row)
        if (m_rowLow[row] <= m_rowHigh[row])
            RenderSpan(m_rowLow[row], m_rowHigh[row], top + static_cast<int>(row));
}

unsigned char* VS_VectorizationCanvas::Row(int y)
{
    if (!m_bits || y < 0 || y >= m_height)
        return nullptr;
    m_firstDrawnRow = std::min(m_firstDrawnRow, y);
    m_lastDrawnRow = std::max(m_lastDrawnRow, y);
    return m_bits + static_cast<std::size_t>(y) * m_stride;
}

void VS_VectorizationCanvas::RenderSpan(int x0, int x1, int y)
{
    if (x1 < x0)
        std::swap(x0, x1);
    unsigned char* const row = Row(y);
    if (!row || x1 < 0 || x0 >= m_width)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_width - 1);
    int const b0 = x0 / 8;
    int const b1 = x1 / 8;
    int const s = x0 % 8;
    int const e = x1 % 8;
    if (b0 == b1)
    {
        row[b0] |= m_spanMasks[s][e];
        return;
    }
    int firstFull = b0;
    int lastFull = b1;
    if (s != 0)
    {
        row[b0] |= m_spanMasks[s][7];
        ++firstFull;
    }
    if (e != 7)
    {
        row[b1] |= m_spanMasks[0][e];
        --lastFull;
    }
    if (lastFull >= firstFull)
        std::memset(row + firstFull, 0xFF, static_cast<std::size_t>(lastFull - firstFull + 1));
}

bool VS_VectorizationCanvas::MergeFrom(VS_VectorizationCanvas const& other)
{
    if (!m_bits || !other.m_bits || other.m_width != m_width || other.m_height != m_height ||
        other.m_stride != m_stride)
        return false;
    if (other.m_firstDrawnRow > other.m_lastDrawnRow)
        return true;
    std::size_t const from = static_cast<std::size_t>(other.m_firstDrawnRow) * m_stride;
    std::size_t const to = static_cast<std::size_t>(other.m_lastDrawnRow + 1) * m_stride;
    // Eight bytes at a time where the rows allow it.
    std::size_t i = from;
    for (; i + sizeof(std::uint64_t) <= to; i += sizeof(std::uint64_t))
    {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, m_bits + i, sizeof a);
        std::memcpy(&b, other.m_bits + i, sizeof b);
        a |= b;
        std::memcpy(m_bits + i, &a, sizeof a);
    }
    for (; i < to; ++i)
        m_bits[i] |= other.m_bits[i];
    m_firstDrawnRow = std::min(m_firstDrawnRow, other.m_firstDrawnRow);
    m_lastDrawnRow = std::max(m_lastDrawnRow, other.m_lastDrawnRow);
    return true;
}

void VS_VectorizationCanvas::SetPixel(int x, int y)
{
    unsigned char* const row = Row(y);
    if (row && x >= 0 && x < m_width)
        row[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
}

void VS_VectorizationCanvas::DrawLine(Point a, Point b)
{
    // From the end with the smaller row, both ends included.
    if (b.y < a.y)
        std::swap(a, b);
    int const dx = std::abs(b.x - a.x);
    int const dy = b.y - a.y;
    int const sx = b.x >= a.x ? 1 : -1;
    int x = a.x;
    int y = a.y;
    if (dx >= dy)
    {
        int d = 2 * dy - dx;
        for (int i = 0; i <= dx; ++i)
        {
            SetPixel(x, y);
            if (d > 0)
            {
                ++y;
                d -= 2 * dx;
            }
            d += 2 * dy;
            x += sx;
        }
    }
    else
    {
        int d = 2 * dx - dy;
        for (int i = 0; i <= dy; ++i)
        {
            SetPixel(x, y);
            if (d > 0)
            {
                x += sx;
                d -= 2 * dy;
            }
            d += 2 * dx;
            ++y;
        }
    }
}

VS_RGBA VS_VectorizationCanvas::GetPixel(unsigned x, unsigned y)
{
    if (x >= static_cast<unsigned>(m_width) || y >= static_cast<unsigned>(m_height))
        return VS_RGBA(0, 0, 0, 255);
    unsigned char const* const row = Row(static_cast<int>(y));
    if (row && (row[x / 8] & (0x80u >> (x % 8))) != 0)
        return VS_RGBA(1, 1, 1, 255);
    return VS_RGBA(0, 0, 0, 255);
}
