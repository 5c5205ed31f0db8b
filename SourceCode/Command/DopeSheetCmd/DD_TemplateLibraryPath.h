#pragma once
// Template files named by bytes from outside (a payload's bitmap list) are opened only when they lie inside
// the template folder of a library the template manager has open; any other path is not touched.

#include "UT_String.h"

class DD_DragBmpList;

namespace DD_TemplateLibraryPath
{
// True when the path names an existing file inside an open library's template folder (links resolved).
bool IsInsideKnownLibrary(UT_String const& path);
// Unpacks into the bitmap cache the bitmaps of the template a dropped bitmap list names: by its file when
// that lies in an open library, else by the template identifier through the library's node.
void ExtractTemplateBitmaps(DD_DragBmpList const* bitmaps);
} // namespace DD_TemplateLibraryPath
