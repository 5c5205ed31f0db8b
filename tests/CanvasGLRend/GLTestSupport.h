#pragma once
// The OpenGL tests draw in a real window: a private Xvfb display (Mesa's software rasteriser), one widget
// application made after it, and one shown view widget whose debug context reports every OpenGL error. Each
// test gets a fresh canvas bound to that widget; the fixture fails the test on any error OpenGL reported
// meanwhile.

#include "VS_CanvasGLQt.h"
#include "VS_FrameworkGL.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QOpenGLFunctions_2_1;
class ZVSCanvasGL;

// Colours in test messages as (r, g, b, a).
inline void PrintTo(VS_RGBA const& c, std::ostream* out)
{
    *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace gl_test
{

constexpr int kSize = 64;

// The widget every test draws into (kSize x kSize), or null when no display could be had.
ZVSCanvasGL* Widget();
// Why there is no widget.
std::string const& WhyNoWidget();
// The errors the debug context reported since the last call, emptied.
std::vector<std::string> TakeErrors();
// The functions of the current context.
QOpenGLFunctions_2_1* Gl();
// Runs the event loop until done() holds, for at most 10 s; what done() gives then.
bool WaitFor(std::function<bool()> const& done);

// A framework whose tile size is fixed, installed as the current framework for its lifetime.
class FixedTileFramework : public VS_FrameworkGL
{
public:
    explicit FixedTileFramework(unsigned tileSize);
    ~FixedTileFramework() override;
    unsigned MaximumTileSize() override { return m_tileSize; }

private:
    unsigned m_tileSize;
    VS_Framework* m_previous;
};

class GLTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An orthographic projection mapping pixel (x, y) (origin at the lower left) onto the viewport.
    static VS_Matrix PixelProjection();
    // Reads the whole viewport as RGBA bytes, rows from the bottom.
    std::vector<unsigned char> ReadPixels();
    // A pixel as (r, g, b, a) read from the framebuffer.
    VS_RGBA Pixel(int x, int y);
    // Draws an axis-aligned rectangle in pixels, of one colour, through the canvas's arrays.
    void FillRect(float x0, float y0, float x1, float y1, VS_RGBA colour);

    std::unique_ptr<VS_CanvasGLQt> m_canvas;
};

} // namespace gl_test
