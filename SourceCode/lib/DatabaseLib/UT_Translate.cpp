#include "UT_Translate.h"

#include <QCoreApplication>

#include <string>

UT_String UT_Translate(UT_String const& text, char const* context)
{
    // The translators take UTF-8, so texts of any language pass unharmed.
    std::string const source = text.utf8();
    return UT_String(QCoreApplication::translate(context, source.c_str()));
}
