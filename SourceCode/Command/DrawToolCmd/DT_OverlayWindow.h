#pragma once
// A transparent layer over a canvas widget on which tools draw rubber bands and other interactive feedback
// without redrawing the picture below. It follows the widget's size and lets every mouse event through.
// Without the layer (UseOverlayWindow off when it is made) the figures go straight onto the view's canvas,
// over the picture the canvas saved, which wipes the previous figure; erasing then does nothing.

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <vector>

class CGraphicOps;
class UT_Point;

class DT_OverlayWindow : public QWidget
{
public:
    explicit DT_OverlayWindow(QWidget* canvasWidget);
    ~DT_OverlayWindow() override;

    // Whether new overlays get their transparent layer; on unless a caller turns it off.
    static bool UseOverlayWindow();
    static void SetUseOverlayWindow(bool use);
    // Whether this overlay has its layer; without it the figures are drawn on the canvas.
    bool HasOverlayWindow() const { return m_hasWindow; }

    // The picture tools paint into; it has the widget's size and starts transparent.
    QImage& GetImage() { return m_image; }
    // Erases everything drawn so far.
    void Clear();

    // The figures tools draw over the canvas, in the widget's device coordinates (pixels, y down); flush
    // shows them at once. The rubber band of a rectangle selection: translucent blue, outlined.
    void DrawSelectRect(CGraphicOps const& ops, int left, int top, int right, int bottom, bool flush);
    // Clears the rectangle grown by one pixel on every side.
    void EraseSelectRect(CGraphicOps const& ops, int left, int top, int right, int bottom, bool flush);
    // The newest `count` segments of a lasso path; nothing with fewer than two points or a count of 0.
    void DrawLassoPath(CGraphicOps const& ops, std::vector<UT_Point> const& points, int count, bool flush);
    // The text cursor as a black line between two device points; erasing clears the whole overlay.
    void DrawTextCursor(CGraphicOps const& ops, UT_Point const& from, UT_Point const& to);
    void EraseTextCursor(CGraphicOps const& ops, UT_Point const& from, UT_Point const& to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowCanvas();
    // The widget palette's highlight colour (active group), which the canvas figures are drawn in.
    QColor Highlight() const;

    QPointer<QWidget> m_canvasWidget;
    QImage m_image;
    bool m_hasWindow = false;
};
