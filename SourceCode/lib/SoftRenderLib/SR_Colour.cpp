#include "SR_Colour.h"

void Mix(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_ColourNonPreMul& out)
{
    out.b = a.b + (b.b - a.b) * t;
    out.g = a.g + (b.g - a.g) * t;
    out.r = a.r + (b.r - a.r) * t;
    out.a = a.a + (b.a - a.a) * t;
}

void Mix(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_Colour& out)
{
    out.a = a.a + (b.a - a.a) * t;
    out.b = (a.b + (b.b - a.b) * t) * out.a;
    out.g = (a.g + (b.g - a.g) * t) * out.a;
    out.r = (a.r + (b.r - a.r) * t) * out.a;
}

void MixNoAlpha(SR_ColourNonPreMul const& a, SR_ColourNonPreMul const& b, float t, SR_Colour& out)
{
    out.b = a.b + (b.b - a.b) * t;
    out.g = a.g + (b.g - a.g) * t;
    out.r = a.r + (b.r - a.r) * t;
    out.a = 1.0f;
}
