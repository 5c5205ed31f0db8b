#pragma once
// What the scene model and the drag-and-drop layers ask of the import services, which live above them:
// telling movies by their extension, reading a Flash movie held in memory into a scene, running the Flash and
// movie-clip imports as commands, and making a bitmap vectoriser. The import services implement it and
// register their implementation at start-up (_instance, null before).

#include "BM_BmpVectorizeBase.h"
#include "SmPtr.h"

#include <memory>

class AS_CellIterator;
class CAnimationSetObj;
class CDopeSheetObj;
class PL_FileSpec;
class UT_Command;
class UT_Progress;
class UT_String;

class UT_ImportProviderAbstract
{
public:
    // True when the extension (any case) is a movie format the import services read.
    virtual bool IsMovieFormatSupported(UT_String const& extension) const = 0;
    // Reads a Flash movie held in memory into the scene as levels named after levelName; no undo. False when
    // the bytes are not a movie this program reads.
    virtual bool ImportFromBuffer(UT_String const& levelName, CDopeSheetObj& scene, UT_Progress* progress,
                                  unsigned char const* bytes, unsigned int size) = 0;
    // Imports a Flash movie held in memory into new levels of the scene as a command; its inverse, or null
    // when nothing was imported.
    virtual std::unique_ptr<UT_Command>
    ExecuteFlashImportCommand(unsigned char const* bytes, unsigned int size, UT_String const& levelName,
                              CDopeSheetObj& scene, CAnimationSetObj* project, UT_Progress* progress) = 0;
    // Imports the frames (and the sound) of a movie file into new levels of the scene named after levelName,
    // at the project's frame rate; opacity in percent, strictly between 0 and 100, becomes the alpha of every
    // image. The inverse of the import, or null: on failure, and always without a project.
    virtual std::unique_ptr<UT_Command> ExecuteMovieClipImportCmd(PL_FileSpec const& file,
                                                                  UT_String const& levelName, int frameRate,
                                                                  double opacity, CDopeSheetObj& scene,
                                                                  CAnimationSetObj* project,
                                                                  UT_Progress* progress) = 0;
    // A new bitmap vectoriser of the type for the iterator's cells (option: its palette is hidden).
    virtual SmPtr<BM_BmpVectorizeBase> GetBitmapVectorizer(AS_CellIterator const& iterator,
                                                           CAnimationSetObj* project,
                                                           BM_BmpVectorizeBase::eVectorizationType type,
                                                           bool option) = 0;

    static UT_ImportProviderAbstract* _instance;

protected:
    virtual ~UT_ImportProviderAbstract() = default;
};
