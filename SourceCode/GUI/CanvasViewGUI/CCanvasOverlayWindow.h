#pragma once
// The overlay's layer as a widget: a transparent child of the canvas widget, laid over all of it, that shows
// the picture the tools draw into and lets every mouse event through.

#include "DT_OverlayWindow.h"

#include <QPointer>
#include <QWidget>

class CCanvasOverlayWindow : public QWidget, public DT_OverlayWindow
{
public:
    // Shown at once when the layer is in use (UseOverlayWindow) and the canvas widget is given.
    explicit CCanvasOverlayWindow(QWidget* canvasWidget);
    ~CCanvasOverlayWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QSize PlaceOverCanvas() override;
    QColor Highlight() const override;
    void ShowImage() override { update(); }

private:
    QPointer<QWidget> m_canvasWidget;
};
