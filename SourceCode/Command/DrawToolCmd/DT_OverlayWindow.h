#pragma once
// The overlay on which tools draw rubber bands and other interactive feedback without redrawing the picture
// below: a transparent layer over the canvas widget that follows the widget's size and lets every mouse event
// through. Tools draw into its picture; the layer itself is a widget, which the canvas views make
// (CreateOverlayWindow of the view interface) by implementing the three calls below.
// Without the layer (UseOverlayWindow off when it is made) the figures go straight onto the view's canvas,
// over the picture the canvas saved, which wipes the previous figure; erasing then does nothing.

#include <QColor>
#include <QImage>
#include <QSize>

#include <vector>

class CGraphicOps;
class UT_Point;

class DT_OverlayWindow
{
public:
    virtual ~DT_OverlayWindow();
    DT_OverlayWindow(DT_OverlayWindow const&) = delete;
    DT_OverlayWindow& operator=(DT_OverlayWindow const&) = delete;

    // Whether new overlays get their transparent layer; on unless a caller turns it off.
    static bool UseOverlayWindow();
    static void SetUseOverlayWindow(bool use);
    // Whether this overlay has its layer; without it the figures are drawn on the canvas.
    bool HasOverlayWindow() const { return m_hasWindow; }

    // The picture tools paint into; it has the widget's size and starts transparent.
    QImage& GetImage() { return m_image; }
    // Erases everything drawn so far.
    void Clear();
    // Shows what the picture holds now, once the current event is done.
    void Flush() { ShowImage(); }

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
    // With its layer when `hasWindow`; the figures go onto the canvas otherwise.
    explicit DT_OverlayWindow(bool hasWindow) : m_hasWindow(hasWindow) {}

    // Lays the layer over the whole canvas widget and answers the widget's size; an invalid size once the
    // widget is gone.
    virtual QSize PlaceOverCanvas() = 0;
    // The canvas widget palette's highlight colour (active group), which the canvas figures are drawn in.
    virtual QColor Highlight() const = 0;
    // Shows the picture as it is now, once the current event is done (a repaint of the layer).
    virtual void ShowImage() = 0;

    // Places the layer and gives the picture the canvas's size, transparent when the size changes.
    void FollowCanvas();

private:
    QImage m_image;
    bool m_hasWindow = false;
};
