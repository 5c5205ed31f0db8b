#pragma once
// What the import and export services ask of Flash before they pick it: whether an extension is a Flash
// movie, whether a movie file is protected against import, and the file-dialog table for Flash.

#include "UT_String.h"

#include <map>
#include <set>
#include <string>

class PL_FileSpec;

class FL_FlashUtil
{
public:
    // Description -> lower-case extensions, as the other format tables of the import services.
    using FormatMap = std::map<std::string, std::set<std::string>>;

    // True only for "swf" exactly (letter case counts).
    static bool IsFormatSupported(UT_String const& extension);
    // False only for a file with that extension that reads as a movie without the Protect tag: every other
    // file counts as protected.
    static bool isProtected(PL_FileSpec const& file);
    // Replaces the table with the one entry "Flash" -> "swf"; always true.
    static bool GetFlashFilter(FormatMap& table);
};
