#include "GR_PickingCanvas.h"

#include "CGraphicOps.h"
#include "VS_Canvas.h"

namespace
{
void ReadSize(VS_Canvas& canvas, int& width, int& height)
{
    int x = 0;
    int y = 0;
    unsigned w = 0;
    unsigned h = 0;
    canvas.GetWindowPos(x, y, w, h);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
}
} // namespace

GR_PickingCanvas::~GR_PickingCanvas()
{
    if (m_drawing && m_ops)
        m_ops->SetColorTransform(m_previousTransform);
    m_binding.Detach();
}

bool GR_PickingCanvas::BeginDrawForPicking(VS_Canvas* canvas, CGraphicOps& ops)
{
    if (!canvas)
        return false;
    m_canvas = canvas;
    m_ops = &ops;
    m_savedBackground = canvas->GetBackground();
    m_savedSmoothing = canvas->GetSmoothing();
    m_savedTransparency = canvas->GetTransparency();
    canvas->SetBackground(VS_RGBA(0, 0, 0, 255));
    canvas->SetSmoothing(false);
    canvas->SetTransparency(false);
    m_drawStamp = -1;
    if (!canvas->BeginDraw(true, true, false))
    {
        canvas->SetBackground(m_savedBackground);
        canvas->SetSmoothing(m_savedSmoothing);
        canvas->SetTransparency(m_savedTransparency);
        m_canvas = nullptr;
        m_ops = nullptr;
        return false;
    }
    m_transform.ClearPickingObjCol();
    m_binding.Detach();
    m_binding.Attach(ops, canvas);
    m_previousTransform = ops.SetColorTransform(&m_transform);
    ReadSize(*canvas, m_width, m_height);
    m_drawing = true;
    return true;
}

void GR_PickingCanvas::EndDraw()
{
    if (!m_drawing || !m_canvas)
        return;
    m_drawing = false;
    m_picking = true;
    m_drawStamp = static_cast<int>(m_canvas->GetDrawCounter());
    if (m_ops)
        m_ops->SetColorTransform(m_previousTransform);
    m_previousTransform = nullptr;
    m_canvas->EndDraw(false);
    m_canvas->SetBackground(m_savedBackground);
    m_canvas->SetSmoothing(m_savedSmoothing);
    m_canvas->SetTransparency(m_savedTransparency);
}

bool GR_PickingCanvas::BeginPicking(VS_Canvas* canvas, CGraphicOps& ops)
{
    m_picking = true;
    m_canvas = canvas;
    m_ops = &ops;
    m_binding.Detach();
    m_binding.Attach(ops, canvas);
    if (canvas)
        ReadSize(*canvas, m_width, m_height);
    return true;
}

void GR_PickingCanvas::EndPicking()
{
    m_picking = false;
    m_canvas = nullptr;
    m_ops = nullptr;
    m_binding.Detach();
}

bool GR_PickingCanvas::IsValid(VS_Canvas* canvas) const
{
    return canvas && static_cast<int>(canvas->GetDrawCounter()) == m_drawStamp;
}

GR_PickableObj* GR_PickingCanvas::PickPixel(int x, int y)
{
    // Row 0 is never picked.
    if (!m_canvas || x < 0 || x >= m_width || y <= 0 || y >= m_height)
        return nullptr;
    VS_RGBA const pixel = m_canvas->GetPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
    if ((pixel.r | pixel.g | pixel.b) == 0)
        return nullptr;
    return m_transform.At(pixel);
}

GR_PickableObj* GR_PickingCanvas::PickAt(int x, int y, int radius)
{
    if (!m_canvas || x < 0 || x >= m_width || y <= 0 || y >= m_height)
        return nullptr;
    VS_RGBA const pixel = m_canvas->GetPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
    if ((pixel.r | pixel.g | pixel.b) != 0)
        return m_transform.At(pixel);
    for (int i = 1; i <= radius; ++i)
    {
        for (int j = x - i; j <= x + i; ++j)
        {
            if (GR_PickableObj* const found = PickPixel(j, y - i))
                return found;
            if (GR_PickableObj* const found = PickPixel(j, y + i))
                return found;
        }
        for (int k = y - i + 1; k <= y + i - 1; ++k)
        {
            if (GR_PickableObj* const found = PickPixel(x - i, k))
                return found;
            if (GR_PickableObj* const found = PickPixel(x + i, k))
                return found;
        }
    }
    return nullptr;
}
