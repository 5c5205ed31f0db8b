#pragma once
// Draws a bitmap drawing as a textured rectangle UT_COORDINATE_WORLD_SIZE wide centred on the model origin,
// its height following the bitmap's aspect, and its outline. The texture is made once per bitmap and kept in
// the canvas-object manager under the id of the hook the bitmap carries, whatever the zoom.

#include "VS_RGBA.h"

class BM_ZVTBitmap;
class CGraphicOps;
class GR_Point2d;

class GR_ImageRenderer
{
public:
    void Draw(CGraphicOps& ops, BM_ZVTBitmap* bitmap);
    void DrawBoundingDox(CGraphicOps& ops, BM_ZVTBitmap* bitmap, VS_RGBA colour);

    // Half the width and half the height of the rectangle a bitmap covers, in model units; a bitmap without
    // width counts as 1 pixel wide.
    static void GetHalfExtent(BM_ZVTBitmap const& bitmap, double& halfWidth, double& halfHeight);
};
