#include "BM_Messages.h"

#include "DB_Exception.h"
#include "PL_FileSpec.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"

namespace
{

UT_String NameOf(PL_FileSpec const& file)
{
    return file.IsValid() ? file.GetName(true) : UT_String();
}

} // namespace

void BM_Messages::ThrowTruncated()
{
    throw DB_Exception(UT_Translate("Error Reading - Truncated file.\n[E1017]"));
}

void BM_Messages::ThrowReadError()
{
    throw DB_Exception(UT_Translate("Error reading from file.\n[E1018]"));
}

void BM_Messages::ThrowSaveFailed(PL_FileSpec const& file)
{
    throw DB_Exception(
        UT_FormatMessage(UT_Translate("Unable to save reduced bitmap file %S.\n[E1008]"), NameOf(file)));
}

UT_String BM_Messages::BitmapNotFound()
{
    return UT_Translate("Bitmap image file was not found.\n[E1009]");
}

UT_String BM_Messages::TooBig(PL_FileSpec const& file)
{
    return UT_FormatMessage(
        UT_Translate("Maximum file size limit reached.\n%S is too big and cannot be imported.\n[E1186]"),
        NameOf(file));
}
