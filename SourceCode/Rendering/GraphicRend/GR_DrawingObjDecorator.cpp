#include "GR_DrawingObjDecorator.h"

#include "BM_ZVTBitmap.h"
#include "CGraphicOpsRend.h"
#include "CM_Color.h"
#include "CM_StylizedColor.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_DeformedData.h"
#include "GR_DiscretizeAndShadeDrawingInterface.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_PageElementObj.h"
#include "GR_PageElementStyle.h"
#include "GR_PageObj.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "GR_RendererAdaptor.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VS_Canvas.h"

#include <algorithm>
#include <memory>

namespace
{
GR_RendererAdaptor* AdaptorOf(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->m_renderer : nullptr;
}

bool FrameRendering(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part && part->m_frameRendering;
}

bool Deformed(CGraphicOps const& ops)
{
    return ops.m_deformation && !ops.m_deformation->first.empty() && ops.m_deformationCache;
}

bool CanvasDeformed(CGraphicOps const& ops)
{
    return Deformed(ops) && !FrameRendering(ops);
}

bool SoftDeformed(CGraphicOps const& ops)
{
    return Deformed(ops) && FrameRendering(ops);
}

// The layers of a drawing through the renderer adaptor: top down while flattening, bottom up otherwise.
void DrawLayers(CGraphicOps& ops, GR_VectorDrawingObj const& drawing, bool withText)
{
    GR_RendererAdaptor* const adaptor = AdaptorOf(ops);
    if (!adaptor)
        return;
    if (ops.m_flatten)
    {
        for (GR_LayerNode* node = drawing.GetTopLayerNode(); node; node = node->GetPreviousLayerNode())
            adaptor->DrawVector(ops, node->GetLayer());
        if (withText)
            for (GR_TextNode* node = drawing.GetTopTextNode(); node; node = node->GetPreviousTextNode())
                if (node->GetTextLayer())
                    adaptor->DrawText(ops, node->GetTextLayer());
        return;
    }
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        adaptor->DrawVector(ops, node->GetLayer());
    if (withText)
        for (GR_TextNode* node = drawing.GetBottomTextNode(); node; node = node->GetNextTextNode())
            if (node->GetTextLayer())
                adaptor->DrawText(ops, node->GetTextLayer());
}

// Every stroke of the drawing's layers, bottom layer first, each layer's in its own order: the order in which
// an outline draws their centre lines.
std::vector<GR_VectorStroke const*> CenterLineStrokesOf(GR_VectorDrawingObj const& drawing)
{
    std::vector<GR_VectorStroke const*> strokes;
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer const* const layer = node->GetLayer())
            strokes.insert(strokes.end(), layer->GetStrokes().begin(), layer->GetStrokes().end());
    return strokes;
}

// A text layer's outline: the centre lines of its glyph strokes, in the layer's place.
void DrawTextLayerOutline(CGraphicOps& ops, GR_LayerRenderer& renderer, GR_TextLayer const& text,
                          VS_RGBA colour, float width)
{
    GR_VectorDrawingObj const* const glyphs = text.getDrawing(&ops);
    if (!glyphs)
        return;
    VS_Matrix const saved = ops.GetModelMatrix();
    ops.TransformModel(text.getTransform());
    renderer.DrawVectorStrokeCenterLines(ops, CenterLineStrokesOf(*glyphs), colour, width);
    ops.SetModelMatrix(saved);
}

// The interface a software renderer bends a drawing through while the decorators draw it in a frame
// renderer. It holds the drawing's bindings (kept in the drawing's deformation cache) and the posed bones.
class DrawingInterface : public GR_DiscretizeAndShadeDrawingInterface
{
public:
    DrawingInterface(CGraphicOps& ops, GR_VectorDrawingObj* drawing) : m_ops(&ops), m_vectorDrawing(drawing)
    {
        if (drawing)
            SetupDrawingInterface();
    }
    DrawingInterface(CGraphicOps& ops, GR_BitmapDrawingObj* drawing) : m_ops(&ops), m_bitmapDrawing(drawing)
    {
        if (drawing)
            SetupDrawingInterface();
    }

    unsigned discretize(double, GR_VectorStroke const* stroke, std::vector<GR_Point2d>& out) override
    {
        std::vector<GR_Point2d> const& points = m_strokeMap[stroke];
        out.insert(out.end(), points.begin(), points.end());
        return static_cast<unsigned>(points.size());
    }
    GR_Delaunay::StrokePointMap* GetStrokeMapPtr() override { return &m_strokeMap; }
    GR_Box2d getBox() const override { return m_vectorDrawing ? m_box : GR_Box2d(); }
    void getDiscretizedBoxContourWithDeformation(GR_Box2d const& box, std::vector<GR_Point2d>& out) override
    {
        GR_BezierPath2d path;
        path.Append(GR_Point2d(box.GetMin().x, box.GetMin().y), true);
        path.Append(GR_Point2d(box.GetMax().x, box.GetMin().y), true);
        path.Append(GR_Point2d(box.GetMax().x, box.GetMax().y), true);
        path.Append(GR_Point2d(box.GetMin().x, box.GetMax().y), true);
        path.Append(GR_Point2d(box.GetMin().x, box.GetMin().y), true);
        std::size_t const first = out.size();
        GR_Deform::Engine::splitAndDiscretizeBezierPath(path, m_settings, 2.0, out);
        deformPoints(out.data() + first, static_cast<int>(out.size() - first));
    }
    GR_VectorDrawingObj* getSoftRenderVectorDrawing() override { return m_generatedDrawing.get(); }
    // The palettes a drawing generated from a bitmap finds its texture in; null otherwise.
    CM_PaletteList const* TexturePalettes() const { return m_texturePalettes; }
    void initSettings(GR_Delaunay::Settings& settings) override
    {
        settings.maxArea = m_settings.getDelaunayMaxArea();
    }
    int deformPoints(GR_Point2d* points, int count) override
    {
        for (int i = 0; i < count; ++i)
            points[i] = GR_Deform::Engine::computeDeformedPoint(
                points[i], m_engine.computePointInfo(points[i]), m_posed);
        return count;
    }
    void sortTriangles(GR_Delaunay::Triangulation& triangulation, CGraphicOps&) override
    {
        if (!triangulation.triangles.empty())
            m_engine.sortTriangles(triangulation, triangulation.neighbours);
    }

private:
    void SetupDrawingInterface()
    {
        CGraphicOps& ops = *m_ops;
        GR_Deform::Deformation converted;
        GR_DeformedData::DeformedDrawingRenderer(ops).convertDeformationReferential(ops.m_deformation,
                                                                                    converted);
        GR_Deform::Settings const settings = GR_DeformedData::DefaultSettings();
        GR_DrawingObj* const key = m_vectorDrawing ? static_cast<GR_DrawingObj*>(m_vectorDrawing)
                                                   : static_cast<GR_DrawingObj*>(m_bitmapDrawing);
        auto* data = dynamic_cast<GR_DeformedData::CachedData*>(
            ops.m_deformationCache->data(key, settings, converted));
        // Data made for another bitmap (the drawing was given a new one) is made again.
        if (data && m_bitmapDrawing && data->m_bitmap.get() != m_bitmapDrawing->GetBitmap())
        {
            ops.m_deformationCache->setData(nullptr, settings, converted, key);
            data = nullptr;
        }
        if (data && data->m_engine.isDirty(converted))
        {
            data->m_vertexBindings.clear();
            data->m_engine.init(converted, settings, &ops);
        }
        m_settings = settings;
        m_posed = converted.getPosedNetwork();
        if (!data)
        {
            // A bitmap bends as the textured rectangle made for it.
            SmPtr<GR_VectorDrawingObj> fromBitmap;
            std::shared_ptr<BM_ZVTBitmap> bitmap;
            GR_DeformedData::DeformedDrawingShaderBuilder bitmapBuilder;
            if (!m_vectorDrawing)
            {
                bitmap = m_bitmapDrawing->ShareBitmap();
                if (!bitmap || !bitmap->GetBitmap() || bitmap->GetWidth() == 0)
                    return;
                fromBitmap = bitmapBuilder.GenerateVectorDrawingObjFromBitmap(
                    &ops, bitmap, static_cast<int>(bitmap->GetWidth()),
                    static_cast<int>(bitmap->GetHeight()));
                if (!fromBitmap)
                    return;
            }
            auto fresh = std::make_unique<GR_DeformedData::CachedData>();
            fresh->m_engine.init(converted, settings, &ops);
            if (fresh->m_engine.deformersHaveNoInfluence())
                return;
            fresh->m_bitmap = bitmap;
            fresh->m_texturePalettes = std::move(bitmapBuilder.m_texturePalettes);
            data = fresh.release();
            ops.m_deformationCache->setData(data, settings, converted, key);
            GR_VectorDrawingObj const* const source = m_vectorDrawing ? m_vectorDrawing : fromBitmap.get();
            double widest = 0.0;
            data->m_engine.prepareForDrawing(source, data->m_generatedDrawing.get(), 2.0,
                                             data->m_flattenedStrokes, widest);
        }
        m_texturePalettes = data->m_texturePalettes.get();
        m_generatedDrawing = data->m_generatedDrawing;
        m_engine = data->m_engine;
        m_strokeMap = data->m_flattenedStrokes;
        if (m_engine.deformersHaveNoInfluence())
            return;
        double w = 1.0;
        for (auto const& [stroke, points] : m_strokeMap)
        {
            if (stroke && stroke->GetLineStyle().GetLineType() == GR_LineStyle::Thick)
                w = std::max(w, static_cast<double>(stroke->GetLineStyle().GetThickness()));
            for (GR_Point2d const& p : points)
                m_box.AddClosed(
                    GR_Deform::Engine::computeDeformedPoint(p, m_engine.computePointInfo(p), m_posed));
        }
        m_box.Enlarge(w * 1.5);
    }

    CGraphicOps* m_ops;
    GR_Deform::Engine m_engine;
    GR_Deform::Settings m_settings = GR_DeformedData::DefaultSettings();
    GR_Deform::ReferenceFrameNetwork m_posed;
    GR_Delaunay::StrokePointMap m_strokeMap;
    GR_Box2d m_box;
    GR_BitmapDrawingObj* m_bitmapDrawing = nullptr;
    GR_VectorDrawingObj* m_vectorDrawing = nullptr;
    SmPtr<GR_VectorDrawingObj> m_generatedDrawing;
    // Owned by the cached data, which outlives this interface's drawing call.
    CM_PaletteList const* m_texturePalettes = nullptr;
};

// Installs an interface on the context for one drawing call and puts the previous one back.
class InterfaceScope
{
public:
    InterfaceScope(CGraphicOps& ops, std::unique_ptr<DrawingInterface> installed)
        : m_ops(ops), m_previous(ops.m_drawingInterface), m_installed(std::move(installed))
    {
        if (m_installed)
            m_ops.m_drawingInterface = m_installed.get();
    }
    InterfaceScope(InterfaceScope const&) = delete;
    InterfaceScope& operator=(InterfaceScope const&) = delete;
    ~InterfaceScope() { m_ops.m_drawingInterface = m_previous; }

    GR_VectorDrawingObj* Generated() const
    {
        return m_installed ? m_installed->getSoftRenderVectorDrawing() : nullptr;
    }
    CM_PaletteList const* TexturePalettes() const
    {
        return m_installed ? m_installed->TexturePalettes() : nullptr;
    }

private:
    CGraphicOps& m_ops;
    GR_DiscretizeAndShadeDrawingInterface* m_previous;
    std::unique_ptr<DrawingInterface> m_installed;
};
} // namespace

GR_DrawingObjDecoratorBase::~GR_DrawingObjDecoratorBase() = default;

// ---------------------------------------------------------------------------------------------------------

void GR_VectorDrawingDecorator::Draw(CGraphicOps& ops)
{
    if (!m_drawing)
        return;
    if (CanvasDeformed(ops))
    {
        GR_DeformedData::DeformedDrawingRenderer(ops).draw(m_drawing, false);
        return;
    }
    std::unique_ptr<DrawingInterface> made;
    if (SoftDeformed(ops))
        made = std::make_unique<DrawingInterface>(ops, m_drawing);
    InterfaceScope scope(ops, std::move(made));
    GR_VectorDrawingObj* const drawn = scope.Generated() ? scope.Generated() : m_drawing;
    DrawLayers(ops, *drawn, true);
}

bool GR_VectorDrawingDecorator::DrawTopLayer(CGraphicOps& ops, GR_Layer const* layer)
{
    if (!m_drawing || !layer || Deformed(ops) || ops.m_flatten || m_drawing->GetBottomTextNode())
        return false;
    GR_LayerNode* const top = m_drawing->GetTopLayerNode();
    GR_RendererAdaptor* const adaptor = AdaptorOf(ops);
    if (!top || top->GetNextLayerNode() || top->GetLayer() != layer || !adaptor)
        return false;
    // A line not quite opaque writes the window's alpha as the channels stand when it is drawn, and in a
    // whole draw the layers under it may have changed which channels those are: only opaque lines, which
    // leave the alpha as they find it, are the same drawn alone. The colours are taken as the renderer takes
    // them for a line it draws.
    for (GR_VectorStroke const* const stroke : layer->GetStrokes())
    {
        GR_LineStyle const& style = stroke->GetLineStyle();
        if (style.GetLineType() != GR_LineStyle::Hairline && style.GetLineType() != GR_LineStyle::Thick)
            continue;
        CM_StylizedColor const stylized = ops.GetColor(style.GetColorID());
        CM_BaseColorObj const* const object = stylized.GetColor();
        if (object && object->GetKindOfColor() == CM_BaseColorObj::eTexture)
            continue;
        auto const* const asColor = dynamic_cast<CM_Color const*>(object);
        bool const opaque = asColor && asColor->GetColorType() != eSolidColor
                                ? asColor->IsOpaque(stylized.GetStyle())
                                : ops.ApplyColor(style.GetColorID()).a == 255;
        if (!opaque)
            return false;
    }
    adaptor->DrawVector(ops, top->GetLayer());
    return true;
}

bool GR_VectorDrawingDecorator::DrawWithoutTopLayer(CGraphicOps& ops, GR_Layer const* layer)
{
    if (!m_drawing || !layer || Deformed(ops) || ops.m_flatten || m_drawing->GetBottomTextNode())
        return false;
    GR_LayerNode* const top = m_drawing->GetTopLayerNode();
    GR_RendererAdaptor* const adaptor = AdaptorOf(ops);
    if (!top || top->GetNextLayerNode() || top->GetLayer() != layer || !adaptor)
        return false;
    for (GR_LayerNode* node = m_drawing->GetBottomLayerNode(); node && node != top;
         node = node->GetNextLayerNode())
        adaptor->DrawVector(ops, node->GetLayer());
    return true;
}

void GR_VectorDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width)
{
    if (!m_drawing)
        return;
    if (Deformed(ops))
    {
        GR_DeformedData::DeformedDrawingRenderer(ops).draw(m_drawing, true);
        return;
    }
    GR_LayerRenderer renderer;
    // All the centre lines in one draw: a drawing's outline is drawn at every move of a drag that shows it,
    // and one draw a stroke cost the driver more than the lines' pixels.
    renderer.DrawVectorStrokeCenterLines(ops, CenterLineStrokesOf(*m_drawing), colour, width);
    for (GR_TextNode* node = m_drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
        if (GR_TextLayer const* const text = node->GetTextLayer())
            DrawTextLayerOutline(ops, renderer, *text, colour, width);
}

// ---------------------------------------------------------------------------------------------------------

void GR_BitmapDrawingDecorator::Draw(CGraphicOps& ops)
{
    if (!m_drawing)
        return;
    if (CanvasDeformed(ops))
    {
        GR_DeformedData::DeformedDrawingRenderer(ops).drawImage(m_drawing, false);
        return;
    }
    BM_ZVTBitmap* const bitmap = m_drawing->GetBitmap();
    if (!bitmap || !static_cast<BM_ZVTBitmap const*>(bitmap)->GetBitmap())
        return;
    std::unique_ptr<DrawingInterface> made;
    if (SoftDeformed(ops))
        made = std::make_unique<DrawingInterface>(ops, m_drawing);
    InterfaceScope scope(ops, std::move(made));
    if (GR_VectorDrawingObj* const generated = scope.Generated())
    {
        GR_DeformedData::TexturePaletteScope const palettes(ops, scope.TexturePalettes());
        DrawLayers(ops, *generated, false);
        return;
    }
    if (GR_RendererAdaptor* const adaptor = AdaptorOf(ops))
        adaptor->DrawImage(ops, bitmap);
}

void GR_BitmapDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour)
{
    if (!m_drawing)
        return;
    BM_ZVTBitmap* const bitmap = m_drawing->GetBitmap();
    if (!bitmap || !static_cast<BM_ZVTBitmap const*>(bitmap)->GetBitmap())
        return;
    if (GR_RendererAdaptor* const adaptor = AdaptorOf(ops))
        adaptor->DrawImageBoundingBox(ops, bitmap, colour);
}

// ---------------------------------------------------------------------------------------------------------

void GR_PageDrawingDecorator::DrawPage(CGraphicOps& ops)
{
    int const mode = ops.GetPickMode();
    if (mode == CGraphicOps::ePicking || mode == CGraphicOps::eToolPicking)
        return;
    if (GR_DrawingObjDecoratorBase* const frame =
            GR_DrawingObjDecoratorFactory::GetDecorator(m_page->GetFrameElement()))
        frame->Draw(ops);
}

void GR_PageDrawingDecorator::Draw(CGraphicOps& ops)
{
    if (!m_page)
        return;
    GR_PageObj* const page = m_page;
    if (!FrameRendering(ops))
        DrawPage(ops);
    std::vector<UT_Id> const order = page->GetOrderList();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (GR_PageElementObj* const element = page->GetPageElementByID(*it))
            if (GR_DrawingObjDecoratorBase* const decorator =
                    GR_DrawingObjDecoratorFactory::GetDecorator(element))
                decorator->Draw(ops);
}

void GR_PageDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour, float)
{
    if (!m_page)
        return;
    GR_PageObj* const page = m_page;
    std::vector<UT_Id> const order = page->GetOrderList();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (GR_PageElementObj* const element = page->GetPageElementByID(*it))
            if (GR_DrawingObjDecoratorBase* const decorator =
                    GR_DrawingObjDecoratorFactory::GetDecorator(element))
                decorator->DrawOutline(ops, colour);
}

// ---------------------------------------------------------------------------------------------------------

void GR_PageElementDrawingDecorator::DrawGeneratedVectorDrawing(CGraphicOps& ops,
                                                                GR_VectorDrawingObj* drawing,
                                                                GR_GraphicOpsColorTransform* transform)
{
    GR_PageElementObj* const element = m_element;
    int const mode = ops.GetPickMode();
    bool const picking = mode == CGraphicOps::ePicking || mode == CGraphicOps::eToolPicking;
    GR_PickingColorTransform* const pickingTransform = picking ? ops.GetPickingTransform() : nullptr;
    GR_PickingColorTransform::Context context;
    GR_GraphicOpsColorTransform* previous = nullptr;
    if (picking)
    {
        ops.SetPickMode(CGraphicOps::eScenePicking);
        if (pickingTransform)
        {
            context = pickingTransform->BeginPickableObj(new GR_PageElementData(element));
            CGraphicOpsRend* const part = GR_GetRendPart(ops);
            if (VS_Canvas* const canvas = part ? part->GetVisualCanvas() : nullptr)
                canvas->AddColor(pickingTransform->GetColor());
        }
    }
    else
        previous = ops.SetColorTransform(transform);

    if (GR_DrawingObjDecoratorBase* const decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing))
        decorator->Draw(ops);

    if (picking)
    {
        if (pickingTransform)
            pickingTransform->EndPickableObj(context);
        ops.SetPickMode(mode);
    }
    else
        ops.SetColorTransform(previous);
}

void GR_PageElementDrawingDecorator::Draw(CGraphicOps& ops)
{
    if (!m_element)
        return;
    GR_PageElementObj* const element = m_element;
    GR_VectorDrawingObj* const background = element->GetBackground(ops);
    GR_VectorDrawingObj* const border = element->GetBorder(ops);
    GR_VectorDrawingObj* const content = element->GetDrawing();
    int const mode = ops.GetPickMode();

    std::unique_ptr<GR_GraphicOpsConstantColorTransform> backgroundColour;
    if (background && mode != CGraphicOps::ePicking)
    {
        GR_PageElementStyle const* const style = element->GetStyle();
        CM_Rgba const rgba = style ? style->GetBackgroundColor() : CM_Rgba();
        unsigned long const ref = static_cast<unsigned long>(rgba.r) |
                                  (static_cast<unsigned long>(rgba.g) << 8) |
                                  (static_cast<unsigned long>(rgba.b) << 16);
        backgroundColour = std::make_unique<GR_GraphicOpsConstantColorTransform>(ops.ApplyColor(ref));
        DrawGeneratedVectorDrawing(ops, background, backgroundColour.get());
    }
    if (mode != CGraphicOps::eToolPicking)
    {
        GR_RendererAdaptor* const adaptor = AdaptorOf(ops);
        bool const masked = backgroundColour && adaptor;
        if (masked)
        {
            adaptor->BeginStencil(true);
            DrawGeneratedVectorDrawing(ops, background, backgroundColour.get());
            adaptor->EndStencil();
        }
        if (content)
            if (GR_DrawingObjDecoratorBase* const decorator =
                    GR_DrawingObjDecoratorFactory::GetDecorator(content))
                decorator->Draw(ops);
        if (masked)
            adaptor->ClearStencil();
    }
    if (border)
    {
        GR_GraphicOpsConstantColorTransform pen(VS_RGBA(element->GetPenStyle().GetColor()));
        DrawGeneratedVectorDrawing(ops, border, &pen);
    }
}

void GR_PageElementDrawingDecorator::DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width)
{
    if (!m_element)
        return;
    if (GR_VectorDrawingObj* const border = m_element->GetBorder(ops))
        if (GR_DrawingObjDecoratorBase* const decorator = GR_DrawingObjDecoratorFactory::GetDecorator(border))
            decorator->DrawOutline(ops, colour, width);
}

// ---------------------------------------------------------------------------------------------------------

GR_DrawingObjDecoratorBase* GR_DrawingObjDecoratorFactory::GetDecorator(GR_DrawingObj* drawing)
{
    static GR_VectorDrawingDecorator m_vectorDrDecorator;
    static GR_BitmapDrawingDecorator m_bitmapDrDecorator;
    static GR_PageDrawingDecorator _pageDrDecorator;
    if (!drawing)
        return nullptr;
    if (auto* const bitmap = dynamic_cast<GR_BitmapDrawingObj*>(drawing))
    {
        m_bitmapDrDecorator.m_drawing = bitmap;
        return &m_bitmapDrDecorator;
    }
    if (auto* const vector = dynamic_cast<GR_VectorDrawingObj*>(drawing))
    {
        m_vectorDrDecorator.m_drawing = vector;
        return &m_vectorDrDecorator;
    }
    if (auto* const page = dynamic_cast<GR_PageObj*>(drawing))
    {
        _pageDrDecorator.m_page = page;
        return &_pageDrDecorator;
    }
    return nullptr;
}

GR_DrawingObjDecoratorBase* GR_DrawingObjDecoratorFactory::GetDecorator(GR_PageElementObj* element)
{
    static GR_PageElementDrawingDecorator _pageElemDrDecorator;
    if (!element)
        return nullptr;
    _pageElemDrDecorator.m_element = element;
    return &_pageElemDrDecorator;
}

void GR_DrawingObjDecoratorFactory::convertDeformationReferential(CGraphicOps& ops,
                                                                  CGraphicOps::DeformationRecord* current,
                                                                  GR_Deform::Deformation& out)
{
    GR_DeformedData::DeformedDrawingRenderer(ops).convertDeformationReferential(current, out);
}
