// Drawing whole drawings through their decorators on a tracing canvas: which decorator a drawing gets, the
// order of layers, outlines, and the background, content and border of page elements in normal and picking
// passes.

#include "GR_DrawingObjDecorator.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"
#include "VS_CanvasObjManager.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace render_test;

namespace
{
// A kind of drawing the decorators do not know.
class OtherDrawing : public GR_DrawingObj
{
public:
    GR_Box2d GetWorldBBox() const override { return GR_Box2d(); }
    void Store(CPersistentStore&) const override {}
    void Load(CPersistentStore&) override {}
};

class DecoratorTest : public ::testing::Test
{
protected:
    DecoratorTest() : context(&canvas, 200, 200) { palettes.AttachTo(context.Ops()); }
    // Before the members go: a page element of a derived fixture may own the drawing.
    void TearDown() override
    {
        for (GR_Layer* layer : drawing.Drawing().GetLayers())
            VS_CanvasObjManager::Instance()->RemoveCanvasObj(layer->GetCanvasObjId());
    }

    // The colours of the draw calls, in order, without repeats in a row.
    std::vector<VS_RGBA> Colours() const
    {
        std::vector<VS_RGBA> colours;
        for (auto const& draw : canvas.m_draws)
            for (VS_RGBA const& colour : draw.colours)
                if (colours.empty() || !(colours.back() == colour))
                    colours.push_back(colour);
        return colours;
    }

    double Area() const
    {
        double area = 0.0;
        for (auto const& draw : canvas.m_draws)
            area += TriangleArea(draw.vertices);
        return area;
    }

    TracingCanvas canvas;
    RenderContext context;
    Palettes palettes;
    TestDrawing drawing;
};
} // namespace

TEST_F(DecoratorTest, EachKindOfDrawingGetsItsDecoratorAndOtherKindsNone)
{
    GR_BitmapDrawingObj bitmap;
    GR_PageObj page;
    OtherDrawing other;
    EXPECT_EQ(GR_DrawingObjDecoratorFactory::GetDecorator(static_cast<GR_DrawingObj*>(nullptr)), nullptr);
    EXPECT_EQ(GR_DrawingObjDecoratorFactory::GetDecorator(static_cast<GR_PageElementObj*>(nullptr)), nullptr);
    EXPECT_EQ(GR_DrawingObjDecoratorFactory::GetDecorator(&other), nullptr);

    auto* vector = dynamic_cast<GR_VectorDrawingDecorator*>(
        GR_DrawingObjDecoratorFactory::GetDecorator(&drawing.Drawing()));
    ASSERT_NE(vector, nullptr);
    EXPECT_EQ(vector->m_drawing, &drawing.Drawing());
    auto* image =
        dynamic_cast<GR_BitmapDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(&bitmap));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_drawing, &bitmap);
    auto* pages = dynamic_cast<GR_PageDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(&page));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->m_page, &page);
    auto* element = dynamic_cast<GR_PageElementDrawingDecorator*>(
        GR_DrawingObjDecoratorFactory::GetDecorator(page.GetFrameElement()));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_element, page.GetFrameElement());
    // One shared decorator a kind, pointed at the drawing last asked for.
    GR_VectorDrawingObj second;
    EXPECT_EQ(GR_DrawingObjDecoratorFactory::GetDecorator(&second), vector);
    EXPECT_EQ(vector->m_drawing, &second);
}

TEST_F(DecoratorTest, LayersGoBottomUpAndTopDownWhileFlattening)
{
    drawing.AddSquare(10, 10, 60, 40);
    drawing.PaintAll(kRedId);
    drawing.AddLayer();
    drawing.AddSquare(20, 20, 90, 90);
    drawing.PaintAll(kGreenId);
    VS_RGBA const red(255, 0, 0, 255);
    VS_RGBA const green(0, 255, 0, 255);
    struct Case
    {
        bool flatten;
        std::vector<VS_RGBA> colours;
    } const cases[] = {{false, {red, green}}, {true, {green, red}}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.flatten);
        canvas.Clear();
        context.Ops().m_flatten = c.flatten;
        GR_DrawingObjDecoratorFactory::GetDecorator(&drawing.Drawing())->Draw(context.Ops());
        EXPECT_EQ(Colours(), c.colours);
        EXPECT_NEAR(Area(), 50.0 * 30.0 + 70.0 * 70.0, 1e-3);
    }
    context.Ops().m_flatten = false;
}

TEST_F(DecoratorTest, AVectorOutlineIsTheCentreLinesOfItsStrokesInTheColour)
{
    drawing.AddSquare(10, 10, 60, 40);
    drawing.PaintAll(kRedId);
    VS_RGBA const blue(0, 0, 255, 255);
    GR_DrawingObjDecoratorFactory::GetDecorator(&drawing.Drawing())->DrawOutline(context.Ops(), blue);
    EXPECT_EQ(Colours(), std::vector<VS_RGBA>{blue});
    // Four strokes, none of them filled.
    EXPECT_EQ(canvas.m_draws.size(), 4u);
    for (auto const& draw : canvas.m_draws)
        EXPECT_EQ(draw.vertices.size(), 2u);
}

TEST_F(DecoratorTest, ABitmapIsDrawnAsItsImageAndOutlinedByItsBoxOnlyWithPixels)
{
    canvas.Clear();
    GR_BitmapDrawingObj empty;
    GR_DrawingObjDecoratorFactory::GetDecorator(&empty)->Draw(context.Ops());
    GR_DrawingObjDecoratorFactory::GetDecorator(&empty)->DrawOutline(context.Ops(), VS_RGBA(0, 0, 0, 255));
    EXPECT_TRUE(canvas.m_log.empty());

    GR_BitmapDrawingObj bitmap;
    bitmap.SetBitmap(new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgba32>(200, 100)));
    GR_DrawingObjDecoratorFactory::GetDecorator(&bitmap)->Draw(context.Ops());
    EXPECT_FALSE(canvas.m_log.empty());
    canvas.Clear();
    GR_DrawingObjDecoratorFactory::GetDecorator(&bitmap)->DrawOutline(context.Ops(), VS_RGBA(0, 0, 255, 255),
                                                                      7.0f);
    EXPECT_EQ(Colours(), std::vector<VS_RGBA>{VS_RGBA(0, 0, 255, 255)});
}

namespace
{
// A page element showing the test drawing, with its background and border.
class PageElementTest : public DecoratorTest
{
protected:
    PageElementTest()
    {
        drawing.AddSquare(10, 10, 60, 40);
        drawing.PaintAll(kRedId);
        GR_PageElmPenStyle pen;
        pen.SetColor(CM_ColorId_t(-1), CM_Rgba(0, 0, 255, 255));
        element.SetPenStyle(pen);
    }

    GR_PageElementObj element;
};

// Counts the pickable objects of a picking pass by kind.
struct PickCount
{
    std::size_t elements = 0;
    std::size_t others = 0;
};

PickCount CountPicks(GR_PickingColorTransform const& picking)
{
    PickCount count;
    for (std::size_t i = 1; i <= picking.GetPickableCount(); ++i)
    {
        if (dynamic_cast<GR_PageElementData*>(picking.At(i)))
            ++count.elements;
        else
            ++count.others;
    }
    return count;
}
} // namespace

TEST_F(PageElementTest, NormalDrawsBackgroundThenContentClippedByItThenBorder)
{
    element.SetDrawing(drawing.Release());
    // The background goes through the context's transform, the border keeps the pen's colour.
    GR_GraphicOpsConstantColorTransform tint(VS_RGBA(0, 255, 0, 255));
    GR_GraphicOpsColorTransform* const previous = context.Ops().SetColorTransform(&tint);
    GR_DrawingObjDecoratorFactory::GetDecorator(&element)->Draw(context.Ops());
    EXPECT_EQ(context.Ops().GetColorTransform(), &tint);
    context.Ops().SetColorTransform(previous);

    std::vector<std::string> stencil;
    for (std::string const& line : canvas.m_log)
        if (line.rfind("BeginStencil", 0) == 0 || line.rfind("EndStencil", 0) == 0 ||
            line.rfind("ClearStencil", 0) == 0)
            stencil.push_back(line.substr(0, line.find('(')));
    // The mask, the content inside it, then the border (whose strokes bring their own masks).
    ASSERT_GE(stencil.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(stencil.begin(), stencil.begin() + 3),
              (std::vector<std::string>{"BeginStencil", "EndStencil", "ClearStencil"}));
    auto const endMask = std::find(canvas.m_log.begin(), canvas.m_log.end(), "EndStencil()");
    auto const clearMask = std::find(canvas.m_log.begin(), canvas.m_log.end(), "ClearStencil()");
    EXPECT_NE(std::find_if(endMask, clearMask,
                           [](std::string const& line) { return line.rfind("RenderIndexVertices", 0) == 0; }),
              clearMask);
    std::vector<VS_RGBA> const colours = Colours();
    ASSERT_FALSE(colours.empty());
    EXPECT_EQ(colours.front(), VS_RGBA(0, 255, 0, 255));
    EXPECT_EQ(colours.back(), VS_RGBA(0, 0, 255, 255));
    // The content under the tint of the context.
    EXPECT_NE(std::find(colours.begin(), colours.end(), VS_RGBA(0, 255, 0, 255)), colours.end());
}

TEST_F(PageElementTest, PickingPassesDrawBackgroundAndBorderAsTheElement)
{
    element.SetDrawing(drawing.Release());
    struct Case
    {
        int mode;
        std::size_t elements;
        bool content;
    } const cases[] = {
        // No background; the content unclipped; the border.
        {CGraphicOps::ePicking, 1, true},
        // Background and border, no content.
        {CGraphicOps::eToolPicking, 2, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.mode);
        canvas.Clear();
        GR_PickingColorTransform picking;
        GR_GraphicOpsColorTransform* const previous = context.Ops().SetColorTransform(&picking);
        context.Ops().SetPickMode(c.mode);
        GR_DrawingObjDecoratorFactory::GetDecorator(&element)->Draw(context.Ops());
        EXPECT_EQ(context.Ops().GetPickMode(), c.mode);
        context.Ops().SetPickMode(CGraphicOps::eNoPicking);
        context.Ops().SetColorTransform(previous);

        PickCount const count = CountPicks(picking);
        EXPECT_EQ(count.elements, c.elements);
        EXPECT_EQ(count.others > 0, c.content);
        EXPECT_TRUE(canvas.Calls("BeginStencil").empty());
    }
}

TEST_F(PageElementTest, APageDrawsItsFrameUnlessPickingAndItsElementsBackToFront)
{
    GR_PageObj page;
    GR_PageElementObj* const back = page.CreatePageElement(nullptr);
    GR_PageElementObj* const front = page.CreatePageElement(nullptr);
    GR_PageElmPenStyle pen;
    pen.SetColor(CM_ColorId_t(-1), CM_Rgba(0, 0, 255, 255));
    back->SetPenStyle(pen);
    pen.SetColor(CM_ColorId_t(-1), CM_Rgba(255, 0, 255, 255));
    front->SetPenStyle(pen);
    GR_DrawingObjDecoratorFactory::GetDecorator(&page)->Draw(context.Ops());
    std::vector<VS_RGBA> const colours = Colours();
    // Frame background, frame border, then each element's background and border, the back one first.
    auto const backBorder = std::find(colours.begin(), colours.end(), VS_RGBA(0, 0, 255, 255));
    auto const frontBorder = std::find(colours.begin(), colours.end(), VS_RGBA(255, 0, 255, 255));
    ASSERT_NE(backBorder, colours.end());
    ASSERT_NE(frontBorder, colours.end());
    EXPECT_LT(backBorder, frontBorder);

    GR_PickingColorTransform picking;
    GR_GraphicOpsColorTransform* const previous = context.Ops().SetColorTransform(&picking);
    context.Ops().SetPickMode(CGraphicOps::eToolPicking);
    GR_DrawingObjDecoratorFactory::GetDecorator(&page)->Draw(context.Ops());
    context.Ops().SetPickMode(CGraphicOps::eNoPicking);
    context.Ops().SetColorTransform(previous);
    // Background and border of the two elements; none of the frame.
    EXPECT_EQ(CountPicks(picking).elements, 4u);
    for (std::size_t i = 1; i <= picking.GetPickableCount(); ++i)
    {
        if (auto* data = dynamic_cast<GR_PageElementData*>(picking.At(i)))
        {
            EXPECT_NE(data->GetPageElement(), page.GetFrameElement());
        }
    }
}
