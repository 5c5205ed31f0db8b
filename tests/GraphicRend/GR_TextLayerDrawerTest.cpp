// Text layers drawn through their glyph drawings: placed by the layer's transform, textured fills only inside
// an effect's flattened group, and the selection over black boxes one device pixel larger than its lines.

#include "GR_TextLayerDrawer.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_RendererAdaptor.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "RenderTestSupport.h"
#include "TextTestSupport.h"
#include "TracingCanvas.h"

#include <gtest/gtest.h>

#include <memory>

using namespace render_test;

namespace
{
// Notes what the context looked like when the glyph layers reached the back end.
class NotingAdaptor : public GR_RendererAdaptor
{
public:
    void DrawVector(CGraphicOps& ops, GR_Layer const*) override
    {
        texturedFills.push_back(ops.m_texturedFills);
        originX.push_back(ops.GetModelMatrix().m[12]);
        plainColours.push_back(dynamic_cast<GR_GraphicNormalColorTransform*>(ops.GetColorTransform()) !=
                               nullptr);
    }
    void DrawImage(CGraphicOps&, BM_ZVTBitmap*) override {}
    void DrawImageBoundingBox(CGraphicOps&, BM_ZVTBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}

    std::vector<bool> texturedFills;
    std::vector<float> originX;
    std::vector<bool> plainColours;
};

class TextDrawerTest : public ::testing::Test
{
protected:
    TextDrawerTest() : context(&canvas, 200, 200) { palettes.AttachTo(context.Ops()); }

    void SetUp() override
    {
        int const font = texttest::TestFontIndex();
        ASSERT_GE(font, 0) << "DejaVu Sans cannot be loaded from " << texttest::TestFontPath();
        layer.setFont(static_cast<unsigned>(font));
        layer.setSize(36);
        for (char const c : std::string("Ab c"))
            layer.insertCharacter(static_cast<unsigned short>(c));
        layer.setTransform(GR_Matrix2x3(1, 0, 0, 1, 30, 40));
    }

    TracingCanvas canvas;
    RenderContext context;
    Palettes palettes;
    GR_TextLayer layer;
};
} // namespace

TEST_F(TextDrawerTest, TheGlyphsAreDrawnInPlaceTexturedOnlyInsideAnEffectGroup)
{
    NotingAdaptor adaptor;
    GR_RendererAdaptor* const previous = context.Part()->m_renderer;
    context.Part()->m_renderer = &adaptor;
    for (bool const effect : {false, true})
    {
        SCOPED_TRACE(effect);
        adaptor.texturedFills.clear();
        adaptor.originX.clear();
        context.Ops().m_effectFlatten = effect;
        GR_TextLayerDrawer::GetInstance().DrawImage(&layer, context.Ops());
        ASSERT_FALSE(adaptor.texturedFills.empty());
        EXPECT_EQ(adaptor.texturedFills.front(), effect);
        EXPECT_EQ(adaptor.originX.front(), 30.0f);
        // Left as found.
        EXPECT_TRUE(context.Ops().m_texturedFills);
        EXPECT_EQ(context.Ops().GetModelMatrix().m[12], 0.0f);
    }
    context.Ops().m_effectFlatten = false;
    context.Part()->m_renderer = previous;
}

TEST_F(TextDrawerTest, TheSelectionLiesOverBlackBoxesOnePixelLargerAndIgnoresTheWash)
{
    // One device pixel is 3 world units.
    context.Zoom(1.0f / 3.0f);
    ASSERT_NEAR(context.Ops().DeviceToWorld(1.0), 3.0, 1e-4);
    layer.setSelection(0, 2);
    std::vector<GR_Box2d> boxes;
    std::unique_ptr<GR_VectorDrawingObj> const reference(
        layer.createSelectionDrawing(&boxes, &context.Ops()));
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(boxes.size(), 1u);

    NotingAdaptor adaptor;
    GR_RendererAdaptor* const back = context.Part()->m_renderer;
    context.Part()->m_renderer = &adaptor;
    GR_GraphicOpsConstantColorTransform tint(VS_RGBA(0, 255, 0, 255));
    GR_GraphicOpsColorTransform* const previous = context.Ops().SetColorTransform(&tint);
    GR_TextLayerDrawer::GetInstance().DrawSelection(&layer, context.Ops());
    EXPECT_EQ(context.Ops().GetColorTransform(), &tint);
    EXPECT_EQ(context.Ops().GetModelMatrix().m[12], 0.0f);
    context.Ops().SetColorTransform(previous);
    context.Part()->m_renderer = back;

    // The glyphs in the layer's place, in their own colours whatever the context's tint.
    ASSERT_FALSE(adaptor.plainColours.empty());
    EXPECT_TRUE(adaptor.plainColours.front());
    EXPECT_EQ(adaptor.originX.front(), 30.0f);
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    TracingCanvas::Draw const& box = canvas.m_draws.front();
    EXPECT_EQ(box.kind, 29u);
    EXPECT_EQ(box.colours.front(), VS_RGBA(0, 0, 0, 255));
    ASSERT_EQ(box.vertices.size(), 4u);
    GR_Box2d const& b = boxes.front();
    EXPECT_NEAR(box.vertices[0].x, b.GetMin().x - 3.0 + 30.0, 1e-3);
    EXPECT_NEAR(box.vertices[0].y, b.GetMin().y - 3.0 + 40.0, 1e-3);
    EXPECT_NEAR(box.vertices[2].x, b.GetMax().x + 3.0 + 30.0, 1e-3);
    EXPECT_NEAR(box.vertices[2].y, b.GetMax().y + 3.0 + 40.0, 1e-3);
}

TEST_F(TextDrawerTest, WithoutSelectionNothingIsDrawn)
{
    layer.setSelection(1, 1);
    GR_TextLayerDrawer::GetInstance().DrawSelection(&layer, context.Ops());
    EXPECT_TRUE(canvas.m_draws.empty());
}
