#pragma once
// An integer width and height in pixels.

class UT_Size
{
public:
    UT_Size() = default;
    UT_Size(int w, int h) : width(w), height(h) {}

    friend bool operator==(UT_Size const& a, UT_Size const& b)
    {
        return a.width == b.width && a.height == b.height;
    }

    int width = 0;
    int height = 0;
};
