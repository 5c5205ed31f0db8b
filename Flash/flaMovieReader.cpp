// Reading an SWF file into the movie model.

#include "DB_Exception.h"
#include "FlashLogging.h"
#include "PL_FileSpec.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaRead.h"
#include "flaSprite.h"
#include "flaTextGeometry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

namespace
{
// The note each unsupported tag leaves; tags not listed here are skipped without one.
struct UnsupportedTag
{
    int code;
    flaUnsupported::UnsupportedElement element;
};

constexpr UnsupportedTag kUnsupportedTags[] = {
    {33, flaUnsupported::kText},
    {37, flaUnsupported::kText},
    {46, flaUnsupported::kMorphShape},
    {12, flaUnsupported::kDoAction},
    {7, flaUnsupported::kButton},
    {17, flaUnsupported::kButton},
    {23, flaUnsupported::kButton},
    {34, flaUnsupported::kButton},
    {40, flaUnsupported::kNameCharacter},
    {43, flaUnsupported::kFrameLabel},
    {56, flaUnsupported::kExportAssets},
    {57, flaUnsupported::kImportAssets},
    {58, flaUnsupported::kEnableDebugger},
    {59, flaUnsupported::kDoInitAction},
    {60, flaUnsupported::kVideoStream},
    {61, flaUnsupported::kVideoFrame},
    {64, flaUnsupported::kEnableDebugger2},
    {65, flaUnsupported::kScriptLimits},
    {66, flaUnsupported::kSetTabIndex},
    {69, flaUnsupported::kFileAttributes},
    {70, flaUnsupported::kPlaceObject3},
    {71, flaUnsupported::kImportAssets2},
    {73, flaUnsupported::kFontAlignZones},
    {74, flaUnsupported::kCSMTextSettings},
    {75, flaUnsupported::kDefineFont3},
    {77, flaUnsupported::kMetadata},
    {78, flaUnsupported::kScalingGrid},
    {83, flaUnsupported::kDefineShape4},
    {84, flaUnsupported::kMorphShape2},
};

// The private palette tag's code.
constexpr int kPrivateTag = 731;

} // namespace

bool flaMovie::ReadMovieFromFile(PL_FileSpec const& file, Progress* progress)
{
    std::ifstream stream;
    if (!file.get_fstream(stream, std::ios::in | std::ios::binary) || !stream)
        return false;
    try
    {
        flaRead reader(stream);
        return ReadMovie(reader, progress);
    }
    catch (flaRead::dekompressError const&)
    {
        qCDebug(lcFlash) << "Compressed SWF could not be decompressed";
    }
    catch (...)
    {
        qCDebug(lcFlash) << "Some error while importing SWF";
    }
    return false;
}

bool flaMovie::ReadMovieFromBuffer(unsigned char const* bytes, int length, Progress* progress)
{
    try
    {
        flaRead reader(length, bytes);
        return ReadMovie(reader, progress);
    }
    catch (flaRead::dekompressError const&)
    {
        qCDebug(lcFlash) << "Compressed SWF could not be decompressed";
    }
    catch (...)
    {
        qCDebug(lcFlash) << "Some error while importing SWF";
    }
    return false;
}

bool flaMovie::ReadMovie(flaRead& reader, Progress* progress)
{
    unsigned char header[8];
    reader.GetHeader(header);
    if (std::memcmp(header, "FWS", 3) != 0)
    {
        qCDebug(lcFlash) << "ERROR: Illegal Header - not a Shockwave Flash File";
        return false;
    }
    reader.version = header[3];
    std::uint32_t const length =
        static_cast<std::uint32_t>(header[4]) | (static_cast<std::uint32_t>(header[5]) << 8) |
        (static_cast<std::uint32_t>(header[6]) << 16) | (static_cast<std::uint32_t>(header[7]) << 24);
    if (length <= 20)
    {
        qCDebug(lcFlash) << "ERROR: file size is too short";
        return false;
    }
    SRECT frame;
    reader.GetRect(&frame);
    unsigned short const rate = reader.GetWord();
    unsigned short const frameCount = reader.GetWord();
    int const fps = rate >> 8;
    if (fps >= 1 && fps <= 100)
        SetFrameRate(fps);
    long long const w = (static_cast<long long>(frame.Xmax) - frame.Xmin) / 20;
    long long const h = (static_cast<long long>(frame.Ymax) - frame.Ymin) / 20;
    if (w > 0 && h > 0)
    {
        m_width = static_cast<int>(w);
        m_height = static_cast<int>(h);
        m_aspect = static_cast<double>(static_cast<long long>(frame.Xmax) - frame.Xmin) /
                   static_cast<double>(static_cast<long long>(frame.Ymax) - frame.Ymin);
    }
    reader.ChargeFrames(frameCount);
    CreateFrames(frameCount);
    reader.translationScale = 1.0f / (static_cast<float>(m_width) * 20.0f);
    ParseTags(reader, progress);
    DropFramesNotHeld();
    // A sprite shows its objects in every frame it is shown in: what the frames hold once sprites are walked
    // into is bounded by the image's bytes as the top-level placements are.
    if (!ShowsAtMost(flaRead::PlacementBudget(reader.GetLength()),
                     flaRead::ShownAtOnceBudget(reader.GetLength())))
    {
        qCDebug(lcFlash) << "SWF shows too many objects for its size";
        return false;
    }
    PreProsessStaticCharacters();
    return true;
}

namespace
{
// Counts a frame's placements as flaCharacterInfoIterator walks them: a shown sprite's frame in place of the
// sprite, one step for the sprite itself. False as soon as the count passes the budget.
bool CountShown(flaFrame const& frame, std::uint64_t budget, std::uint64_t& steps)
{
    flaFrame::IterPair const pair = frame.CharacterBeginIter();
    for (auto it = pair.current; it != pair.end; ++it)
    {
        flaCharacterInfo const& info = it->second;
        if (++steps > budget)
            return false;
        if (!info.character || !info.character->IsSprite())
            continue;
        auto const* sprite = static_cast<flaSprite const*>(info.character);
        int const count = sprite->GetFrameCount();
        if (count > 0 && !CountShown(*sprite->GetFrame(info.age % count), budget, steps))
            return false;
    }
    return true;
}
} // namespace

bool flaMovie::ShowsAtMost(std::uint64_t budget, std::uint64_t atOnce) const
{
    std::uint64_t steps = 0;
    std::uint64_t most = 0;
    for (int i = 0; i < GetFrameCount(); ++i)
    {
        std::uint64_t const before = steps;
        if (!CountShown(*GetFrame(i), budget, steps))
            return false;
        most = std::max(most, steps - before);
        if (most > atOnce)
            return false;
    }
    // Whatever is shown at once becomes that many levels of cells over every frame of the movie, including
    // frames the objects left and frames only the header counts.
    return most == 0 || static_cast<std::uint64_t>(GetFrameCount()) <= budget / most;
}

void flaMovie::ParseTags(flaRead& reader, Progress* progress)
{
    while (!m_protected && reader.GetPosition() < reader.GetLength())
    {
        if (progress && !progress->Step(std::min(1.0f, static_cast<float>(reader.GetPosition()) /
                                                           static_cast<float>(reader.GetLength()))))
            break;
        int const code = reader.GetTag();
        std::uint64_t const end = reader.GetTagEnd();
        if (code == 0)
            break;
        switch (code)
        {
        case 1:
            ParseShowFrame(reader);
            break;
        case 2:
        case 22:
            ParseDefineShape(reader, false);
            break;
        case 32:
            ParseDefineShape(reader, true);
            break;
        case 4:
            ParsePlaceObject(reader);
            break;
        case 5:
            ParseRemoveObject(reader);
            break;
        case 26:
            ParsePlaceObject2(reader);
            break;
        case 28:
            ParseRemoveObject2(reader);
            break;
        case 6:
            ParseDefineBits(reader);
            break;
        case 21:
            ParseDefineBitsJPEG2(reader);
            break;
        case 35:
            ParseDefineBitsJPEG3(reader);
            break;
        case 8:
            ParseJPEGTables(reader);
            break;
        case 20:
            ParseDefineBitsLossless(reader);
            break;
        case 36:
            ParseDefineBitsLossless2(reader);
            break;
        case 9:
            ParseSetBackgroundColor(reader);
            break;
        case 10:
            ParseDefineFont(reader);
            break;
        case 48:
            ParseDefineFont2(reader);
            break;
        case 13:
            ParseDefineFontInfo(reader);
            break;
        case 62:
            ParseDefineFontInfo2(reader);
            break;
        case 11:
            ParseDefineText(reader);
            break;
        case 14:
            ParseDefineSound(reader);
            break;
        case 15:
            ReadSoundStartFromFile(reader);
            break;
        case 18:
            ParseSoundStreamHead(reader);
            break;
        case 45:
            ParseSoundStreamHead2(reader);
            break;
        case 19:
            ParseSoundStreamBlock(reader);
            break;
        case 24:
            m_protected = true;
            break;
        case 39:
            ParseDefineSprite(reader);
            break;
        case kPrivateTag:
            m_zvData.Read(reader);
            break;
        default:
            for (UnsupportedTag const& tag : kUnsupportedTags)
                if (tag.code == code)
                    AddToUnsupportedList(tag.element);
            break;
        }
        reader.SetPosition(end);
    }
}

void flaMovie::GrowToCurrentFrame(flaRead& reader)
{
    // A writer that cannot go back to its header leaves the frame count at 0 (ffmpeg does): the movie has
    // the frames its ShowFrame tags end, as players show them.
    if (!m_isSprite && m_currentFrame >= 0 && m_currentFrame == GetFrameCount())
    {
        reader.ChargeFrames(1);
        CreateFrames(1);
    }
}

void flaMovie::ParseShowFrame(flaRead& reader)
{
    // Copying and ageing walk the whole display list once per frame: bounded over the read.
    reader.ChargeWork(2ull * m_displayList->size());
    GrowToCurrentFrame(reader);
    if (flaFrame* frame = CurrentFrame())
    {
        for (flaCharacterInfo const& info : *m_displayList)
            if (!frame->GetCharacterByDepth(info.depth))
            {
                reader.ChargePlacements(1);
                frame->PlaceNewCharacterInFrame(info);
            }
        NoteFrameHeld(m_currentFrame);
    }
    for (flaCharacterInfo& info : *m_displayList)
        ++info.age;
    ++m_currentFrame;
}

void flaMovie::ParsePlaceObject(flaRead& reader)
{
    int const id = reader.GetWord();
    int const depth = reader.GetWord();
    flaMatrix matrix;
    matrix.ReadFromFile(reader);
    flaCharacter* character = Rebound(GetCharacter(id));
    if (!character)
        return;
    NotePlaced(character);
    flaCharacterInfo info(character, depth, matrix, -1);
    if (reader.BytesLeftInTag() > 0)
        info.colorTransform.ReadFromFile(reader, false);
    m_displayList->Add(info);
}

void flaMovie::ParsePlaceObject2(flaRead& reader)
{
    unsigned char const flags = reader.GetByte();
    int const depth = reader.GetWord();
    int id = -1;
    flaMatrix matrix;
    flaColorXForm colour;
    int clipDepth = 0;
    if (flags & 0x02)
        id = reader.GetWord();
    if (flags & 0x04)
        matrix.ReadFromFile(reader);
    if (flags & 0x08)
        colour.ReadFromFile(reader, true);
    if (flags & 0x10)
        reader.GetWord();
    if (flags & 0x20)
        reader.GetString();
    if (flags & 0x40)
    {
        clipDepth = reader.GetWord();
        AddToUnsupportedList(flaUnsupported::kClipDepth);
    }
    if (flags & 0x80)
        AddToUnsupportedList(flaUnsupported::kClipActions);
    auto apply = [&](flaCharacterInfo& info)
    {
        if (flags & 0x04)
            info.matrix = matrix;
        if (flags & 0x08)
            info.colorTransform = colour;
        if (flags & 0x40)
            info.clipDepth = clipDepth;
    };
    if (flags & 0x02)
    {
        flaCharacter* character = Rebound(GetCharacter(id));
        if (!character)
            return;
        NotePlaced(character);
        if (!(flags & 0x01))
        {
            flaCharacterInfo info(character, depth);
            apply(info);
            m_displayList->Add(info);
        }
        else if (flaCharacterInfo* info = m_displayList->Get(depth))
        {
            info->character = character;
            apply(*info);
        }
        return;
    }
    if (flaCharacterInfo* info = m_displayList->Get(depth))
        apply(*info);
}

void flaMovie::ParseRemoveObject(flaRead& reader)
{
    int const id = reader.GetWord();
    int const depth = reader.GetWord();
    if (GetCharacter(id))
        m_displayList->Remove(depth);
}

void flaMovie::ParseRemoveObject2(flaRead& reader)
{
    m_displayList->Remove(reader.GetWord());
}

void flaMovie::ParseDefineShape(flaRead& reader, bool withAlpha)
{
    int const id = reader.GetWord();
    AddNewCharacter(new flaGeometry(id, reader, withAlpha));
}

void flaMovie::ParseDefineText(flaRead& reader)
{
    int const id = reader.GetWord();
    AddNewCharacter(new flaTextGeometry(id, reader));
}

void flaMovie::ParseDefineSprite(flaRead& reader)
{
    int const id = reader.GetWord();
    AddNewCharacter(new flaSprite(id, this, reader));
}

namespace
{
template <class Bitmap, class... Args> Bitmap* ReadBitmap(flaRead& reader, Args&&... args)
{
    auto bitmap = std::make_unique<Bitmap>(std::forward<Args>(args)...);
    bitmap->ReadFromFile(reader);
    return bitmap.release();
}
} // namespace

void flaMovie::ParseDefineBits(flaRead& reader)
{
    AddReadJPEG(ReadBitmap<flaBitsJpeg>(reader, *this));
}

void flaMovie::ParseDefineBitsJPEG2(flaRead& reader)
{
    AddReadJPEG(ReadBitmap<flaBitsJpeg2>(reader));
}

void flaMovie::ParseDefineBitsJPEG3(flaRead& reader)
{
    AddReadJPEG(ReadBitmap<flaBitsJpeg3>(reader));
}

void flaMovie::AddReadJPEG(flaBitsJpegBase* bitmap)
{
    std::unique_ptr<flaBitsJpegBase> held(bitmap);
    int const id = held->characterId;
    if (id >= 0 && (m_jpegs.Find(static_cast<unsigned int>(id)) || m_bitmapRedefinitions.count(id)))
    {
        held->characterId = m_nextInternalId++;
        m_bitmapRedefinitions[id] = held->characterId;
        ++m_redefinitionCount;
    }
    AddJPEG(held.release());
}

flaCharacter* flaMovie::Rebound(flaCharacter* character)
{
    auto* const shape = dynamic_cast<flaGeometry*>(character);
    if (m_bitmapRedefinitions.empty() || !shape || !shape->IsRead())
        return character;
    flaCharacter*& copy = m_reboundShapes[{character, m_redefinitionCount}];
    if (!copy)
    {
        // Read placements are centred on the frame only once the file is read, copies alike.
        auto made = std::make_unique<flaGeometry>(m_nextInternalId++, *shape, m_bitmapRedefinitions);
        copy = made.get();
        AddNewCharacter(made.release());
    }
    return copy;
}

void flaMovie::ParseDefineBitsLossless(flaRead& reader)
{
    AddLossless(ReadBitmap<flaBitsLossless>(reader));
}

void flaMovie::ParseDefineBitsLossless2(flaRead& reader)
{
    AddLossless2(ReadBitmap<flaBitsLossless2>(reader));
}

void flaMovie::ParseJPEGTables(flaRead& reader)
{
    std::vector<unsigned char> tables(reader.BytesLeftInTag());
    reader.GetNBytes(static_cast<unsigned int>(tables.size()), tables.data());
    m_jpegTables.swap(tables);
    m_hasJpegTables = true;
}

void flaMovie::ParseSetBackgroundColor(flaRead& reader)
{
    unsigned char const r = reader.GetByte();
    unsigned char const g = reader.GetByte();
    unsigned char const b = reader.GetByte();
    GrowToCurrentFrame(reader);
    if (flaFrame* frame = CurrentFrame())
        frame->SetBackGroundColor(r, g, b, 255);
}

namespace
{
template <class Font> ImportFont* ReadFont(flaRead& reader)
{
    auto font = std::make_unique<Font>();
    font->ReadFromFile(reader);
    return font.release();
}
} // namespace

void flaMovie::ParseDefineFont(flaRead& reader)
{
    AddImportFont(ReadFont<ImportDefineFont>(reader), 10);
}

void flaMovie::ParseDefineFont2(flaRead& reader)
{
    AddImportFont(ReadFont<ImportDefineFont2>(reader), 48);
}

void flaMovie::ParseDefineFontInfo(flaRead& reader)
{
    AddImportFont(ReadFont<ImportDefineFontInfo>(reader), 13);
}

void flaMovie::ParseDefineFontInfo2(flaRead& reader)
{
    AddImportFont(ReadFont<ImportDefineFontInfo2>(reader), 62);
}

void flaMovie::ParseDefineSound(flaRead& reader)
{
    auto sound = std::make_unique<flaSound>();
    sound->ReadSoundFromFile(reader);
    flaSound* held = sound.get();
    m_sounds.push_back(std::move(sound));
    m_soundById.emplace(held->GetId(), held);
}

void flaMovie::ReadSoundStartFromFile(flaRead& reader)
{
    flaSoundInfo info;
    info.Read(reader);
    if (info.StopsSound() || !GetSound(info.soundId) || m_currentFrame < 0)
        return;
    if (m_currentFrame >= GetFrameCount())
        reader.ChargeFrames(static_cast<std::uint64_t>(m_currentFrame + 1 - GetFrameCount()));
    PlaceSoundInFrame(info, m_currentFrame);
}

void flaMovie::ParseSoundStreamHead(flaRead& reader)
{
    auto sound = std::make_unique<flaSound>();
    sound->ReadSoundStreamFromFile(false, reader);
    m_streamSound = std::move(sound);
}

void flaMovie::ParseSoundStreamHead2(flaRead& reader)
{
    auto sound = std::make_unique<flaSound>();
    sound->ReadSoundStreamFromFile(true, reader);
    m_streamSound = std::move(sound);
}

void flaMovie::ParseSoundStreamBlock(flaRead& reader)
{
    GrowToCurrentFrame(reader);
    flaFrame* frame = CurrentFrame();
    if (!frame || !m_streamSound)
        return;
    frame->PlaceStreamedSoundInFrame(m_streamSound->ReadSoundStreamBlockFromFile(reader));
    NoteFrameHeld(m_currentFrame);
}

void flaMovie::AddImportFont(ImportFont* font, int tagCode)
{
    std::unique_ptr<ImportFont> held(font);
    switch (tagCode)
    {
    case 10:
        m_importFonts[0].push_back(std::move(held));
        break;
    case 48:
        m_importFonts[1].push_back(std::move(held));
        break;
    case 13:
        m_importFonts[2].push_back(std::move(held));
        break;
    case 62:
        m_importFonts[3].push_back(std::move(held));
        break;
    default:
        qCDebug(lcFlash) << "Invalid SWF font tag code";
        break;
    }
}

void flaMovie::buildBloatedFonts()
{
    for (auto& record : m_importFonts[0])
        m_bloatedFonts.emplace_back(static_cast<ImportDefineFont&>(*record).buildBloated());
    for (auto& record : m_importFonts[1])
        m_bloatedFonts.emplace_back(static_cast<ImportDefineFont2&>(*record).buildBloated());
    char const* const names[2] = {"DefineFontInfo", "DefineFontInfo2"};
    for (int kind = 0; kind < 2; ++kind)
        for (auto& record : m_importFonts[2 + kind])
        {
            auto const match = std::find_if(m_bloatedFonts.begin(), m_bloatedFonts.end(),
                                            [&](auto const& font) { return font->getId() == record->id; });
            if (match == m_bloatedFonts.end())
                qCDebug(lcFlash).nospace() << "Cannot match " << names[kind] << " (font id " << record->id
                                           << ") to any previously defined font";
            else
                static_cast<ImportDefineFontInfo&>(*record).buildBloated(**match);
        }
    for (auto& list : m_importFonts)
        list.clear();
}

flaFont const* flaMovie::getBloatedFont(int id) const
{
    for (auto const& font : m_bloatedFonts)
        if (font->getId() == id)
            return font.get();
    return nullptr;
}

bool flaMovie::PreProsessStaticCharacters()
{
    flaCharacterMatrices matrices;
    AssociateCharacterMatrices(matrices, 0);
    flaMatrix const centre(1, 0, 0, 1, -0.5f, static_cast<float>(-0.5 / m_aspect));
    flaMatrix const uncentre(1, 0, 0, 1, 0.5f, static_cast<float>(0.5 / m_aspect));
    for (auto const& character : m_characters)
    {
        auto it = matrices.find(character.get());
        if (it == matrices.end())
            continue;
        flaMatrices& placements = it->second;
        if (character->IsSprite() || !placements.Static())
        {
            for (flaMatrixLevel& entry : placements)
                if (entry.level == 0)
                {
                    flaMatrix moved;
                    moved.Multiply(*entry.matrix, centre);
                    *entry.matrix = moved;
                }
            continue;
        }
        flaMatrix baked;
        baked.Multiply(placements.GetStaticMatrix(), centre);
        character->SetTransformation(baked);
        for (flaMatrixLevel& entry : placements)
            *entry.matrix = entry.level == 0 ? flaMatrix() : uncentre;
    }
    return true;
}
