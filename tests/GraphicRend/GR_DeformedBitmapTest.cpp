// Bitmap drawings under bones: the bitmap bends as a textured rectangle made for it, whose texture colour
// lives with the drawing's cached data (never in the project's palettes) and keeps the bitmap it shows.

#include "AS_CellIteratorObservable.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CM_Palette.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DeformedData.h"
#include "GR_DiscretizeAndShadeDrawingInterface.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "GR_RendererAdaptor.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorModel.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"
#include "VS_CanvasObjManager.h"
#include "VS_ZVTBitmapHook.h"

#include <gtest/gtest.h>

#include <memory>

namespace gr_deformed_bitmap_test
{
using namespace render_test;
using namespace GR_Deform;

InfluenceInfo Infinite()
{
    InfluenceInfo zone;
    zone.m_influenceType = eInfinite;
    return zone;
}

Bone MakeBone(double x, double y, double dx, double dy)
{
    return Bone(GR_Point2d(x, y), GR_Vector2d(dx, dy));
}

// Two bones along x from the origin, 1000 units each; the second one turned up by 90 degrees.
Deformation BentArm()
{
    Deformation d;
    Bone const upper = MakeBone(0, 0, 1000, 0);
    d.addBone(upper, upper, Infinite(), true);
    d.addBone(MakeBone(1000, 0, 1000, 0), MakeBone(1000, 0, 0, 1000), Infinite(), false);
    d.finalize();
    return d;
}

BM_ZVTBitmap* NewBitmap(unsigned width, unsigned height)
{
    return new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgba32>(width, height));
}

// The texture colour of a cached data's own palettes: its only colour.
CM_Texture const* TextureOf(GR_DeformedData::CachedData const& data)
{
    if (!data.m_texturePalettes || data.m_texturePalettes->GetNumberOfPalettes() != 1)
        return nullptr;
    CM_Palette const* const palette = data.m_texturePalettes->GetPalette(0u);
    if (palette->GetNumberOfColors() != 1)
        return nullptr;
    return dynamic_cast<CM_Texture const*>(palette->GetColorAt(0));
}

// A 200 x 100 bitmap drawing (the rectangle (-2500, -1250) to (2500, 1250)) under the bent arm.
class BentBitmapTest : public ::testing::Test
{
protected:
    BentBitmapTest()
        : context(&canvas, 400, 400), drawing(std::make_unique<GR_BitmapDrawingObj>(NewBitmap(200, 100))),
          record{BentArm(), VS_Matrix::CreateIdentity()}
    {
        // The model builds the regions of the drawings made for bitmaps.
        GR_TopologyEngine::Install();
        GR_VectorModel::Install();
        palettes.AttachTo(context.Ops());
        context.Ops().m_deformation = &record;
        context.Ops().m_deformationCache = &cache;
        AS_GlobalCellIteratorObservable.SetCurrentFrame(0);
    }
    ~BentBitmapTest() override
    {
        if (drawing)
            GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(drawing.get());
        cache.clear();
    }

    void Draw(GR_DeformedDrawingInfoCache& into)
    {
        canvas.Clear();
        context.Ops().m_deformationCache = &into;
        GR_DrawingObjDecoratorFactory::GetDecorator(drawing.get())->Draw(context.Ops());
        context.Ops().m_deformationCache = &cache;
    }
    void Draw() { Draw(cache); }

    // Built as a redraw after the queue's processing builds it.
    void DrawUntilBuilt(GR_DeformedDrawingInfoCache& into)
    {
        Draw(into);
        GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
        Draw(into);
    }
    void DrawUntilBuilt() { DrawUntilBuilt(cache); }

    GR_DeformedData::CachedData* Data(GR_DeformedDrawingInfoCache& from)
    {
        Deformation converted;
        GR_DrawingObjDecoratorFactory::convertDeformationReferential(context.Ops(), &record, converted);
        return dynamic_cast<GR_DeformedData::CachedData*>(
            from.data(drawing.get(), GR_DeformedData::DefaultSettings(), converted.getRestingNetwork()));
    }
    GR_DeformedData::CachedData* Data() { return Data(cache); }

    VS_CanvasObjId HookId() const
    {
        auto const* hook = dynamic_cast<VS_ZVTBitmapHook const*>(drawing->GetBitmap()->GetHook());
        return hook ? hook->GetCanvasObjId() : VS_CanvasObjId();
    }

    // Whether a drawn triangle covers the point.
    bool Covered(double x, double y) const
    {
        auto side = [](VS_Vector const& a, VS_Vector const& b, double px, double py)
        { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); };
        for (auto const& draw : canvas.m_draws)
            for (std::size_t i = 0; i + 2 < draw.vertices.size(); i += 3)
            {
                double const s0 = side(draw.vertices[i], draw.vertices[i + 1], x, y);
                double const s1 = side(draw.vertices[i + 1], draw.vertices[i + 2], x, y);
                double const s2 = side(draw.vertices[i + 2], draw.vertices[i], x, y);
                if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
                    return true;
            }
        return false;
    }

    // The rectangle's left part in place, its part beyond the second bone's end turned up about (1000, 0).
    void ExpectBent() const
    {
        EXPECT_TRUE(Covered(-2000, 0));
        EXPECT_TRUE(Covered(-2400, 1200));
        EXPECT_TRUE(Covered(500, 0));
        // (2400, 0) and (2400, 500) turned up.
        EXPECT_TRUE(Covered(1000, 1400));
        EXPECT_TRUE(Covered(500, 1400));
        EXPECT_FALSE(Covered(2400, 0));
        EXPECT_FALSE(Covered(2400, -1000));
    }

    TracingCanvas canvas;
    RenderContext context;
    Palettes palettes;
    std::unique_ptr<GR_BitmapDrawingObj> drawing;
    CGraphicOps::DeformationRecord record;
    GR_DeformedDrawingInfoCache cache;
};

TEST_F(BentBitmapTest, ABitmapIsQueuedThenBuiltAsATexturedRectangleThatBends)
{
    int const projectPalettes = palettes.list.GetNumberOfPalettes();
    Draw();
    EXPECT_TRUE(canvas.m_draws.empty());
    EXPECT_TRUE(drawing->IsQueued());

    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    Draw();
    ASSERT_FALSE(canvas.m_draws.empty());
    EXPECT_FALSE(drawing->IsBuildNow());
    ExpectBent();

    // The fill is the bitmap's own texture shader, registered under the bitmap's hook.
    GR_DeformedData::CachedData* const data = Data();
    ASSERT_NE(data, nullptr);
    CM_Texture const* const texture = TextureOf(*data);
    ASSERT_NE(texture, nullptr);
    CM_StyleId const style = data->m_texturePalettes->GetPalette(0u)->GetCurrentStyleId();
    EXPECT_EQ(texture->GetZVTBitmap(style), drawing->GetBitmap());
    EXPECT_FALSE(texture->IsTile(style));
    EXPECT_EQ(texture->GetCanvasObjId(style), HookId());
    EXPECT_NE(VS_CanvasObjManager::Instance()->GetCanvasObj(HookId(), 0.0f, 2.0f).get(), nullptr);
    EXPECT_FALSE(canvas.Calls("AddBitmapImpl").empty());
    CM_Palette const* const own = data->m_texturePalettes->GetPalette(0u);
    EXPECT_TRUE(own->IsHidden());
    EXPECT_EQ(own->GetName(), UT_String(GR_DeformedData::kImageTexturePaletteName));

    // The project's palettes are attached again, and unchanged.
    EXPECT_EQ(context.Ops().GetPaletteList(), &palettes.list);
    EXPECT_EQ(palettes.list.GetNumberOfPalettes(), projectPalettes);

    // Unbent, the same built geometry lies as the bitmap does.
    record.first = Deformation();
    {
        Deformation straight;
        Bone const upper = MakeBone(0, 0, 1000, 0);
        straight.addBone(upper, upper, Infinite(), true);
        straight.addBone(MakeBone(1000, 0, 1000, 0), MakeBone(1000, 0, 1000, 0), Infinite(), false);
        straight.finalize();
        record.first = straight;
    }
    Draw();
    EXPECT_EQ(Data(), data);
    EXPECT_TRUE(Covered(2400, 0));
    EXPECT_TRUE(Covered(-2400, -1200));
    EXPECT_FALSE(Covered(0, 1300));
    EXPECT_FALSE(Covered(2600, 0));
}

TEST_F(BentBitmapTest, RedrawsAndRebuildsKeepTheProjectPalettesAndOneTextureShader)
{
    int const projectPalettes = palettes.list.GetNumberOfPalettes();
    std::size_t const objects = VS_CanvasObjManager::Instance()->Count();
    DrawUntilBuilt();
    std::size_t const built = VS_CanvasObjManager::Instance()->Count();
    // The bitmap's texture shader and the built geometry, at least.
    EXPECT_GE(built, objects + 2);
    for (int frame = 1; frame < 5; ++frame)
    {
        AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
        Draw();
        ExpectBent();
    }
    // A changed drawing is built again, with new cached data.
    for (int rebuild = 0; rebuild < 3; ++rebuild)
    {
        drawing->UpdateModificationFlags();
        DrawUntilBuilt();
        ExpectBent();
        ASSERT_NE(Data(), nullptr);
        EXPECT_NE(TextureOf(*Data()), nullptr);
    }
    EXPECT_EQ(palettes.list.GetNumberOfPalettes(), projectPalettes);
    EXPECT_EQ(VS_CanvasObjManager::Instance()->Count(), built);
    AS_GlobalCellIteratorObservable.SetCurrentFrame(0);
}

TEST_F(BentBitmapTest, OneExposureLettingGoKeepsTheTextureTheOtherDrawsWith)
{
    GR_DeformedDrawingInfoCache other;
    DrawUntilBuilt();
    DrawUntilBuilt(other);
    ASSERT_NE(Data(other), nullptr);
    cache.clear();
    // The bitmap's texture shader belongs to its hook, not to one exposure's texture colour.
    EXPECT_NE(VS_CanvasObjManager::Instance()->GetCanvasObj(HookId(), 0.0f, 2.0f).get(), nullptr);
    Draw(other);
    ExpectBent();
    EXPECT_FALSE(drawing->IsQueued());
    other.clear();
}

TEST_F(BentBitmapTest, TheTextureKeepsItsBitmapAfterTheDrawingGoes)
{
    std::size_t const objects = VS_CanvasObjManager::Instance()->Count();
    DrawUntilBuilt();
    GR_DeformedData::CachedData* const data = Data();
    ASSERT_NE(data, nullptr);
    CM_Texture const* const texture = TextureOf(*data);
    ASSERT_NE(texture, nullptr);
    CM_StyleId const style = data->m_texturePalettes->GetPalette(0u)->GetCurrentStyleId();
    VS_CanvasObjId const hook = HookId();

    GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(drawing.get());
    drawing.reset();
    BM_ZVTBitmap* const kept = texture->GetZVTBitmap(style);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetWidth(), 200u);
    EXPECT_NE(kept->GetBitmap(), nullptr);
    EXPECT_NE(VS_CanvasObjManager::Instance()->GetCanvasObj(hook, 0.0f, 2.0f).get(), nullptr);

    // The cache letting go ends the bitmap, its texture shader and the built geometry.
    cache.clear();
    EXPECT_EQ(VS_CanvasObjManager::Instance()->GetCanvasObj(hook, 0.0f, 2.0f).get(), nullptr);
    EXPECT_EQ(VS_CanvasObjManager::Instance()->Count(), objects);
}

TEST_F(BentBitmapTest, ANewBitmapIsBuiltAgainWithItsOwnProportions)
{
    DrawUntilBuilt();
    GR_DeformedData::CachedData const* const first = Data();
    ASSERT_NE(first, nullptr);
    // A square bitmap: (-2500, -2500) to (2500, 2500).
    drawing->SetBitmap(NewBitmap(100, 100));
    Draw();
    EXPECT_TRUE(canvas.m_draws.empty());
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    Draw();
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->m_bitmap.get(), drawing->GetBitmap());
    EXPECT_TRUE(Covered(-2400, 2400));
    EXPECT_TRUE(Covered(-2400, -2400));
}

TEST_F(BentBitmapTest, NothingIsDrawnWithoutPixels)
{
    drawing->SetBitmap(nullptr);
    DrawUntilBuilt();
    EXPECT_TRUE(canvas.m_draws.empty());
    EXPECT_FALSE(drawing->IsQueued());
    EXPECT_TRUE(cache.empty());
}

// Notes the layers a frame renderer is given and what their texture colour resolves to while drawn.
class TextureNotingAdaptor : public GR_RendererAdaptor
{
public:
    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override
    {
        ++layers;
        GR_DiscretizeAndShadeDrawingInterface* const installed = ops.m_drawingInterface;
        if (!installed || !layer)
            return;
        GR_Point2d p(2400, 0);
        installed->deformPoints(&p, 1);
        farEnd = p;
        for (GR_Contour* contour = layer->GetContourBegin(); contour;
             contour = layer->GetNextContour(contour, false))
            if (contour->GetInsideColor())
                if (auto const* texture = dynamic_cast<CM_Texture const*>(
                        ops.GetColor(contour->GetInsideColor()->GetColorID()).GetColor()))
                    textureBitmap = texture->GetZVTBitmap(
                        ops.GetColor(contour->GetInsideColor()->GetColorID()).GetStyle());
    }
    void DrawImage(CGraphicOps&, BM_ZVTBitmap*) override { ++images; }
    void DrawImageBoundingBox(CGraphicOps&, BM_ZVTBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}

    int layers = 0;
    int images = 0;
    GR_Point2d farEnd;
    BM_ZVTBitmap* textureBitmap = nullptr;
};

TEST_F(BentBitmapTest, AFrameRendererDrawsTheBentRectangleWithTheBitmapAsItsTexture)
{
    TextureNotingAdaptor adaptor;
    GR_RendererAdaptor* const previous = context.Part()->m_renderer;
    context.Part()->m_renderer = &adaptor;
    context.Part()->m_frameRendering = true;
    int const projectPalettes = palettes.list.GetNumberOfPalettes();
    Draw();
    EXPECT_EQ(adaptor.images, 0);
    EXPECT_GE(adaptor.layers, 1);
    EXPECT_NEAR(adaptor.farEnd.x, 1000.0, 1e-3);
    EXPECT_NEAR(adaptor.farEnd.y, 1400.0, 1e-3);
    EXPECT_EQ(adaptor.textureBitmap, drawing->GetBitmap());
    EXPECT_EQ(context.Ops().GetPaletteList(), &palettes.list);
    EXPECT_EQ(palettes.list.GetNumberOfPalettes(), projectPalettes);
    EXPECT_EQ(context.Ops().m_drawingInterface, nullptr);
    context.Part()->m_frameRendering = false;
    context.Part()->m_renderer = previous;
}

} // namespace gr_deformed_bitmap_test
