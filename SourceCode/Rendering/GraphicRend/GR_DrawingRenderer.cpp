#include "GR_DrawingRenderer.h"

#include "CGraphicOps.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "VS_CanvasObj.h"

#include <algorithm>

void GR_DrawingRenderer::DrawingFunctor::populateLayerInfo(LayerInfoPtr record, unsigned& counter) const
{
    if (!record || !record->layer)
        return;
    GR_CollectPaintedContours(record->layer, record->contours, counter);
    if (m_ops && m_ops->m_deformation && !m_ops->m_deformation->first.empty())
        GR_Renderer::sortContours(m_ops, record->contours);
    std::stable_sort(record->contours.begin(), record->contours.end(), ContourPred());
    GR_CollectStrokeGroups(record->layer, record->strokes, counter);
}

void GR_DrawingRenderer::DrawingFunctor::populate(LayerInfos& records) const
{
    if (!m_drawing)
        return;
    unsigned counter = 0;
    for (GR_LayerNode* node = m_drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
    {
        LayerInfoPtr record(new LayerInfo);
        record->layer = node->GetLayer();
        populateLayerInfo(record, counter);
        records.push_back(record);
    }
    for (GR_TextNode* node = m_drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
    {
        GR_TextLayer const* const text = node->GetTextLayer();
        if (!text)
            continue;
        GR_VectorDrawingObj const* const textDrawing = text->getDrawing(m_ops);
        LayerInfoPtr record(new LayerInfo);
        record->layer = textDrawing ? textDrawing->GetTopLayer() : nullptr;
        record->textLayer = text;
        GR_Matrix2x3 const& t = text->getTransform();
        auto matrix = std::make_unique<VS_Matrix>();
        matrix->IdentityMatrix();
        matrix->m[0] = static_cast<float>(t.m00);
        matrix->m[1] = static_cast<float>(t.m01);
        matrix->m[4] = static_cast<float>(t.m10);
        matrix->m[5] = static_cast<float>(t.m11);
        matrix->m[12] = static_cast<float>(t.tx);
        matrix->m[13] = static_cast<float>(t.ty);
        record->matrix = std::move(matrix);
        populateLayerInfo(record, counter);
        records.push_back(record);
    }
}

SmPtr<VS_Shader> GR_DrawingRenderer::buildCanvasObj(CGraphicOps& ops, GR_VectorDrawingObj const* drawing,
                                                    double minimumArea)
{
    LayerInfos records;
    DrawingFunctor(drawing, &ops).populate(records);
    return SmPtr<VS_Shader>(GR_Renderer::buildCanvasObj(ops, records, minimumArea));
}

void GR_DrawingRenderer::drawShader(CGraphicOps& ops, GR_VectorDrawingObj const* drawing,
                                    SmPtr<VS_Shader>& object)
{
    if (object)
        drawCanvasObj(ops, object, DrawingFunctor(drawing, &ops));
}

bool GR_DrawingRenderer::checkForChangeInDeformFlag(CGraphicOps& ops, GR_VectorDrawingObj const* drawing,
                                                    SmPtr<VS_Shader>& object)
{
    if (!object)
        return false;
    LayerInfos records;
    DrawingFunctor(drawing, &ops).populate(records);
    return GR_Renderer::checkForChangeInDeformFlag(ops, records, object.get());
}
