#pragma once
// The program's open and save-as dialogs. Each caller names its dialog with a short key; the folder last
// chosen under that key is remembered in the preferences and offered the next time. A multiple selection is
// ordered as image sequences: grouped by name, each group by the number at the end of the name.
#include "PL_FileSpec.h"
#include "UT_String.h"

#include <vector>

class QWidget;

class GUT_FileDialog
{
public:
    // True while one of the dialogs is open.
    static bool g_inFileDialog;

    static void GUT_SetUserFilePath(char const* key, PL_FileSpec const& folder);
    static PL_FileSpec GUT_GetUserFilePath(char const* key, PL_FileSpec const& defaultFolder);

    // Empty when the user cancels.
    static std::vector<PL_FileSpec> GetOpenFileName(bool multiple, PL_FileSpec const& defaultFolder,
                                                    UT_String const& filter, QWidget* parent, char const* key,
                                                    UT_String const& caption);
    // An empty file spec when the user cancels. An invalid name or a refused replacement shows the dialog
    // again at the same place.
    static PL_FileSpec GetSaveAsFileName(PL_FileSpec const& defaultFolder, UT_String const& defaultName,
                                         UT_String const& filter, UT_String const& extension, QWidget* parent,
                                         char const* key, UT_String const& caption);

    // Splits the file's name into the text before its trailing digits and those digits.
    static void ExtractParts(PL_FileSpec const& file, UT_String& base, UT_String& number);
    // Orders by the trailing number (none counts as 0).
    static bool _FileLess(PL_FileSpec const& a, PL_FileSpec const& b);
    // The order of a multiple selection: groups by base name compared without regard to case, each group by
    // number.
    static void SortAsSequences(std::vector<PL_FileSpec>& files);
    // Every "-" becomes a blank and every "é" an "e".
    static UT_String CleanFilter(UT_String const& filter);
};
