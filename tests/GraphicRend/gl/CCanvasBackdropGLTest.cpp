// An editor canvas that keeps its artwork as a backdrop draws, after a change it was told the box of, only
// that box again; the picture is the one a full draw gives, pixel for pixel, in a real OpenGL canvas. Changes
// it was not told of, another view transform or another artwork key draw everything again. A change that only
// added the drawing's top layer draws that layer alone over the kept picture, and the picture is still the
// full draw's; whatever else changed, or a drawing the layer is not the last thing drawn of, draws the box
// in full.

#include "GLTestSupport.h"

#include "CCanvas.h"
#include "GR_DrawingAccess.h"
#include "GR_DrawingObj.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_Matrix2x3.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"
#include "RenderTestSupport.h"
#include "UT_Node.h"
#include "VS_CanvasObj.h"
#include "VS_RGBA.h"
#include "ZVSCanvasGL.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace c_canvas_backdrop_gl_test
{
using namespace gl_test;
using namespace render_test;

namespace
{
// The drawing's layers through the layer renderer, as the drawing view draws them; its key is settable.
class DrawingObj : public CCanvasObj
{
public:
    explicit DrawingObj(GR_VectorDrawingObj& drawing) : m_drawing(drawing) {}
    void Draw(CGraphicOps& ops) override
    {
        GR_LayerRenderer renderer;
        for (GR_Layer* const layer : m_drawing.GetLayers())
            renderer.DrawVector(ops, layer);
    }
    bool GetBackdropKey(std::uint64_t& key) override
    {
        key = m_key;
        return true;
    }
    std::uint64_t m_key = 0;

private:
    GR_VectorDrawingObj& m_drawing;
};

// A translucent band over the artwork, as tool feedback is drawn; its colour is settable.
class BandObj : public CCanvasObj
{
public:
    void Draw(CGraphicOps& ops) override
    {
        VS_Canvas* const canvas = GR_GetRendPart(ops)->GetVisualCanvas();
        VS_Vector corners[4] = {VS_Vector(8, 20, 0), VS_Vector(56, 20, 0), VS_Vector(56, 28, 0),
                                VS_Vector(8, 28, 0)};
        canvas->SetArray(corners, 4, m_colour);
        canvas->SetColor(m_colour);
        canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
        canvas->ClearArrays();
    }
    VS_RGBA m_colour{0, 0, 255, 128};
};

// Tool feedback that moves: a translucent band, a wide line and large points, placed by step.
class MarksObj : public CCanvasObj
{
public:
    void Draw(CGraphicOps& ops) override
    {
        VS_Canvas* const canvas = GR_GetRendPart(ops)->GetVisualCanvas();
        float const x = 4.0f + 7.0f * float(m_step);
        float const y = 6.0f + 5.0f * float(m_step % 4);
        VS_Vector band[4] = {VS_Vector(x, y, 0), VS_Vector(x + 14, y, 0), VS_Vector(x + 14, y + 9, 0),
                             VS_Vector(x, y + 9, 0)};
        canvas->SetArray(band, 4, VS_RGBA(0, 0, 255, 128));
        canvas->SetColor(VS_RGBA(0, 0, 255, 128));
        canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
        canvas->ClearArrays();
        canvas->SetLineWidth(9.0f);
        canvas->AddColor(VS_RGBA(20, 160, 20, 255));
        canvas->BeginPolyline();
        canvas->AddVertice(VS_Vector(x, y + 22, 0));
        canvas->AddVertice(VS_Vector(x + 12, y + 30, 0));
        canvas->EndObject();
        canvas->SetLineWidth(1.0f);
        canvas->SetPointSize(7.0f);
        canvas->AddColor(VS_RGBA(200, 0, 200, 255));
        canvas->BeginPointList();
        canvas->AddVertice(VS_Vector(x + 20, y + 2, 0));
        canvas->AddVertice(VS_Vector(x + 3, y + 40, 0));
        canvas->EndObject();
        canvas->SetPointSize(1.0f);
    }
    int m_step = 0;
};

GR_StrokeData Line(double x0, double y0, double x1, double y1, int colour, float thickness)
{
    GR_BezierPath2d path;
    path.Append(GR_Point2d(x0, y0), true);
    path.Append(GR_Point2d(x1, y1), true);
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(colour), thickness, true));
    return data;
}

int DifferentPixels(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] || a[i + 3] != b[i + 3])
            ++count;
    return count;
}

class CanvasBackdropGLTest : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context = std::make_unique<RenderContext>(m_canvas.get(), kSize, kSize);
        m_palettes.AttachTo(m_context->Ops());
        m_canvas->SetBackground(VS_RGBA(255, 255, 255, 255));
        // A dense field of short thick lines over the whole window, and a filled square.
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&m_drawing.Drawing());
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        for (int y = 2; y < kSize; y += 5)
            for (int x = 2; x < kSize; x += 7)
                access.Insert(Line(x, y, x + 5, y + 3, (x + y) % 2 ? kRedId : kGreenId, 1.5f),
                              &m_drawing.Layer());
        access.EndOperations(true);
        m_drawing.AddSquare(30, 30, 50, 50);
        m_drawing.PaintAll(kRedId);
        m_drawingObj = new DrawingObj(m_drawing.Drawing());
        m_band = new BandObj;
        m_scene.SetWindow(nullptr, m_canvas.get());
        m_scene.AddCanvasObj(m_drawingObj);
        m_scene.AddCanvasObj(m_band);
        m_scene.SetBackdropObjectCount(1);
    }

    // The scene drawn as the view draws it, and the window's pixels after.
    std::vector<unsigned char> DrawScene(CCanvas& scene)
    {
        scene.Draw(m_context->Ops());
        return ReadPixels();
    }
    // The same, the kept picture put aside first: every object drawn again.
    std::vector<unsigned char> FullDrawScene(CCanvas& scene)
    {
        scene.InvalidateBackdrop();
        std::vector<unsigned char> pixels = DrawScene(scene);
        EXPECT_EQ(1, scene.GetLastDrawKind());
        return pixels;
    }
    std::vector<unsigned char> Draw() { return DrawScene(m_scene); }
    std::vector<unsigned char> FullDraw() { return FullDrawScene(m_scene); }

    // A layer of its own with a few lines in the lower left corner, as a brush or a shape tool adds one;
    // answers the box its lines reach.
    GR_Box2d AddCornerLayer()
    {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&m_drawing.Drawing());
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        access.Insert(Line(4, 4, 14, 12, kGreenId, 3.0f), layer);
        access.Insert(Line(4, 12, 14, 4, kRedId, 3.0f), layer);
        access.EndOperations(true);
        GR_Box2d box = layer->GetBox();
        box.Enlarge(3.0);
        return box;
    }

    GR_Layer* TopLayer()
    {
        GR_Layer* top = nullptr;
        for (GR_Layer* const layer : m_drawing.Drawing().GetLayers())
            top = layer;
        return top;
    }

    std::unique_ptr<RenderContext> m_context;
    Palettes m_palettes;
    TestDrawing m_drawing;
    CCanvas m_scene;
    DrawingObj* m_drawingObj = nullptr;
    BandObj* m_band = nullptr;
};
} // namespace

TEST_F(CanvasBackdropGLTest, AToldEditRedrawsItsBoxOnlyAndEqualsAFullRedraw)
{
    std::vector<unsigned char> const before = Draw();
    EXPECT_EQ(1, m_scene.GetLastDrawKind());

    // A new layer, then the same layer moved across the window (erased and made again elsewhere).
    std::uint64_t stamp = GR_DrawingObjModif::m_globalVal;
    GR_Box2d const added = AddCornerLayer();
    m_scene.AddDirtyRegion(added, stamp);
    std::vector<unsigned char> const partial = Draw();
    EXPECT_EQ(3, m_scene.GetLastDrawKind());
    EXPECT_GT(DifferentPixels(before, partial), 0);
    std::vector<unsigned char> const full = FullDraw();
    EXPECT_EQ(0, DifferentPixels(partial, full));

    stamp = GR_DrawingObjModif::m_globalVal;
    // Told as two boxes, the place left and the place taken: each is drawn again on its own.
    std::vector<GR_Box2d> moved;
    {
        GR_Layer* const corner = TopLayer();
        GR_Box2d const old = corner->GetBox();
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&m_drawing.Drawing());
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const placed = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        access.Insert(Line(40, 44, 50, 52, kGreenId, 3.0f), placed);
        access.Insert(Line(40, 52, 50, 44, kRedId, 3.0f), placed);
        access.EraseNodeAt(UT_NodePosition(corner->GetNode()));
        access.EndOperations(true);
        GR_Box2d left = old;
        GR_Box2d taken = placed->GetBox();
        moved = {left.Enlarge(3.0), taken.Enlarge(3.0)};
    }
    m_scene.AddDirtyRegion(moved, stamp);
    std::vector<unsigned char> const partialMove = Draw();
    EXPECT_EQ(3, m_scene.GetLastDrawKind());
    std::vector<unsigned char> const fullMove = FullDraw();
    EXPECT_EQ(0, DifferentPixels(partialMove, fullMove));
    EXPECT_GT(DifferentPixels(partial, partialMove), 0);
}

TEST_F(CanvasBackdropGLTest, FromTheBackdropTheObjectsAboveItAreDrawnAfresh)
{
    Draw();
    m_band->m_colour = VS_RGBA(255, 0, 0, 200);
    std::vector<unsigned char> const again = Draw();
    EXPECT_EQ(2, m_scene.GetLastDrawKind());
    EXPECT_EQ(0, DifferentPixels(again, FullDraw()));

    // The overlay path: the scene from the backdrop, then the extra object.
    BandObj extra;
    extra.m_colour = VS_RGBA(0, 255, 0, 100);
    m_scene.Draw(m_context->Ops());
    m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), extra, false);
    EXPECT_EQ(2, m_scene.GetLastDrawKind());
    std::vector<unsigned char> const overlay = ReadPixels();
    m_scene.InvalidateBackdrop();
    m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), extra, false);
    EXPECT_EQ(1, m_scene.GetLastDrawKind());
    EXPECT_EQ(0, DifferentPixels(overlay, ReadPixels()));
}

TEST_F(CanvasBackdropGLTest, WhatTheBackdropCannotAccountForDrawsEverything)
{
    struct Case
    {
        char const* what;
        // Changes the model or the view behind the backdrop's back.
        std::function<void()> change;
    };
    std::vector<Case> const cases = {
        {"a drawing change nobody told (an undo)", [this] { AddCornerLayer(); }},
        {"a told change after an untold one",
         [this]
         {
             AddCornerLayer();
             // Told from the stamp after the untold change: the chain from the backdrop breaks.
             std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
             GR_Box2d const box = AddCornerLayer();
             m_scene.AddDirtyRegion(box, stamp);
         }},
        {"another zoom", [this] { m_context->Zoom(1.5f); }},
        {"another artwork key", [this] { ++m_drawingObj->m_key; }},
        {"another background", [this] { m_canvas->SetBackground(VS_RGBA(0, 0, 0, 255)); }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_context->Zoom(1.0f);
        m_canvas->SetBackground(VS_RGBA(255, 255, 255, 255));
        FullDraw();
        c.change();
        std::vector<unsigned char> const next = Draw();
        EXPECT_EQ(1, m_scene.GetLastDrawKind());
        EXPECT_EQ(0, DifferentPixels(next, FullDraw()));
    }
    // And an explicit invalidation.
    FullDraw();
    m_scene.InvalidateBackdrop();
    Draw();
    EXPECT_EQ(1, m_scene.GetLastDrawKind());
}

TEST_F(CanvasBackdropGLTest, ShapesDrawnInRunsGiveThePictureOfOneCallEach)
{
    // Thin and wide lines over a painted region, at two zooms (each zoom has its own recording).
    for (float const zoom : {1.0f, 2.5f})
    {
        SCOPED_TRACE(zoom);
        m_context->Zoom(zoom);
        VS_CanvasObj::s_drawShapeRuns = false;
        std::vector<unsigned char> const single = FullDraw();
        VS_CanvasObj::s_drawShapeRuns = true;
        std::vector<unsigned char> const runs = FullDraw();
        EXPECT_EQ(0, DifferentPixels(single, runs));
        // And the picture is not a blank one.
        std::vector<unsigned char> blank(runs.size(), 255);
        EXPECT_GT(DifferentPixels(blank, runs), 500);
    }
}

TEST_F(CanvasBackdropGLTest, FeedbackMovingOverTheBackdropLeavesNothingBehind)
{
    // What each step must show: the scene drawn in full with the marks at that step.
    MarksObj marks;
    constexpr int kSteps = 7;
    std::vector<std::vector<unsigned char>> expected;
    for (int step = 0; step < kSteps; ++step)
    {
        marks.m_step = step;
        m_scene.InvalidateBackdrop();
        m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
        ASSERT_EQ(1, m_scene.GetLastDrawKind());
        expected.push_back(ReadPixels());
    }
    ASSERT_GT(DifferentPixels(expected[0], expected[1]), 0);

    // A drag: each step from the backdrop gives back only what the step before drew over. A told edit of
    // the artwork on the way, and a picture drawn over the window by other means, are given back too.
    m_scene.InvalidateBackdrop();
    Draw();
    std::uint64_t stamp = 0;
    for (int step = 0; step < kSteps; ++step)
    {
        SCOPED_TRACE(step);
        bool const afterOther = step == 4;
        if (step == 3)
        {
            // The corner layer appears and goes again, told as its box.
            stamp = GR_DrawingObjModif::m_globalVal;
            GR_Box2d const box = AddCornerLayer();
            m_scene.AddDirtyRegion(box, stamp);
        }
        if (step == 4)
        {
            // The band alone over what is shown: the window no longer holds the last picture only.
            m_scene.DrawFrom(m_context->Ops(), 1);
        }
        marks.m_step = step;
        m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
        std::vector<unsigned char> const shown = ReadPixels();
        if (step == 3)
        {
            EXPECT_EQ(3, m_scene.GetLastDrawKind());
            // The expected pictures lack the corner layer: it goes before the comparison.
            m_scene.InvalidateBackdrop();
            m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
            EXPECT_EQ(0, DifferentPixels(ReadPixels(), shown));
            stamp = GR_DrawingObjModif::m_globalVal;
            GR_Box2d box = TopLayer()->GetBox();
            box.Enlarge(3.0);
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(&m_drawing.Drawing());
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            access.EraseNodeAt(UT_NodePosition(TopLayer()->GetNode()));
            access.EndOperations(true);
            // Drawn once in full and once from the backdrop, so the next step gives back in part again.
            m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
            m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
            EXPECT_EQ(0, DifferentPixels(expected[3], ReadPixels()));
            continue;
        }
        EXPECT_EQ(2, m_scene.GetLastDrawKind());
        EXPECT_EQ(!afterOther, m_scene.GetLastGaveBackInPart());
        EXPECT_EQ(0, DifferentPixels(expected[static_cast<std::size_t>(step)], shown));
    }
}

TEST_F(CanvasBackdropGLTest, AFramebufferMadeAnewIsGivenBackInFull)
{
    MarksObj marks;
    marks.m_step = 2;
    m_scene.InvalidateBackdrop();
    m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
    std::vector<unsigned char> const expected = ReadPixels();
    marks.m_step = 1;
    m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
    ASSERT_TRUE(m_scene.GetLastGaveBackInPart());

    // A resize there and back gives the widget a new, empty framebuffer object of the same size.
    ZVSCanvasGL* const widget = Widget();
    widget->resize(kSize + 1, kSize + 1);
    QCoreApplication::processEvents();
    widget->resize(kSize, kSize);
    QCoreApplication::processEvents();
    m_canvas->SetWindowPos(0, 0, kSize, kSize);
    marks.m_step = 2;
    m_scene.DrawOverlay(m_context->Ops(), m_context->Ops(), marks, false);
    EXPECT_EQ(2, m_scene.GetLastDrawKind());
    EXPECT_FALSE(m_scene.GetLastGaveBackInPart());
    EXPECT_EQ(0, DifferentPixels(expected, ReadPixels()));
}

TEST_F(CanvasBackdropGLTest, CentreLinesDrawnInOneCallEqualOneCallEach)
{
    std::vector<GR_VectorStroke const*> strokes(m_drawing.Layer().GetStrokes().begin(),
                                                m_drawing.Layer().GetStrokes().end());
    ASSERT_GT(strokes.size(), 20u);
    GR_LayerRenderer renderer;
    auto picture = [&](bool together, float width)
    {
        GR_GetRendPart(m_context->Ops())->SetVisualCanvas(m_canvas.get());
        EXPECT_TRUE(m_canvas->BeginDraw(true, true, false));
        if (together)
            renderer.DrawVectorStrokeCenterLines(m_context->Ops(), strokes, VS_RGBA(30, 60, 250, 180), width);
        else
            for (GR_VectorStroke const* const stroke : strokes)
                renderer.DrawVectorStrokeCenterLine(m_context->Ops(), stroke, VS_RGBA(30, 60, 250, 180),
                                                    width);
        m_canvas->EndDraw(true);
        return ReadPixels();
    };
    // Smoothed lines too: the strips of one call go to OpenGL as one list of segments.
    for (bool const smooth : {false, true})
        for (float const width : {1.0f, 3.0f})
        {
            SCOPED_TRACE(testing::Message() << "smooth " << smooth << ", width " << width);
            m_canvas->SetSmoothing(smooth);
            std::vector<unsigned char> const each = picture(false, width);
            std::vector<unsigned char> const together = picture(true, width);
            EXPECT_EQ(0, DifferentPixels(each, together));
            std::vector<unsigned char> blank(each.size(), 255);
            EXPECT_GT(DifferentPixels(blank, together), 300);
        }
    m_canvas->SetSmoothing(false);
}

TEST_F(CanvasBackdropGLTest, ADrawingsOutlineIsItsStrokesCentreLinesOneByOne)
{
    // Two layers: the field of lines and the square under them, and a corner layer over them.
    AddCornerLayer();
    std::vector<GR_VectorStroke const*> strokes;
    for (GR_Layer* const layer : m_drawing.Drawing().GetLayers())
        strokes.insert(strokes.end(), layer->GetStrokes().begin(), layer->GetStrokes().end());
    ASSERT_GT(strokes.size(), 20u);
    VS_RGBA const red(255, 0, 0, 255);
    auto picture = [&](bool outline)
    {
        GR_GetRendPart(m_context->Ops())->SetVisualCanvas(m_canvas.get());
        EXPECT_TRUE(m_canvas->BeginDraw(true, true, false));
        if (outline)
            GR_DrawingObjDecoratorFactory::GetDecorator(&m_drawing.Drawing())
                ->DrawOutline(m_context->Ops(), red);
        else
        {
            GR_LayerRenderer renderer;
            for (GR_VectorStroke const* const stroke : strokes)
                renderer.DrawVectorStrokeCenterLine(m_context->Ops(), stroke, red, 1.0f);
        }
        m_canvas->EndDraw(true);
        return ReadPixels();
    };
    for (bool const smooth : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "smooth " << smooth);
        m_canvas->SetSmoothing(smooth);
        std::vector<unsigned char> const each = picture(false);
        std::vector<unsigned char> const outline = picture(true);
        EXPECT_EQ(0, DifferentPixels(each, outline));
        std::vector<unsigned char> blank(each.size(), 255);
        EXPECT_GT(DifferentPixels(blank, outline), 300);
    }
    m_canvas->SetSmoothing(false);
}

namespace
{
// The drawing as the drawing view's object draws it, through the drawing's decorator, including the added
// top layer alone; the top layer draws it was asked for are counted.
class DecoratedDrawingObj : public CCanvasObj
{
public:
    explicit DecoratedDrawingObj(GR_VectorDrawingObj& drawing) : m_drawing(drawing) {}
    void Draw(CGraphicOps& ops) override
    {
        ++m_drawn;
        if (GR_DrawingObjDecoratorBase* const decorator =
                GR_DrawingObjDecoratorFactory::GetDecorator(&m_drawing))
            decorator->Draw(ops);
    }
    bool DrawTopLayer(CGraphicOps& ops, GR_Layer const* layer) override
    {
        ++m_asked;
        auto* const decorator =
            dynamic_cast<GR_VectorDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(&m_drawing));
        return decorator && decorator->DrawTopLayer(ops, layer);
    }
    bool DrawWithoutTopLayer(CGraphicOps& ops, GR_Layer const* layer) override
    {
        auto* const decorator =
            dynamic_cast<GR_VectorDrawingDecorator*>(GR_DrawingObjDecoratorFactory::GetDecorator(&m_drawing));
        return decorator && decorator->DrawWithoutTopLayer(ops, layer);
    }
    int m_asked = 0;
    // Whole draws of the drawing.
    int m_drawn = 0;

private:
    GR_VectorDrawingObj& m_drawing;
};

// The live stroke of a gesture over the artwork, there until the release: a translucent band over the lower
// left corner, where the new layers go.
class GestureObj : public CCanvasObj
{
public:
    void Draw(CGraphicOps& ops) override
    {
        if (!m_shown)
            return;
        VS_Canvas* const canvas = GR_GetRendPart(ops)->GetVisualCanvas();
        VS_Vector corners[4] = {VS_Vector(m_low.x, m_low.y, 0), VS_Vector(m_high.x, m_low.y, 0),
                                VS_Vector(m_high.x, m_high.y, 0), VS_Vector(m_low.x, m_high.y, 0)};
        canvas->SetArray(corners, 4, VS_RGBA(0, 0, 255, 128));
        canvas->SetColor(VS_RGBA(0, 0, 255, 128));
        canvas->RenderVertices(29, 4, 0, nullptr, nullptr);
        canvas->ClearArrays();
    }
    bool m_shown = false;
    GR_Point2d m_low{2, 2};
    GR_Point2d m_high{18, 15};
};

class CanvasTopLayerGLTest : public CanvasBackdropGLTest
{
protected:
    void SetUp() override
    {
        CanvasBackdropGLTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_decorated = new DecoratedDrawingObj(m_drawing.Drawing());
        m_gesture = new GestureObj;
        m_top.SetWindow(nullptr, m_canvas.get());
        m_top.AddCanvasObj(m_decorated);
        m_top.AddCanvasObj(m_gesture);
        m_top.SetBackdropObjectCount(1);
    }
    std::vector<unsigned char> DrawTop() { return DrawScene(m_top); }
    std::vector<unsigned char> FullDrawTop() { return FullDrawScene(m_top); }
    // Every layer but the dense drawing's own goes.
    void KeepOnlyTheDenseLayer()
    {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&m_drawing.Drawing());
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        for (GR_Layer* const layer : m_drawing.Drawing().GetLayers())
            if (layer != &m_drawing.Layer())
                access.EraseNodeAt(UT_NodePosition(layer->GetNode()));
        access.EndOperations(true);
    }

    // A layer of crossing lines over the dense strokes of the lower left corner, in the gradient and solid
    // colours; below the top layer when under is set. Answers the box its lines reach.
    GR_Box2d AddCrossLayer(bool under)
    {
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&m_drawing.Drawing());
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer =
            under ? access.CreateLayerUnder(GR_Layer::eBrushLayer, m_drawing.Layer().GetNode())
                  : access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        access.Insert(Line(3, 3, 15, 13, kGradientId, 3.0f), layer);
        access.Insert(Line(3, 13, 15, 3, kRedId, 2.5f), layer);
        access.Insert(Line(9, 2, 10, 14, kGreenId, 1.5f), layer);
        access.EndOperations(true);
        GR_Box2d box = layer->GetBox();
        box.Enlarge(3.0);
        m_added = layer;
        return box;
    }

    CCanvas m_top;
    DecoratedDrawingObj* m_decorated = nullptr;
    GestureObj* m_gesture = nullptr;
    GR_Layer* m_added = nullptr;
};
} // namespace

TEST_F(CanvasTopLayerGLTest, AnAddedTopLayerAloneOverTheBackdropEqualsAFullRedraw)
{
    // Twice: the second layer goes over the first one added.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // The gesture is drawn over the kept artwork, then released: its layer is added and the band gone.
        m_gesture->m_shown = true;
        std::vector<unsigned char> const during = DrawTop();
        m_gesture->m_shown = false;
        std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
        GR_Box2d const box = AddCrossLayer(false);
        int const asked = m_decorated->m_asked;
        m_top.AddTopLayerRegion(box, stamp, m_added);
        std::vector<unsigned char> const added = DrawTop();
        EXPECT_EQ(4, m_top.GetLastDrawKind());
        EXPECT_EQ(asked + 1, m_decorated->m_asked);
        EXPECT_GT(DifferentPixels(during, added), 20);
        EXPECT_EQ(0, DifferentPixels(added, FullDrawTop()));
        // The kept picture took the layer in: the next draw from it shows it too.
        m_top.Draw(m_context->Ops());
        EXPECT_EQ(2, m_top.GetLastDrawKind());
        EXPECT_EQ(0, DifferentPixels(added, ReadPixels()));
    }
}

TEST_F(CanvasTopLayerGLTest, WhatTheTopLayerAloneCannotShowIsDrawnInFull)
{
    struct Case
    {
        char const* what;
        // Makes the change and tells the canvas of it.
        std::function<void()> change;
        int kind;
    };
    std::vector<Case> const cases = {
        {"a layer put under the others",
         [this]
         {
             std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
             GR_Box2d const box = AddCrossLayer(true);
             m_top.AddTopLayerRegion(box, stamp, m_added);
         },
         3},
        {"another change told before it",
         [this]
         {
             std::uint64_t stamp = GR_DrawingObjModif::m_globalVal;
             // The dense layer's strokes under the corner painted over: they change under the new layer.
             m_drawing.PaintStrokes(kGreenId);
             GR_Box2d everything;
             everything.AddClosed(GR_Point2d(0, 0));
             everything.AddClosed(GR_Point2d(kSize, kSize));
             m_top.AddDirtyRegion(everything, stamp);
             stamp = GR_DrawingObjModif::m_globalVal;
             GR_Box2d const box = AddCrossLayer(false);
             m_top.AddTopLayerRegion(box, stamp, m_added);
         },
         3},
        {"another change told after it",
         [this]
         {
             std::uint64_t stamp = GR_DrawingObjModif::m_globalVal;
             GR_Box2d const box = AddCrossLayer(false);
             m_top.AddTopLayerRegion(box, stamp, m_added);
             stamp = GR_DrawingObjModif::m_globalVal;
             m_drawing.PaintStrokes(kGreenId);
             m_top.AddDirtyRegion(box, stamp);
         },
         3},
        {"another layer added after it",
         [this]
         {
             std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
             GR_Box2d const box = AddCrossLayer(false);
             GR_Layer* const first = m_added;
             AddCrossLayer(false);
             m_top.AddTopLayerRegion(box, stamp, first);
         },
         3},
        {"a change not told",
         [this]
         {
             std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
             GR_Box2d const box = AddCrossLayer(false);
             m_top.AddTopLayerRegion(box, stamp, m_added);
             AddCrossLayer(false);
         },
         1},
        {"a flattened drawing, its top layer drawn first",
         [this]
         {
             std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
             GR_Box2d const box = AddCrossLayer(false);
             m_top.AddTopLayerRegion(box, stamp, m_added);
             m_context->Ops().m_flatten = true;
         },
         3},
    };
    for (Case const& each : cases)
    {
        SCOPED_TRACE(each.what);
        m_context->Ops().m_flatten = false;
        FullDrawTop();
        each.change();
        int const asked = m_decorated->m_asked;
        std::vector<unsigned char> const drawn = DrawTop();
        EXPECT_EQ(each.kind, m_top.GetLastDrawKind());
        // Asked at most once, and then it declined.
        EXPECT_LE(m_decorated->m_asked - asked, 1);
        EXPECT_EQ(0, DifferentPixels(drawn, FullDrawTop()));
    }
    m_context->Ops().m_flatten = false;
}

// Strokes moved out of a layer into a new layer above it, as the select tool's release leaves them: where
// they land the new layer is drawn alone over the kept picture, where they were the artwork is drawn again,
// and the picture is the full draw's, the two places overlapping or not; a new layer that is not the top one,
// or another change pending, draws both places in full.
TEST_F(CanvasTopLayerGLTest, StrokesMovedToANewTopLayerEqualAFullRedraw)
{
    struct Case
    {
        char const* what;
        double dx;
        double dy;
        // How many of the layer's three strokes move.
        std::size_t moved;
        bool copy;
        bool under;
        bool pending;
        int kind;
    };
    Case const cases[] = {
        {"moved clear of where they were, over the dense strokes and the square", 30, 26, 3, false, false,
         false, 5},
        {"moved onto part of where they were", 4, 3, 3, false, false, false, 5},
        {"two of three moved, one left behind", 30, 26, 2, false, false, false, 5},
        {"copied, the sources kept", 30, 26, 3, true, false, false, 4},
        {"moved from a layer under the top one", 30, 26, 3, false, true, false, 3},
        {"another change pending", 30, 26, 3, false, false, true, 3},
    };
    // Opaque, and in a translucent colour, which may write the window's alpha where the whole draw does not:
    // that falls back.
    for (bool const glass : {false, true})
        for (Case const& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << (glass ? ", translucent" : ""));
            m_canvas->SetTransparency(glass);
            GR_Box2d const left = AddCrossLayer(c.under);
            GR_Layer* const source = m_added;
            FullDrawTop();
            // The drag's feedback over the kept picture, gone at the release.
            m_gesture->m_shown = true;
            DrawTop();
            m_gesture->m_shown = false;
            std::uint64_t stamp = GR_DrawingObjModif::m_globalVal;
            if (c.pending)
            {
                m_drawing.PaintStrokes(kGreenId);
                GR_Box2d everything;
                everything.AddClosed(GR_Point2d(0, 0));
                everything.AddClosed(GR_Point2d(kSize, kSize));
                m_top.AddDirtyRegion(everything, stamp);
                stamp = GR_DrawingObjModif::m_globalVal;
            }
            GR_Layer* placed = nullptr;
            {
                GR_DrawingAccess access(nullptr);
                access.SetCurrentDrawing(&m_drawing.Drawing());
                access.BeginOperations(GR_DrawingAccess::eNormalFill);
                placed = access.CreateLayerAbove(GR_Layer::eBrushLayer, source->GetNode());
                std::vector<GR_VectorStroke*> const strokes(source->GetStrokes().begin(),
                                                            source->GetStrokes().end());
                GR_Matrix2x3 const shift = GR_Matrix2x3::CreateTranslate(GR_Vector2d(c.dx, c.dy));
                for (std::size_t i = 0; i < c.moved && i < strokes.size(); ++i)
                {
                    GR_StrokeData data;
                    strokes[i]->GetStrokeData(data);
                    data.GetPath() *= shift;
                    if (glass)
                        data.SetLineStyle(
                            GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(kGlassId), 3.0f, true));
                    access.Insert(data, placed);
                    if (!c.copy && c.moved < strokes.size())
                        access.Erase(strokes[i]);
                }
                if (!c.copy && c.moved >= strokes.size())
                    access.EraseNodeAt(UT_NodePosition(source->GetNode()));
                access.EndOperations(true);
            }
            ASSERT_TRUE(placed);
            GR_Box2d taken = placed->GetBox();
            taken.Enlarge(3.0);
            m_top.AddTopLayerRegion(taken, stamp, placed,
                                    c.copy ? std::vector<GR_Box2d>() : std::vector<GR_Box2d>(1, left));
            std::vector<unsigned char> const drawn = DrawTop();
            EXPECT_EQ(glass ? 3 : c.kind, m_top.GetLastDrawKind());
            EXPECT_EQ(0, DifferentPixels(drawn, FullDrawTop()));
            // The kept picture took the change in.
            m_top.Draw(m_context->Ops());
            EXPECT_EQ(2, m_top.GetLastDrawKind());
            EXPECT_EQ(0, DifferentPixels(drawn, ReadPixels()));
            // The next case starts from the dense drawing alone.
            KeepOnlyTheDenseLayer();
        }
    m_canvas->SetTransparency(false);
}

// A layer moved away whole, as the select tool moves a selection of all of the top layer: the artwork without
// it, kept aside as the drag starts, is copied back where the layer was, nothing of the drawing drawn again
// but the new layer; the picture is the full draw's. Where the two places overlap, or anything else changed
// or was told since the picture was kept aside, or the view's state changed, that place is drawn again.
TEST_F(CanvasTopLayerGLTest, ALayerMovedAwayWholeTakesBackTheArtworkKeptAsideWithoutIt)
{
    struct Case
    {
        char const* what;
        double dx;
        double dy;
        // Something else told between the picture kept aside and the move.
        bool between;
        // The view's state changed after the picture was kept aside.
        bool restated;
        // The layer the release says went, when not the one kept aside without.
        bool otherGone;
        // The drag's first picture drawn in full, not from the kept picture.
        bool fullAtStart;
        int copies;
    };
    Case const cases[] = {
        {"moved clear of where it was", 30, 26, false, false, false, false, 1},
        {"moved clear, the drag's first picture drawn in full", 30, 26, false, false, false, true, 1},
        {"moved onto part of where it was", 4, 3, false, false, false, false, 0},
        {"another change told in between", 30, 26, true, false, false, false, 0},
        {"the view's state changed", 30, 26, false, true, false, false, 0},
        {"another layer said to have gone", 30, 26, false, false, true, false, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        GR_Box2d const left = AddCrossLayer(false);
        GR_Layer* const source = m_added;
        std::vector<unsigned char> const before = FullDrawTop();
        // The drag starts: its feedback is drawn over the kept picture, which keeps the artwork without the
        // layer aside, the window showing what it showed.
        m_top.KeepArtworkWithoutTopLayer(left, source);
        if (c.fullAtStart)
            m_top.InvalidateBackdrop();
        m_gesture->m_shown = true;
        DrawTop();
        EXPECT_EQ(c.fullAtStart ? 1 : 2, m_top.GetLastDrawKind());
        EXPECT_TRUE(m_top.HasArtworkAside());
        m_gesture->m_shown = false;
        EXPECT_EQ(0, DifferentPixels(before, DrawTop()));
        std::uint64_t stamp = GR_DrawingObjModif::m_globalVal;
        if (c.between)
        {
            m_drawing.PaintStrokes(kGreenId);
            GR_Box2d everything;
            everything.AddClosed(GR_Point2d(0, 0));
            everything.AddClosed(GR_Point2d(kSize, kSize));
            m_top.AddDirtyRegion(everything, stamp);
            stamp = GR_DrawingObjModif::m_globalVal;
        }
        if (c.restated)
            m_canvas->SetSmoothing(true);
        GR_Layer* placed = nullptr;
        {
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(&m_drawing.Drawing());
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            placed = access.CreateLayerAbove(GR_Layer::eBrushLayer, source->GetNode());
            GR_Matrix2x3 const shift = GR_Matrix2x3::CreateTranslate(GR_Vector2d(c.dx, c.dy));
            for (GR_VectorStroke* const stroke : source->GetStrokes())
            {
                GR_StrokeData data;
                stroke->GetStrokeData(data);
                data.GetPath() *= shift;
                access.Insert(data, placed);
            }
            access.EraseNodeAt(UT_NodePosition(source->GetNode()));
            access.EndOperations(true);
        }
        ASSERT_TRUE(placed);
        GR_Box2d taken = placed->GetBox();
        taken.Enlarge(3.0);
        m_top.AddTopLayerRegion(taken, stamp, placed, std::vector<GR_Box2d>(1, left),
                                c.otherGone ? placed : source);
        int const drawn = m_decorated->m_drawn;
        std::vector<unsigned char> const released = DrawTop();
        EXPECT_EQ(c.copies, m_top.GetLastAsideCopies());
        if (c.copies > 0)
        {
            EXPECT_EQ(5, m_top.GetLastDrawKind());
            EXPECT_EQ(drawn, m_decorated->m_drawn);
            // Used once: the picture kept aside goes with the change it stood for.
            EXPECT_FALSE(m_top.HasArtworkAside());
        }
        EXPECT_GT(DifferentPixels(before, released), 20);
        EXPECT_EQ(0, DifferentPixels(released, FullDrawTop()));
        // The kept picture took the release in.
        m_top.Draw(m_context->Ops());
        EXPECT_EQ(2, m_top.GetLastDrawKind());
        EXPECT_EQ(0, DifferentPixels(released, ReadPixels()));
        m_canvas->SetSmoothing(false);
        KeepOnlyTheDenseLayer();
    }
}

// The drag's feedback is taken away where it went, inside the two boxes drawn again at the release, across
// their edges, over and beyond both, or clear of them: only the window outside the boxes is given back from
// the kept picture, the boxes keeping what they were drawn with.
TEST_F(CanvasTopLayerGLTest, FeedbackAnywhereIsGoneAfterStrokesMovedToANewTopLayer)
{
    struct Case
    {
        char const* what;
        GR_Point2d low;
        GR_Point2d high;
    };
    Case const cases[] = {
        {"inside where the strokes land", {34, 30}, {44, 40}},
        {"across the edge of where they land", {40, 20}, {62, 40}},
        {"over both places and beyond", {1, 1}, {55, 52}},
        {"clear of both places", {50, 2}, {62, 12}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        GR_Box2d const left = AddCrossLayer(false);
        GR_Layer* const source = m_added;
        FullDrawTop();
        m_gesture->m_low = c.low;
        m_gesture->m_high = c.high;
        m_gesture->m_shown = true;
        std::vector<unsigned char> const during = DrawTop();
        m_gesture->m_shown = false;
        std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
        GR_Layer* placed = nullptr;
        {
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(&m_drawing.Drawing());
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            placed = access.CreateLayerAbove(GR_Layer::eBrushLayer, source->GetNode());
            GR_Matrix2x3 const shift = GR_Matrix2x3::CreateTranslate(GR_Vector2d(30, 26));
            for (GR_VectorStroke* const stroke : source->GetStrokes())
            {
                GR_StrokeData data;
                stroke->GetStrokeData(data);
                data.GetPath() *= shift;
                access.Insert(data, placed);
            }
            access.EraseNodeAt(UT_NodePosition(source->GetNode()));
            access.EndOperations(true);
        }
        ASSERT_TRUE(placed);
        GR_Box2d taken = placed->GetBox();
        taken.Enlarge(3.0);
        m_top.AddTopLayerRegion(taken, stamp, placed, std::vector<GR_Box2d>(1, left));
        std::vector<unsigned char> const drawn = DrawTop();
        EXPECT_EQ(5, m_top.GetLastDrawKind());
        EXPECT_TRUE(m_top.GetLastGaveBackInPart());
        EXPECT_GT(DifferentPixels(during, drawn), 20);
        // The kept picture took both boxes in: feedback over the whole window, taken away again, gives the
        // release's picture back from it.
        m_gesture->m_low = GR_Point2d(0, 0);
        m_gesture->m_high = GR_Point2d(kSize, kSize);
        m_gesture->m_shown = true;
        DrawTop();
        m_gesture->m_shown = false;
        EXPECT_EQ(0, DifferentPixels(drawn, DrawTop()));
        EXPECT_EQ(2, m_top.GetLastDrawKind());
        EXPECT_EQ(0, DifferentPixels(drawn, FullDrawTop()));
        // What the boxes were drawn with is the kept picture too.
        m_top.Draw(m_context->Ops());
        EXPECT_EQ(2, m_top.GetLastDrawKind());
        EXPECT_EQ(0, DifferentPixels(drawn, ReadPixels()));
        KeepOnlyTheDenseLayer();
    }
    m_gesture->m_low = GR_Point2d(2, 2);
    m_gesture->m_high = GR_Point2d(18, 15);
}

TEST_F(CanvasTopLayerGLTest, ATrailDrawnStraightIntoTheCanvasIsGivenBackWhereItWent)
{
    // A gesture's trail drawn over the window between two draws of the canvas, as a brush draws it while
    // moving, its reach told or not.
    MarksObj trail;
    auto drawTrail = [&](int step, bool tell, bool bounded)
    {
        GR_GetRendPart(m_context->Ops())->SetVisualCanvas(m_canvas.get());
        ASSERT_TRUE(m_canvas->BeginDraw(true, false, false));
        m_canvas->WatchDrawnExtent(true);
        trail.m_step = step;
        trail.Draw(m_context->Ops());
        VS_PixelRect extent;
        bool const known = m_canvas->GetDrawnExtent(extent);
        m_canvas->WatchDrawnExtent(false);
        m_canvas->EndDraw(true);
        ASSERT_TRUE(known);
        if (tell)
            m_top.NoteDrawnOver(m_canvas.get(), bounded ? &extent : nullptr);
    };
    struct Case
    {
        char const* what;
        bool tell;
        bool bounded;
        bool inPart;
    };
    Case const cases[] = {
        {"told with its reach", true, true, true},
        {"told without a reach", true, false, false},
        {"not told", false, false, false},
    };
    std::vector<unsigned char> const expected = FullDrawTop();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DrawTop();
        // Two pieces of trail, one after the other, the second told too.
        drawTrail(1, c.tell, c.bounded);
        drawTrail(3, c.tell, c.bounded);
        ASSERT_GT(DifferentPixels(expected, ReadPixels()), 50);
        std::vector<unsigned char> const drawn = DrawTop();
        EXPECT_EQ(2, m_top.GetLastDrawKind());
        EXPECT_EQ(c.inPart, m_top.GetLastGaveBackInPart());
        EXPECT_EQ(0, DifferentPixels(expected, drawn));
    }
    // A told trail on another canvas changes nothing here.
    DrawTop();
    m_top.NoteDrawnOver(nullptr, nullptr);
    DrawTop();
    EXPECT_TRUE(m_top.GetLastGaveBackInPart());
}

} // namespace c_canvas_backdrop_gl_test
