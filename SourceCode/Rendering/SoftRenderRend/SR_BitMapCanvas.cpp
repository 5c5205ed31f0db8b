#include "SR_BitMapCanvas.h"

#include "BM_PixelMap.h"
#include "SR_Sampling.h"
#include "SoftRenderRendLogging.h"

#include <QDebug>
#include <QImage>

#include <cstring>

template <class T>
void FillBitmap(T* first, int width, int height, int bytesPerRow, int channels, int red, int green, int blue,
                int alpha, VS_RGBA const& colour)
{
    auto channel = [](unsigned char v)
    { return static_cast<T>(static_cast<int>(v) * SR_ChannelMax<T>::value / 255); };
    T const r = channel(colour.r);
    T const g = channel(colour.g);
    T const b = channel(colour.b);
    T const a = channel(colour.a);
    // When the channels cover every element of a pixel, every row is the first one over again: it is copied.
    auto within = [channels](int index) { return index >= 0 && index < channels; };
    std::size_t const rowBytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) * sizeof(T);
    bool const whole =
        width > 0 && static_cast<std::size_t>(bytesPerRow) >= rowBytes && within(red) && within(green) &&
        within(blue) &&
        ((channels == 3 && (1 << red | 1 << green | 1 << blue) == 0x7) ||
         (channels == 4 && within(alpha) && (1 << red | 1 << green | 1 << blue | 1 << alpha) == 0xF));
    auto* const top = reinterpret_cast<unsigned char*>(first);
    auto* row = top;
    for (int y = 0; y < height; ++y, row += bytesPerRow)
    {
        if (whole && y > 0)
        {
            std::memcpy(row, top, rowBytes);
            continue;
        }
        T* pixel = reinterpret_cast<T*>(row);
        for (int x = 0; x < width; ++x, pixel += channels)
        {
            pixel[red] = r;
            pixel[green] = g;
            pixel[blue] = b;
            if (channels != 3)
                pixel[alpha] = a;
        }
    }
}

template void FillBitmap<unsigned char>(unsigned char*, int, int, int, int, int, int, int, int,
                                        VS_RGBA const&);
template void FillBitmap<short>(short*, int, int, int, int, int, int, int, int, VS_RGBA const&);

// ---- SR_BitMapCanvas --------------------------------------------------------------------------------------

SR_BitMapCanvas::SR_BitMapCanvas()
    : m_projection(VS_Matrix::CreateIdentity()), m_model(VS_Matrix::CreateIdentity())
{
}
SR_BitMapCanvas::~SR_BitMapCanvas() = default;

void SR_BitMapCanvas::SetWindowPos(int x, int y, unsigned width, unsigned height)
{
    m_windowX = x;
    m_windowY = y;
    m_width = width;
    m_height = height;
}

void SR_BitMapCanvas::GetWindowPos(int& x, int& y, unsigned& width, unsigned& height) const
{
    x = m_windowX;
    y = m_windowY;
    width = m_width;
    height = m_height;
}

bool SR_BitMapCanvas::Create(unsigned width, unsigned height, unsigned depth)
{
    m_width = width;
    m_height = height;
    switch (depth)
    {
    case 24:
        m_bytesPerPixel = 3;
        return true;
    case 32:
    case 64:
        m_bytesPerPixel = 4;
        return true;
    default:
        m_bytesPerPixel = 3;
        return false;
    }
}

// ---- SR_BitMapCanvasBitmap --------------------------------------------------------------------------------

SR_BitMapCanvasBitmap::SR_BitMapCanvasBitmap() = default;
SR_BitMapCanvasBitmap::~SR_BitMapCanvasBitmap() = default;

void SR_BitMapCanvasBitmap::SetDepthMode(bool enabled, bool clipping)
{
    m_depthMode = enabled;
    m_depthClipping = clipping;
}

namespace
{
struct Layout
{
    unsigned format;
    int red, green, blue, alpha, bits;
};

// The channel positions of the supported target formats, counted in channels; alpha 255 means none.
constexpr Layout kLayouts[] = {
    {eBM_FormatRgb24, 0, 1, 2, 255, 8}, {eBM_FormatBgr24, 2, 1, 0, 255, 8}, {eBM_FormatRgba32, 0, 1, 2, 3, 8},
    {eBM_FormatBgra32, 2, 1, 0, 3, 8},  {eBM_FormatRgba64, 0, 1, 2, 3, 16}, {eBM_FormatArgb32, 1, 2, 3, 0, 8},
    {eBM_FormatGbar32, 3, 0, 1, 2, 8},
};

bool IsPixelMapOf(BM_UncompressedBitmap const& bitmap, unsigned format)
{
    switch (format)
    {
    case eBM_FormatRgb24:
        return dynamic_cast<BM_PixelMap<BM_PixelRgb24> const*>(&bitmap);
    case eBM_FormatBgr24:
        return dynamic_cast<BM_PixelMap<BM_PixelBgr24> const*>(&bitmap);
    case eBM_FormatRgba32:
        return dynamic_cast<BM_PixelMap<BM_PixelRgba32> const*>(&bitmap);
    case eBM_FormatBgra32:
        return dynamic_cast<BM_PixelMap<BM_PixelBgra32> const*>(&bitmap);
    case eBM_FormatRgba64:
        return dynamic_cast<BM_PixelMap<BM_PixelRgba64> const*>(&bitmap);
    case eBM_FormatArgb32:
        return dynamic_cast<BM_PixelMap<BM_PixelArgb32> const*>(&bitmap);
    case eBM_FormatGbar32:
        return dynamic_cast<BM_PixelMap<BM_PixelGbar32> const*>(&bitmap);
    default:
        return false;
    }
}
} // namespace

void SR_BitMapCanvasBitmap::SetRenderTarget(BM_UncompressedBitmap& target)
{
    m_alphaOpaque = false;
    m_opaqueTarget = false;
    for (Layout const& layout : kLayouts)
    {
        if (!IsPixelMapOf(target, layout.format))
            continue;
        m_target = &target;
        m_redIndex = layout.red;
        m_greenIndex = layout.green;
        m_blueIndex = layout.blue;
        m_alphaIndex = layout.alpha;
        m_bitsPerChannel = layout.bits;
        unsigned const channels = layout.alpha == 255 ? 3u : 4u;
        SR_BitMapCanvas::Create(target.GetWidth(), target.GetHeight(),
                                static_cast<unsigned>(layout.bits) * channels);
        return;
    }
    m_target = nullptr;
}

bool SR_BitMapCanvasBitmap::BeginDraw(bool, bool clear, bool)
{
    m_alphaOpaque = false;
    if (!m_target)
        return false;
    if (!clear || m_target->IsEmpty())
        return true;
    BM_Bitmap::PixelLock lock(*m_target);
    unsigned char* const bytes = lock.Data();
    if (!bytes)
        return false;
    int const width = static_cast<int>(m_target->GetWidth());
    int const height = static_cast<int>(m_target->GetHeight());
    int const stride = static_cast<int>(m_target->GetStride());
    VS_RGBA background = m_background;
    if (m_opaqueTarget)
        background.a = 255;
    if (m_bitsPerChannel == 16)
        FillBitmap(reinterpret_cast<short*>(bytes), width, height, stride, 4, m_redIndex, m_greenIndex,
                   m_blueIndex, m_alphaIndex, background);
    else
        FillBitmap(bytes, width, height, stride, m_bytesPerPixel, m_redIndex, m_greenIndex, m_blueIndex,
                   m_alphaIndex, background);
    m_alphaOpaque = background.a == 255;
    return true;
}

void SR_BitMapCanvasBitmap::Compose(SR_Options const& options, int row, SR_Sampling const& sampling)
{
    if (!m_target || row < 0 || static_cast<unsigned>(row) >= m_target->GetHeight() ||
        static_cast<unsigned>(sampling.GetLength()) > m_target->GetWidth())
        return;
    BM_Bitmap::PixelLock lock(*m_target);
    if (!lock.Data())
        return;
    unsigned char* const pixels = m_target->GetPixelAddressAt(0, static_cast<unsigned>(row));
    if (!pixels)
        return;
    if (m_bitsPerChannel == 16)
        sampling.Compose(options, reinterpret_cast<short*>(pixels), 4, m_redIndex, m_greenIndex, m_blueIndex,
                         m_alphaIndex, m_alphaOpaque);
    else
        sampling.Compose(options, pixels, m_bytesPerPixel, m_redIndex, m_greenIndex, m_blueIndex,
                         m_alphaIndex, m_alphaOpaque);
    if (options.m_keepAlpha)
        m_alphaOpaque = false;
}

// ---- SR_BitMapCanvasQImage --------------------------------------------------------------------------------

SR_BitMapCanvasQImage::SR_BitMapCanvasQImage() = default;

SR_BitMapCanvasQImage::~SR_BitMapCanvasQImage()
{
    Release();
}

void SR_BitMapCanvasQImage::Release()
{
    m_target = nullptr;
    m_alphaOpaque = false;
    m_opaqueTarget = false;
    m_pixelMap.reset();
    m_image.reset();
}

bool SR_BitMapCanvasQImage::Create(unsigned width, unsigned height, unsigned depth)
{
    Release();
    if (depth == 24)
    {
        qCWarning(lcSoftRenderRend).noquote()
            << "Error: cannot create QImage with 24 bit depth.  Will use 32 bit depth instead";
        depth = 32;
    }
    // Only 32-bit images are made; the pixel map over them reads blue, green, red, alpha bytes, which is
    // what the 32-bit formats hold on a little-endian machine.
    (void)depth;
    m_image = std::make_unique<QImage>(static_cast<int>(width), static_cast<int>(height),
                                       m_keepAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (m_image->isNull())
    {
        Release();
        return false;
    }
    m_pixelMap = std::make_unique<BM_PixelMap<BM_PixelBgra32>>(
        m_image->bits(), static_cast<unsigned>(m_image->width()), static_cast<unsigned>(m_image->height()),
        static_cast<unsigned>(m_image->bytesPerLine()), false);
    SetRenderTarget(*m_pixelMap);
    // An RGB32 image's fourth byte must be 0xFF, which rows composed without keeping alpha write too.
    m_opaqueTarget = !m_keepAlpha;
    return m_image && m_pixelMap && m_target;
}
