#include "CGraphicOpsRend.h"

#include "CGraphicOps.h"
#include "VL_View.h"
#include "VS_Canvas.h"

CGraphicOpsRend::CGraphicOpsRend(CGraphicOps* owner) : m_owner(owner)
{
    m_model.IdentityMatrix();
    m_projection.IdentityMatrix();
    m_view.IdentityMatrix();
}

CGraphicOpsRend::~CGraphicOpsRend() = default;

void CGraphicOpsRend::SetModelMatrix(VS_Matrix const& m)
{
    m_model = m;
    if (m_canvas)
        m_canvas->SetModelMatrix(m);
}

void CGraphicOpsRend::SetProjectionMatrix(VS_Matrix const& m)
{
    m_projection = m;
    if (m_canvas)
        m_canvas->SetProjectionMatrix(m);
}

VS_Matrix CGraphicOpsRend::GetGrabberMatrix()
{
    if (m_view3)
        return m_view3->GetGrabberMatrix();
    VS_Matrix identity;
    identity.IdentityMatrix();
    return identity;
}

void CGraphicOpsRend::SetCanvas(VS_Canvas* canvas)
{
    m_canvas = canvas;
    if (!m_canvas)
        return;
    m_canvas->SetModelMatrix(m_model);
    m_canvas->SetProjectionMatrix(m_projection);
}

int CGraphicOpsRend::CurrentViewType() const
{
    return m_view3 ? static_cast<int>(m_view3->GetViewType()) : 0;
}

CGraphicOpsRendFactory::CGraphicOpsRendFactory()
{
    m_instance = this;
}

CGraphicOpsInteractIntrf* CGraphicOpsRendFactory::CreateGraphicOpsRend(CGraphicOps* ops)
{
    return new CGraphicOpsRend(ops);
}

CGraphicOpsInteractIntrf* CGraphicOpsRendFactory::CopyGraphicOpsRend(CGraphicOps* ops,
                                                                     CGraphicOpsInteractIntrf* source)
{
    auto* const part = new CGraphicOpsRend(*static_cast<CGraphicOpsRend*>(source));
    part->SetOwner(ops);
    return part;
}

void CGraphicOpsRendFactory::CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                                      CGraphicOpsInteractIntrf const* source)
{
    *static_cast<CGraphicOpsRend*>(target) = *static_cast<CGraphicOpsRend const*>(source);
}

void CGraphicOpsRendFactory::DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part)
{
    delete part;
}

VS_Canvas* VS_GetCanvas(CGraphicOps const& ops)
{
    CGraphicOpsRend* const part = ops.RendPart();
    return part ? part->GetCanvas() : nullptr;
}
