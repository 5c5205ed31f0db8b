#pragma once
// What kind of library node a file of the system becomes, by its extension, and the words for the kinds of
// level a template holds.

#include "UT_String.h"

#include <QString>

class DD_DragLevelDescriptor;

namespace TB_Utilities
{
// 1 template, 2 image, 3 movie, 4 sound; 0 for a file the library does not keep.
int GetFileFormat(UT_String const& extension);
// The translated word for the kind of level a template's descriptor stands for ("Drawing", "Image", ...);
// empty for no descriptor.
QString GetLevelTypeAsString(DD_DragLevelDescriptor const* descriptor);
} // namespace TB_Utilities
