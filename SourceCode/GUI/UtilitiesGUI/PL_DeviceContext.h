#pragma once
// Simple 2D drawing on a widget or painter for code that does not speak Qt: a drawing origin added to every
// coordinate, a pen position, colours as packed RGB numbers (red in bits 0-7, green 8-15, blue 16-23), and
// integer coordinates kept within -16384 .. 16383.
#include "PL_DeviceContextSimple.h"
#include "UT_Rect.h"
#include "UT_String.h"

#include <vector>

class PL_Window;
class QFont;

class PL_DeviceContext : public PL_DeviceContextSimple
{
public:
    PL_DeviceContext() = default;
    // Uses the painter without owning it.
    explicit PL_DeviceContext(QPainter* painter);

    // Opens a painter of its own on the window's widget; no painter without a widget.
    PL_DeviceContext& Create(PL_Window const& window);

    void ChangePen(unsigned long colour, unsigned int width);
    void ChangeBrush(unsigned long colour);
    void ChangeFont(QFont const& font);
    // Drawing keeps the painter's own setting.
    void SetAntiAliasing(bool) {}

    // The point is stored as given, without the origin.
    void MoveTo(UT_Point const& point);
    // The part of the segment inside the drawable range, then the point becomes the pen position.
    void LineTo(UT_Point const& point);
    void FrameRect(UT_Rect const& rect);
    void FillRect(UT_Rect const& rect);
    // Nothing when any point lies outside the drawable range.
    void FillPolygon(std::vector<UT_Point> const& points);
    // In the painter's current pen and font (the colour is not applied); nothing outside the range.
    void DrawText(UT_String const& text, UT_Point const& point, unsigned long colour);
    void GetFontInfo(int& height, int& descent) const;
    int GetTextSize(UT_String const& text) const;
    // The painter's viewport in drawing coordinates; false, rect unchanged, when it is empty.
    bool GetClipRect(UT_Rect& rect) const;
    bool RectIsVisible(UT_Rect const& rect) const;

    // Clips the segment to the drawable range on both axes; false when nothing of it is left.
    static bool ClipSegment(double& x1, double& y1, double& x2, double& y2);

private:
    // Origin added, each coordinate clipped.
    QRect ClippedRect(UT_Rect const& rect) const;
};
