#pragma once
// Messages shown to the user, in the user's language.

#include "UT_String.h"

#include <QCoreApplication>

// The translation of a message of the common context, the text itself when there is none.
inline UT_String UT_Translate(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}
