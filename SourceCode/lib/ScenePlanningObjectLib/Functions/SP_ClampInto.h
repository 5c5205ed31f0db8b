#pragma once
// Holding a key's frame, value or handle inside a range.

#include <algorithm>

// v held inside [lo, hi]; an empty range (lo above hi) gives lo, where std::clamp would have no defined
// result.
inline double SP_ClampInto(double v, double lo, double hi)
{
    return std::max(lo, std::min(v, hi));
}
