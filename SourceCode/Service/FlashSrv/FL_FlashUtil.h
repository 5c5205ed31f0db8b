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

    // True for "swf" in any letter case, with or without the leading dot.
    static bool IsFormatSupported(UT_String const& extension);
    // True when the file reads as a movie carrying the Protect tag; an unreadable file is not protected.
    static bool isProtected(PL_FileSpec const& file);
    // Replaces the table with the one entry "Flash" -> "swf"; always true.
    static bool GetFlashFilter(FormatMap& table);
};
