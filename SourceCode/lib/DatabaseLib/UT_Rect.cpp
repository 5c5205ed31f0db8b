#include "UT_Rect.h"

#include <algorithm>
#include <utility>

void UT_Rect::NormalizeRect()
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
}

void UT_Rect::OffsetRect(int dx, int dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void UT_Rect::InflateRect(int dx, int dy)
{
    left -= dx;
    top -= dy;
    right += dx;
    bottom += dy;
}

void UT_Rect::DeflateRect(int dx, int dy)
{
    left += dx;
    top += dy;
    right -= dx;
    bottom -= dy;
}

void UT_Rect::SetPosition(int x, int y)
{
    OffsetRect(x - left, y - top);
}

UT_Point UT_Rect::CenterPoint() const
{
    // Summed in 64 bits so that rectangles near the integer limits do not overflow.
    return UT_Point(static_cast<int>((static_cast<long long>(left) + right) / 2),
                    static_cast<int>((static_cast<long long>(top) + bottom) / 2));
}

bool UT_Rect::PtInRect(UT_Point const& p) const
{
    return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
}

UT_Rect UT_Rect::Union(UT_Rect const& other) const
{
    if (IsEmpty())
        return other;
    return UT_Rect(std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                   std::max(bottom, other.bottom));
}

UT_Rect UT_Rect::Intersect(UT_Rect const& other) const
{
    UT_Rect overlap;
    return overlap.IntersectRect(*this, other) ? overlap : UT_Rect();
}

bool UT_Rect::IntersectRect(UT_Rect const& a, UT_Rect const& b)
{
    SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    return left < right && top < bottom;
}
