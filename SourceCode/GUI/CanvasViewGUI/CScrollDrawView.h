#pragma once
// The editor window's side of a canvas view: the canvas widget the view paints into and listens to, with the
// visual canvas drawn on and the picking canvas read back for picking.

#include <QPointer>
#include <QWidget>

class VS_Canvas;

class CScrollDrawView
{
public:
    CScrollDrawView() = default;
    CScrollDrawView(QWidget* canvasWidget, VS_Canvas* visualCanvas, VS_Canvas* pickingCanvas)
        : m_canvasWidget(canvasWidget), m_visualCanvas(visualCanvas), m_pickingCanvas(pickingCanvas)
    {
    }
    virtual ~CScrollDrawView() = default;

    QWidget* GetCanvasWidget() const { return m_canvasWidget.data(); }
    VS_Canvas* GetVisualCanvas() const { return m_visualCanvas; }
    VS_Canvas* GetVisualPickingCanvas() const { return m_pickingCanvas; }
    // A deferred repaint of the canvas.
    virtual void Update()
    {
        if (m_canvasWidget)
            m_canvasWidget->update();
    }

protected:
    void SetCanvasWidget(QWidget* widget, VS_Canvas* visualCanvas, VS_Canvas* pickingCanvas)
    {
        m_canvasWidget = widget;
        m_visualCanvas = visualCanvas;
        m_pickingCanvas = pickingCanvas;
    }

private:
    QPointer<QWidget> m_canvasWidget;
    VS_Canvas* m_visualCanvas = nullptr;
    VS_Canvas* m_pickingCanvas = nullptr;
};
