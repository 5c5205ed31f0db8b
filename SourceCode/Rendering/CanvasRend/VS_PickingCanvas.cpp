#include "VS_PickingCanvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Pixel coordinates stay within this range, so that no arithmetic on them overflows and a far-away vertex
// costs no more than a long line.
constexpr float kCoordinateLimit = 1 << 20;

int ToPixel(float v)
{
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

unsigned char LevelBits(int level)
{
    int const bits = std::clamp(level, 0, 8);
    return static_cast<unsigned char>((1u << bits) - 1u);
}
} // namespace

VS_PickingCanvas::VS_PickingCanvas(long width, long height, bool swapRedBlue)
    : m_zProjected(std::numeric_limits<double>::max())
{
    SetSwapRB(swapRedBlue);
    m_projection.IdentityMatrix();
    m_model.IdentityMatrix();
    m_viewport.IdentityMatrix();
    m_worldToPixel.IdentityMatrix();
    Create(static_cast<unsigned>(std::max(0L, width)), static_cast<unsigned>(std::max(0L, height)), 32);
}

VS_PickingCanvas::~VS_PickingCanvas()
{
    m_stencilLock = nullptr;
    m_colorLock = nullptr;
}

bool VS_PickingCanvas::Create(unsigned width, unsigned height, unsigned)
{
    m_width = width;
    m_height = height;
    float const w = static_cast<float>(width);
    float const h = static_cast<float>(height);
    m_viewport.ScaleMatrix(w / 2.0f, -h / 2.0f, 1.0f);
    m_viewport.Translate(w / 2.0f, h / 2.0f, 0.0f);
    if (height != 0)
    {
        // The pixels of the new size are made when first drawn or read: a view resized many times, or never
        // picked in, does not hold (and clear) a picture of its size for nothing.
        m_colorLock = nullptr;
        m_colorBuffer.reset();
        m_colorData = nullptr;
        m_bufferWidth = width;
        m_bufferHeight = height;
        m_bufferWanted = true;
    }
    UpdateWorldToPixel();
    ResetEdges();
    return true;
}

void VS_PickingCanvas::MakeBuffer()
{
    if (!m_bufferWanted)
        return;
    m_bufferWanted = false;
    m_colorBuffer = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(m_bufferWidth, m_bufferHeight,
                                                                  BM_Bitmap::OwnerPersData(0x101));
    m_colorBuffer->GetRef(m_colorLock, false);
    m_colorData = m_colorLock.IsNull() ? nullptr : m_colorLock->GetData();
}

bool VS_PickingCanvas::HoldsPixels() const
{
    return m_colorBuffer != nullptr;
}

unsigned char* VS_PickingCanvas::Row(unsigned y)
{
    MakeBuffer();
    if (!m_colorData || !m_colorBuffer || y >= m_colorBuffer->GetHeight())
        return nullptr;
    return m_colorData + static_cast<std::size_t>(y) * m_colorBuffer->GetStride();
}

bool VS_PickingCanvas::BeginDraw(bool, bool clear, bool)
{
    ++m_drawCounter;
    MakeBuffer();
    if (clear && m_colorData && m_colorBuffer)
        std::memset(m_colorData, 0, m_colorBuffer->GetPixelDataSize());
    return true;
}

void VS_PickingCanvas::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = 0;
    y = 0;
    width = m_width;
    height = m_height;
}

void VS_PickingCanvas::SetArrays(VS_Vector* vertices, VS_RGBA* colours)
{
    m_vertexArray = vertices;
    m_colorArray = colours;
}

void VS_PickingCanvas::SetArray(VS_Vector* vertices, unsigned long, VS_RGBA colour)
{
    m_vertexArray = vertices;
    m_colorArray = nullptr;
    m_singleColor = colour;
}

void VS_PickingCanvas::SetColor(VS_RGBA colour)
{
    m_colorArray = nullptr;
    m_singleColor = colour;
}

void VS_PickingCanvas::SetLineWidthImpl(float width)
{
    m_lineWidth = width >= 1.0f && width < 65536.0f ? static_cast<int>(width) : 1;
}

void VS_PickingCanvas::UpdateWorldToPixel()
{
    m_worldToPixel.MatrixMult(*GetWorld2NormalizedDeviceMatrix(), m_viewport);
}

void VS_PickingCanvas::SetProjectionMatrixImpl(VS_Matrix const& m)
{
    m_projection = m;
    InvalidateWorld2Device();
    UpdateWorldToPixel();
    m_zProjected = std::numeric_limits<double>::max();
}

void VS_PickingCanvas::SetModelMatrixImpl(VS_Matrix const& m)
{
    m_model = m;
    InvalidateWorld2Device();
    UpdateWorldToPixel();
    m_zProjected = std::numeric_limits<double>::max();
}

double VS_PickingCanvas::GetZProjected()
{
    if (m_zProjected == std::numeric_limits<double>::max())
    {
        VS_Matrix const& m = *GetWorld2NormalizedDeviceMatrix();
        VS_Vector const origin;
        m_zProjected = m.TransformVectorWouldFail(origin) ? 0.0 : m.TransformVector(origin).z;
    }
    return m_zProjected;
}

VS_PickingCanvas::Point VS_PickingCanvas::Project(VS_Vector const& v) const
{
    if (m_worldToPixel.TransformVectorWouldFail(v))
        return Point{INT_MIN / 4, INT_MIN / 4};
    VS_Vector const p = m_worldToPixel.TransformVector(v);
    return Point{ToPixel(p.x), ToPixel(p.y)};
}

VS_RGBA VS_PickingCanvas::BatchColour(unsigned firstVertex) const
{
    return m_colorArray ? m_colorArray[firstVertex] : m_singleColor;
}

template <class At> void VS_PickingCanvas::DrawBatch(unsigned shape, unsigned count, At at)
{
    switch (shape)
    {
    case 0: // triangle list; an incomplete last triple is dropped
        for (unsigned i = 0; i + 2 < count; i += 3)
            ScanConvertTriangle(at(i), at(i + 1), at(i + 2));
        break;
    case 1: // triangle fan
        for (unsigned i = 2; i < count; ++i)
            ScanConvertTriangle(at(0), at(i - 1), at(i));
        break;
    case 2: // triangle strip
        for (unsigned i = 2; i < count; ++i)
            ScanConvertTriangle(at(i - 2), at(i - 1), at(i));
        break;
    case 3: // line list; an odd last vertex is dropped
        for (unsigned i = 0; i + 1 < count; i += 2)
            DrawLine(at(i), at(i + 1));
        break;
    case 4: // polyline
        for (unsigned i = 1; i < count; ++i)
            DrawLine(at(i - 1), at(i));
        break;
    default:
        break;
    }
}

void VS_PickingCanvas::RenderVertices(unsigned kind, unsigned count, unsigned first, VS_TextureCoord const*,
                                      VS_CanvasTextureObj const*)
{
    if (!m_vertexArray || kind < 28 || kind > 32)
        return;
    m_pixelColor = BatchColour(first);
    VS_Vector const* const vertices = m_vertexArray + first;
    DrawBatch(kind - 28, count, [&](unsigned i) { return Project(vertices[i]); });
}

void VS_PickingCanvas::RenderIndexVertices(unsigned kind, unsigned count, unsigned long const* indices)
{
    if (!m_vertexArray || !indices || count == 0 || kind < 23 || kind > 27)
        return;
    m_pixelColor = BatchColour(static_cast<unsigned>(indices[0]));
    DrawBatch(kind - 23, count, [&](unsigned i) { return Project(m_vertexArray[indices[i]]); });
}

void VS_PickingCanvas::Points(unsigned count, unsigned colourCount, VS_Vector const* points,
                              VS_RGBA const* colours)
{
    if (m_pointSize < 2.0f || !points)
        return;
    int const half = static_cast<int>(std::min(m_pointSize, 65536.0f) * 0.5f);
    for (unsigned i = 0; i < count; ++i)
    {
        if (colours && colourCount > 0)
            m_pixelColor = i < colourCount ? colours[i] : colours[0];
        else
            m_pixelColor = m_singleColor;
        Point const p = Project(points[i]);
        Point const a{p.x - half, p.y + half};
        Point const b{p.x - half, p.y - half};
        Point const c{p.x + half, p.y + half};
        Point const d{p.x + half, p.y - half};
        ScanConvertTriangle(a, b, c);
        ScanConvertTriangle(b, c, d);
    }
}

void VS_PickingCanvas::ResetEdges()
{
    for (Edge& e : m_edges)
        e = Edge();
    m_minRow = INT_MAX;
    m_maxRow = INT_MIN;
}

void VS_PickingCanvas::InsertEdge(Point a, Point b)
{
    if (a.y == b.y)
        return;
    Point top = a.y < b.y ? a : b;
    Point const bottom = a.y < b.y ? b : a;
    if (bottom.y < 0)
        return;
    if (top.y < 0)
    {
        double const shift = static_cast<double>(top.y) / (top.y - bottom.y) * (bottom.x - top.x);
        top.x += static_cast<int>(std::floor(shift + 0.5));
        top.y = 0;
    }
    m_minRow = std::min(m_minRow, top.y);
    m_maxRow = std::max(m_maxRow, bottom.y);
    for (Edge& e : m_edges)
    {
        if (e.dy == -1)
        {
            e = Edge{bottom.y, top.x, top.y, bottom.x - top.x, bottom.y - top.y};
            return;
        }
    }
}

void VS_PickingCanvas::ScanConvertTriangle(Point p0, Point p1, Point p2)
{
    ResetEdges();
    InsertEdge(p0, p1);
    InsertEdge(p1, p2);
    InsertEdge(p2, p0);
    if (m_maxRow < 0 || m_minRow >= static_cast<int>(m_height))
        return;

    // Active edges: the start row holds the error term; dy -1 marks an empty slot.
    Edge active[2];
    int const height = static_cast<int>(m_height);
    for (int y = std::max(m_minRow, 0); y < m_maxRow && y < height;)
    {
        for (Edge const& e : m_edges)
        {
            if (e.dy == -1 || e.startRow != y)
                continue;
            Edge& slot = active[0].dy == -1 ? active[0] : active[1];
            slot = e;
            slot.startRow = e.dy;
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
            e.startRow += e.dx > 0 ? e.dx : -e.dx;
            if (e.startRow > e.dy)
            {
                int const step = e.startRow / e.dy;
                e.x += e.dx > 0 ? step : -step;
                e.startRow %= e.dy;
            }
        }
    }
}

void VS_PickingCanvas::RenderSpan(int x0, int x1, int y)
{
    if (x1 < x0)
        std::swap(x0, x1);
    int const width = static_cast<int>(m_width);
    if (x1 < 0 || x0 >= width)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width - 1);
    for (int x = x0; x <= x1; ++x)
        WritePixel(x, y);
}

void VS_PickingCanvas::DrawLine(Point a, Point b)
{
    if (m_lineWidth < 2)
    {
        if (b.y < a.y)
            std::swap(a, b);
        int const dx = std::abs(b.x - a.x);
        int const dy = b.y - a.y;
        int const sx = b.x >= a.x ? 1 : -1;
        int x = a.x;
        int y = a.y;
        auto plot = [this](int px, int py)
        {
            if (px >= 0 && py >= 0 && px < static_cast<int>(m_width) && py < static_cast<int>(m_height))
                WritePixel(px, py);
        };
        if (dx >= dy)
        {
            int d = 2 * dy - dx;
            for (int i = 0; i <= dx; ++i)
            {
                plot(x, y);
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
                plot(x, y);
                if (d > 0)
                {
                    x += sx;
                    d -= 2 * dy;
                }
                d += 2 * dx;
                ++y;
            }
        }
        return;
    }
    if (a.x == b.x && a.y == b.y)
        return;
    int const half = static_cast<int>(m_lineWidth * 0.5 + 0.5);
    double const ddx = static_cast<double>(a.x) - b.x;
    double const ddy = static_cast<double>(a.y) - b.y;
    double const e = half / std::sqrt(ddx * ddx + ddy * ddy);
    int const g = static_cast<int>(ddy * e + 0.5);
    int const h = static_cast<int>(ddx * e + 0.5);
    Point const A{a.x - g, a.y + h};
    Point const B{b.x - g, b.y + h};
    Point const C{b.x + g, b.y - h};
    Point const D{a.x + g, a.y - h};
    ScanConvertTriangle(A, B, C);
    ScanConvertTriangle(D, A, C);
}

void VS_PickingCanvas::WritePixel(int x, int y)
{
    unsigned char* const row = Row(static_cast<unsigned>(y));
    // The buffer may be narrower than the size last asked for (a later size of height 0 keeps it).
    if (!row || x < 0 || static_cast<unsigned>(x) >= std::min(m_width, m_colorBuffer->GetWidth()))
        return;
    unsigned char* stencil = nullptr;
    if (m_currentStencilMode != eStencilNone)
    {
        if (!m_stencilData || !m_stencil || static_cast<unsigned>(x) >= m_stencil->GetWidth() ||
            static_cast<unsigned>(y) >= m_stencil->GetHeight())
            return;
        stencil = m_stencilData + static_cast<std::size_t>(y) * m_stencil->GetStride() +
                  static_cast<std::size_t>(x);
    }
    unsigned char* const pixel = row + 4 * static_cast<std::size_t>(x);
    switch (m_currentStencilMode)
    {
    case eStencilNone:
        break;
    case eStencilWriteVisible:
        // All lower levels set and this one not yet.
        if ((*stencil & m_levelMask) != m_lowerLevelsMask)
            return;
        *stencil = m_levelMask;
        if (m_maskOnly)
            return;
        break;
    case eStencilTest:
        if ((*stencil & m_levelMask) != m_levelMask)
            return;
        break;
    default:
        return;
    }
    std::memcpy(pixel, &m_pixelColor, 4);
}

void VS_PickingCanvas::BeginStencil(bool maskOnly, VS_Shader*, VS_Vector const&, VS_Vector const&)
{
    m_stencilModes.push_back(static_cast<tStencilMode>(m_currentStencilMode));
    m_maskOnly = maskOnly;
    m_currentStencilMode = eStencilWriteVisible;
    if (m_stencil && m_stencilData && m_stencil->GetWidth() == m_width && m_stencil->GetHeight() == m_height)
    {
        if (m_stencilLevel < 8)
        {
            unsigned char const keep = static_cast<unsigned char>(~(1u << m_stencilLevel));
            for (unsigned i = 0; i < m_stencil->GetPixelDataSize(); ++i)
                m_stencilData[i] &= keep;
        }
    }
    else if (m_width != 0 && m_height != 0)
    {
        m_stencilLock = nullptr;
        m_stencil =
            std::make_unique<BM_PixelMap<BM_PixelGray8>>(m_width, m_height, BM_Bitmap::OwnerPersData(0x101));
        m_stencil->GetRef(m_stencilLock, false);
        m_stencilData = m_stencilLock.IsNull() ? nullptr : m_stencilLock->GetData();
    }
    m_lowerLevelsMask = LevelBits(m_stencilLevel);
    ++m_stencilLevel;
    m_levelMask = LevelBits(m_stencilLevel);
}

void VS_PickingCanvas::EndStencil()
{
    m_currentStencilMode = eStencilTest;
}

void VS_PickingCanvas::ClearStencil()
{
    if (m_stencilLevel > 0)
        --m_stencilLevel;
    int mode = eStencilNone;
    if (!m_stencilModes.empty())
    {
        mode = m_stencilModes.back();
        m_stencilModes.pop_back();
    }
    m_currentStencilMode = mode;
    if (mode == eStencilWriteVisible)
    {
        m_lowerLevelsMask = LevelBits(m_stencilLevel - 1);
        m_levelMask = LevelBits(m_stencilLevel);
    }
    else if (mode == eStencilTest)
    {
        m_levelMask = LevelBits(m_stencilLevel);
    }
}

VS_RGBA VS_PickingCanvas::GetPixel(unsigned x, unsigned y)
{
    if (x >= m_width || y >= m_height)
        return VS_RGBA(0, 0, 0, 255);
    unsigned char* const row = Row(y);
    if (!row || x >= m_colorBuffer->GetWidth())
        return VS_RGBA(0, 0, 0, 255);
    unsigned char const* const p = row + 4 * static_cast<std::size_t>(x);
    return GetSwapRB() ? VS_RGBA(p[2], p[1], p[0], p[3]) : VS_RGBA(p[0], p[1], p[2], p[3]);
}
