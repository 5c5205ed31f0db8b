#pragma once
// Texts shown to the user, in the user's language.

#include "UT_String.h"

// The translation of a text in a Qt translation context, the text itself when there is none. The messages of
// the persistence layer and most user messages share the common context "QObject"; a class whose texts have a
// context of their own names it.
UT_String UT_Translate(UT_String const& text, char const* context = "QObject");
