#include "VS_VectorizationCanvas.h"

#include <algorithm>
#include <climits>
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
    ResetEdges();
    return true;
}

bool VS_VectorizationCanvas::BeginDraw(bool, bool clear, bool)
{
    if (clear && m_bits)
        std::memset(m_bits, 0, m_mask->GetPixelDataSize());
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
        for (unsigned i = 2; i < count; ++i)
            ScanConvertTriangle(Project(v[0]), Project(v[i - 1]), Project(v[i]));
        break;
    case 32: // polyline
        for (unsigned i = 1; i < count; ++i)
            DrawLine(Project(v[i - 1]), Project(v[i]));
        break;
    default:
        break;
    }
}

void VS_VectorizationCanvas::ResetEdges()
{
    for (Edge& e : m_edges)
        e = Edge();
    m_minRow = INT_MAX;
    m_maxRow = INT_MIN;
}

void VS_VectorizationCanvas::InsertEdge(Point a, Point b)
{
    if (a.y == b.y)
        return;
    Point const top = a.y < b.y ? a : b;
    Point const bottom = a.y < b.y ? b : a;
    m_minRow = std::min(m_minRow, top.y);
    m_maxRow = std::max(m_maxRow, bottom.y);
    for (Edge& e : m_edges)
    {
        if (e.dy == -1)
        {
            e = Edge{bottom.y, top.x, 0, bottom.x - top.x, bottom.y - top.y, top.y};
            return;
        }
    }
}

void VS_VectorizationCanvas::ScanConvertTriangle(Point p0, Point p1, Point p2)
{
    ResetEdges();
    InsertEdge(p0, p1);
    InsertEdge(p1, p2);
    InsertEdge(p2, p0);
    // Nothing of a triangle wholly above or below the mask can show.
    if (m_maxRow <= 0 || m_minRow >= m_height)
        return;

    // Active edges; dy -1 marks an empty slot, the error term starts at dy.
    Edge active[2];
    for (int y = m_minRow; y < m_maxRow;)
    {
        for (Edge const& e : m_edges)
        {
            if (e.dy == -1 || e.startRow != y)
                continue;
            Edge& slot = active[0].dy == -1 ? active[0] : active[1];
            slot = e;
            slot.error = e.dy;
        }
        if (active[0].dy != -1)
            RenderSpan(active[0].x, active[1].dy != -1 ? active[1].x : active[0].x, y);
        ++y;
        if (active[0].dy != -1 && y == active[0].endRow)
        {
            if (active[1].dy != -1 && y == active[1].endRow)
                active[1] = Edge();
            active[0] = active[1];
            active[1] = Edge();
        }
        else if (active[1].dy != -1 && y == active[1].endRow)
        {
            active[1] = Edge();
        }
        for (Edge& e : active)
        {
            if (e.dy <= 0)
                continue;
            e.error += e.dx > 0 ? e.dx : -e.dx;
            if (e.error > e.dy)
            {
                int const step = e.error / e.dy;
                e.x += e.dx > 0 ? step : -step;
                e.error %= e.dy;
            }
        }
    }
}

unsigned char* VS_VectorizationCanvas::Row(int y)
{
    if (!m_bits || y < 0 || y >= m_height)
        return nullptr;
    return m_bits + static_cast<std::size_t>(y) * m_mask->GetStride();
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
