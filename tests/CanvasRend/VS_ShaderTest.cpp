// Texture and gradient shaders, the bitmap hook, and the colour references of the canvas on its three paths
// (software coordinates, stencil, hardware effect through a recording effect manager).

#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CM_Color.h"
#include "CanvasTestSupport.h"
#include "GR_GraphicOpsColorTransform.h"
#include "TracingCanvas.h"
#include "VS_CanvasObj.h"
#include "VS_CanvasObjManager.h"
#include "VS_CanvasObjRegisterIntrf.h"
#include "VS_GradientShader.h"
#include "VS_TextureShader.h"
#include "VS_ZVTBitmapHook.h"

#include <gtest/gtest.h>

#include <memory>

namespace vs_shader_test
{

namespace
{
using Strings = std::vector<std::string>;

VS_Matrix Identity()
{
    VS_Matrix m;
    m.IdentityMatrix();
    return m;
}

std::unique_ptr<BM_ZVTBitmap> SmallBitmap()
{
    return std::make_unique<BM_ZVTBitmap>(new BM_PixelMap<BM_PixelRgba32>(2, 2));
}

// A gradient colour of style 0 (the style a context without palettes shows) with two markers.
std::unique_ptr<CM_Color> Gradient(CM_Color::enColorType type, CM_Rgba first, CM_Rgba second,
                                   double p0 = 0.25, double p1 = 0.75)
{
    auto colour = std::make_unique<CM_Color>(CM_StyleId(0), UT_String("ramp"), type, -1, false);
    colour->AddColorMarker(CM_StyleId(0), CM_GradientData(p0, first));
    colour->AddColorMarker(CM_StyleId(0), CM_GradientData(p1, second));
    return colour;
}

// The translations the tiles were drawn at: every model matrix set while pushed (the pops set identity).
std::vector<std::pair<float, float>> TileOrigins(TracingCanvas const& canvas)
{
    std::vector<std::pair<float, float>> origins;
    for (std::string const& call : canvas.Calls("SetModelMatrixImpl"))
    {
        float x = 0;
        float y = 0;
        float z = 0;
        if (std::sscanf(call.c_str(), "SetModelMatrixImpl(%f, %f, %f)", &x, &y, &z) == 3 &&
            (x != 0 || y != 0))
            origins.emplace_back(x, y);
    }
    return origins;
}

// A canvas that cuts every bitmap into three texture tiles.
class ThreeTileCanvas : public TracingCanvas
{
public:
    void AddBitmapImpl(BM_Bitmap const& bitmap, std::vector<TextureTilingInfo>* tiles) override
    {
        TracingCanvas::AddBitmapImpl(bitmap, tiles);
        if (!tiles)
            return;
        tiles->clear();
        for (int i = 0; i < 3; ++i)
        {
            float const b = static_cast<float>(10 * i);
            tiles->push_back(TextureTilingInfo{{b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8}});
        }
    }
};

// A canvas that cuts every bitmap into two textures, as the GPU canvas cuts a bitmap wider than its tile.
class TwoTextureCanvas : public TracingCanvas
{
public:
    void AddBitmapImpl(BM_Bitmap const& bitmap, std::vector<TextureTilingInfo>* tiles) override
    {
        TracingCanvas::AddBitmapImpl(bitmap, tiles);
        TracingCanvas::AddBitmapImpl(bitmap, tiles);
    }
};

struct ColourRefRun
{
    VS_ArrayType<VS_Vector> vertices;
    VS_ArrayType<VS_Vector> deformed;
    VS_ArrayType<VS_TextureCoord> coords;
    VS_ArrayType<float> coords1D;

    void Begin(VS_Canvas& canvas, CGraphicOps& ops, VS_ColorTransform* transform, unsigned flags,
               VS_CanvasObjId const& id, VS_RGBA const* colour = nullptr)
    {
        canvas.BeginColorRefImpl(VS_Canvas::ColorRefArgs{ops, transform, flags, id, colour,
                                                         VS_Vector(0, 0, 0), VS_Vector(1, 1, 0), Identity(),
                                                         Identity(), vertices, deformed, coords, coords1D});
    }
};
} // namespace

TEST(VS_TextureShaderTest, TilesCoverTheBoxInWholeRepetitions)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    VS_TextureShader shader(nullptr);
    VS_Vector low;
    VS_Vector high;
    ASSERT_TRUE(shader.GetStencilRegion(VS_Vector(-0.5f, 0.2f, 0), VS_Vector(1.5f, 0.8f, 0), low, high));
    EXPECT_EQ(low, VS_Vector(-1, 0, 0));
    EXPECT_EQ(high, VS_Vector(2, 1, 0));
    // A box on whole tile edges reaches into the tiles beyond them.
    shader.GetStencilRegion(VS_Vector(0, 0, 0), VS_Vector(2, 1, 0), low, high);
    EXPECT_EQ(low, VS_Vector(-1, -1, 0));
    EXPECT_EQ(high, VS_Vector(3, 2, 0));

    shader.Draw(context.Ops(), nullptr, false, VS_Vector(-0.5f, 0.2f, 0), VS_Vector(1.5f, 0.8f, 0), 1);
    using Origins = std::vector<std::pair<float, float>>;
    EXPECT_EQ(TileOrigins(canvas), (Origins{{-0.5f, 0.5f}, {0.5f, 0.5f}, {1.5f, 0.5f}}));
    // Without a bitmap nothing is recorded.
    EXPECT_FALSE(shader.HasRetainedObject());

    canvas.Clear();
    shader.SetTile(false);
    shader.Draw(context.Ops(), nullptr, false, VS_Vector(-5, -5, 0), VS_Vector(5, 5, 0), 1);
    EXPECT_EQ(TileOrigins(canvas), (Origins{{0.5f, 0.5f}}));
}

TEST(VS_TextureShaderTest, TheBitmapIsRecordedOnceAndRebuiltWhenDirty)
{
    TracingCanvas canvas;
    std::unique_ptr<BM_ZVTBitmap> bitmap = SmallBitmap();
    VS_TextureShader shader(bitmap.get());
    shader.LoadTexture(&canvas);
    shader.LoadTexture(&canvas);
    EXPECT_EQ(canvas.Calls("AddBitmapImpl").size(), 1u);
    ASSERT_TRUE(shader.HasRetainedObject());
    unsigned width = 0;
    unsigned height = 0;
    shader.GetBitmapSize(width, height);
    EXPECT_EQ(width, 2u);
    EXPECT_EQ(height, 2u);
    std::vector<VS_TexturePtr> textures;
    shader.GetTextures(textures);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].get(), nullptr);
    EXPECT_NE(textures[1].get(), nullptr);
    EXPECT_EQ(shader.GetTilingInfo().size(), 1u);

    shader.FlushTexture();
    EXPECT_FALSE(shader.HasRetainedObject());
    EXPECT_TRUE(shader.GetTilingInfo().empty());
    shader.LoadTexture(&canvas);
    EXPECT_EQ(canvas.Calls("AddBitmapImpl").size(), 2u);
    EXPECT_TRUE(shader.HasRetainedObject());
}

TEST(VS_GradientShaderTest, StencilRegionsCoverTheGradientsSpan)
{
    auto linear = Gradient(CM_Color::eLinearGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
    auto radial = Gradient(CM_Color::eRadialGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
    VS_GradientShader linearShader(linear.get());
    VS_GradientShader radialShader(radial.get());
    VS_Vector low;
    VS_Vector high;
    ASSERT_TRUE(linearShader.GetStencilRegion(VS_Vector(0.2f, 0.1f, 0), VS_Vector(0.8f, 0.9f, 0), low, high));
    EXPECT_EQ(low, VS_Vector(0, 0.1f, 0));
    EXPECT_EQ(high, VS_Vector(1, 0.9f, 0));
    linearShader.GetStencilRegion(VS_Vector(-2, 0, 0), VS_Vector(3, 1, 0), low, high);
    EXPECT_EQ(low.x, -2.0f);
    EXPECT_EQ(high.x, 3.0f);
    ASSERT_TRUE(radialShader.GetStencilRegion(VS_Vector(-1, -1, 0), VS_Vector(3, 4, 0), low, high));
    EXPECT_EQ(low, VS_Vector(-5, -5, 0));
    EXPECT_EQ(high, VS_Vector(5, 5, 0));
}

TEST(VS_GradientShaderTest, GeometryFollowsTheMarkers)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    auto linear = Gradient(CM_Color::eLinearGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
    VS_GradientShader shader(linear.get());
    canvas.Clear();
    shader.Draw(context.Ops(), nullptr, false, VS_Vector(-1, 0, 0), VS_Vector(2, 1, 0), 0);
    EXPECT_EQ(canvas.m_log.front(), "SetSmoothShading(true)");
    EXPECT_EQ(canvas.m_log.back(), "SetSmoothShading(false)");
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    auto const& strip = canvas.m_draws[0];
    EXPECT_EQ(strip.kind, 30u);
    ASSERT_EQ(strip.vertices.size(), 8u);
    EXPECT_EQ(strip.vertices[0], VS_Vector(-1, 0, 0));
    EXPECT_EQ(strip.vertices[2], VS_Vector(0.25f, 0, 0));
    EXPECT_EQ(strip.vertices[5], VS_Vector(0.75f, 1, 0));
    EXPECT_EQ(strip.vertices[7], VS_Vector(2, 1, 0));
    EXPECT_EQ(strip.colours[0], VS_RGBA(255, 0, 0, 255));
    EXPECT_EQ(strip.colours[7], VS_RGBA(0, 0, 255, 255));

    // A box inside [0, 1] still has a vertex pair at every marker.
    canvas.Clear();
    shader.Draw(context.Ops(), nullptr, false, VS_Vector(0.4f, 0, 0), VS_Vector(0.6f, 1, 0), 0);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 4u);

    // Radial: the first marker beyond the region's reach gives one disc of its colour.
    auto radial =
        Gradient(CM_Color::eRadialGradient, CM_Rgba(0, 255, 0, 255), CM_Rgba(0, 0, 255, 255), 10, 20);
    VS_GradientShader radialShader(radial.get());
    canvas.Clear();
    AddRedTransform transform;
    radialShader.Draw(context.Ops(), &transform, false, VS_Vector(-1, -1, 0), VS_Vector(1, 1, 0), 0);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_draws[0].kind, 28u);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 256u * 3u);
    EXPECT_EQ(canvas.m_draws[0].colours[5], VS_RGBA(1, 255, 0, 255));
    EXPECT_NEAR(canvas.m_draws[0].vertices[0].x, std::sqrt(2.0f), 1e-5);
    EXPECT_NEAR(canvas.m_draws[0].vertices[1].y, std::sqrt(2.0f) * std::sin(3.14159265f / 128.0f), 1e-5);

    // Rings between the markers within reach, then the last colour out to the reach.
    auto near =
        Gradient(CM_Color::eRadialGradient, CM_Rgba(0, 255, 0, 255), CM_Rgba(0, 0, 255, 255), 0.0, 0.5);
    VS_GradientShader nearShader(near.get());
    canvas.Clear();
    nearShader.Draw(context.Ops(), nullptr, false, VS_Vector(-3, -4, 0), VS_Vector(3, 4, 0), 0);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_EQ(canvas.m_draws[1].vertices.size(), 256u * 6u);
    EXPECT_EQ(canvas.m_draws[1].vertices[1].x, 5.0f);

    // Without markers nothing is drawn.
    CM_Color empty(CM_StyleId(0), UT_String("none"), CM_Color::eRadialGradient, -1, false);
    VS_GradientShader emptyShader(&empty);
    canvas.Clear();
    emptyShader.Draw(context.Ops(), nullptr, false, VS_Vector(-1, -1, 0), VS_Vector(1, 1, 0), 0);
    EXPECT_TRUE(canvas.m_draws.empty());
}

TEST(VS_GradientShaderTest, TheRampHoldsTheMarkerColours)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    auto opaque =
        Gradient(CM_Color::eLinearGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255), 0.0, 0.5);
    VS_GradientShader shader(opaque.get());
    shader.LoadGradientTexture(context.Ops(), &canvas, opaque.get());
    auto const* ramp = dynamic_cast<TracingTexture*>(shader.GetGradientTexture());
    ASSERT_NE(ramp, nullptr);
    ASSERT_EQ(ramp->m_bytes.size(), 256u * 4u);
    auto texel = [&](int i)
    {
        return VS_RGBA(ramp->m_bytes[4 * i], ramp->m_bytes[4 * i + 1], ramp->m_bytes[4 * i + 2],
                       ramp->m_bytes[4 * i + 3]);
    };
    EXPECT_EQ(texel(0), VS_RGBA(255, 0, 0, 255));
    EXPECT_EQ(texel(128), VS_RGBA(0, 0, 255, 255));
    EXPECT_EQ(texel(255), VS_RGBA(0, 0, 255, 255));
    EXPECT_EQ(canvas.Calls("CreateTexture"), (Strings{"CreateTexture(0, 256, 1)"}));
    // Built once, until the colour changes.
    shader.LoadGradientTexture(context.Ops(), &canvas, opaque.get());
    EXPECT_EQ(canvas.Calls("CreateTexture").size(), 1u);
    shader.SetColorDirty(true);
    EXPECT_EQ(shader.GetGradientTexture(), nullptr);

    auto fading =
        Gradient(CM_Color::eLinearGradient, CM_Rgba(200, 100, 50, 0), CM_Rgba(200, 100, 50, 0), 0.0, 1.0);
    VS_GradientShader fadingShader(fading.get());
    fadingShader.LoadGradientTexture(context.Ops(), &canvas, fading.get());
    auto const* clear = dynamic_cast<TracingTexture*>(fadingShader.GetGradientTexture());
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->m_bytes[4 * 10], 0);
    EXPECT_EQ(clear->m_bytes[4 * 10 + 3], 0);
}

TEST(VS_ZVTBitmapHookTest, ChangesMarkAndTheEndDestroysTheRegisteredObjects)
{
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    auto hook = std::make_unique<VS_ZVTBitmapHook>();
    VS_CanvasObjId const id = hook->GetCanvasObjId();
    EXPECT_TRUE(id.IsValid());
    SmPtr<VS_Shader> const object(new VS_CanvasObj(false));
    manager->AddCanvasObj(id, object, 1.0f);
    hook->NotifyChange();
    EXPECT_TRUE(object->IsDirty());
    hook.reset();
    EXPECT_EQ(manager->GetCanvasObj(id, 1.0f, 1.0f).get(), nullptr);
}

TEST(VS_CanvasObjRegistrationTest, TexturesRegisterAndFollowTheTilingSwitch)
{
    VS_CanvasObjRegisterIntrf* const registration = VS_CanvasObjRegisterIntrf::_instance;
    ASSERT_NE(registration, nullptr);
    std::unique_ptr<BM_ZVTBitmap> bitmap = SmallBitmap();
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    registration->AddTextureCanvasObj(id, bitmap.get());
    SmPtr<VS_Shader> const shader = VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f);
    auto* const texture = dynamic_cast<VS_TextureShader*>(shader.get());
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->GetTile());
    registration->SetTile(id, false);
    EXPECT_FALSE(texture->GetTile());
    registration->DestroyAllCanvasObj(id);
    EXPECT_EQ(VS_CanvasObjManager::Instance()->GetCanvasObj(id, 0.0f, 2.0f).get(), nullptr);
    // An id without a shader is ignored.
    registration->SetTile(id, true);
}

TEST(VS_ColorRefTest, SoftwarePathComputesTextureCoordinates)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    struct Case
    {
        CM_Color::enColorType type;
        float expected;
    };
    for (Case const& c : {Case{CM_Color::eLinearGradient, 3.0f}, Case{CM_Color::eRadialGradient, 5.0f}})
    {
        auto colour = Gradient(c.type, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
        ColourRefRun run;
        run.vertices = {VS_Vector(3, 4, 0)};
        canvas.Clear();
        run.Begin(canvas, context.Ops(), nullptr, 0x10, colour->GetCanvasObjId());
        ASSERT_EQ(run.coords1D.size(), 1u);
        EXPECT_EQ(run.coords1D[0], c.expected);
        EXPECT_EQ(canvas.Calls("Set1DTexCoordArray"), (Strings{"Set1DTexCoordArray(ptr)"}));
        canvas.EndColorRefImpl(nullptr, 0x10, context.Ops());
        EXPECT_EQ(canvas.Calls("Set1DTexCoordArray").back(), "Set1DTexCoordArray(null)");
        EXPECT_EQ(canvas.m_log.back(), "ClearCurrentTexture()");
    }

    std::unique_ptr<BM_ZVTBitmap> bitmap = SmallBitmap();
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(new VS_TextureShader(bitmap.get())),
                                                  0.0f);
    ColourRefRun run;
    run.vertices = {VS_Vector(0.25f, 0.75f, 0), VS_Vector(9, 9, 0)};
    // Deformable, but without deformed vertices the undeformed ones serve.
    canvas.Clear();
    run.Begin(canvas, context.Ops(), nullptr, 0x10 | 0x40, id);
    ASSERT_EQ(run.coords.size(), 2u);
    EXPECT_EQ(run.coords[0], (VS_TextureCoord{0.25f, 0.25f}));
    EXPECT_EQ(canvas.Calls("MakeCurrent"), (Strings{"MakeCurrent(true, false)"}));
    EXPECT_EQ(canvas.Calls("SetTexCoordArray"), (Strings{"SetTexCoordArray(ptr)"}));
    run.deformed = {VS_Vector(0.5f, 0.5f, 0), VS_Vector(0, 0, 0)};
    run.Begin(canvas, context.Ops(), nullptr, 0x10 | 0x40, id);
    EXPECT_EQ(run.coords[0], (VS_TextureCoord{0.5f, 0.5f}));
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(id);
}

TEST(VS_ColorRefTest, PlainColoursSetNothingUp)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    RecordingShaderManager effects;
    auto colour = Gradient(CM_Color::eLinearGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
    VS_RGBA const plain(1, 2, 3, 4);
    ColourRefRun run;
    run.vertices = {VS_Vector(3, 4, 0)};
    for (unsigned flags : {0x80u, 0x100u, 0x80u | 0x100u})
    {
        canvas.Clear();
        run.Begin(canvas, context.Ops(), nullptr, flags, colour->GetCanvasObjId(), &plain);
        EXPECT_EQ(canvas.GetColorRefColor(), plain);
        EXPECT_FALSE(canvas.GetColorRefId().IsValid());
        canvas.EndColorRefImpl(nullptr, flags, context.Ops());
        EXPECT_TRUE(canvas.m_log.empty()) << flags;
    }
    EXPECT_TRUE(effects.m_log.empty());
}

TEST(VS_ColorRefTest, StencilPathDrawsTheShaderThroughTheRunsMask)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    auto colour = Gradient(CM_Color::eLinearGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
    ColourRefRun run;
    run.Begin(canvas, context.Ops(), nullptr, 0x10 | 0x100, colour->GetCanvasObjId());
    EXPECT_EQ(canvas.Calls("BeginStencil"), (Strings{"BeginStencil(true, ptr)"}));
    EXPECT_EQ(canvas.GetStencilModeStack().size(), 1u);
    canvas.Clear();
    canvas.EndColorRefImpl(nullptr, 0x10 | 0x100, context.Ops());
    EXPECT_EQ(canvas.Calls("EndStencil").size(), 1u);
    EXPECT_EQ(canvas.Calls("ClearStencil").size(), 1u);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_draws[0].kind, 30u);
    EXPECT_TRUE(canvas.GetStencilModeStack().empty());

    // A colour nobody registered only writes an invisible level, which is closed again.
    canvas.Clear();
    run.Begin(canvas, context.Ops(), nullptr, 0x10 | 0x100, VS_CanvasObjIdFriend::GetUniqueId());
    canvas.EndColorRefImpl(nullptr, 0x10 | 0x100, context.Ops());
    EXPECT_EQ(canvas.Calls("BeginStencil"), (Strings{"BeginStencil(true, null)"}));
    EXPECT_TRUE(canvas.m_draws.empty());
    EXPECT_TRUE(canvas.GetStencilModeStack().empty());
}

TEST(VS_ColorRefTest, HardwarePathSendsTheEffectParameters)
{
    ThreeTileCanvas canvas;
    CanvasContext context(&canvas);
    RecordingShaderManager effects;
    std::unique_ptr<BM_ZVTBitmap> bitmap = SmallBitmap();
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(new VS_TextureShader(bitmap.get())),
                                                  0.0f);

    ColourRefRun run;
    run.Begin(canvas, context.Ops(), nullptr, 0x10 | 0x80, id);
    EXPECT_EQ(effects.m_log, (Strings{"Matrixfr 5", "Param1f 8", "TextureArray 2 2x2", "Tiling 0", "Tiling 1",
                                      "Matrix 1", "Matrixfc 0", "Activate 7"}));
    EXPECT_EQ(effects.m_matrices[0], (std::vector<float>{1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, -1, 0, 0}));
    EXPECT_EQ(effects.m_floats[0], 0.0f);
    ASSERT_EQ(effects.m_tilingBlocks.size(), 2u);
    EXPECT_EQ(effects.m_tilingBlocks[0],
              (std::vector<float>{1, 3, 2, 4, 5, 6, 7, 8, 11, 13, 12, 14, 15, 16, 17, 18}));
    EXPECT_EQ(effects.m_tilingBlocks[1],
              (std::vector<float>{21, 23, 22, 24, 25, 26, 27, 28, 0, 0, 0, 0, 0, 0, 0, 0}));
    canvas.EndColorRefImpl(nullptr, 0x10 | 0x80, context.Ops());
    EXPECT_EQ(effects.m_log.back(), "Deactivate");
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(id);

    // A gradient, deformable, under a colour transform of the graphic context.
    effects.m_log.clear();
    effects.m_matrices.clear();
    effects.m_floats.clear();
    auto colour = Gradient(CM_Color::eRadialGradient, CM_Rgba(255, 0, 0, 255), CM_Rgba(0, 0, 255, 255));
    GR_GraphicOpsAplhaWashColorTransform wash(0.5f);
    class Wrapped : public AddRedTransform
    {
    public:
        explicit Wrapped(GR_GraphicOpsColorTransform* ops) : m_ops(ops) {}
        GR_GraphicOpsColorTransform* GraphicOpsColorTransform() const override { return m_ops; }
        GR_GraphicOpsColorTransform* m_ops;
    } transform(&wash);
    run.Begin(canvas, context.Ops(), &transform, 0x10 | 0x80 | 0x40, colour->GetCanvasObjId());
    EXPECT_EQ(effects.m_log, (Strings{"Matrixfr 5", "Param1f 8", "Matrixfc 4", "TextureObj 7 set",
                                      "Matrixfc 0", "Param1f 10", "Activate 6"}));
    EXPECT_EQ(effects.m_floats, (std::vector<float>{1.0f, 1.0f}));
    EXPECT_EQ(effects.m_matrices[0][14], 0.5f);
    EXPECT_EQ(effects.m_matrices[0][15], 2.0f);
    EXPECT_EQ(effects.m_matrices[0][13], -1.0f);
}

TEST(VS_ColorRefTest, ATextureOfSeveralTexturesTakesTheStencilPathInsteadOfTheEffect)
{
    TwoTextureCanvas canvas;
    CanvasContext context(&canvas);
    RecordingShaderManager effects;
    std::unique_ptr<BM_ZVTBitmap> bitmap = SmallBitmap();
    VS_CanvasObjId const id = VS_CanvasObjIdFriend::GetUniqueId();
    VS_CanvasObjManager::Instance()->AddCanvasObj(id, SmPtr<VS_Shader>(new VS_TextureShader(bitmap.get())),
                                                  0.0f);
    // With and without the stencil bit: the effect would show the first texture over the whole fill.
    for (unsigned flags : {0x10u | 0x80u, 0x10u | 0x80u | 0x100u})
    {
        canvas.Clear();
        effects.m_log.clear();
        ColourRefRun run;
        run.Begin(canvas, context.Ops(), nullptr, flags, id);
        EXPECT_TRUE(effects.m_log.empty()) << flags;
        EXPECT_EQ(canvas.Calls("BeginStencil"), (Strings{"BeginStencil(true, ptr)"})) << flags;
        canvas.EndColorRefImpl(nullptr, flags, context.Ops());
        EXPECT_TRUE(effects.m_log.empty()) << flags;
        EXPECT_EQ(canvas.Calls("EndStencil").size(), 1u) << flags;
        EXPECT_EQ(canvas.Calls("ClearStencil").size(), 1u) << flags;
        EXPECT_TRUE(canvas.GetStencilModeStack().empty()) << flags;
    }
    VS_CanvasObjManager::Instance()->RemoveCanvasObj(id);
}

} // namespace vs_shader_test
