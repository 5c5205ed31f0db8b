#pragma once
// Imports the palettes of a palette file into a palette list.

#include "CUI_PaletteCommand.h"
#include "PL_FileSpec.h"

class CUI_ImportPaletteCommand : public CUI_PaletteCommand
{
public:
    // paletteId is the palette current when the user asked for the import.
    CUI_ImportPaletteCommand(CM_PaletteList* palettes, CM_ColorId_t const& paletteId,
                             AS_DopeSheetId const& scene, PL_FileSpec const& file);

    // Appends the file's palettes to the list (names made unique, clashing ids renewed:
    // CM_PaletteFileReader::ImportInList), tells kind 8 (palette added) for each and answers the command that
    // removes them (CUI_RemovePaletteCommand, or a group of them); null when nothing was imported. A file
    // that cannot be read throws the persistence layer's DB_Exception with its message, and the list stays as
    // it was.
    UT_Command* Execute() override;

private:
    PL_FileSpec m_file;
};
