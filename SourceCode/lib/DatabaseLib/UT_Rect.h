#pragma once
// An integer rectangle in pixels from its top-left to its bottom-right corner.
// It is not kept normalised; it is empty when its width or height is zero.

#include "UT_Point.h"

class UT_Rect
{
public:
    UT_Rect() = default;
    UT_Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    UT_Rect(UT_Point const& topLeft, UT_Point const& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y)
    {
    }

    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    // Collapses onto the top-left corner.
    void SetRectEmpty()
    {
        right = left;
        bottom = top;
    }
    // Only a zero width or height counts; a reversed rectangle is not empty.
    bool IsEmpty() const { return right == left || bottom == top; }
    void NormalizeRect();

    void OffsetRect(int dx, int dy);
    void InflateRect(int dx, int dy);
    void DeflateRect(int dx, int dy);
    // Moves the top-left corner to (x, y), keeping width and height.
    void SetPosition(int x, int y);

    // The middle, rounded toward zero.
    UT_Point CenterPoint() const;
    // All four sides included.
    bool PtInRect(UT_Point const& p) const;
    // The bounding rectangle of both; a copy of other when this one is empty.
    UT_Rect Union(UT_Rect const& other) const;
    // The common part, or (0, 0, 0, 0) when it has no area.
    UT_Rect Intersect(UT_Rect const& other) const;
    // Sets this to the overlap of a and b, whatever it is; true when it has area.
    bool IntersectRect(UT_Rect const& a, UT_Rect const& b);

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    UT_Point TopLeft() const { return UT_Point(left, top); }
    UT_Point BottomRight() const { return UT_Point(right, bottom); }

    friend bool operator==(UT_Rect const& a, UT_Rect const& b) = default;

    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
