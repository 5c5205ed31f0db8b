#pragma once
// What kind of library node a file of the system becomes, by its extension.

#include "UT_String.h"

namespace TB_Utilities
{
// 1 template, 2 image, 3 movie, 4 sound; 0 for a file the library does not keep.
int GetFileFormat(UT_String const& extension);
} // namespace TB_Utilities
