#include "flaSprite.h"

#include "DB_Exception.h"
#include "flaDump.h"
#include "flaRead.h"

#include <algorithm>

flaSprite::flaSprite(int id, flaMovie* parent) : flaCharacter(id), flaMovie(true), m_parent(parent) {}

flaSprite::flaSprite(int id, flaMovie* parent, flaRead& reader) : flaSprite(id, parent)
{
    ParseTags(reader);
}

flaSprite::~flaSprite() = default;

void flaSprite::SetTransformation(flaMatrix const& matrix)
{
    for (auto& frame : m_frames)
        frame->TransformAllPlaceObjects(matrix);
}

flaCharacter* flaSprite::GetCharacter(int id) const
{
    return m_parent->GetCharacter(id);
}

flaSound* flaSprite::GetSound(int id) const
{
    return m_parent->GetSound(id);
}

flaUnsupported& flaSprite::GetUnsupported()
{
    return m_parent->GetUnsupported();
}

void flaSprite::NotePlaced(flaCharacter* character)
{
    // Sprites nested deeper than any real movie does would only exhaust the stack of whoever walks them.
    if (character && character->IsSprite())
    {
        int const depth = static_cast<flaSprite*>(character)->m_nesting + 1;
        if (depth > flaRead::kMaxSpriteNesting)
            throw DB_Exception("SWF sprites nested too deep");
        m_nesting = std::max(m_nesting, depth);
    }
}

void flaSprite::ParseTags(flaRead& reader)
{
    flaRead::ContainerScope scope(reader, reader.GetTagEnd());
    m_frameCount = reader.GetWord();
    reader.ChargeFrames(m_frameCount);
    CreateFrames(m_frameCount);
    while (reader.GetPosition() < reader.GetContainerEnd())
    {
        int const code = reader.GetTag();
        std::uint64_t const end = reader.GetTagEnd();
        if (code == 0)
            break;
        switch (code)
        {
        case 1:
            ParseShowFrame(reader);
            break;
        case 4:
            ParsePlaceObject(reader);
            break;
        case 26:
            ParsePlaceObject2(reader);
            break;
        case 5:
            ParseRemoveObject(reader);
            break;
        case 28:
            ParseRemoveObject2(reader);
            break;
        case 12:
            AddToUnsupportedList(flaUnsupported::kDoAction);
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
        default:
            break;
        }
        reader.SetPosition(end);
    }
    DropFramesNotHeld();
    m_frameCount = static_cast<unsigned short>(GetFrameCount());
}

void flaSprite::DumpSpriteInFile(flaDump& dump) const
{
    // Definitions go before the DefineSprite: only control tags may appear inside it.
    for (auto const& frame : m_frames)
    {
        for (unsigned int i = 0; i < frame->GetSoundCount(); ++i)
            if (flaSound* sound = GetSound(frame->GetSound(i).soundId))
                sound->DumpSoundInFile(dump);
        frame->DumpAllCharactersInFile(dump);
    }
    dump.m_currentCostCode = m_costCode;
    unsigned int const start = dump.GetCurrentPosition();
    dump.DataU16(0x09FF);
    dump.DataU32(0);
    dump.DataU16(static_cast<unsigned short>(m_id));
    dump.DataU16(static_cast<unsigned short>(m_frames.size()));
    m_streamed.DumpHeader(dump);
    flaFrame const* previous = nullptr;
    for (auto const& frame : m_frames)
    {
        if (m_streamed.IsActive() && frame->GetStreamedSound())
            m_streamed.DumpBlock(dump, *frame->GetStreamedSound());
        for (unsigned int i = 0; i < frame->GetSoundCount(); ++i)
            if (GetSound(frame->GetSound(i).soundId))
                frame->GetSound(i).DumpSoundStartInFile(dump);
        frame->DumpFrameInFile(dump, previous, false);
        previous = frame.get();
    }
    dump.DataU16(0);
    dump.FixU32(start + 2, dump.GetCurrentPosition() - start - 6);
    dump.m_currentCostCode = 0;
}
