#include "flaMovie.h"

#include "PL_FileSpec.h"
#include "flaDump.h"
#include "flaGeometry.h"
#include "flaSprite.h"
#include "flaUnits.h"

#include <algorithm>
#include <cstring>

flaMovie* flaMovie::pCurrentMovie = nullptr;

namespace
{

// Makes a movie the current one while it is written, and puts back the one before.
class CurrentMovieScope
{
public:
    explicit CurrentMovieScope(flaMovie* movie) : m_saved(flaMovie::pCurrentMovie)
    {
        flaMovie::pCurrentMovie = movie;
    }
    ~CurrentMovieScope() { flaMovie::pCurrentMovie = m_saved; }
    CurrentMovieScope(CurrentMovieScope const&) = delete;
    CurrentMovieScope& operator=(CurrentMovieScope const&) = delete;

private:
    flaMovie* m_saved;
};
} // namespace

flaMovie::Progress::~Progress() = default;

void flaUnsupported::AddUnsupportedElement(UnsupportedElement element)
{
    if (!UnsupportedElementAlreadyInserted(element))
        m_elements.push_back(element);
}

bool flaUnsupported::UnsupportedElementAlreadyInserted(UnsupportedElement element) const
{
    return std::find(m_elements.begin(), m_elements.end(), element) != m_elements.end();
}

flaMovie::flaMovie() : flaMovie(false) {}

flaMovie::flaMovie(bool sprite) : m_displayList(std::make_unique<flaDisplayList>()), m_isSprite(sprite)
{
    if (!sprite)
        pCurrentMovie = this;
}

flaMovie::~flaMovie()
{
    if (pCurrentMovie == this)
        pCurrentMovie = nullptr;
}

flaCharacter* flaMovie::GetCharacter(int id) const
{
    if (id < 0)
        return nullptr;
    auto it = m_characterById.find(id);
    return it == m_characterById.end() ? nullptr : it->second;
}

flaSound* flaMovie::GetSound(int id) const
{
    if (id < 0)
        return nullptr;
    auto it = m_soundById.find(id);
    return it == m_soundById.end() ? nullptr : it->second;
}

void flaMovie::SetFrameRate(int fps)
{
    if (fps >= 1 && fps <= 100)
        m_frameRate = fps;
}

void flaMovie::SetFrameSize(int width, int height)
{
    if (width < 1 || height < 1)
        return;
    m_width = width;
    m_height = height;
    m_aspect = static_cast<double>(width) / height;
}

void flaMovie::GetFrameSize(int& width, int& height) const
{
    width = m_width;
    height = m_height;
}

void flaMovie::CreateFrames(int count)
{
    for (int i = 0; i < count; ++i)
        m_frames.push_back(std::make_unique<flaFrame>(m_width, m_aspect));
}

void flaMovie::CreateFrameUpTo(int count)
{
    if (count > GetFrameCount())
        CreateFrames(count - GetFrameCount());
}

flaFrame* flaMovie::GetFrame(int index)
{
    return index >= 0 && index < GetFrameCount() ? m_frames[static_cast<std::size_t>(index)].get() : nullptr;
}

flaFrame const* flaMovie::GetFrame(int index) const
{
    return index >= 0 && index < GetFrameCount() ? m_frames[static_cast<std::size_t>(index)].get() : nullptr;
}

void flaMovie::RemoveFramesToEnd(int index)
{
    if (index >= 0 && index + 1 < GetFrameCount())
        m_frames.erase(m_frames.begin() + index, m_frames.end());
}

void flaMovie::ForceBackgroundColour(int index)
{
    flaFrame* frame = GetFrame(index);
    flaFrame const* first = GetFrame(0);
    if (index < 1 || !frame || !first)
        return;
    unsigned char const* colour = frame->GetBackGroundColor();
    if (std::memcmp(colour, first->GetBackGroundColor(), 4) == 0)
        return;
    if (!m_background)
    {
        m_background = new flaGeometryBackground(GetNewCharacterId());
        AddNewCharacter(m_background);
    }
    flaCharacterInfo info(m_background, 1, flaMatrix(), -1);
    // The shape is transparent black: a near-zero multiply and the frame's colour as add terms paint it.
    info.colorTransform = flaColorXForm(1, 1, 1, 1, colour[0], colour[1], colour[2], colour[3]);
    frame->PlaceNewCharacterInFrame(info);
}

void flaMovie::AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level)
{
    for (auto& frame : m_frames)
        frame->AssociateCharacterMatrices(matrices, level);
}

int flaMovie::AddNewCharacter(flaCharacter* character)
{
    m_characters.emplace_back(character);
    m_characterById.emplace(character->GetId(), character);
    return character->GetId();
}

int flaMovie::AddSound(flaSound* sound)
{
    for (auto const& held : m_sounds)
        if (held.get() == sound)
            return sound->GetId();
    if (sound->GetId() == -1)
        sound->SetId(GetNewCharacterId());
    m_sounds.emplace_back(sound);
    m_soundById.emplace(sound->GetId(), sound);
    return sound->GetId();
}

void flaMovie::AddJPEG(flaBitsJpegBase* bitmap)
{
    if (bitmap->characterId == -1)
        bitmap->characterId = GetNewCharacterId();
    m_jpegs.emplace_back(bitmap);
}

flaFont* flaMovie::getFont(fontInfo const& info)
{
    auto it = m_exportFonts.find(info);
    if (it == m_exportFonts.end())
        it = m_exportFonts.emplace(info, flaFont(GetNewCharacterId(), info)).first;
    return &it->second;
}

flaFont const* flaMovie::getFont(int id) const
{
    for (auto const& [info, font] : m_exportFonts)
        if (font.getId() == id)
            return &font;
    return nullptr;
}

void flaMovie::ActivateStreamedSoundExport(int samplesPerFrame)
{
    m_streamed.Activate(static_cast<unsigned short>(samplesPerFrame));
}

bool flaMovie::PlaceSoundInFrame(flaSoundInfo const& info, int index)
{
    CreateFrameUpTo(index + 1);
    GetFrame(index)->PlaceSoundInFrame(info);
    NoteFrameHeld(index);
    return true;
}

void flaMovie::DropFramesNotHeld()
{
    std::size_t const held = static_cast<std::size_t>(std::max(m_framesHeld, 1));
    if (m_frames.size() > held)
        m_frames.erase(m_frames.begin() + static_cast<std::ptrdiff_t>(held), m_frames.end());
}

flaPalette* flaMovie::GetPaletteInformation()
{
    return m_privateDataOn ? m_zvData.GetPaletteInformation() : nullptr;
}

unsigned int flaMovie::JPEGCopyTableSize() const
{
    return m_jpegTables.size() >= 2 ? static_cast<unsigned int>(m_jpegTables.size() - 2) : 0;
}

void flaMovie::JPEGCopyTable(unsigned char* destination) const
{
    if (unsigned int const n = JPEGCopyTableSize())
        std::memcpy(destination, m_jpegTables.data(), n);
}

bool flaMovie::DumpMovieToFile(PL_FileSpec const& file, flaDump& dump, bool& compress)
{
    CurrentMovieScope current(this);
    if (!DumpHeaderToBuffer(dump))
        return false;
    if (m_preloader && !DumpPreloaderToBuffer(dump))
        return false;
    if (!DumpMovieToBuffer(dump))
        return false;
    return dump.WriteFileOnDisk(file, compress);
}

bool flaMovie::DumpHeaderToBuffer(flaDump& dump)
{
    for (char c : {'F', 'W', 'S'})
        dump.DataU8(static_cast<unsigned char>(c));
    dump.DataU8(6);
    // The file length, patched once the movie is written.
    dump.DataU32(2500);
    int const n = flaDump::GetBitNumber(std::max(m_width, m_height) * flaTwipsPerPixel) + 1;
    dump.UBits(static_cast<unsigned>(n), 5);
    dump.SBits(0, n);
    dump.SBits(m_width * flaTwipsPerPixel, n);
    dump.SBits(0, n);
    dump.SBits(m_height * flaTwipsPerPixel, n);
    // 8.8 fixed point, no fraction.
    dump.DataU16(static_cast<unsigned short>(m_frameRate << 8));
    dump.DataU16(static_cast<unsigned short>(m_frames.size()));
    return true;
}

bool flaMovie::DumpPreloaderToBuffer(flaDump& dump)
{
    for (int i = 0; i < 2; ++i)
        if (flaFrame* frame = GetFrame(i))
            frame->DumpActionsToBuffer(dump);
    return true;
}

bool flaMovie::DumpAllBitmap(flaDump& dump)
{
    if (m_hasJpegTables)
    {
        dump.DataU16(0x023F);
        dump.DataU32(static_cast<unsigned long>(m_jpegTables.size()));
        dump.ChunkDump(m_jpegTables.data(), static_cast<unsigned int>(m_jpegTables.size()));
    }
    for (auto const& bitmap : m_jpegs)
        bitmap->DumpInFile(dump);
    for (auto const& bitmap : m_lossless)
        bitmap->DumpInFile(dump);
    for (auto const& bitmap : m_lossless2)
        bitmap->DumpInFile(dump);
    return true;
}

bool flaMovie::DumpAllFonts(flaDump& dump)
{
    for (auto const& [info, font] : m_exportFonts)
        font.DumpCharacterInFile(dump);
    return true;
}

bool flaMovie::DumpMovieToBuffer(flaDump& dump)
{
    CurrentMovieScope current(this);
    if (m_protected)
        dump.DataU16(0x0600);
    DumpAllBitmap(dump);
    DumpAllFonts(dump);
    m_streamed.DumpHeader(dump);
    flaFrame const* previous = nullptr;
    for (int i = m_preloader ? 2 : 0; i < GetFrameCount(); ++i)
    {
        flaFrame const* frame = GetFrame(i);
        if (m_streamed.IsActive() && frame->GetStreamedSound())
            m_streamed.DumpBlock(dump, *frame->GetStreamedSound());
        for (unsigned int s = 0; s < frame->GetSoundCount(); ++s)
        {
            flaSoundInfo const& start = frame->GetSound(s);
            flaSound* sound = GetSound(start.soundId);
            if (!sound)
                continue;
            sound->DumpSoundInFile(dump);
            start.DumpSoundStartInFile(dump);
        }
        frame->DumpFrameInFile(dump, previous, true);
        previous = frame;
    }
    if (m_privateDataOn)
        m_zvData.Dump(dump);
    dump.DataU16(0);
    dump.FixU32(4, dump.GetCurrentPosition());
    return true;
}
