#pragma once
// Display texts for string ids. An id is looked up in the localized string
// tables of the resource folder (an override table "overwr_<table>" first),
// translated by the application's translators in the context "Context Help",
// and its string macros expanded: "%#NAME#%" stands for the text of the id
// NAME, and "%#APPLICATION_NAME#%" for the product name without version.
// A missing entry shows its id.

#include "UT_String.h"

// The text of `id` in `table` ("Localizable" when null).
UT_String UT_LoadString(UT_String const& id, char const* table = nullptr);
// The same for an id in UTF-8, in the default table.
UT_String UT_LoadString(char const* id);

// Expands the first macro of `text`, every occurrence of it; true when one was
// expanded.
bool TranslateAndResolveMacros(UT_String& text, char const* table);

// How many expansions one lookup may make, nested ones included, before it
// counts as a runaway macro; and how deep macros may nest.
constexpr int kMaxStringMacroExpansions = 1000;
constexpr int kMaxStringMacroNesting = 64;
