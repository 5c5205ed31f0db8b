#pragma once
// The file importer as the exposure-sheet commands use it. The import services implement it and register
// their importer as the one instance at start-up; the commands never look for an implementation themselves.
// It reads the files, makes the levels and cells through undoable commands whose inverses it puts into the
// command it is given, and keeps the error texts of what it could not import until it is asked to show them.

#include "UT_String.h"

#include <vector>

class AS_CellIterator;
class BM_Bitmap;
class CAnimationSetObj;
class PL_FileSpec;
class UT_Command;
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
        eMovie = 0x10000,
        // Drawing files that importer plug-ins read.
        eDrawing = 0x1000,
        // Every kind above at once, as the list of all importable files asks.
        eAllKinds = 0x11111,
        // A key of its own, not a mask: the importers of layered bitmap files.
        eBitmapImporters = 50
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

    // The rest of what the import services offer. The bodies here belong to an importer that reads none of
    // those files: it imports nothing and lists nothing.

    // AddElement for a vector or a bitmap level, with no note level.
    virtual bool AddVectorElement(int count, UT_String const& name, int length, AS_CellIterator& iterator,
                                  bool notify, UT_ComplexCommand* command, bool before);
    // Each file of a drawing (eDrawing) or layered bitmap (eBitmapImporters) kind becomes levels of its own;
    // true when one file was imported. The short form works at the application's current cell, records the
    // inverses with the undo manager and places the new levels before the current one.
    virtual bool AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files, bool keepLayers,
                                             UT_Progress* progress, bool clearErrors, bool createElement,
                                             bool scaleToScene);
    virtual bool AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files, bool keepLayers,
                                             UT_ComplexCommand* command, AS_CellIterator const& iterator,
                                             bool before, UT_Progress* progress, bool clearErrors,
                                             bool reparent, bool createElement, bool scaleToScene);
    // Drawing files into the current cell.
    virtual bool ImportIllustratorFile(std::vector<PL_FileSpec> const& files, AS_CellIterator const& iterator,
                                       bool unused, bool keepLayers, UT_Progress* progress);
    // Layered bitmap files; files whose colour mode the reader refuses come back in plainImages, to be
    // imported as flat images.
    virtual bool ImportPhotoshopFile(std::vector<PL_FileSpec> const& files, AS_CellIterator const& iterator,
                                     bool unused, bool before, bool keepLayers, UT_ComplexCommand* command,
                                     std::vector<PL_FileSpec>& plainImages, bool scaleToScene,
                                     UT_Progress* progress);
    // A copy of the bitmap into the current cell, undoable on its own.
    virtual bool ImportImageFromBuffer(BM_Bitmap const* bitmap, AS_CellIterator const& iterator, bool notify,
                                       UT_Progress* progress);
    // The commands that scale (and move) the iterator's bitmap level, run; their inverses as a new group for
    // the caller, or null when there is no bitmap level to change.
    virtual UT_Command* ScaleBitmapLevelToSceneRes(AS_CellIterator const& iterator,
                                                   CAnimationSetObj* project);
    virtual UT_Command* ScaleAndOffsetBitmapLevel(AS_CellIterator const& iterator, CAnimationSetObj* project,
                                                  bool unused, double offsetX, double offsetY, double scaleX,
                                                  double scaleY);
    // The file-dialog filter of the kinds in the mask.
    virtual void GetAllFilterForImport(UT_String& filter, int kinds);
    // Forgets the kept error texts without showing them.
    virtual void ClearError();
};
