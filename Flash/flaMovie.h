#pragma once
// The model of one SWF movie, the writer of the whole file (version 6, plain or compressed, with an optional
// two-frame preloader) and the reader that turns any SWF file back into the same model.

#include "flaBitsBase.h"
#include "flaFont.h"
#include "flaFrame.h"
#include "flaPalette.h"
#include "flaSound.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class PL_FileSpec;
class flaCharacter;
class flaDump;
class flaGeometryBackground;
class flaRead;

// Features of a read file the import cannot carry, in the order first met, each once.
class flaUnsupported
{
public:
    enum UnsupportedElement
    {
        kText = 0,
        kMorphShape = 1,
        kDoAction = 2,
        kButton = 3,
        kClipDepth = 4,
        kLosslessBitmap = 5,
        kNameCharacter = 6,
        kFrameLabel = 7,
        kFreeCharacter = 8,
        kExportAssets = 9,
        kImportAssets = 10,
        kEnableDebugger = 11,
        kDoInitAction = 12,
        kVideoStream = 13,
        kVideoFrame = 14,
        kEnableDebugger2 = 15,
        kScriptLimits = 16,
        kSetTabIndex = 17,
        kFileAttributes = 18,
        kPlaceObject3 = 19,
        kImportAssets2 = 20,
        kFontAlignZones = 21,
        kCSMTextSettings = 22,
        kDefineFont3 = 23,
        kMetadata = 24,
        kScalingGrid = 25,
        kDefineShape4 = 26,
        kMorphShape2 = 27,
        kClipActions = 28
    };

    void AddUnsupportedElement(UnsupportedElement element);
    bool UnsupportedElementAlreadyInserted(UnsupportedElement element) const;
    int GetUnsupportedElementCount() const { return static_cast<int>(m_elements.size()); }
    std::vector<UnsupportedElement>::const_iterator GetUnsupportedElementBegin() const
    {
        return m_elements.begin();
    }
    std::vector<UnsupportedElement>::const_iterator GetUnsupportedElementEnd() const
    {
        return m_elements.end();
    }

private:
    std::vector<UnsupportedElement> m_elements;
};

class flaMovie
{
public:
    // Asked as the read goes on; false stops it.
    class Progress
    {
    public:
        virtual ~Progress();
        virtual bool Step(float fraction) = 0;
    };

    // The movie being built or written; the text writer reads its frame size and fonts through it.
    static flaMovie* pCurrentMovie;

    flaMovie();
    flaMovie(flaMovie const&) = delete;
    flaMovie& operator=(flaMovie const&) = delete;
    virtual ~flaMovie();

    virtual flaCharacter* GetCharacter(int id) const;
    virtual flaSound* GetSound(int id) const;
    virtual flaUnsupported& GetUnsupported() { return m_unsupported; }

    // Settings.
    void SetFrameRate(int fps);
    int GetFrameRate() const { return m_frameRate; }
    void SetFrameSize(int width, int height);
    void GetFrameSize(int& width, int& height) const;
    double GetAspect() const { return m_aspect; }
    bool m_privateDataOn = false;
    bool m_protected = false;
    bool m_preloader = false;

    // Frames.
    void CreateFrames(int count);
    void CreateFrameUpTo(int count);
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    flaFrame* GetFrame(int index);
    flaFrame const* GetFrame(int index) const;
    void RemoveFramesToEnd(int index);
    void ForceBackgroundColour(int index);
    void AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level);

    // Identifiers and dictionary.
    int GetNewCharacterId() { return m_nextId++; }
    int AddNewCharacter(flaCharacter* character);
    std::vector<std::unique_ptr<flaCharacter>> const& GetCharacters() const { return m_characters; }
    int AddSound(flaSound* sound);
    std::vector<std::unique_ptr<flaSound>> const& GetSounds() const { return m_sounds; }
    void AddJPEG(flaBitsJpegBase* bitmap);
    flaJPEGContainer const& GetJPEGs() const { return m_jpegs; }
    flaBitsLosslessList const& GetLossless() const { return m_lossless; }
    flaBitsLossless2List const& GetLossless2() const { return m_lossless2; }
    void AddLossless(flaBitsLossless* bitmap) { m_lossless.emplace_back(bitmap); }
    void AddLossless2(flaBitsLossless2* bitmap) { m_lossless2.emplace_back(bitmap); }
    flaFont* getFont(fontInfo const& info);
    flaFont const* getFont(int id) const;
    void ActivateStreamedSoundExport(int samplesPerFrame);
    flaStreamedSound const& GetStreamedSound() const { return m_streamed; }
    bool PlaceSoundInFrame(flaSoundInfo const& info, int index);
    flaPalette* GetPaletteInformation();
    flaPalette const* GetExistingPaletteInformation() const
    {
        return m_zvData.GetExistingPaletteInformation();
    }
    unsigned int JPEGCopyTableSize() const;
    void JPEGCopyTable(unsigned char* destination) const;
    std::vector<unsigned char> const& GetJPEGTables() const { return m_jpegTables; }
    flaSound const* GetStreamSoundFromFile() const { return m_streamSound.get(); }

    // Writing.
    bool DumpMovieToFile(PL_FileSpec const& file, flaDump& dump, bool& compress);
    bool DumpHeaderToBuffer(flaDump& dump);
    bool DumpPreloaderToBuffer(flaDump& dump);
    bool DumpMovieToBuffer(flaDump& dump);
    bool DumpAllBitmap(flaDump& dump);
    bool DumpAllFonts(flaDump& dump);

    // Reading. A file that cannot be read, or any read past a tag or the file, gives false and a message on
    // standard error; the movie is then to be discarded.
    bool ReadMovieFromFile(PL_FileSpec const& file, Progress* progress);
    bool ReadMovieFromBuffer(unsigned char const* bytes, int length, Progress* progress);
    bool ReadMovie(flaRead& reader, Progress* progress);
    // Whether the frames, every sprite shown walked into as the frame shows it, place at most budget
    // objects, the most objects one frame shows times the number of frames is within the budget too, and
    // no frame shows more than atOnce objects. The walk stops at the budget, however deep the sprites nest.
    bool ShowsAtMost(std::uint64_t budget,
                     std::uint64_t atOnce = std::numeric_limits<std::uint64_t>::max()) const;
    void ParseTags(flaRead& reader, Progress* progress);
    void ParseShowFrame(flaRead& reader);
    void ParsePlaceObject(flaRead& reader);
    void ParsePlaceObject2(flaRead& reader);
    void ParseRemoveObject(flaRead& reader);
    void ParseRemoveObject2(flaRead& reader);
    void ParseDefineShape(flaRead& reader, bool withAlpha);
    void ParseDefineText(flaRead& reader);
    void ParseDefineSprite(flaRead& reader);
    void ParseDefineBits(flaRead& reader);
    void ParseDefineBitsJPEG2(flaRead& reader);
    void ParseDefineBitsJPEG3(flaRead& reader);
    void ParseDefineBitsLossless(flaRead& reader);
    void ParseDefineBitsLossless2(flaRead& reader);
    void ParseJPEGTables(flaRead& reader);
    void ParseSetBackgroundColor(flaRead& reader);
    void ParseDefineFont(flaRead& reader);
    void ParseDefineFont2(flaRead& reader);
    void ParseDefineFontInfo(flaRead& reader);
    void ParseDefineFontInfo2(flaRead& reader);
    void ParseDefineSound(flaRead& reader);
    void ReadSoundStartFromFile(flaRead& reader);
    void ParseSoundStreamHead(flaRead& reader);
    void ParseSoundStreamHead2(flaRead& reader);
    void ParseSoundStreamBlock(flaRead& reader);
    void AddImportFont(ImportFont* font, int tagCode);
    void buildBloatedFonts();
    flaFont const* getBloatedFont(int id) const;
    std::vector<std::unique_ptr<flaFont>> const& GetBloatedFonts() const { return m_bloatedFonts; }
    void AddToUnsupportedList(flaUnsupported::UnsupportedElement element)
    {
        GetUnsupported().AddUnsupportedElement(element);
    }
    virtual bool PreProsessStaticCharacters();

protected:
    // A sprite is a movie inside a movie: it never becomes the current movie.
    explicit flaMovie(bool sprite);
    // Called for every character a placement read from a file names.
    virtual void NotePlaced(flaCharacter*) {}
    // The character a placement shows: a shape read from the file, once bitmaps it may fill with were
    // defined again, is a copy that fills with their latest definitions.
    flaCharacter* Rebound(flaCharacter* character);
    // Past the header's frame count, the frame a tag of the file belongs to is made as it is read.
    void GrowToCurrentFrame(flaRead& reader);
    // A bitmap read from the file joins the movie; a second definition of an id takes an id of its own.
    void AddReadJPEG(flaBitsJpegBase* bitmap);
    flaFrame* CurrentFrame() { return GetFrame(m_currentFrame); }
    // A tag of the file gave the frame at index something to hold: a shown display list, a sound.
    void NoteFrameHeld(int index) { m_framesHeld = std::max(m_framesHeld, index + 1); }
    // After the tags: a header may claim more frames than the tags fill (only its count changed, say);
    // the movie keeps the frames its tags hold, at least one, as a player shows them.
    void DropFramesNotHeld();

    flaStreamedSound m_streamed;
    int m_currentFrame = 0;
    int m_framesHeld = 0;
    std::unique_ptr<flaDisplayList> m_displayList;
    std::vector<std::unique_ptr<flaFrame>> m_frames;

private:
    std::vector<std::unique_ptr<flaCharacter>> m_characters;
    std::unordered_map<int, flaCharacter*> m_characterById;
    std::map<fontInfo, flaFont> m_exportFonts;
    std::vector<std::unique_ptr<flaFont>> m_bloatedFonts;
    std::vector<std::unique_ptr<ImportFont>> m_importFonts[4];
    std::vector<std::unique_ptr<flaSound>> m_sounds;
    std::unordered_map<int, flaSound*> m_soundById;
    std::vector<unsigned char> m_jpegTables;
    bool m_hasJpegTables = false;
    flaJPEGContainer m_jpegs;
    flaBitsLosslessList m_lossless;
    flaBitsLossless2List m_lossless2;
    int m_frameRate = 24;
    int m_width = 640;
    int m_height = 480;
    double m_aspect = 640.0 / 480.0;
    flaUnsupported m_unsupported;
    int m_nextId = 1;
    std::unique_ptr<flaSound> m_streamSound;
    flaGeometryBackground* m_background = nullptr;
    flaZVData m_zvData;
    // Bitmaps defined again under an id already taken (after a FreeCharacter, as ffmpeg writes a movie of
    // JPEG frames): the id's latest definition, kept under an id of its own above the file's 16-bit ids,
    // and the copies of shapes placed since, which fill with it.
    std::map<int, int> m_bitmapRedefinitions;
    int m_nextInternalId = 0x10000;
    int m_redefinitionCount = 0;
    std::map<std::pair<flaCharacter const*, int>, flaCharacter*> m_reboundShapes;
    bool m_isSprite = false;
};
