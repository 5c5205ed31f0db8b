#pragma once
// Units shared by the SWF writers and readers.

#include <cmath>

// SWF twips per pixel.
inline constexpr int flaTwipsPerPixel = 20;

// Cuts toward zero, except that a value within a thousandth of an integer is that integer. A coordinate read
// from a file is held in single precision, which cannot hold most twips exactly: written again, it must come
// back to the twips it was read from rather than to one less.
inline double flaStableTrunc(double v)
{
    double const nearest = std::nearbyint(v);
    return std::fabs(v - nearest) < 1e-3 ? nearest : std::trunc(v);
}
