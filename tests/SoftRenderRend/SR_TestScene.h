#pragma once
// A scene of filled polygons and stroked lines drawn twice: by the software rasteriser into a QImage and by
// cairo into an image surface, for comparing pictures and speed. Shapes are listed back to front.

#include "SR_Colour.h"
#include "SR_Matrix.h"

#include <QImage>

#include <vector>

struct SR_TestShape
{
    std::vector<SR_Point> points; // clockwise on the screen
    VS_RGBA colour;
    float halfWidth = 0.0f; // 0: a filled polygon; else a round stroke through the points
};

// count shapes in a width x height picture, a fixed pseudo-random choice per seed.
std::vector<SR_TestShape> SR_MakeTestScene(int width, int height, int fills, int strokes, unsigned seed);

// Both pictures as premultiplied ARGB32 on a white background.
QImage SR_RenderWithRasteriser(std::vector<SR_TestShape> const& shapes, int width, int height);
// scale > 1 renders without antialiasing at scale x the size and averages scale x scale blocks.
QImage SR_RenderWithCairo(std::vector<SR_TestShape> const& shapes, int width, int height, bool antialias,
                          int scale = 1);
