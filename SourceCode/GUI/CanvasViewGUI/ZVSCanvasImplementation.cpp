#include "ZVSCanvasImplementation.h"

#include "CCanvasViewInterface.h"

void ZVSCanvasImplementation::PaintDelegate()
{
    if (auto* const view = dynamic_cast<CCanvasViewInterface*>(m_delegate.data()))
        view->HandlePaintEvent();
}

ZVSCanvasWidget::ZVSCanvasWidget(QWidget* parent) : QWidget(parent) {}

void ZVSCanvasWidget::GetDelegate(QObject** delegate)
{
    if (delegate)
        *delegate = ZVSCanvasImplementation::GetDelegate();
}

void ZVSCanvasWidget::paintEvent(QPaintEvent*)
{
    PaintDelegate();
}

ZVSCanvasGLWidget::ZVSCanvasGLWidget(QWidget* parent, ZVSCanvasImplementation const* canvas)
    : ZVSCanvasGL(parent), m_canvas(canvas)
{
}

void ZVSCanvasGLWidget::GetDelegate(QObject** delegate)
{
    if (delegate)
        *delegate = m_canvas ? m_canvas->GetDelegate() : nullptr;
}
