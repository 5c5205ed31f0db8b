#pragma once
// The stored-file header shared by project, drawing, page and template-library files, and the three ways one
// top-level object goes into a file and comes out again:
// - plain: the object's own fields, no type id (project files);
// - tagged: type id and fields, read into an object of the expected class (drawing and page files);
// - dynamic: the same bytes, read as whatever class the id names (template libraries).

#include "AS_DopeSheetId.h"

class DB_ColorContext;
class CPersistentObjBase;
class CPersistentStore;
class PL_FileSpec;

class DB_FileIO
{
public:
    // The kind of file, written into the header as a 32-bit number. The value 2 is not used.
    enum FileType
    {
        eProjectFile = 0,
        eDrawingFile = 1,
        eTemplateLibraryFile = 3,
        ePageFile = 4
    };

    // Signature, version text, kind and (except for versions 30 and 31) the flag byte 1.
    static void WriteHeader(CPersistentStore& store, FileType type);
    // Reads and checks the header; on success the store takes the file's version and system flag.
    static void ParseHeader(CPersistentStore& store, FileType expected);

    // Colour context: the palette list and the open project's current scene.
    static void StoreFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                          DB_ColorContext* palettes);
    // Colour context: the palette list and no scene.
    static void LoadFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                         DB_ColorContext* palettes);
    // A non-zero version replaces the version written.
    static void StoreTaggedFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                                AS_DopeSheetId const& scene, DB_ColorContext* palettes, int version);
    // With a palette list the colour context is that list and the current scene; without one none is set.
    static void LoadTaggedFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type,
                               DB_ColorContext* palettes);
    static void StoreDynamicFile(PL_FileSpec const& path, CPersistentObjBase* object, FileType type);
    // The caller owns the object read.
    static CPersistentObjBase* LoadDynamicFile(PL_FileSpec const& path, FileType type);

    static bool IsVersionSupported(int version);
};
