#pragma once
// The user messages of the bitmap library, translated in the context every library uses ("QObject").

#include "UT_String.h"

class PL_FileSpec;

namespace BM_Messages
{
// "Error Reading - Truncated file.\n[E1017]" and "Error reading from file.\n[E1018]", as the file layer
// reports a file that ends early or cannot be read.
[[noreturn]] void ThrowTruncated();
[[noreturn]] void ThrowReadError();
// "Unable to save reduced bitmap file %S.\n[E1008]" with the file's name and extension.
[[noreturn]] void ThrowSaveFailed(PL_FileSpec const& file);
// "Bitmap image file was not found.\n[E1009]".
UT_String BitmapNotFound();
// "Maximum file size limit reached.\n%S is too big and cannot be imported.\n[E1186]".
UT_String TooBig(PL_FileSpec const& file);
// The text a decoder throws internally when an image exceeds the size limit.
char const* const kTooBig = "Too big";
} // namespace BM_Messages
