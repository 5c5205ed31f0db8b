#pragma once
// An integer point in pixels: device points of the views and widgets.

class UT_Point
{
public:
    UT_Point() = default;
    UT_Point(int px, int py) : x(px), y(py) {}

    friend bool operator==(UT_Point const& a, UT_Point const& b) { return a.x == b.x && a.y == b.y; }

    int x = 0;
    int y = 0;
};
