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
