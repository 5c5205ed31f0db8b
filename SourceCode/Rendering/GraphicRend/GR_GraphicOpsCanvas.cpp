#include "GR_GraphicOpsCanvas.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"

GR_GraphicOpsCanvas::GR_GraphicOpsCanvas(CGraphicOps& ops, VS_Canvas* canvas)
{
    Attach(ops, canvas);
}

GR_GraphicOpsCanvas::~GR_GraphicOpsCanvas()
{
    Detach();
}

void GR_GraphicOpsCanvas::Attach(CGraphicOps& ops, VS_Canvas* canvas)
{
    if (m_canvas)
        return;
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    if (!part)
        return;
    m_ops = &ops;
    m_canvas = canvas;
    m_previous = part->GetVisualCanvas();
    part->SetVisualCanvas(canvas);
}

void GR_GraphicOpsCanvas::Detach()
{
    if (m_ops)
        if (CGraphicOpsRend* const part = GR_GetRendPart(*m_ops))
            part->SetVisualCanvas(m_previous);
    m_ops = nullptr;
    m_canvas = nullptr;
    m_previous = nullptr;
}
