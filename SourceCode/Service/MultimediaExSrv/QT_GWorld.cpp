#include "QT_GWorld.h"

#include "QT_Exception.h"

#include <QSysInfo>

#include <algorithm>
#include <cstring>

namespace
{

constexpr std::int32_t kParameterError = -50;
constexpr std::int32_t kInvalidPixelDepth = -157;

thread_local QT_Port tCurrentPort = nullptr;
thread_local QT_Device tCurrentDevice = nullptr;

struct Layout
{
    QImage::Format image;
    std::uint32_t format;
};

// The QImage that holds a format's bytes exactly as the format lays them out. 32-bit pixels are kept in the
// host's byte order (there is no use for the other order here), which is what QImage's ARGB32 is.
Layout LayoutOf(std::uint32_t pixelFormat)
{
    bool const little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    switch (pixelFormat)
    {
    case 0:
    case 32:
        return {QImage::Format_ARGB32, little ? QT_GWorld::kFormatBGRA : 32u};
    case 24:
        return {QImage::Format_RGB888, 24};
    case QT_GWorld::kFormatRGBA:
        return {QImage::Format_RGBA8888, QT_GWorld::kFormatRGBA};
    case QT_GWorld::kFormat24BG:
        return {QImage::Format_BGR888, QT_GWorld::kFormat24BG};
    case QT_GWorld::kFormatBGRA:
        if (little)
            return {QImage::Format_ARGB32, QT_GWorld::kFormatBGRA};
        break;
    default:
        break;
    }
    throw QT_Exception(kInvalidPixelDepth);
}

QImage MakePixels(QT_Rect const& bounds, QImage::Format format)
{
    int const width = bounds.right - bounds.left;
    int const height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        throw QT_Exception(kParameterError);
    QImage pixels(width, height, format);
    if (pixels.isNull())
        throw QT_Exception(QT_Exception::kMemoryFull);
    return pixels;
}

QT_RGBColor const kBlack{0, 0, 0};
QT_RGBColor const kWhite{0xFFFF, 0xFFFF, 0xFFFF};

} // namespace

QT_Rect const gOneOneRect{0, 0, 1, 1};

void QT_GetGWorld(QT_Port& port, QT_Device& device)
{
    port = tCurrentPort;
    device = tCurrentDevice;
}

void QT_SetGWorld(QT_Port port, QT_Device device)
{
    tCurrentPort = port;
    tCurrentDevice = device;
}

QT_PortSaver::QT_PortSaver(QT_Port port)
{
    QT_GetGWorld(m_port, m_device);
    if (port)
        QT_SetGWorld(port, nullptr);
}

QT_PortSaver::~QT_PortSaver()
{
    QT_SetGWorld(m_port, m_device);
}

QT_GWorld::QT_GWorld(QT_Rect const& bounds, GWorldPixelFormat pixelFormat, std::uint32_t /*flags*/,
                     QT_RGBColor const* background)
    : m_bounds(bounds)
{
    Layout const layout = LayoutOf(pixelFormat);
    m_world.pixels = MakePixels(bounds, layout.image);
    m_world.pixelFormat = layout.format;
    QT_PortSaver saver(&m_world);
    PlaceOrigin(bounds);
    m_world.background = background ? *background : kBlack;
    m_world.foreground = kWhite;
    EraseBounds();
}

QT_GWorld::~QT_GWorld() = default;

bool QT_GWorld::BeginDrawing()
{
    QT_GetGWorld(m_savedPort, m_savedDevice);
    QT_SetGWorld(&m_world, nullptr);
    m_world.locked = true;
    return true;
}

void QT_GWorld::EndDrawing()
{
    m_world.locked = false;
    QT_SetGWorld(m_savedPort, m_savedDevice);
}

std::int16_t QT_GWorld::GetPixDepth() const
{
    return static_cast<std::int16_t>(m_world.pixels.depth());
}

void QT_GWorld::ClearImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    QT_PortSaver saver(&m_world);
    // 8 bits to 16 bits per channel: 0xFF becomes 0xFFFF.
    QT_RGBColor const colour{static_cast<std::uint16_t>(red * 257), static_cast<std::uint16_t>(green * 257),
                             static_cast<std::uint16_t>(blue * 257)};
    m_world.background = colour;
    m_world.foreground = colour;
    bool const wasLocked = m_world.locked;
    m_world.locked = true;
    EraseBounds();
    m_world.locked = wasLocked;
}

unsigned char* QT_GWorld::GetPixelLine(int row)
{
    // Our row byte count carries no flag bits, so it is used whole: masking it would point rows of wide
    // worlds into other rows.
    if (row < 0 || row >= m_world.pixels.height())
        return nullptr;
    return m_world.pixels.scanLine(row);
}

void QT_GWorld::ChannelPositions(std::uint32_t format, int& bytesPerPixel, int& red, int& green, int& blue,
                                 int& alpha)
{
    struct Row
    {
        std::uint32_t format;
        int bytes, red, green, blue, alpha;
    };
    static constexpr Row kRows[] = {
        {24, 3, 0, 1, 2, 3},          {kFormatRGBA, 4, 0, 1, 2, 3}, {32, 4, 1, 2, 3, 0},
        {kFormat24BG, 3, 2, 1, 0, 3}, {kFormatBGRA, 4, 2, 1, 0, 3}, {kFormatABGR, 4, 3, 2, 1, 0},
    };
    bytesPerPixel = 4;
    for (Row const& row : kRows)
    {
        if (row.format != format)
            continue;
        bytesPerPixel = row.bytes;
        red = row.red;
        green = row.green;
        blue = row.blue;
        alpha = row.alpha;
        return;
    }
}

void QT_GWorld::GetPixelFormat(int& bytesPerPixel, int& red, int& green, int& blue, int& alpha) const
{
    std::uint32_t const format = m_world.pixelFormat ? m_world.pixelFormat : GetPixDepth();
    ChannelPositions(format, bytesPerPixel, red, green, blue, alpha);
}

long QT_GWorld::Update(QT_Rect const& bounds, GWorldPixelFormat pixelFormat, std::uint32_t /*flags*/)
{
    Layout const layout = LayoutOf(pixelFormat);
    int const width = bounds.right - bounds.left;
    int const height = bounds.bottom - bounds.top;
    bool const sameFormat = layout.format == m_world.pixelFormat;
    long result = 0;
    if (!sameFormat || width != m_world.pixels.width() || height != m_world.pixels.height())
    {
        QImage pixels = MakePixels(bounds, layout.image);
        QImage old = std::move(m_world.pixels);
        m_world.pixels = std::move(pixels);
        m_world.pixelFormat = layout.format;
        EraseBounds();
        if (sameFormat)
        {
            // The rows and columns both worlds share keep their pixels.
            int const rows = std::min(old.height(), height);
            qsizetype const bytes = std::min(old.bytesPerLine(), m_world.pixels.bytesPerLine());
            for (int row = 0; row < rows; ++row)
                std::memcpy(m_world.pixels.scanLine(row), old.constScanLine(row),
                            static_cast<std::size_t>(bytes));
        }
        result = 1;
    }
    m_bounds = bounds;
    QT_PortSaver saver(&m_world);
    PlaceOrigin(bounds);
    return result;
}

void QT_GWorld::EraseBounds()
{
    int bytesPerPixel = 4, red = 0, green = 1, blue = 2, alpha = 3;
    GetPixelFormat(bytesPerPixel, red, green, blue, alpha);
    QT_RGBColor const& colour = m_world.background;
    unsigned char pixel[4] = {0, 0, 0, 0};
    pixel[red] = static_cast<unsigned char>(colour.red >> 8);
    pixel[green] = static_cast<unsigned char>(colour.green >> 8);
    pixel[blue] = static_cast<unsigned char>(colour.blue >> 8);
    // Erased pixels are opaque.
    if (bytesPerPixel == 4)
        pixel[alpha] = 0xFF;
    for (int row = 0; row < m_world.pixels.height(); ++row)
    {
        unsigned char* line = m_world.pixels.scanLine(row);
        for (int column = 0; column < m_world.pixels.width(); ++column)
            std::memcpy(line + column * bytesPerPixel, pixel, static_cast<std::size_t>(bytesPerPixel));
    }
}

void QT_GWorld::PlaceOrigin(QT_Rect const& bounds)
{
    m_world.bounds = bounds;
    m_world.clip = bounds;
    m_world.originLeft = bounds.left;
    m_world.originTop = bounds.top;
}

QT_DummyGWorld::QT_DummyGWorld() : QT_GWorld(gOneOneRect, 0, 0, nullptr)
{
    BeginDrawing();
}

QT_DummyGWorld::~QT_DummyGWorld()
{
    EndDrawing();
}
