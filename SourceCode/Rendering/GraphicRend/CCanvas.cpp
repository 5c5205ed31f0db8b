#include "CCanvas.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "VS_Canvas.h"

namespace
{
// Attaches the canvas to the context; answers the canvas attached before (null without a render part).
VS_Canvas* AttachCanvas(CGraphicOps& ops, VS_Canvas* canvas)
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->SetVisualCanvas(canvas) : nullptr;
}
} // namespace

CCanvasObj::~CCanvasObj() = default;

CCanvasWindow::~CCanvasWindow() = default;

CCanvas::~CCanvas()
{
    for (CCanvasObj* object : m_objects)
        delete object;
}

VS_Canvas* CCanvas::SetWindow(std::shared_ptr<CCanvasWindow const> window, VS_Canvas* canvas)
{
    m_window = std::move(window);
    m_canvas = canvas;
    return m_canvas;
}

void CCanvas::Invalidate()
{
    if (m_window)
        m_window->Invalidate();
}

void CCanvas::SetViewport(unsigned x, unsigned y, unsigned width, unsigned height)
{
    if (m_canvas)
        m_canvas->SetWindowPos(static_cast<int>(x), static_cast<int>(y), width, height);
}

void CCanvas::AddCanvasObj(CCanvasObj* object)
{
    m_objects.push_back(object);
}

void CCanvas::DrawAllCanvasObj(CGraphicOps& ops, unsigned first)
{
    for (std::size_t i = first; i < m_objects.size(); ++i)
        if (m_objects[i])
            m_objects[i]->Draw(ops);
}

void CCanvas::DrawFrom(CGraphicOps& ops, unsigned first)
{
    if (!m_canvas)
        return;
    AttachCanvas(ops, m_canvas);
    if (!m_canvas->BeginDraw(true, first == 0, false))
        return;
    DrawAllCanvasObj(ops, first);
    m_canvas->EndDraw(true);
}

void CCanvas::Draw(CGraphicOps& ops, CCanvasObj& object)
{
    if (!m_canvas)
        return;
    AttachCanvas(ops, m_canvas);
    if (!m_canvas->BeginDraw(true, true, false))
        return;
    DrawAllCanvasObj(ops, 0);
    object.Draw(ops);
    m_canvas->EndDraw(true);
}

void CCanvas::DrawObject(CGraphicOps& ops, CCanvasObj& object, bool erase)
{
    if (!m_canvas)
        return;
    if (m_canvas->IsBackEqFront())
    {
        if (!m_canvas->BeginDraw(true, false, false))
            return;
        VS_Canvas* const previous = AttachCanvas(ops, m_canvas);
        object.Draw(ops);
        AttachCanvas(ops, previous);
        m_canvas->EndDraw(true);
        return;
    }
    if (!m_canvas->BeginDraw(true, true, false))
        return;
    VS_Canvas* const previous = AttachCanvas(ops, m_canvas);
    DrawAllCanvasObj(ops, 0);
    if (!erase)
        object.Draw(ops);
    AttachCanvas(ops, previous);
    m_canvas->EndDraw(true);
}

void CCanvas::DrawOverlay(CGraphicOps& sceneOps, CGraphicOps& overlayOps, CCanvasObj& object, bool erase)
{
    if (!m_canvas || !m_canvas->BeginDraw(true, true, false))
        return;
    VS_Canvas* const previousScene = AttachCanvas(sceneOps, m_canvas);
    DrawAllCanvasObj(sceneOps, 0);
    AttachCanvas(sceneOps, previousScene);
    VS_Canvas* const previousOverlay = AttachCanvas(overlayOps, m_canvas);
    if (!erase)
        object.Draw(overlayOps);
    AttachCanvas(overlayOps, previousOverlay);
    m_canvas->EndDraw(true);
}

GR_ComplexCanvasObj::~GR_ComplexCanvasObj()
{
    Clear();
}

void GR_ComplexCanvasObj::Append(CCanvasObj* object)
{
    m_objects.push_back(object);
}

void GR_ComplexCanvasObj::Draw(CGraphicOps& ops)
{
    for (CCanvasObj* object : m_objects)
        if (object)
            object->Draw(ops);
}

void GR_ComplexCanvasObj::Clear()
{
    for (CCanvasObj* object : m_objects)
        delete object;
    m_objects.clear();
}
