#pragma once
// Conversion of already-rounded doubles to pixel integers. Coordinates can be
// huge or NaN after a degenerate transform; a plain cast would be undefined
// there, so they saturate at the int range and NaN becomes 0.

#include <cmath>
#include <limits>

inline int GR_ToIntSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}
