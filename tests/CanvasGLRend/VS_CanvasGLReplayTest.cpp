// A recorded canvas object replayed on the OpenGL canvas against cairo's picture of the same geometry.

#include "GLTestSupport.h"

#include "BM_PixelMap.h"
#include "CM_Color.h"
#include "CanvasTestSupport.h"
#include "RM_CoreResource.h"
#include "VS_CanvasObj.h"
#include "VS_ShaderManagerCgGL.h"
#include "ZVSCanvasGL.h"

#include <QOpenGLFunctions_2_1>

#include <cstdlib>

#if ZVS_HAVE_CAIRO
#include <cairo.h>
#endif

namespace vs_canvas_gl_replay_test
{

using namespace gl_test;

namespace
{
struct Triangle
{
    float x[3];
    float y[3];
    VS_RGBA colour;
};

// Vertices off the pixel grid and its half-pixel centres, so that no pixel centre lies on an edge.
Triangle const kTriangles[] = {{{3.3f, 30.2f, 12.6f}, {3.7f, 5.1f, 28.4f}, VS_RGBA(220, 30, 40, 255)},
                               {{8.1f, 29.7f, 27.9f}, {58.3f, 33.2f, 61.6f}, VS_RGBA(30, 90, 200, 255)}};
// The gradient fill: a rectangle from red-orange at its left to sky blue at its right.
float const kGradientLeft = 34.2f;
float const kGradientRight = 60.7f;
float const kGradientBottom = 4.3f;
float const kGradientTop = 30.6f;
CM_Rgba const kGradientFrom(200, 40, 10, 255);
CM_Rgba const kGradientTo(20, 180, 240, 255);
// The bitmap, shown 1:1 with its top-left corner at pixel (38, 54) (y up).
int const kBitmapWidth = 20;
int const kBitmapHeight = 16;
int const kBitmapLeft = 38;
int const kBitmapTop = 54;
VS_RGBA const kBackground(250, 250, 250, 255);

BM_PixelRgb24 BitmapColour(int x, int y)
{
    return {static_cast<unsigned char>(40 + 9 * x), static_cast<unsigned char>(60 + 11 * y), 128};
}

class VS_CanvasGLReplayTest : public GLTest
{
};
} // namespace

#if ZVS_HAVE_CAIRO

namespace
{
// Cairo's picture, rows from the top, as 0x00RRGGBB words.
std::vector<std::uint32_t> CairoPicture()
{
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSize, kSize);
    cairo_t* const cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, kBackground.r / 255.0, kBackground.g / 255.0, kBackground.b / 255.0);
    cairo_paint(cr);
    // Cairo's y runs down.
    auto flip = [](float y) { return kSize - static_cast<double>(y); };
    for (Triangle const& t : kTriangles)
    {
        cairo_move_to(cr, t.x[0], flip(t.y[0]));
        cairo_line_to(cr, t.x[1], flip(t.y[1]));
        cairo_line_to(cr, t.x[2], flip(t.y[2]));
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, t.colour.r / 255.0, t.colour.g / 255.0, t.colour.b / 255.0);
        cairo_fill(cr);
    }
    cairo_pattern_t* const ramp = cairo_pattern_create_linear(kGradientLeft, 0, kGradientRight, 0);
    cairo_pattern_add_color_stop_rgb(ramp, 0.0, kGradientFrom.r / 255.0, kGradientFrom.g / 255.0,
                                     kGradientFrom.b / 255.0);
    cairo_pattern_add_color_stop_rgb(ramp, 1.0, kGradientTo.r / 255.0, kGradientTo.g / 255.0,
                                     kGradientTo.b / 255.0);
    cairo_rectangle(cr, kGradientLeft, flip(kGradientTop), kGradientRight - kGradientLeft,
                    kGradientTop - kGradientBottom);
    cairo_set_source(cr, ramp);
    cairo_fill(cr);
    cairo_pattern_destroy(ramp);

    cairo_surface_t* const image =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kBitmapWidth, kBitmapHeight);
    cairo_surface_flush(image);
    unsigned char* const data = cairo_image_surface_get_data(image);
    int const stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < kBitmapHeight; ++y)
    {
        auto* const row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < kBitmapWidth; ++x)
        {
            BM_PixelRgb24 const c = BitmapColour(x, y);
            row[x] = std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
        }
    }
    cairo_surface_mark_dirty(image);
    cairo_set_source_surface(cr, image, kBitmapLeft, kSize - kBitmapTop);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, kBitmapLeft, kSize - kBitmapTop, kBitmapWidth, kBitmapHeight);
    cairo_fill(cr);
    cairo_surface_destroy(image);

    cairo_surface_flush(surface);
    std::vector<std::uint32_t> pixels(kSize * kSize);
    unsigned char const* const bytes = cairo_image_surface_get_data(surface);
    int const surfaceStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kSize; ++y)
    {
        auto const* const row = reinterpret_cast<std::uint32_t const*>(bytes + y * surfaceStride);
        for (int x = 0; x < kSize; ++x)
            pixels[y * kSize + x] = row[x] & 0xFFFFFFu;
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return pixels;
}

int Channel(std::uint32_t word, int channel)
{
    return static_cast<int>((word >> (16 - 8 * channel)) & 0xFF);
}
} // namespace

TEST_F(VS_CanvasGLReplayTest, AReplayedObjectMatchesCairosPictureOfTheSameGeometry)
{
    RM_CoreResource::SetResourceFolder(UT_String(QString(ZVS_SOURCE_DIR "/Resources")));
    ASSERT_TRUE(VS_ShaderManagerCgGL::CreateOpenGLShaderManager());
    FixedTileFramework framework(1024);
    CanvasContext context(m_canvas.get());
    CM_Color gradient(CM_StyleId(0), UT_String("ramp"), CM_Color::eLinearGradient, -1, false);
    gradient.AddColorMarker(CM_StyleId(0), CM_GradientData(0.0, kGradientFrom));
    gradient.AddColorMarker(CM_StyleId(0), CM_GradientData(1.0, kGradientTo));
    BM_PixelMap<BM_PixelRgb24> bitmap(kBitmapWidth, kBitmapHeight);
    for (int y = 0; y < kBitmapHeight; ++y)
    {
        for (int x = 0; x < kBitmapWidth; ++x)
            bitmap.SetPixelAt(x, y, BitmapColour(x, y));
    }

    // Textures are made while recording: the widget's context is current.
    m_canvas->Begin(false);
    for (Triangle const& t : kTriangles)
    {
        m_canvas->BeginTriangleList();
        m_canvas->AddColor(t.colour);
        for (int i = 0; i < 3; ++i)
            m_canvas->AddVertice(VS_Vector(t.x[i], t.y[i], 0));
        m_canvas->EndObject();
    }
    VS_Matrix ramp;
    ramp.IdentityMatrix();
    ramp.m[0] = 1.0f / (kGradientRight - kGradientLeft);
    ramp.m[12] = -kGradientLeft / (kGradientRight - kGradientLeft);
    VS_Matrix identity;
    identity.IdentityMatrix();
    m_canvas->BeginColorRef(VS_Vector(kGradientLeft, kGradientBottom, 0),
                            VS_Vector(kGradientRight, kGradientTop, 0), gradient.GetCanvasObjId(),
                            VS_RGBA(0, 0, 0, 255), identity, ramp, false, false);
    m_canvas->BeginTriangleList();
    m_canvas->AddColor(VS_RGBA(0, 0, 0, 255));
    for (auto [x, y] : {std::pair{kGradientLeft, kGradientBottom},
                        {kGradientRight, kGradientBottom},
                        {kGradientRight, kGradientTop},
                        {kGradientLeft, kGradientBottom},
                        {kGradientRight, kGradientTop},
                        {kGradientLeft, kGradientTop}})
        m_canvas->AddVertice(VS_Vector(x, y, 0));
    m_canvas->EndObject();
    m_canvas->EndColorRef();
    std::unique_ptr<VS_CanvasObj> object(m_canvas->End());
    ASSERT_TRUE(object);
    // The bitmap in an object of its own, as bitmap drawings record it: its unit square, scaled to its size
    // and centred on its place.
    m_canvas->Begin(false);
    VS_Matrix placement;
    placement.IdentityMatrix();
    placement.m[0] = kBitmapWidth;
    placement.m[5] = kBitmapHeight;
    placement.m[12] = kBitmapLeft + kBitmapWidth / 2.0f;
    placement.m[13] = kBitmapTop - kBitmapHeight / 2.0f;
    m_canvas->PushMatrix();
    m_canvas->AddModelMatrix(placement);
    m_canvas->AddBitmap(bitmap, nullptr);
    m_canvas->PopMatrix();
    std::unique_ptr<VS_CanvasObj> bitmapObject(m_canvas->End());
    ASSERT_TRUE(bitmapObject);

    m_canvas->SetBackground(kBackground);
    m_canvas->SetProjectionMatrix(PixelProjection());
    ASSERT_TRUE(m_canvas->BeginDraw(true, true, false));
    object->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(),
                 VS_CanvasObj::eShaderFill | VS_CanvasObj::eHardwarePath);
    bitmapObject->Draw(context.Ops(), nullptr, false, VS_Vector(), VS_Vector(), VS_CanvasObj::eShaderFill);
    std::vector<unsigned char> const gl = ReadPixels();
    m_canvas->EndDraw(true);
    object.reset();
    bitmapObject.reset();
    VS_ShaderManagerCgGL::_pInstance.reset();
    VS_ShaderManager::_pParentInstance = nullptr;
    RM_CoreResource::SetResourceFolder(UT_String(""));

    std::vector<std::uint32_t> const reference = CairoPicture();
    double total = 0.0;
    int compared = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            std::uint32_t const expected = reference[(kSize - 1 - y) * kSize + x];
            // A pixel next to an edge of the reference may fall either way.
            bool nearEdge = false;
            for (int dy = -1; dy <= 1; ++dy)
            {
                for (int dx = -1; dx <= 1; ++dx)
                {
                    int const nx = std::clamp(x + dx, 0, kSize - 1);
                    int const ny = std::clamp(kSize - 1 - y + dy, 0, kSize - 1);
                    for (int c = 0; c < 3; ++c)
                        nearEdge = nearEdge || std::abs(Channel(reference[ny * kSize + nx], c) -
                                                        Channel(expected, c)) > 16;
                }
            }
            for (int c = 0; c < 3; ++c)
            {
                int const difference = std::abs(int(gl[4 * (y * kSize + x) + c]) - Channel(expected, c));
                total += difference;
                if (!nearEdge)
                {
                    EXPECT_LE(difference, 2) << "pixel " << x << ", " << y << " channel " << c;
                }
            }
            compared += nearEdge ? 0 : 1;
        }
    }
    EXPECT_LT(total / (3.0 * kSize * kSize), 1.0);
    // Most of the picture is away from edges.
    EXPECT_GT(compared, kSize * kSize / 2);
}

#endif

} // namespace vs_canvas_gl_replay_test
