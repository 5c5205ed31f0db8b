#pragma once
// The preview of a pen: its brush tip drawn twice, the outer figure for the maximum thickness and the inner
// one for the minimum, so the user sees the thickness range at a glance.
#include "CPenStyle.h"

class PL_DeviceContext;
class UT_Rect;

class GUT_PenStyleRender
{
public:
    explicit GUT_PenStyleRender(CPenStyle const& pen) : m_pen(pen) {}

    // colourA fills the maximum's figure, colourB the minimum's; colours are 0x00BBGGRR.
    void DrawInEditor(PL_DeviceContext const& dc, UT_Rect& rect, unsigned long colourA,
                      unsigned long colourB) const;

    // The insets of the two figures as fractions of the preview: (100 - minimum) / 100 and
    // (100 - maximum) / 100, the thicknesses brought into the preview's 0-100 scale first.
    static void InsetRatios(CPenStyle const& pen, float& minimumInset, float& maximumInset);

private:
    CPenStyle m_pen;
};
