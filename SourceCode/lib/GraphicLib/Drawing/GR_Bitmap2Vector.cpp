#include "GR_Bitmap2Vector.h"

#include "BM_PixelMap.h"
#include "CColorList.h"
#include "GR_BezierPath2d.h"
#include "GR_StrokeData.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// Directions: 0 left, 1 down, 2 right, 3 up (rows grow downwards).
constexpr int dirx[4] = {-1, 0, 1, 0};
constexpr int diry[4] = {0, 1, 0, -1};
// The bit of the four-edge flag for the edge of a pixel on side d.
constexpr int masks[4] = {4, 2, 1, 8};
// The edge on side d of a pixel is kept as mark bit markMasks[d] of the pixel moved by (markDirX, markDirY).
constexpr int markDirX[4] = {-1, 0, 0, 0};
constexpr int markDirY[4] = {0, 0, 0, -1};
constexpr int markMasks[4] = {1, 2, 1, 2};

// The midpoint of two pixel centres, on the 1/1024 grid of stored paths.
GR_Point2d Midpoint(int ax, int ay, int bx, int by)
{
    return GR_Point2d((ax + bx) * 0.5, (ay + by) * 0.5);
}
} // namespace

GR_Bitmap2Vector<BM_Pixel1>::GR_Bitmap2Vector(BM_PixelMap<BM_Pixel1>& source, BM_PixelMap<BM_Pixel2>& marks,
                                              UT_Rect const& region)
    : m_source(&source), m_ownsMarks(false), m_marks(&marks), m_useRect(true), m_region(region)
{
}

GR_Bitmap2Vector<BM_Pixel1>::GR_Bitmap2Vector(BM_PixelMap<BM_Pixel1>& source)
    : m_source(&source), m_ownsMarks(true),
      m_marks(new BM_PixelMap<BM_Pixel2>(source.GetWidth(), source.GetHeight())), m_useRect(false)
{
}

GR_Bitmap2Vector<BM_Pixel1>::~GR_Bitmap2Vector()
{
    if (m_ownsMarks)
        delete m_marks;
}

void GR_Bitmap2Vector<BM_Pixel1>::GetIterationRect(UT_Rect& rect)
{
    int const width = int(m_source->GetWidth());
    int const height = int(m_source->GetHeight());
    if (!m_useRect)
    {
        rect = UT_Rect(0, 0, width - 1, height - 1);
        return;
    }
    m_region.left = std::max(m_region.left, 0);
    m_region.top = std::max(m_region.top, 0);
    m_region.right = std::max(m_region.right, 0);
    m_region.bottom = std::max(m_region.bottom, 0);
    rect.left = m_region.left < 3 ? 0 : m_region.left - 2;
    rect.top = m_region.top < 3 ? 0 : m_region.top - 2;
    // Grown with care for regions reaching the largest coordinates.
    rect.right = m_region.right >= width - 3 ? width - 1 : m_region.right + 2;
    rect.bottom = m_region.bottom >= height - 3 ? height - 1 : m_region.bottom + 2;
    // A region beyond the bitmap traces nothing rather than writing its frame outside.
    if (rect.left > width - 1 || rect.top > height - 1)
        rect = UT_Rect(0, 0, -1, -1);
}

void GR_Bitmap2Vector<BM_Pixel1>::Vectorize(std::vector<GR_StrokeData*>& strokes, CColorList const& colours,
                                            bool outline)
{
    GetIterationRect(m_rect);
    m_width = int(m_source->GetWidth());
    m_height = int(m_source->GetHeight());
    if (m_width <= 0 || m_height <= 0 || m_rect.right < m_rect.left || m_rect.bottom < m_rect.top)
        return;

    if (int(m_marks->GetWidth()) != m_width || int(m_marks->GetHeight()) != m_height)
        m_marks->Reconstruct(unsigned(m_width), unsigned(m_height));

    BM_Bitmap::BufferRef sourceRef;
    BM_Bitmap::BufferRef marksRef;
    m_source->GetRef(sourceRef, true);
    m_marks->GetRef(marksRef, true);
    m_sourceBits = m_source->GetRowAddress(0);
    m_markBits = m_marks->GetRowAddress(0);
    if (!m_sourceBits || !m_markBits)
        return;
    m_sourceStride = m_source->GetBytesPerRow();
    m_markStride = m_marks->GetBytesPerRow();

    {
        // The marks the run may read: every row up to the one below the rectangle.
        int const endX = std::min(m_width - 1, m_rect.right);
        int const endY = std::min(m_height - 1, m_rect.bottom + 1);
        std::size_t const end = std::size_t(endY) * m_markStride + std::size_t(endX) / 4u;
        std::memset(m_markBits, 0, end);
    }

    // The frame: boundaries inside close, and walks never leave the rectangle.
    UT_Rect const& r = m_rect;
    for (int x = r.left; x <= r.right; ++x)
    {
        SetData(x, r.top, 0);
        if (r.top + 1 < m_height)
            SetData(x, r.top + 1, 0);
        SetData(x, r.bottom, 0);
        if (r.bottom > 0)
            SetData(x, r.bottom - 1, 0);
    }
    for (int y = r.top; y <= r.bottom; ++y)
    {
        SetData(r.left, y, 0);
        if (r.left + 1 < m_width)
            SetData(r.left + 1, y, 0);
        SetData(r.right, y, 0);
        if (r.right > 0)
            SetData(r.right - 1, y, 0);
    }

    SearchEdge(strokes, colours, outline);
    m_sourceBits = nullptr;
    m_markBits = nullptr;
}

void GR_Bitmap2Vector<BM_Pixel1>::SearchEdge(std::vector<GR_StrokeData*>& strokes, CColorList const& colours,
                                             bool outline)
{
    UT_Rect const r = m_rect;
    for (int y = r.top; y < r.bottom; ++y)
    {
        unsigned char const* sourceRow = m_sourceBits + std::size_t(y) * m_sourceStride;
        unsigned char const* nextRow = sourceRow + m_sourceStride;
        unsigned char const* markRow = m_markBits + std::size_t(y) * m_markStride;
        for (int x = r.left; x < r.right; ++x)
        {
            int const bit = 7 - (x & 7);
            int const above = (sourceRow[x >> 3] >> bit) & 1;
            int const below = (nextRow[x >> 3] >> bit) & 1;
            if (above != below && !((markRow[x >> 2] >> (6 - 2 * (x & 3))) & 2))
            {
                if (!outline)
                {
                    Walk(strokes, x, y, 1, colours);
                }
                else
                {
                    auto stroke = std::make_unique<GR_StrokeData>();
                    GR_BezierPath2d& path = stroke->GetPath();
                    path.Append(GR_Point2d(r.left, r.bottom), true);
                    path.Append(GR_Point2d(r.right, r.bottom), true);
                    path.Append(GR_Point2d(r.right, r.top), true);
                    path.Append(GR_Point2d(r.left, r.top), true);
                    path.Append(GR_Point2d(r.left, r.bottom), true);
                    stroke->SetColor(GR_StrokeAttributes::FirstSide, colours.GetColorObj(unsigned(above)));
                    stroke->SetColor(GR_StrokeAttributes::SecondSide,
                                     colours.GetColorObj(unsigned(GetData(x + 1, y + 1))));
                    strokes.push_back(stroke.release());
                    return;
                }
            }
            // Whole clear bytes of this row are passed eight pixels at a time. Every closed boundary has a
            // horizontal edge below a set pixel, so none is missed; the skip only decides where each is met.
            if (((x + 1) & 7) == 0)
            {
                while (x + 1 < r.right && sourceRow[(x + 1) >> 3] == 0)
                    x += 8;
            }
        }
    }
}

void GR_Bitmap2Vector<BM_Pixel1>::Walk(std::vector<GR_StrokeData*>& strokes, int x, int y, int direction,
                                       CColorList const& colours)
{
    int const x2 = x + dirx[direction];
    int const y2 = y + diry[direction];
    AddFlag(x, y, direction);
    auto stroke = std::make_unique<GR_StrokeData>();
    WalkOneDirection(stroke->GetPath(), x2, y2, (direction + 2) % 4, false);
    if (stroke->GetPath().GetNumPoints() <= 1)
        return;
    if (int const v = GetData(x, y))
        stroke->SetColor(GR_StrokeAttributes::FirstSide, colours.GetColorObj(unsigned(v)));
    if (int const v = GetData(x2, y2))
        stroke->SetColor(GR_StrokeAttributes::SecondSide, colours.GetColorObj(unsigned(v)));
    strokes.push_back(stroke.release());
}

bool GR_Bitmap2Vector<BM_Pixel1>::WalkOneDirection(GR_BezierPath2d& path, int x, int y, int direction,
                                                   bool append)
{
    // Points in the order they are found; front mode reverses them when they are emitted.
    std::vector<GR_Point2d> found;
    int px = x;
    int py = y;
    int qx = x + dirx[direction];
    int qy = y + diry[direction];
    int const vs = GetData(px, py);
    int const vo = GetData(qx, qy);
    int r = (direction + 3) % 4;
    bool deadEnd = false;

    for (;;)
    {
        int const ppx = px + dirx[r];
        int const ppy = py + diry[r];
        int const qqx = qx + dirx[r];
        int const qqy = qy + diry[r];
        int const vp = GetData(ppx, ppy);
        int const fp = GetFlag(ppx, ppy);
        int const vq = GetData(qqx, qqy);
        int const fq = GetFlag(qqx, qqy);

        bool inward = vp == vo;
        bool straight = vq == vo && vp == vs;
        bool outward = vq == vs;
        if (!outward && !inward && !straight)
        {
            found.push_back(Midpoint(ppx, ppy, qx, qy));
            deadEnd = true;
            break;
        }
        // Where two boundaries cross a corner, set pixels join across it and clear ones do not. The choice
        // is made before the marks are looked at: when the edge it leads to is traced already, this
        // boundary has come back to its start and closes there, rather than running on into the other
        // boundary of the corner (which would merge a hole into its outline).
        if (outward && inward)
        {
            if (vs == 1)
                inward = false;
            else
                outward = false;
        }
        if (outward)
            outward = !(fq & masks[(r + 2) % 4]);
        if (inward)
            inward = !(fp & masks[(r + 2) % 4]);
        if (straight)
            straight = !(fp & masks[(r + 1) % 4]);

        if (straight)
        {
            px = ppx;
            py = ppy;
            qx = qqx;
            qy = qqy;
        }
        else if (outward)
        {
            r = (r + 1) % 4;
            px = qqx;
            py = qqy;
        }
        else if (inward)
        {
            r = (r + 3) % 4;
            qx = ppx;
            qy = ppy;
        }
        else
        {
            break;
        }
        found.push_back(Midpoint(px, py, qx, qy));
        AddFlag(px, py, (r + 1) % 4);
    }

    if (!deadEnd && !found.empty())
    {
        // Closed: the path ends where it began.
        // Append mode repeats the first point at the end, front mode the last point of the list (the first
        // found) at the front; in the order found both are one more copy of the first found.
        found.push_back(found.front());
    }
    auto addPoint = [&path](GR_Point2d p) { path.Append(p.Round(GR_BezierPath2d::kRoundStep), true); };
    if (append)
    {
        for (GR_Point2d const& p : found)
            addPoint(p);
    }
    else
    {
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            addPoint(*it);
    }
    return deadEnd;
}

int GR_Bitmap2Vector<BM_Pixel1>::GetData(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return (m_sourceBits[std::size_t(y) * m_sourceStride + unsigned(x) / 8u] >> (7 - (x & 7))) & 1;
}

void GR_Bitmap2Vector<BM_Pixel1>::SetData(int x, int y, long value)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    unsigned char& byte = m_sourceBits[std::size_t(y) * m_sourceStride + unsigned(x) / 8u];
    unsigned char const bit = static_cast<unsigned char>(0x80u >> (x & 7));
    byte = static_cast<unsigned char>((value & 1) ? (byte | bit) : (byte & ~bit));
}

int GR_Bitmap2Vector<BM_Pixel1>::GetDataFlag(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return (m_markBits[std::size_t(y) * m_markStride + unsigned(x) / 4u] >> (6 - 2 * (x & 3))) & 3;
}

int GR_Bitmap2Vector<BM_Pixel1>::GetFlag(int x, int y) const
{
    int const own = GetDataFlag(x, y);
    return (own & 1) | (own & 2) | ((GetDataFlag(x - 1, y) & 1) << 2) | ((GetDataFlag(x, y - 1) & 2) << 2);
}

void GR_Bitmap2Vector<BM_Pixel1>::AddFlag(int x, int y, int direction)
{
    int const mx = x + markDirX[direction];
    int const my = y + markDirY[direction];
    if (mx < 0 || my < 0 || mx >= m_width || my >= m_height)
        return;
    m_markBits[std::size_t(my) * m_markStride + unsigned(mx) / 4u] |=
        static_cast<unsigned char>(markMasks[direction] << (6 - 2 * (mx & 3)));
}
