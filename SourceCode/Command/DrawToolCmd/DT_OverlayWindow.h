#pragma once
// A transparent layer over a canvas widget on which tools draw rubber bands and other interactive feedback
// without redrawing the picture below. It follows the widget's size and lets every mouse event through.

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

    // The picture tools paint into; it has the widget's size and starts transparent.
    QImage& GetImage() { return m_image; }
    // Erases everything drawn so far.
    void Clear();

    // The figures tools draw over the canvas, in the widget's device coordinates (pixels, y down); flush
    // shows them at once. The rubber band of a rectangle selection: translucent blue, outlined.
    void DrawSelectRect(CGraphicOps& ops, int left, int top, int right, int bottom, bool flush);
    // Clears the rectangle grown by one pixel on every side.
    void EraseSelectRect(CGraphicOps& ops, int left, int top, int right, int bottom, bool flush);
    // The newest `count` segments of a lasso path; nothing with fewer than two points or a count of 0.
    void DrawLassoPath(CGraphicOps& ops, std::vector<UT_Point> const& points, int count, bool flush);
    // The text cursor as a black line between two device points; erasing clears the whole overlay.
    void DrawTextCursor(CGraphicOps& ops, UT_Point const& from, UT_Point const& to);
    void EraseTextCursor(CGraphicOps& ops, UT_Point const& from, UT_Point const& to);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowCanvas();

    QPointer<QWidget> m_canvasWidget;
    QImage m_image;
};
