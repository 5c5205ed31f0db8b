#pragma once
// Writes a palette file (layout in CM_PaletteFileReader.h) with chosen palettes of a palette list.

#include "CM_ColorId.h"
#include "PL_FileSpec.h"

#include <list>
#include <vector>

class CM_Palette;
class CM_PaletteList;
class CPersistentStore;

class CM_PaletteFileWriter
{
public:
    CM_PaletteFileWriter(CM_PaletteList* palettes, std::list<CM_ColorId_t> const& ids,
                         PL_FileSpec const& file);

    // Writes the palettes of the listed ids that the list holds, in the order of the ids. The file is
    // written beside its final place and put there only once complete, so that a failure never leaves a
    // partial file nor destroys the file it would have replaced. False when nothing could be written: no
    // list, none of the ids in it, or a failure of the file system.
    bool ExportInFile();

    // The palette file form, written on a self-contained store.
    static void Write(CPersistentStore& store, std::vector<CM_Palette const*> const& palettes);

private:
    CM_PaletteList* m_palettes;
    std::list<CM_ColorId_t> m_ids;
    PL_FileSpec m_file;
};
