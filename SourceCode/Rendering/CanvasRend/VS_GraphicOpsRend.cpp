#include "VS_GraphicOpsRend.h"

#include "CGraphicOps.h"
#include "VL_View.h"
#include "VS_Canvas.h"

VS_GraphicOpsRend::VS_GraphicOpsRend(CGraphicOps* owner) : m_owner(owner)
{
    m_model.IdentityMatrix();
    m_projection.IdentityMatrix();
    m_view.IdentityMatrix();
}

VS_GraphicOpsRend::~VS_GraphicOpsRend() = default;

void VS_GraphicOpsRend::SetModelMatrix(VS_Matrix const& m)
{
    m_model = m;
    if (m_canvas)
        m_canvas->SetModelMatrix(m);
}

void VS_GraphicOpsRend::SetProjectionMatrix(VS_Matrix const& m)
{
    m_projection = m;
    if (m_canvas)
        m_canvas->SetProjectionMatrix(m);
}

VS_Matrix VS_GraphicOpsRend::GetGrabberMatrix()
{
    if (m_view3)
        return m_view3->GetGrabberMatrix();
    VS_Matrix identity;
    identity.IdentityMatrix();
    return identity;
}

void VS_GraphicOpsRend::SetCanvas(VS_Canvas* canvas)
{
    m_canvas = canvas;
    if (!m_canvas)
        return;
    m_canvas->SetModelMatrix(m_model);
    m_canvas->SetProjectionMatrix(m_projection);
}

int VS_GraphicOpsRend::CurrentViewType() const
{
    return m_view3 ? static_cast<int>(m_view3->GetViewType()) : 0;
}

VS_GraphicOpsRendFactory::VS_GraphicOpsRendFactory()
{
    m_instance = this;
}

CGraphicOpsInteractIntrf* VS_GraphicOpsRendFactory::CreateGraphicOpsRend(CGraphicOps* ops)
{
    return new VS_GraphicOpsRend(ops);
}

CGraphicOpsInteractIntrf* VS_GraphicOpsRendFactory::CopyGraphicOpsRend(CGraphicOps* ops,
                                                                       CGraphicOpsInteractIntrf* source)
{
    auto* const part = new VS_GraphicOpsRend(*static_cast<VS_GraphicOpsRend*>(source));
    part->SetOwner(ops);
    return part;
}

void VS_GraphicOpsRendFactory::CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                                        CGraphicOpsInteractIntrf const* source)
{
    *static_cast<VS_GraphicOpsRend*>(target) = *static_cast<VS_GraphicOpsRend const*>(source);
}

void VS_GraphicOpsRendFactory::DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part)
{
    delete part;
}

VS_GraphicOpsRend* VS_GetRendPart(CGraphicOps const& ops)
{
    return dynamic_cast<VS_GraphicOpsRend*>(ops.GetRendInterface());
}

VS_Canvas* VS_GetCanvas(CGraphicOps const& ops)
{
    VS_GraphicOpsRend* const part = VS_GetRendPart(ops);
    return part ? part->GetCanvas() : nullptr;
}
