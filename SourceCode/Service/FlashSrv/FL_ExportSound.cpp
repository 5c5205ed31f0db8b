#include "FL_ExportSound.h"

#include "AS_CellIterator.h"
#include "FL_Adpcm.h"
#include "FL_SizeReporter.h"
#include "MMX_SoundDataIterator.h"
#include "MMX_SoundTrackDataIterator.h"
#include "MMX_SoundTrackExporter.h"
#include "MMX_Util.h"
#include "QT_Exception.h"
#include "SE_SoundBufferDesc.h"
#include "SE_SoundDataIteratorInterface.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaMovie.h"
#include "flaSound.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <vector>

namespace
{
unsigned int const kStreamRate = 22050;
unsigned int const kSwfTimeBase = 44100;

// Seconds as a position in 44.1 kHz samples: negative gives 0, beyond 32 bits saturates.
unsigned int SamplePosition(double seconds)
{
    double const position = seconds * kSwfTimeBase;
    if (!(position > 0.0))
        return 0;
    if (position >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<unsigned int>(position);
}

bool IsMp3(SE_SoundData const& data)
{
    // The type code 'MPG3' of sound data from the old Mac format, or the file's extension.
    return data.GetType() == 0x4D504733 ||
           data.GetExtension().ToQString().compare("mp3", Qt::CaseInsensitive) == 0;
}
} // namespace

FL_ExportSound::FL_ExportSound(FL_FlashExport& owner, flaMovie& movie, FL_SizeReporter& reporter)
    : m_export(owner), m_movie(movie), m_reporter(reporter)
{
}

FL_ExportSound::~FL_ExportSound() = default;

unsigned int FL_ExportSound::SamplesPerFrame(int frameRate)
{
    if (frameRate <= 0)
        return 0;
    return static_cast<unsigned int>(1.0 / frameRate * kStreamRate);
}

unsigned int FL_ExportSound::NearestRate(unsigned long rate)
{
    if (rate <= 8250)
        return 5500;
    if (rate <= 16537)
        return 11025;
    if (rate <= 33075)
        return 22050;
    return 44100;
}

void FL_ExportSound::CollectStreamedSounds(AS_CellIterator const& iterator, unsigned int frameOffset,
                                           bool withMediaLinks)
{
    if (!m_collected)
    {
        m_firstFrame = iterator.GetTopFrame();
        m_collected = true;
    }
    AS_CellIterator copy(iterator);
    if (!copy.BeginVisibleFullIteration(true))
        return;
    AS_SoundUtil::AS_CollectSound(copy, true, withMediaLinks, m_column, static_cast<int>(frameOffset));
}

bool FL_ExportSound::AlreadyExportAsStream(SE_SoundBufferIntrf* buffer) const
{
    return std::any_of(m_column.begin(), m_column.end(),
                       [buffer](AS_SoundColElem const& elem) { return elem.m_buffer == buffer; });
}

void FL_ExportSound::MakeADPCMBuffer(short const* samples, unsigned int n, unsigned int wanted,
                                     unsigned int channels, flaBuffer& buffer)
{
    FL_Adpcm coder(channels == 2, 5);
    unsigned int const room = std::max(coder.MaxCompressedSize(wanted), wanted * channels + 6);
    std::unique_ptr<unsigned char[]> out(new unsigned char[room]);
    unsigned int written = 0;
    if (n < wanted)
    {
        std::vector<short> padded(static_cast<std::size_t>(wanted) * channels, 0);
        std::memcpy(padded.data(), samples, static_cast<std::size_t>(n) * channels * sizeof(short));
        written = coder.Compress(padded.data(), out.get(), wanted);
    }
    else
        written = coder.Compress(samples, out.get(), wanted);
    buffer.SetData(out.release(), written);
}

void FL_ExportSound::ExportAllStreams(int frameCount)
{
    if (m_column.empty() || frameCount <= 0)
        return;
    int const rate = m_movie.GetFrameRate();
    unsigned int const perFrame = SamplesPerFrame(rate);
    if (perFrame == 0)
        return;
    MMX_SoundTrackDataIterator track(false, kStreamRate, 16, 2, rate);
    track.AddBuffers(MMX_ToSoundClips(m_column));
    m_movie.ActivateStreamedSoundExport(static_cast<int>(perFrame));
    track.SetStopFrame(frameCount);
    track.Begin(kStreamRate, 16, 2);
    track.SeekToFrame(m_firstFrame);

    std::vector<short> samples(static_cast<std::size_t>(perFrame) * 2);
    if (m_movie.GetFrameCount() < frameCount)
        m_movie.CreateFrames(frameCount - m_movie.GetFrameCount());
    int d = 0;
    while (d < frameCount)
    {
        unsigned long count = perFrame;
        if (track.FillNextBuffer(samples.data(), count) && count > 0)
        {
            auto block = std::make_unique<flaBuffer>();
            MakeADPCMBuffer(samples.data(),
                            static_cast<unsigned int>(std::min<unsigned long>(count, perFrame)), perFrame, 2,
                            *block);
            block->sampleCount = perFrame;
            m_movie.GetFrame(d)->PlaceStreamedSoundInFrame(block.release());
            ++d;
            continue;
        }
        int next = 0;
        if (!track.GetNextInterrestingFrame(next))
            break;
        // Frames before the next sound get no block.
        track.SeekToFrame(next);
        int const target = next - m_firstFrame;
        d = target > d ? target : d + 1;
    }
}

flaSound* FL_ExportSound::ConvertSoundADPCM(UT_SharedPtr<SE_SoundData> const& data)
{
    try
    {
        std::unique_ptr<SE_SoundDataIteratorInterface> iterator(
            MMX_SoundDataIterator::CreateSoundIterator(data));
        auto* native = dynamic_cast<MMX_SoundDataIterator*>(iterator.get());
        if (!iterator || !native)
            return nullptr;
        int const channels = std::clamp(native->GetNativeChannels(), 1, 2);
        unsigned int const rate = NearestRate(native->GetNativeRate());
        iterator->Begin(rate, 16, channels);
        unsigned long const total = iterator->GetSampleCount();
        std::vector<short> samples(static_cast<std::size_t>(total) * channels);
        unsigned long read = 0;
        while (read < total)
        {
            unsigned long count = std::min<unsigned long>(8192, total - read);
            if (!iterator->FillNextBuffer(samples.data() + read * channels, count) || count == 0)
                break;
            read += std::min(count, total - read);
        }
        if (read == 0)
            return nullptr;
        auto sound = std::make_unique<flaSound>();
        sound->SetChannels(static_cast<unsigned short>(channels));
        sound->SetSampleRate(rate);
        sound->SetSampleCount(static_cast<unsigned int>(read));
        sound->SetSampleSize(16);
        sound->SetCompressFormat(flaSound::kADPCM);
        MakeADPCMBuffer(samples.data(), static_cast<unsigned int>(read), static_cast<unsigned int>(read),
                        static_cast<unsigned int>(channels), sound->GetData());
        return sound.release();
    }
    catch (QT_Exception const& error)
    {
        MMX_Util::InvalidFormatError(data ? data->GetName() : UT_String(), error.GetCode());
    }
    catch (std::exception const&)
    {
        MMX_Util::InvalidFormatError(data ? data->GetName() : UT_String(), 0);
    }
    catch (...)
    {
    }
    return nullptr;
}

void FL_ExportSound::ExportLevel(flaFrame& frame, unsigned int f, AS_SoundLevel* level, unsigned int costCode)
{
    if (!level)
        return;
    long first = 0;
    long last = 0;
    if (!level->GetSoundRangeAt(static_cast<long>(f), first, last))
        return;
    UT_SharedPtr<SE_SoundData> const data = level->GetSoundData(static_cast<int>(f));
    if (!data)
        return;
    flaSound* sound = nullptr;
    auto const known = m_sounds.find(data.get());
    if (known != m_sounds.end())
        sound = known->second;
    else
    {
        std::unique_ptr<flaSound> made;
        if (IsMp3(*data))
        {
            made = std::make_unique<flaSound>(data);
            if (!made->RipInfo() || !made->IsSupported())
                made.reset();
        }
        if (!made)
            made.reset(ConvertSoundADPCM(data));
        if (!made)
            return;
        made->SetCostCode(m_reporter.AddItem(data->GetName(), costCode));
        sound = made.release();
        m_movie.AddSound(sound);
        m_sounds[data.get()] = sound;
    }

    flaSoundInfo info;
    info.soundId = sound->GetId();
    SE_SoundBufferDesc desc;
    if (!level->GetSoundDesc(static_cast<long>(f), &desc))
        return;
    if (static_cast<long>(f) == first)
    {
        if (desc.m_startTime != 0.0f)
            info.SetInPoint(SamplePosition(desc.m_startTime));
        float t = static_cast<float>(desc.m_stopFrame - desc.m_startFrame) /
                      static_cast<float>(AS_SoundLevel::GetFrameRate()) +
                  desc.m_startTime;
        if (desc.m_stopTime > 0.0f)
            t = desc.m_loopCount != 1 ? desc.m_stopTime : std::min(t, desc.m_stopTime);
        info.SetOutPoint(SamplePosition(t));
        if (desc.m_loopCount != 1)
            info.SetLoopCount(static_cast<unsigned short>(std::min<std::uint32_t>(desc.m_loopCount, 0xFFFF)));
        std::vector<SE_EnvelopeDesc::TimeAndLevels> points = desc.m_envelope.GetPoints();
        if (points.empty() && desc.m_volume != 1.0f)
            points.push_back(SE_EnvelopeDesc::TimeAndLevels{0.0f, 1.0f, 1.0f});
        if (!points.empty())
        {
            std::vector<flaSoundInfo::EnvelopePoint> envelope;
            for (SE_EnvelopeDesc::TimeAndLevels const& p : points)
            {
                flaSoundInfo::EnvelopePoint point;
                double const position = std::clamp(double(p.time) * kSwfTimeBase, 0.0, 4294967295.0);
                point.position = static_cast<std::uint32_t>(position);
                point.left =
                    static_cast<std::uint16_t>(static_cast<int>(p.level1 * desc.m_volume * 32767.0f));
                point.right =
                    static_cast<std::uint16_t>(static_cast<int>(p.level2 * desc.m_volume * 32767.0f));
                envelope.push_back(point);
            }
            info.SetEnvelope(envelope.data(), envelope.data() + envelope.size());
        }
        frame.PlaceSoundInFrame(info);
    }
    else if (static_cast<long>(f) == last)
    {
        long const playFrames =
            static_cast<long>((desc.m_stopTime - desc.m_startTime) * static_cast<float>(desc.m_loopCount) *
                              static_cast<float>(AS_SoundLevel::GetFrameRate()));
        if (first + playFrames > last && desc.m_loopCount != 1)
        {
            info.syncFlags |= 2;
            frame.PlaceSoundInFrame(info);
        }
    }
}
