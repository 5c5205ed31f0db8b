#include "BM_Messages.h"

#include "DB_Exception.h"
#include "PL_FileSpec.h"
#include "UT_FormatMessage.h"

#include <QCoreApplication>

namespace
{

UT_String Translated(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}

UT_String NameOf(PL_FileSpec const& file)
{
    return file.IsValid() ? file.GetName(true) : UT_String();
}

} // namespace

void BM_Messages::ThrowTruncated()
{
    throw DB_Exception(Translated("Error Reading - Truncated file.\n[E1017]"));
}

void BM_Messages::ThrowReadError()
{
    throw DB_Exception(Translated("Error reading from file.\n[E1018]"));
}

void BM_Messages::ThrowSaveFailed(PL_FileSpec const& file)
{
    throw DB_Exception(
        UT_FormatMessage(Translated("Unable to save reduced bitmap file %S.\n[E1008]"), NameOf(file)));
}

UT_String BM_Messages::BitmapNotFound()
{
    return Translated("Bitmap image file was not found.\n[E1009]");
}

UT_String BM_Messages::TooBig(PL_FileSpec const& file)
{
    return UT_FormatMessage(
        Translated("Maximum file size limit reached.\n%S is too big and cannot be imported.\n[E1186]"),
        NameOf(file));
}
