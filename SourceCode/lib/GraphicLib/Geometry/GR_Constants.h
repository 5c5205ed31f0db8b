#pragma once
// Small enumerations shared by the geometry types.

namespace GR_Constants
{
// Whether a bound belongs to the set it limits. Stored values other than
// Closed are read as open, so callers compare with Closed, never with Open.
enum Boundary : int
{
    Open = 0,
    Closed = 1
};

// Fill rule of a closed path: even-odd for 0, non-zero winding for any other value.
enum FillType : int
{
    EvenOdd = 0,
    NonZero = 1
};
} // namespace GR_Constants
