#pragma once
// The identifiers of the colour library: colour ids name colours and palettes, style ids name the styles
// (variants) of a palette. Both are 64-bit UT_Ids; UT_Id() makes a new unique one.

#include "UT_Id.h"

using CM_ColorId_t = UT_Id;
using CM_StyleId = UT_Id;

// Colour ids that every palette list knows through its built-in palette. Ids made by UT_Id() come from the
// clock and never take these small values.
namespace CM_BuiltInColorId
{
// What an id that no palette holds resolves to.
inline constexpr int kNoColor = -1;
// The null colour: invisible strokes and picking use it.
inline constexpr int kNull = 0;
// The colour of eraser strokes.
inline constexpr int kEraser = 1;
// The default colour, also given to temporary outline strokes.
inline constexpr int kDefault = 2;
inline constexpr int kReserved = 3;
} // namespace CM_BuiltInColorId
