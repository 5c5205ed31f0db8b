#include "FL_ImportLevelSound.h"

#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreation.h"
#include "FL_Adpcm.h"
#include "MMX_SoundWriter.h"
#include "SE_SoundBufferDesc.h"
#include "UT_FormatMessage.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaMovie.h"
#include "flaSound.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace
{
// The bytes of one sound: its own data, or the streamed blocks from a frame on until the first frame
// without one.
class SoundBufferList : public std::vector<flaBuffer const*>
{
public:
    void AddBlock(flaSound const& sound) { push_back(&const_cast<flaSound&>(sound).GetData()); }
    void AddBlocks(flaMovie const& movie, unsigned int first)
    {
        for (int f = static_cast<int>(first); f < movie.GetFrameCount(); ++f)
        {
            flaBuffer const* block = movie.GetFrame(f)->GetStreamedSound();
            if (!block)
                break;
            push_back(block);
        }
    }
};
} // namespace

FL_ImportLevelSound::FL_ImportLevelSound(CDopeSheetObj& scene, UT_String const& name, flaMovie const& movie)
    : m_scene(&scene), m_movie(movie), m_name(name)
{
}

void FL_ImportLevelSound::ImportFrame(flaFrame const& frame, flaFrame const*, unsigned int index)
{
    flaSound const* stream = m_movie.GetStreamSoundFromFile();
    if (stream && frame.GetStreamedSound() &&
        (index == 0 || !m_movie.GetFrame(static_cast<int>(index) - 1)->GetStreamedSound()))
        PlaceSound(FindLevelForSound(index), stream, index);
    std::vector<flaSoundInfo const*> events;
    frame.GetAllSoundEvent(events);
    for (flaSoundInfo const* event : events)
        PlaceEventSound(FindLevelForSound(index), *event, index);
}

AS_SoundLevel* FL_ImportLevelSound::FindLevelForSound(unsigned int index)
{
    for (DopeSheetLevelId const& id : m_levels)
        if (auto* level = dynamic_cast<AS_SoundLevel*>(m_scene->GetLevelPtr(id)))
            if (level->LastFrame() < static_cast<int>(index))
                return level;
    return CreateMainLevel(m_name, static_cast<unsigned int>(m_movie.GetFrameCount()));
}

AS_SoundLevel* FL_ImportLevelSound::CreateMainLevel(UT_String const& name, unsigned int frames)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    auto* level = dynamic_cast<AS_SoundLevel*>(DC_CreateLevel(
        m_scene, 1, m_scene->UniqLevelName(name), AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSound),
        static_cast<int>(frames), ids, shared));
    if (!level)
        return nullptr;
    m_levels.insert(m_levels.end(), ids.begin(), ids.end());
    return level;
}

void FL_ImportLevelSound::PlaceSound(AS_SoundLevel* level, flaSound const* sound, unsigned int index)
{
    if (!level || !sound)
        return;
    UT_SharedPtr<SE_SoundData> const data = ImportSound(sound, index);
    if (!data)
        return;
    try
    {
        level->Import(data, static_cast<long>(index));
    }
    catch (std::exception const&)
    {
        // Sound bytes from the movie that the sound layer cannot read: the sound is not placed.
    }
}

void FL_ImportLevelSound::PlaceEventSound(AS_SoundLevel* level, flaSoundInfo const& event, unsigned int index)
{
    flaSound const* sound = m_movie.GetSound(event.soundId);
    if (!level || !sound)
        return;
    PlaceSound(level, sound, index);
    SE_SoundBufferDesc desc;
    if (!level->GetSoundDesc(static_cast<long>(index), &desc) || desc.m_startFrame != index)
        return;
    if (event.hasLoops)
        desc.m_loopCount = event.GetLoopCount();
    if (event.hasInPoint)
        desc.m_startTime = static_cast<float>(event.GetInPoint()) / 44100.0f;
    if (event.hasOutPoint)
        desc.m_stopTime = static_cast<float>(event.GetOutPoint()) / 44100.0f;
    float const length =
        std::ceil((desc.m_stopTime - desc.m_startTime) * static_cast<float>(AS_SoundLevel::GetFrameRate()));
    double const end = std::max(0.0, double(desc.m_loopCount) * length + index);
    desc.m_stopFrame =
        std::min<std::uint32_t>(desc.m_stopFrame, static_cast<std::uint32_t>(std::min(end, 4e9)));
    if (event.hasEnvelope)
        for (unsigned int i = 0; i < event.GetEnvelopePointCount(); ++i)
        {
            flaSoundInfo::EnvelopePoint const& point = event.GetEnvelopePoint(i);
            desc.m_envelope.AddPoint(
                SE_EnvelopeDesc::TimeAndLevels{static_cast<float>(point.position) / 44100.0f,
                                               point.left / 32767.0f, point.right / 32767.0f});
        }
    level->SetSoundDesc(static_cast<long>(index), &desc);
}

UT_SharedPtr<SE_SoundData> FL_ImportLevelSound::ImportSound(flaSound const* sound, unsigned int index)
{
    bool const streamed = sound == m_movie.GetStreamSoundFromFile();
    if (!streamed)
    {
        auto const cached = m_cache.find(sound);
        if (cached != m_cache.end())
            return cached->second;
    }
    SoundBufferList blocks;
    if (streamed)
        blocks.AddBlocks(m_movie, index);
    else
        blocks.AddBlock(*sound);
    int const k = m_counter++;
    UT_String const base = UT_FormatMessage(QCoreApplication::translate("QObject", "%1$S-%2$d"), m_name, k);
    UT_SharedPtr<SE_SoundData> data;
    try
    {
        switch (sound->GetCompressFormat())
        {
        case flaSound::kMP3:
        {
            data = UT_SharedPtr<SE_SoundData>(
                AS_SoundFileManager::GetInstance().CreateWithPtr(base + UT_String(".mp3"), nullptr, 0));
            if (data)
                for (flaBuffer const* block : blocks)
                    if (block->data && block->size)
                        data->AddData(reinterpret_cast<char const*>(block->data), block->size);
            break;
        }
        case flaSound::kUncompressed:
        case flaSound::kADPCM:
        {
            int const channels = std::max<int>(1, sound->GetChannels());
            int const bits = sound->GetCompressFormat() == flaSound::kADPCM
                                 ? 16
                                 : std::max<int>(8, sound->GetSampleSize());
            MMX_SoundWriter writer(true, sound->GetSampleRate(), bits, channels);
            if (sound->GetCompressFormat() == flaSound::kUncompressed)
            {
                for (flaBuffer const* block : blocks)
                    if (block->data)
                        writer.AddSamples(block->data,
                                          block->size / static_cast<unsigned int>(bits / 8 * channels));
            }
            else if (streamed)
            {
                for (flaBuffer const* block : blocks)
                {
                    unsigned int const count = FL_Adpcm::SampleCount(block->data, block->size, channels == 2);
                    std::vector<short> samples(std::size_t{count} * static_cast<unsigned int>(channels));
                    FL_Adpcm decoder(channels == 2, 0);
                    decoder.Decompress(block->data, block->size, samples.data(), count);
                    writer.AddSamples(samples.data(), count);
                }
            }
            else
            {
                // Never more samples than the data can hold: the count comes from the file.
                unsigned int const count =
                    std::min(sound->GetSampleCount(),
                             FL_Adpcm::SampleCount(sound->GetSamplePtr(), sound->GetSize(), channels == 2));
                std::vector<short> samples(std::size_t{count} * static_cast<unsigned int>(channels));
                FL_Adpcm decoder(channels == 2, 0);
                decoder.Decompress(sound->GetSamplePtr(), sound->GetSize(), samples.data(), count);
                writer.AddSamples(samples.data(), count);
            }
            unsigned long size = 0;
            char const* bytes = writer.GetData(size);
            data = UT_SharedPtr<SE_SoundData>(AS_SoundFileManager::GetInstance().CreateWithPtr(
                base + UT_String(".aiff"), reinterpret_cast<unsigned char const*>(bytes), size));
            break;
        }
        default:
            break;
        }
    }
    catch (std::exception const&)
    {
        data = UT_SharedPtr<SE_SoundData>();
    }
    if (data && !streamed)
        m_cache[sound] = data;
    return data;
}

void FL_ImportLevelSound::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_levels.begin(), m_levels.end());
}
