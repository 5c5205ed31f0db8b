#pragma once
// What the exposure sheet's import operations need from the services that lie above it, besides the file
// importer: the file choice, the multimedia layer (initialising it, its sound and movie filters, the movie
// import options), the scanner and the bitmap vectoriser. The application registers the services'
// implementation at start-up; without one the sheet still chooses files but finds no multimedia layer,
// scanner or vectoriser, and the commands that need them are not offered.

#include "BM_BmpVectorizeBase.h"
#include "PL_FileSpec.h"
#include "UT_String.h"

#include <memory>
#include <vector>

class AS_CellIterator;

class CAnimationSetObj;
class QWidget;
class UT_Progress;
class UT_TWAINListener;

class DS_ImportServices
{
public:
    virtual ~DS_ImportServices();

    // The registered services, or the sheet's own when none is.
    static DS_ImportServices& GetInstance();
    // Null gives back the sheet's own; the caller keeps what it registers.
    static void Register(DS_ImportServices* services);

    // What the services offer: the commands that need the rest are not offered.
    virtual bool CanImportSounds() const { return false; }
    virtual bool CanImportMovies() const { return false; }
    virtual bool CanScan() const { return false; }
    virtual bool CanVectorize() const { return false; }

    // The files the user chose in the Open dialog; empty when cancelled.
    virtual std::vector<PL_FileSpec> ChooseFiles(bool multiple, PL_FileSpec::SpecialFolderType folder,
                                                 UT_String const& filter, QWidget* parent, char const* key,
                                                 UT_String const& caption);
    virtual bool InitializeMultimedia() { return false; }
    virtual bool SoundImportFilter(UT_String&) { return false; }
    virtual bool MovieImportFilter(UT_String&) { return false; }
    // The import options of a movie; false when the user cancelled.
    virtual bool AskMovieOptions(QWidget*, float& alphaScale)
    {
        alphaScale = 100.0f;
        return false;
    }
    // Scans through the scanner's data source: opens it (false when there is none or it does not open), hands
    // each image to the listener, then closes what it opened.
    virtual bool Scan(UT_TWAINListener&) { return false; }
    // The vectoriser of the bitmaps of the iterator's current level; null without the import services.
    virtual std::unique_ptr<BM_BmpVectorizeBase> LevelVectoriser(AS_CellIterator const&, CAnimationSetObj*)
    {
        return nullptr;
    }
    // Imports the files as vector drawings at the iterator, recording its own undo entries.
    virtual void ImportVectorized(std::vector<PL_FileSpec> const&, AS_CellIterator&, CAnimationSetObj*, bool,
                                  UT_Progress*)
    {
    }
};
