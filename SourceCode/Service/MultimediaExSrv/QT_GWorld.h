#pragma once
// Offscreen pixel worlds for the movie side: an owned QImage of the depth asked, the notion of a current
// drawing port that the movie code switches and restores, and the channel positions of each pixel format.

#include <QImage>

#include <cstdint>

// A rectangle as top, left, bottom, right.
struct QT_Rect
{
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;
};

// A colour with 16 bits per channel.
struct QT_RGBColor
{
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
};

// The drawing state of one offscreen world.
struct QT_GraphicsPort
{
    QImage pixels;
    // Pixel format code as the movie code names it: a depth (24, 32) or a four-character code.
    std::uint32_t pixelFormat = 0;
    QT_Rect bounds;
    QT_Rect clip;
    std::int16_t originLeft = 0;
    std::int16_t originTop = 0;
    QT_RGBColor background;
    QT_RGBColor foreground;
    bool locked = false;
};
using QT_Port = QT_GraphicsPort*;
// There are no graphics devices here; the device is kept so that saved state round-trips.
using QT_Device = void*;

// The current port and device of the drawing thread.
void QT_GetGWorld(QT_Port& port, QT_Device& device);
void QT_SetGWorld(QT_Port port, QT_Device device);

extern QT_Rect const gOneOneRect;

// Makes a port current for its lifetime; the port and device current before come back at its end.
class QT_PortSaver
{
public:
    explicit QT_PortSaver(QT_Port port = nullptr);
    QT_PortSaver(QT_PortSaver const&) = delete;
    QT_PortSaver& operator=(QT_PortSaver const&) = delete;
    ~QT_PortSaver();

private:
    QT_Port m_port = nullptr;
    QT_Device m_device = nullptr;
};

// "QT" and "GWorld" name QuickTime's offscreen worlds; here a world is a QImage, and no QuickTime is used.
class QT_GWorld
{
public:
    // A depth (24, 32, 0 for the default 32) or a four-character pixel format.
    using GWorldPixelFormat = std::uint32_t;

    static constexpr std::uint32_t kFormatRGBA = 0x52474241;  // 'RGBA'
    static constexpr std::uint32_t kFormat24BG = 0x32344247;  // '24BG'
    static constexpr std::uint32_t kFormatBGRA = 0x42475241;  // 'BGRA'
    static constexpr std::uint32_t kFormatABGR = 0x41424752;  // 'ABGR'
    static constexpr std::uint32_t kNativeEndianFlag = 0x100; // 32-bit pixels in the host's byte order

    // Throws QT_Exception: -50 for empty bounds, -157 for a format that has no pixel layout here.
    QT_GWorld(QT_Rect const& bounds, GWorldPixelFormat pixelFormat, std::uint32_t flags,
              QT_RGBColor const* background);
    QT_GWorld(QT_GWorld const&) = delete;
    QT_GWorld& operator=(QT_GWorld const&) = delete;
    virtual ~QT_GWorld();

    // Saves the current port, makes this world current and locks its pixels.
    bool BeginDrawing();
    void EndDrawing();

    std::int16_t GetPixDepth() const;
    // Fills the whole world with the colour.
    void ClearImage(std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The first byte of a row; null for a row outside the world.
    unsigned char* GetPixelLine(int row);
    // Byte positions of the channels within a pixel of this world.
    void GetPixelFormat(int& bytesPerPixel, int& red, int& green, int& blue, int& alpha) const;
    // The channel positions of a format code; positions stay untouched for a format of unknown layout.
    static void ChannelPositions(std::uint32_t format, int& bytesPerPixel, int& red, int& green, int& blue,
                                 int& alpha);
    // New pixels for new bounds or format, keeping what overlaps when the format stays. Answers 1 when the
    // pixels were re-made, 0 when nothing changed; throws QT_Exception like the constructor.
    long Update(QT_Rect const& bounds, GWorldPixelFormat pixelFormat, std::uint32_t flags);

    QT_Port GetPort() { return &m_world; }
    QImage const& GetImage() const { return m_world.pixels; }
    QT_Rect const& GetBounds() const { return m_bounds; }

private:
    void EraseBounds();
    void PlaceOrigin(QT_Rect const& bounds);

    QT_GraphicsPort m_world;
    QT_Rect m_bounds;
    QT_Port m_savedPort = nullptr;
    QT_Device m_savedDevice = nullptr;
};

// A 1x1 world that is the current port while it lives: a harmless target for drawing calls.
class QT_DummyGWorld : private QT_GWorld
{
public:
    QT_DummyGWorld();
    ~QT_DummyGWorld() override;
};
