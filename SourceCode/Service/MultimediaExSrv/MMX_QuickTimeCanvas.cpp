#include "MMX_QuickTimeCanvas.h"

#include "SR_Sampling.h"

#include <algorithm>
#include <cstring>

namespace
{
// QuickDraw's flag that keeps the pixels when a world is updated to new bounds.
constexpr std::uint32_t kClipPix = 0x10000000;

struct Channels
{
    int bytes = 4;
    int red = 0;
    int green = 1;
    int blue = 2;
    int alpha = 3;
};

Channels ChannelsOf(QT_GWorld const& world)
{
    Channels c;
    world.GetPixelFormat(c.bytes, c.red, c.green, c.blue, c.alpha);
    return c;
}

void Put(unsigned char* pixel, Channels const& c, unsigned char r, unsigned char g, unsigned char b,
         unsigned char a)
{
    pixel[c.red] = r;
    pixel[c.green] = g;
    pixel[c.blue] = b;
    if (c.bytes == 4)
        pixel[c.alpha] = a;
}
} // namespace

MMX_QuickTimeCanvas::MMX_QuickTimeCanvas() = default;
MMX_QuickTimeCanvas::~MMX_QuickTimeCanvas() = default;

void MMX_QuickTimeCanvas::SetDepthMode(bool enabled, bool clipping)
{
    m_depthMode = enabled;
    m_depthClipping = clipping;
}

bool MMX_QuickTimeCanvas::Create(unsigned width, unsigned height, unsigned depth)
{
    if (!SR_BitMapCanvas::Create(width, height, depth))
        return false;
    QT_Rect bounds;
    bounds.bottom = static_cast<std::int16_t>(std::min(height, 32767u));
    bounds.right = static_cast<std::int16_t>(std::min(width, 32767u));
    QT_GWorld::GWorldPixelFormat const format = m_bytesPerPixel == 3 ? 24u : 32u;
    try
    {
        if (m_world)
            m_world->Update(bounds, format, kClipPix);
        else
            m_world = std::make_unique<QT_GWorld>(bounds, format, 0, nullptr);
    }
    catch (std::exception const&)
    {
        m_world.reset();
    }
    return m_world != nullptr;
}

bool MMX_QuickTimeCanvas::BeginDraw(bool, bool clear, bool)
{
    if (!m_world)
        return false;
    if (!clear)
        return true;
    Channels const c = ChannelsOf(*m_world);
    VS_RGBA const colour = m_background;
    if (c.bytes == 3)
    {
        m_world->ClearImage(colour.r, colour.g, colour.b);
        return true;
    }
    // One pixel laid out in the world's channel order, then copied along the first row and row by row.
    QImage const& image = m_world->GetImage();
    unsigned char pixel[4] = {};
    Put(pixel, c, colour.r, colour.g, colour.b, colour.a);
    unsigned char* first = m_world->GetPixelLine(0);
    if (!first)
        return true;
    for (int x = 0; x < image.width(); ++x)
        std::memcpy(first + x * 4, pixel, 4);
    for (int y = 1; y < image.height(); ++y)
        std::memcpy(m_world->GetPixelLine(y), first, static_cast<std::size_t>(image.width()) * 4u);
    return true;
}

void MMX_QuickTimeCanvas::Compose(SR_Options const& options, int row, SR_Sampling const& sampling)
{
    if (!m_world || row < 0 || row >= m_world->GetImage().height() ||
        sampling.GetLength() > m_world->GetImage().width())
        return;
    if (!m_world->BeginDrawing())
        return;
    Channels const c = ChannelsOf(*m_world);
    if (unsigned char* pixels = m_world->GetPixelLine(row))
        sampling.Compose(options, pixels, c.bytes, c.red, c.green, c.blue, c.bytes == 4 ? c.alpha : 255);
    m_world->EndDrawing();
}

void MMX_QuickTimeCanvas::ComposePanningImage(QMap<int, SR_BitMapCanvas*> const& images, int offset, int gap,
                                              int margin, int border)
{
    if (!m_world || images.isEmpty())
        return;
    auto const* first = dynamic_cast<MMX_QuickTimeCanvas const*>(images.first());
    if (!first || !first->GetGWorld())
        return;
    QImage const& out = m_world->GetImage();
    int const width = out.width();
    int const height = out.height();
    int const pictureWidth = first->GetGWorld()->GetImage().width();
    int const period = pictureWidth + gap + 2 * border;
    if (period <= 0)
        return;
    Channels const c = ChannelsOf(*m_world);
    std::vector<MMX_QuickTimeCanvas const*> pictures;
    for (SR_BitMapCanvas* image : images)
        pictures.push_back(dynamic_cast<MMX_QuickTimeCanvas const*>(image));
    for (int y = 0; y < height; ++y)
    {
        unsigned char* row = m_world->GetPixelLine(y);
        if (y < margin || y >= height - margin)
        {
            for (int x = 0; x < width; ++x)
                Put(row + x * c.bytes, c, 255, 255, 255, 255);
            continue;
        }
        bool const inPicture = y >= margin + border && y < height - (margin + border);
        std::size_t index = 0;
        int w = offset % period;
        for (int x = 0; x < width; ++x, ++w)
        {
            if (w == period)
            {
                w = 0;
                ++index;
            }
            unsigned char* pixel = row + x * c.bytes;
            if (index >= pictures.size())
            {
                Put(pixel, c, 0, 0, 0, 255);
                continue;
            }
            if (w >= pictureWidth + 2 * border)
                Put(pixel, c, 255, 255, 255, 255);
            else if (w < border || w >= border + pictureWidth || !inPicture)
                Put(pixel, c, 0, 0, 0, 255);
            else
            {
                MMX_QuickTimeCanvas const* picture = pictures[index];
                QT_GWorld* source = picture ? picture->GetGWorld() : nullptr;
                int const sy = y - (margin + border);
                unsigned char const* line =
                    source && sy < source->GetImage().height() ? source->GetPixelLine(sy) : nullptr;
                int const sx = w - border;
                if (!line || sx >= source->GetImage().width())
                {
                    Put(pixel, c, 0, 0, 0, 255);
                    continue;
                }
                Channels const s = ChannelsOf(*source);
                unsigned char const* from = line + sx * s.bytes;
                Put(pixel, c, from[s.red], from[s.green], from[s.blue], s.bytes == 4 ? from[s.alpha] : 255);
            }
        }
    }
}

void MMX_QuickTimeCanvas::GetBounds(QT_Rect& bounds) const
{
    bounds = m_world ? m_world->GetBounds() : QT_Rect();
}

QImage const* MMX_QuickTimeCanvas::GetPixMap() const
{
    return m_world ? &m_world->GetImage() : nullptr;
}

short MMX_QuickTimeCanvas::GetPixDepth() const
{
    return m_world ? m_world->GetPixDepth() : 0;
}
