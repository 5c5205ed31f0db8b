#pragma once
// Paints palette colours as small rectangles the same way everywhere: the top half shows the hue, the bottom
// half the opacity over a checkerboard; gradients are sampled pixel by pixel with the colour's own
// interpolation; textures show their 16 x 16 thumbnail.

#include "CM_ColorId.h"
#include "CM_Rgba.h"

#include <QImage>
#include <QRect>

class CM_Color;
class CM_SingleVersionColor;
class QPainter;
struct CM_StylizedColor;

class CUI_DrawHelperQt
{
public:
    static void DrawSolidColorRect(QRect const& rect, QPainter& painter, CM_Rgba colour);
    // radialAsLinear paints radial gradients as linear ones (the gradient editor's strip).
    static void DrawColorRect(QRect const& rect, QPainter& painter, CM_StylizedColor const& colour,
                              bool radialAsLinear);
    // The same for a colour in one style as the picker holds it.
    static void DrawColorRect(QRect const& rect, QPainter& painter, CM_SingleVersionColor const& colour,
                              bool radialAsLinear);

    // The pixels the painters draw, w x h, opaque; a null image for an empty size.
    static QImage SolidSwatch(int w, int h, CM_Rgba colour);
    static QImage GradientSwatch(int w, int h, CM_Color const& colour, CM_StyleId const& style,
                                 bool radialAsLinear);
    // colour blended over the checkerboard square of pixel (i, j), as a packed 0x00BBGGRR.
    static unsigned long OverCheckerboard(int i, int j, CM_Rgba const& colour);
};
