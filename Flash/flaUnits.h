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
    // Whole-number conversions rather than the rounding functions: this runs for every coordinate written.
    if (!(std::fabs(v) < 4.0e18))
        return std::trunc(v);
    long long whole = static_cast<long long>(v);
    double const fraction = v - static_cast<double>(whole);
    if (fraction > 1.0 - 1e-3)
        ++whole;
    else if (fraction < -(1.0 - 1e-3))
        --whole;
    return static_cast<double>(whole);
}
