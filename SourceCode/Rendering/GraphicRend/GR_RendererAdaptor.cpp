#include "GR_RendererAdaptor.h"

#include "VS_Canvas.h"

GR_RendererAdaptor::~GR_RendererAdaptor() = default;

void GR_RendererAdaptor::BeginStencil(bool invisible)
{
    if (m_canvas)
        m_canvas->BeginStencil(invisible, nullptr, VS_Vector(0.0f, 0.0f, 0.0f), VS_Vector(0.0f, 0.0f, 0.0f));
}

void GR_RendererAdaptor::EndStencil()
{
    if (m_canvas)
        m_canvas->EndStencil();
}

void GR_RendererAdaptor::ClearStencil()
{
    if (m_canvas)
        m_canvas->ClearStencil();
}

void GR_RendererAdaptor::BeginFlatten(CGraphicOps& ops, bool flag)
{
    if (m_canvas)
        m_canvas->BeginFlatten(ops, flag);
}

void GR_RendererAdaptor::EndFlatten(CGraphicOps& ops, bool flag, VS_RGBA const& colour)
{
    if (m_canvas)
        m_canvas->EndFlatten(ops, flag, colour);
}
