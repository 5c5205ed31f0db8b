#include "FL_ExportMedia.h"

#include "AS_CellIterator.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "FL_FlashExport.h"
#include "FL_SizeReporter.h"
#include "flaFrame.h"
#include "flaMovie.h"
#include "flaSprite.h"

#include <memory>

FL_ExportMedia::FL_ExportMedia(FL_FlashExport& owner, FL_SizeReporter& reporter)
    : m_export(owner), m_reporter(reporter)
{
}

void FL_ExportMedia::AddToSeenMediaLinkLevels(AS_MediaLinkLevelObj* level, unsigned int frame)
{
    if (!level)
        return;
    AS_MediaSequence const* seq = level->GetMediaSequenceUnderSeq(static_cast<int>(frame), 1);
    if (!seq || !seq->GetMedia())
        return;
    AS_MediaSequence const* previous =
        frame > 0 ? level->GetMediaSequenceUnderSeq(static_cast<int>(frame) - 1, 1) : nullptr;
    auto const seen = m_seen.find(seq->GetMedia());
    if (seen == m_seen.end())
        m_seen[seq->GetMedia()] = 1;
    else if (seq != previous)
        ++seen->second;
}

int FL_ExportMedia::GetSeenCount(AS_MediaObj const* media) const
{
    auto const seen = m_seen.find(media);
    return seen == m_seen.end() ? 0 : seen->second;
}

bool FL_ExportMedia::CanBeExportedAsSprite(AS_MediaLinkLevelObj* level, unsigned int frame) const
{
    AS_MediaSequence const* seq =
        level ? level->GetMediaSequenceUnderSeq(static_cast<int>(frame), 1) : nullptr;
    return seq && seq->GetMedia() && GetSeenCount(seq->GetMedia()) > 1;
}

void FL_ExportMedia::ExportLevelAsSprite(flaFrame& frame, unsigned int f, FL_Info const& info,
                                         unsigned int depth, AS_MediaLinkLevelObj& level,
                                         unsigned int costCode, flaMatrix const& matrix)
{
    AS_MediaSequence const* seq = level.GetMediaSequenceUnderSeq(static_cast<int>(f), 1);
    AS_MediaObj* const media = seq ? seq->GetMedia() : nullptr;
    if (!media || !media->GetPaletteList())
        return;
    flaSprite* sprite = nullptr;
    auto const known = m_sprites.find(media);
    if (known != m_sprites.end())
        sprite = known->second;
    else
    {
        unsigned int const item = m_reporter.AddItem(seq->GetName(), costCode);
        m_reporter.SetCostCodeOverride(item);
        auto made =
            std::make_unique<flaSprite>(m_export.GetMovie()->GetNewCharacterId(), m_export.GetMovie());
        made->SetCostCode(item);
        int const length = media->GetLength();
        made->CreateFrames(length);
        AS_CellIterator iterator;
        bool const hasScene = media->GetCellIterator(iterator);
        for (int i = 0; i < length; ++i)
        {
            flaFrame& spriteFrame = *made->GetFrame(i);
            spriteFrame.m_costCode = item;
            if (hasScene)
                m_export.RenderMediaFrame(spriteFrame, iterator, *media, static_cast<unsigned int>(i), item);
        }
        m_reporter.ClearCostCodeOverride();
        sprite = made.get();
        m_export.GetMovie()->AddNewCharacter(made.release());
        m_sprites[media] = sprite;
    }
    int spriteFrame = 0;
    seq->ConvertLevelIndexToLinkIndex(static_cast<int>(f), spriteFrame);
    flaCharacterInfo placement(sprite, static_cast<int>(depth), matrix, spriteFrame);
    placement.SetColorTransform(info.GetFlaColorTransform());
    frame.PlaceNewCharacterInFrame(placement);
}
