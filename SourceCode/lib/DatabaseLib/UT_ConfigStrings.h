#pragma once
// The table of product texts that several subsystems show: menu texts of cell
// commands, window names, messages and the open dialog's filter.

#include "UT_String.h"

#include <map>

class UT_ConfigStrings
{
public:
    // The table holds texts only; the other two id kinds exist for the registry.
    enum BoolConfig_t : int
    {
    };
    enum IntConfig_t : int
    {
    };
    enum StringConfig_t : int
    {
        RenameLibrary = 0,
        InsertCell = 1,
        InsertCellDialog = 2,
        CopyCell = 3,
        CutCell = 4,
        PasteCell = 5,
        DeleteCell = 6,
        Exporting = 7,
        ExposureSheet = 8,
        ExportTemplate = 9,
        ImportTemplate = 10,
        Strokes = 11,
        ProductName = 13, // also the translation context of the table
        ITunesNotFound = 14,
        ITunesNeeded = 15,
        OpenDocumentsFilter = 17
    };

    UT_ConfigStrings() = default;
    virtual ~UT_ConfigStrings() = default;

    virtual void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                      std::map<StringConfig_t, UT_String>& strings);
    // The id's text translated in the context named by the product name; an
    // untranslated text comes back unchanged.
    virtual UT_String GetTranslatedConfigString(StringConfig_t id);
};
