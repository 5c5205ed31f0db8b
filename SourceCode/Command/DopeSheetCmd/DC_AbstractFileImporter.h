#pragma once
// The file importer as the exposure-sheet commands use it. The import services implement it and register
// their importer as the one instance at start-up; the commands never look for an implementation themselves.
// It reads the files, makes the levels and cells through undoable commands whose inverses it puts into the
// command it is given, and keeps the error texts of what it could not import until it is asked to show them.

#include "UT_String.h"

#include <vector>

class AS_CellIterator;
class PL_FileSpec;
class UT_ComplexCommand;
class UT_Progress;

class DC_AbstractFileImporter
{
public:
    // Kinds of file an importer reads, as bits.
    enum ImportKind : int
    {
        eFlash = 0x1,
        eImage = 0x10,
        eSound = 0x100,
        eMovie = 0x10000
    };

    // The importer of the import services; null until they register it.
    static DC_AbstractFileImporter* _instance;

    virtual ~DC_AbstractFileImporter();

    // Whether an importer of that kind reads files of the extension (any case).
    virtual bool IsFormatSupported(UT_String const& extension, int kind) const = 0;
    // A new bitmap level (or count of them) of that name at the iterator's position, made the current level
    // of the application's current cell; the inverse of the creation goes into command. False when none was
    // made.
    virtual bool AddBitmapElement(int count, UT_String const& name, int length, AS_CellIterator& iterator,
                                  bool insert, UT_ComplexCommand* command, bool addElement) = 0;
    // The same for a level of any type.
    virtual bool AddElement(int count, UT_String const& name, int levelType, bool note, int length,
                            AS_CellIterator& iterator, bool insert, UT_ComplexCommand* command,
                            bool addElement) = 0;
    // Each imports the files at the iterator and puts the inverses into command; false on failure, with the
    // error text kept.
    virtual bool ImportImageFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                 UT_ComplexCommand* command, bool notify, UT_Progress* progress,
                                 bool imageOption) = 0;
    virtual bool ImportSoundFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                 UT_ComplexCommand* command, bool notify, UT_Progress* progress) = 0;
    virtual bool ImportFlashFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                 UT_ComplexCommand* command, bool notify, UT_Progress* progress) = 0;
    virtual bool ImportMovieFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                 UT_ComplexCommand* command, float percentage, bool notify,
                                 UT_Progress* progress, bool withSound, bool asNewLevels) = 0;
    // How many levels the last import added.
    virtual int NumberOfAddedLevels() const = 0;
    // Shows the kept error texts under the heading, then forgets them; nothing when there are none.
    virtual void ShowError(UT_String const& heading) = 0;
};
