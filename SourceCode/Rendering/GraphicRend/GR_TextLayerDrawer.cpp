#include "GR_TextLayerDrawer.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "VS_Canvas.h"

#include <memory>
#include <vector>

namespace
{
void DrawThroughDecorator(CGraphicOps& ops, GR_DrawingObj* drawing)
{
    if (GR_DrawingObjDecoratorBase* const decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing))
        decorator->Draw(ops);
}
} // namespace

GR_TextLayerDrawer& GR_TextLayerDrawer::GetInstance()
{
    static GR_TextLayerDrawer drawer;
    return drawer;
}

GR_TextLayerDrawer::~GR_TextLayerDrawer()
{
    m_layers.clear();
}

void GR_TextLayerDrawer::DrawImage(GR_TextLayer* layer, CGraphicOps& ops)
{
    if (!layer)
        return;
    VS_Matrix const model = ops.GetModelMatrix();
    ops.TransformModel(layer->getTransform());
    bool const texturedFills = ops.m_texturedFills;
    ops.m_texturedFills = ops.m_effectFlatten;
    DrawThroughDecorator(ops, layer->getDrawing(&ops));
    ops.m_texturedFills = texturedFills;
    ops.SetModelMatrix(model);
}

void GR_TextLayerDrawer::DrawSelection(GR_TextLayer* layer, CGraphicOps& ops)
{
    if (!layer)
        return;
    std::vector<GR_Box2d> boxes;
    std::unique_ptr<GR_VectorDrawingObj> const selection(layer->createSelectionDrawing(&boxes, &ops));
    if (!selection)
        return;
    double const e = ops.DeviceToWorld(1.0);
    GR_Matrix2x3 const& transform = layer->getTransform();
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    if (VS_Canvas* const canvas = part ? part->GetVisualCanvas() : nullptr)
        for (GR_Box2d box : boxes)
        {
            if (box.IsEmpty())
                continue;
            box.Enlarge(e);
            canvas->BeginTriangleFan();
            canvas->AddColor(VS_RGBA(0, 0, 0, 255));
            for (GR_Point2d const& corner :
                 {GR_Point2d(box.GetMin().x, box.GetMin().y), GR_Point2d(box.GetMax().x, box.GetMin().y),
                  GR_Point2d(box.GetMax().x, box.GetMax().y), GR_Point2d(box.GetMin().x, box.GetMax().y)})
            {
                GR_Point2d const p = transform.Transform(corner);
                canvas->AddVertice(VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
            }
            canvas->EndObject();
        }

    GR_GraphicNormalColorTransform normal;
    GR_GraphicOpsColorTransform* const previous = ops.SetColorTransform(&normal);
    VS_Matrix const model = ops.GetModelMatrix();
    ops.TransformModel(transform);
    DrawThroughDecorator(ops, selection.get());
    ops.SetModelMatrix(model);
    ops.SetColorTransform(previous);
}
