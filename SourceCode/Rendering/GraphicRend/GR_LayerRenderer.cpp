#include "GR_LayerRenderer.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_Contour.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_StrokeTable.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"
#include "VS_CanvasObjManager.h"

#include <algorithm>
#include <cstdint>
#include <functional>

namespace
{
// Regions smaller than this many square device pixels are not filled, unless they are top-level.
constexpr double kMinimumArea = 2.0;

VS_Canvas* CanvasOf(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->GetVisualCanvas() : nullptr;
}
} // namespace

void GR_CollectPaintedContours(GR_Layer const* layer, std::vector<GR_Renderer::ContourElem>& elements,
                               unsigned& counter)
{
    if (!layer)
        return;
    elements.reserve(elements.size() + static_cast<std::size_t>(std::max(0, layer->GetContourCount())));
    for (GR_Contour* contour = layer->GetContourBegin(); contour;
         contour = layer->GetNextContour(contour, false))
        if (!contour->IsOutlineContour() && contour->GetInsideColor().get())
            elements.push_back({contour, ++counter});
}

void GR_CollectStrokeGroups(GR_Layer const* layer, std::vector<GR_Renderer::StrokeElem>& elements,
                            unsigned& counter)
{
    if (!layer)
        return;
    layer->UpdateTopology();
    // A group is a stroke, in the layer's order, with every stroke of its line style reached from it through
    // the joints, ordered by address. Each stroke is marked with its group's number once: a joint's ring is
    // read as it is stored, and one table lookup tells whether a stroke is a line still to be grouped.
    constexpr int kUngrouped = -1;
    std::vector<GR_VectorStroke*> work;
    GR_StrokeTable<int> group;
    group.reserve(layer->GetStrokes().size());
    for (GR_VectorStroke* stroke : layer->GetStrokes())
        if (stroke && stroke->GetLineStyle().IsLine() && group.emplace(stroke, kUngrouped).second)
            work.push_back(stroke);
    std::vector<GR_VectorStroke*> todo;
    for (GR_VectorStroke* first : work)
    {
        int* const mark = group.find(first);
        if (*mark != kUngrouped)
            continue;
        int const number = static_cast<int>(elements.size());
        *mark = number;
        GR_LineStyle const style = first->GetLineStyle();
        GR_Renderer::StrokeElem element(++counter);
        element.strokes.push_back(first);
        todo.assign(1, first);
        while (!todo.empty())
        {
            GR_VectorStroke* const current = todo.back();
            todo.pop_back();
            for (int e = 0; e < 2; ++e)
            {
                auto const extremity = static_cast<GR_StrokeEnd::StrokeExtremity>(e);
                GR_Joint const* const joint = current->GetJoint(extremity);
                if (!joint)
                    continue;
                GR_StrokeEnd const start(current, extremity);
                for (GR_StrokeAccess const& access : joint->GetRing())
                {
                    GR_VectorStroke* const other = access.GetStroke();
                    if (!other || access == start)
                        continue;
                    int* const otherMark = group.find(other);
                    if (otherMark && *otherMark == kUngrouped && other->GetLineStyle() == style)
                    {
                        *otherMark = number;
                        element.strokes.push_back(other);
                        todo.push_back(other);
                    }
                }
            }
        }
        std::sort(element.strokes.begin(), element.strokes.end(), std::less<GR_VectorStroke*>());
        elements.push_back(std::move(element));
    }
}

void GR_LayerRenderer::LayerFunctor::getSortedDrawableContours(std::vector<ContourElem>& elements,
                                                               unsigned& counter) const
{
    if (!m_layer)
        return;
    m_layer->UpdateTopology();
    GR_CollectPaintedContours(m_layer, elements, counter);
    // Sorted by ContourPred's order on keys read once per region, not twice per comparison: the same
    // comparisons on the same sequence, so the same order, equal colours included.
    struct Keyed
    {
        std::int32_t high;
        std::uint32_t low;
        ContourElem element;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(elements.size());
    for (ContourElem const& element : elements)
    {
        GR_Color const* const colour = element.contour ? element.contour->GetInsideColor().get() : nullptr;
        CM_ColorId_t const id = colour ? colour->GetColorID() : CM_ColorId_t(-1);
        keyed.push_back({id.GetHighWord(), id.GetLowWord(), element});
    }
    std::sort(keyed.begin(), keyed.end(),
              [](Keyed const& a, Keyed const& b)
              { return a.high != b.high ? a.high < b.high : a.low < b.low; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        elements[i] = keyed[i].element;
}

void GR_LayerRenderer::LayerFunctor::getSortedDrawableStrokes(std::vector<StrokeElem>& elements,
                                                              unsigned& counter) const
{
    GR_CollectStrokeGroups(m_layer, elements, counter);
}

void GR_LayerRenderer::LayerFunctor::populate(LayerInfos& records) const
{
    LayerInfoPtr record(new LayerInfo);
    record->layer = m_layer;
    record->textLayer = m_textLayer;
    if (m_matrix)
        record->matrix = std::make_unique<VS_Matrix>(*m_matrix);
    unsigned counter = 0;
    if (m_contours)
        getSortedDrawableContours(record->contours, counter);
    if (m_strokes)
        getSortedDrawableStrokes(record->strokes, counter);
    records.push_back(record);
}

void GR_LayerRenderer::DrawVector(CGraphicOps& ops, GR_Layer const* layer)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!layer || !canvas)
        return;
    double const z = canvas->GetZProjected();
    // Behind the camera or beyond the far plane.
    if (z < -1.0 || z > 1.0)
        return;
    if (ops.m_objectKind == CGraphicOps::eClipMaskObject && layer->GetLayerType() == GR_Layer::ePencilLayer)
        return;
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    VS_CanvasObjId const key = layer->GetCanvasObjId();
    float const zoom = static_cast<float>(getDiscretizationScale(ops));
    float const tolerance = ops.IsInDrawingMode() ? 1.0f : 3.0f;
    SmPtr<VS_Shader> object = manager->GetCanvasObj(key, zoom, tolerance);
    if (object && object->IsDirty())
    {
        manager->DestroyAllCanvasObj(key);
        object = SmPtr<VS_Shader>();
    }
    LayerFunctor const functor(layer, nullptr, nullptr, true, true);
    if (!object)
    {
        LayerInfos records;
        functor.populate(records);
        VS_CanvasObj* const built = buildCanvasObj(ops, records, kMinimumArea);
        if (!built)
            return;
        object = SmPtr<VS_Shader>(built);
        manager->AddCanvasObj(key, object, zoom);
    }
    drawCanvasObj(ops, object, functor);
}

void GR_LayerRenderer::DrawString(CGraphicOps& ops, GR_TextLayer const* textLayer)
{
    if (!textLayer || !CanvasOf(ops))
        return;
    GR_VectorDrawingObj const* const drawing = textLayer->getDrawing(&ops);
    GR_Layer const* const layer = drawing ? drawing->GetTopLayer() : nullptr;
    if (!layer)
        return;
    VS_CanvasObjManager* const manager = VS_CanvasObjManager::Instance();
    VS_CanvasObjId const key = layer->GetCanvasObjId();
    float const zoom = static_cast<float>(ops.GetDiscretizationScale());
    SmPtr<VS_Shader> object = manager->GetCanvasObj(key, zoom, 1.0f);
    if ((object && object->IsDirty()) || textLayer->isChanged())
    {
        manager->DestroyAllCanvasObj(key);
        object = SmPtr<VS_Shader>();
        const_cast<GR_TextLayer*>(textLayer)->setChanged(false);
    }
    VS_Matrix const saved = ops.GetModelMatrix();
    ops.TransformModel(textLayer->getTransform());
    LayerFunctor const functor(layer, textLayer, nullptr, true, true);
    if (!object)
    {
        LayerInfos records;
        functor.populate(records);
        if (VS_CanvasObj* const built = buildCanvasObj(ops, records, kMinimumArea))
        {
            object = SmPtr<VS_Shader>(built);
            manager->AddCanvasObj(key, object, zoom);
            built->SetColorDirty(true);
        }
    }
    if (object)
        drawCanvasObj(ops, object, functor);
    ops.SetModelMatrix(saved);
}

void GR_LayerRenderer::DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path, VS_RGBA colour,
                                      bool hairline, float width, float precision)
{
    m_vertexPool.clear();
    m_strokeMap.clear();
    DiscretizedVectorStrokeInfo info;
    info.count = discretizeBezierPath(getDiscretizationScale(ops) * precision, m_vertexPool, path);
    drawStroke(ops, info, colour, hairline, width, true, 0, 0x01, nullptr);
}

void GR_LayerRenderer::DrawBezierPath(CGraphicOps& ops, GR_BezierPath2d const& path,
                                      GR_LineStyle const& style, float precision)
{
    m_vertexPool.clear();
    m_strokeMap.clear();
    DiscretizedVectorStrokeInfo info;
    info.count = discretizeBezierPath(getDiscretizationScale(ops) * precision, m_vertexPool, path);
    VS_RGBA colour(0, 0, 0, 255);
    bool hairline = false;
    float width = 1.0f;
    bool round = true;
    getStrokeRenderingParams(ops, style, colour, hairline, width, round);
    colour.a = 255;
    drawStroke(ops, info, colour, hairline, width, round, 0, 0x01, nullptr);
}

void GR_LayerRenderer::DrawVectorStrokeCenterLine(CGraphicOps& ops, GR_VectorStroke const* stroke,
                                                  VS_RGBA colour, float lineWidth)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!canvas || !stroke)
        return;
    canvas->SetLineWidth(lineWidth);
    canvas->AddColor(colour);
    m_vertexPool.clear();
    m_strokeMap.clear();
    discretizeBezierPath(getDiscretizationScale(ops), m_vertexPool, stroke->GetBezierPath());
    canvas->BeginPolyline();
    for (GR_Point2d const& p : m_vertexPool)
        canvas->AddVertice(VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
    canvas->EndObject();
}

void GR_LayerRenderer::DrawSingleContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour)
{
    VS_Canvas* const canvas = CanvasOf(ops);
    if (!canvas || !contour)
        return;
    canvas->SetLineWidth(1.0f);
    canvas->AddColor(ops.GetColorTransform()->ApplyColorTransform(colour));
    std::vector<GR_StrokeAccess> ring;
    contour->GetBoundary(ring);
    for (GR_StrokeAccess const& access : ring)
    {
        std::vector<GR_Point2d> points;
        discretizeBezierPath(m_discretizationScale, points, access.GetStroke()->GetBezierPath());
        canvas->BeginPolyline();
        for (GR_Point2d const& p : points)
            canvas->AddVertice(VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
        canvas->EndObject();
    }
}

void GR_LayerRenderer::DrawContourOutline(CGraphicOps& ops, GR_Contour const* contour, VS_RGBA colour)
{
    if (!contour)
        return;
    DrawSingleContourOutline(ops, contour, colour);
    for (UT_SharedPtr<GR_Contour> const& child : contour->GetChildrenComponents())
        DrawSingleContourOutline(ops, child.get(), colour);
}
