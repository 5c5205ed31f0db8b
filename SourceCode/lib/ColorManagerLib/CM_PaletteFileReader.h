#pragma once
// Palette files (".zvcp"): palettes exported from one project to be imported into another.
//
// Layout: the signature "ZorvanePaletteFile" and a zero byte, the version as decimal text and a zero byte
// ("68"), then, in the typed object stream of a self-contained store (texture images travel inside), the
// number of palettes (uint32) and each palette as a typed object (type id 122).
//
// Everything read is untrusted: counts are bounded by the bytes left, and a file that is not a palette file,
// of a version we cannot read or damaged fails with the persistence layer's exception and its message.

#include "AS_DopeSheetId.h"
#include "CM_ColorId.h"
#include "PL_FileSpec.h"

#include <list>
#include <memory>
#include <vector>

class CM_Palette;
class CM_PaletteList;
class CPersistentStore;
class UT_String;

class CM_PaletteFileReader
{
public:
    // The palette file extension, "zvcp", without the dot.
    static UT_String kFileExtension();
    // The file dialogs' filter for palette files.
    static UT_String kFileFilter();
    // The signature that opens a palette file (without its zero byte).
    static char const* GetSignature();

    explicit CM_PaletteFileReader(PL_FileSpec const& file);

    // Every palette of the file, as stored (ids and names unchanged); the caller owns them. Corrected colours
    // take the palette list as their list. Throws DB_Exception: "%S is not a valid Zorvane Studio
    // file.\n[E1021]" when the file cannot be opened or is no palette file, "%S is not a supported
    // version.\n[E1023]" for a version we cannot read, the stream's messages for damaged data.
    std::vector<std::unique_ptr<CM_Palette>> ReadPalettes(CM_PaletteList* palettes) const;

    // Reads the file and appends its palettes to the list: names that the list has are made unique, palette
    // and colour ids that the list (or an earlier palette of the file) uses are replaced by new ones, and the
    // texture images become the list's own, so that the next project save writes them into the project.
    // Answers the ids of the palettes added, in file order. No notification: the caller tells the list's
    // observers. On failure throws as ReadPalettes does and leaves the list unchanged.
    std::list<CM_ColorId_t> ImportInList(CM_PaletteList* palettes, AS_DopeSheetId const& scene) const;

    // The palette file form read from a store positioned at the signature; the store takes the file's
    // version. Throws as ReadPalettes does.
    static std::vector<std::unique_ptr<CM_Palette>> Read(CPersistentStore& store);

private:
    PL_FileSpec m_file;
};
