#include "CGraphicOpsRend.h"

#include "CGraphicOps.h"
#include "GR_ImageRenderer.h"
#include "GR_LayerRenderer.h"
#include "GR_RendererAdaptor.h"
#include "VS_Canvas.h"

GraphicOpsRendFactory grOpsRendFactory;

void GR_InstallGraphicOpsRendFactory()
{
    grOpsRendFactory.Install();
}

CGraphicOpsRend::CGraphicOpsRend(CGraphicOps* owner) : VS_GraphicOpsRend(owner), m_renderer(DefaultRenderer())
{
}

CGraphicOpsRend::~CGraphicOpsRend() = default;

CGraphicOpsRend::DefaultAdaptor* CGraphicOpsRend::DefaultRenderer()
{
    // Constructed once, in this order, and destroyed at exit in the reverse order.
    static GR_LayerRenderer renderer;
    static GR_ImageRenderer imageRenderer;
    static DefaultAdaptor adaptor(&renderer, &imageRenderer);
    return &adaptor;
}

VS_Canvas* CGraphicOpsRend::SetVisualCanvas(VS_Canvas* canvas)
{
    VS_Canvas* const previous = GetCanvas();
    SetCanvas(canvas);
    if (m_renderer)
        m_renderer->Attach(canvas);
    if (canvas)
    {
        if (CGraphicOps* const owner = GetOwner())
        {
            VS_Matrix product;
            product.MatrixMult(owner->GetViewMatrix(), owner->GetProjectionMatrix());
            canvas->SetProjectionMatrix(product);
            canvas->SetModelMatrix(owner->GetModelMatrix());
        }
    }
    return previous;
}

void CGraphicOpsRend::SetViewMatrix(VS_Matrix const& m)
{
    VS_GraphicOpsRend::SetViewMatrix(m);
    if (VS_Canvas* const canvas = GetCanvas())
        canvas->SetProjectionMatrix(m);
}

GraphicOpsRendFactory::~GraphicOpsRendFactory() = default;

CGraphicOpsInteractIntrf* GraphicOpsRendFactory::CreateGraphicOpsRend(CGraphicOps* ops)
{
    return new CGraphicOpsRend(ops);
}

CGraphicOpsInteractIntrf* GraphicOpsRendFactory::CopyGraphicOpsRend(CGraphicOps* ops,
                                                                    CGraphicOpsInteractIntrf* source)
{
    auto const* const from = dynamic_cast<CGraphicOpsRend const*>(source);
    auto* const part = from ? new CGraphicOpsRend(*from) : new CGraphicOpsRend(ops);
    part->SetOwner(ops);
    return part;
}

void GraphicOpsRendFactory::CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                                     CGraphicOpsInteractIntrf const* source)
{
    auto* const to = dynamic_cast<CGraphicOpsRend*>(target);
    auto const* const from = dynamic_cast<CGraphicOpsRend const*>(source);
    if (to && from && to != from)
        *to = *from;
}

CGraphicOpsRend* GR_GetRendPart(CGraphicOps const& ops)
{
    return dynamic_cast<CGraphicOpsRend*>(ops.GetRendInterface());
}
