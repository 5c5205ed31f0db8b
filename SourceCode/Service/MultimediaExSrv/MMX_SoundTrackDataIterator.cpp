#include "MMX_SoundTrackDataIterator.h"

#include "MMX_MutexLocker.h"
#include "MMX_SoundBufferDataIterator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

MMX_TrackIteratorBase::MMX_TrackIteratorBase(unsigned long sampleRate, int bitsPerSample, int channels,
                                             int frameRate)
    : m_frameRate(std::max(1, frameRate))
{
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample == 8 ? 8 : 16;
    m_channels = channels == 1 ? 1 : 2;
}

MMX_TrackIteratorBase::~MMX_TrackIteratorBase()
{
    for (auto& [frame, iterator] : m_iterators)
        delete iterator;
}

unsigned long MMX_TrackIteratorBase::GetSampleCount() const
{
    return static_cast<unsigned long>(static_cast<unsigned long long>(m_sampleRate) *
                                      static_cast<unsigned long long>(std::max(0, m_lastFrame)) /
                                      static_cast<unsigned long long>(m_frameRate));
}

void MMX_TrackIteratorBase::ClearSoundBuffer(void* buffer, unsigned long frames, int bits, int channels)
{
    std::memset(buffer, bits == 8 ? 128 : 0,
                static_cast<std::size_t>(frames) * static_cast<std::size_t>(bits / 8 * channels));
}

void MMX_TrackIteratorBase::MixSoundBuffer(void* mix, void const* clip, unsigned long frames, int bits,
                                           int channels)
{
    std::size_t const samples = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    if (bits == 8)
    {
        auto* out = static_cast<unsigned char*>(mix);
        auto const* in = static_cast<unsigned char const*>(clip);
        for (std::size_t i = 0; i < samples; ++i)
            out[i] = static_cast<unsigned char>(std::clamp((out[i] - 128) + (in[i] - 128), -128, 127) + 128);
        return;
    }
    auto* out = static_cast<short*>(mix);
    auto const* in = static_cast<short const*>(clip);
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<short>(std::clamp(out[i] + in[i], -32768, 32767));
}

void MMX_TrackIteratorBase::BuildClipIterators(unsigned long sampleRate, int bitsPerSample, int channels)
{
    // The clips deliver 8-bit or 16-bit frames of one or two channels only.
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample == 8 ? 8 : 16;
    m_channels = channels == 1 ? 1 : 2;
    bitsPerSample = m_bitsPerSample;
    channels = m_channels;
    m_position = 0;
    m_active.clear();
    for (auto& [frame, iterator] : m_iterators)
        delete iterator;
    m_iterators.clear();
    m_lastTriggered = -1;
    for (MMX_SoundClip const& clip : m_clips)
    {
        auto* iterator = new MMX_SoundBufferDataIterator(clip.buffer, m_frameRate);
        m_iterators.emplace(clip.TrackStart(), iterator);
        iterator->Begin(sampleRate, bitsPerSample, channels);
    }
    GrowWorkBuffer(sampleRate);
}

void MMX_TrackIteratorBase::GrowWorkBuffer(unsigned long frames)
{
    std::size_t const bytes = static_cast<std::size_t>(frames) * FrameBytes();
    if (m_work.size() < bytes)
        m_work.resize(bytes);
}

unsigned long MMX_TrackIteratorBase::ClipFrames(MMX_SoundBufferDataIterator const& clip)
{
    SE_SoundBufferDesc const& desc = clip.GetDesc();
    return desc.m_stopFrame > desc.m_startFrame ? desc.m_stopFrame - desc.m_startFrame : 0;
}

unsigned long MMX_TrackIteratorBase::MixActive(unsigned char* buffer, unsigned long at, unsigned long frames)
{
    GrowWorkBuffer(frames);
    unsigned long most = 0;
    for (auto it = m_active.begin(); it != m_active.end();)
    {
        unsigned long got = frames;
        if (!(*it)->FillNextBuffer(m_work.data(), got) || got == 0)
        {
            it = m_active.erase(it);
            continue;
        }
        MixSoundBuffer(buffer + static_cast<std::size_t>(at) * FrameBytes(), m_work.data(), got,
                       m_bitsPerSample, m_channels);
        most = std::max(most, got);
        ++it;
    }
    return most;
}

MMX_SoundTrackDataIterator::MMX_SoundTrackDataIterator(bool continuous, unsigned long sampleRate,
                                                       int bitsPerSample, int channels, int frameRate)
    : MMX_TrackIteratorBase(sampleRate, bitsPerSample, channels, frameRate), m_continuous(continuous)
{
}

void MMX_SoundTrackDataIterator::AddBuffers(MMX_SoundClips const& clips)
{
    m_clips.insert(m_clips.end(), clips.begin(), clips.end());
    m_lastFrame = MMX_LastFrame(m_clips);
    m_stopFrame = m_lastFrame;
}

void MMX_SoundTrackDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    BuildClipIterators(sampleRate, bitsPerSample, channels);
    SeekToFrame(0);
}

void MMX_SoundTrackDataIterator::SeekToFrame(int frame)
{
    m_active.clear();
    m_lastTriggered = -1;
    m_currentFrame = frame;
    float const position =
        static_cast<float>(frame) / static_cast<float>(m_frameRate) * static_cast<float>(m_sampleRate);
    m_position = position > 0.0f ? static_cast<unsigned long>(position) : 0;
    Activate(frame);
}

void MMX_SoundTrackDataIterator::Seek(unsigned long sample)
{
    m_active.clear();
    m_lastTriggered = -1;
    m_position = sample;
    m_currentFrame = static_cast<int>(std::floor(
        static_cast<float>(sample) * static_cast<float>(m_frameRate) / static_cast<float>(m_sampleRate)));
    Activate(m_currentFrame);
}

void MMX_SoundTrackDataIterator::Activate(int frame)
{
    long long const rate = static_cast<long long>(m_sampleRate);
    for (auto& [start, clip] : m_iterators)
    {
        long long const length = static_cast<long long>(ClipFrames(*clip));
        // A clip starting exactly on the frame is started by the next fill.
        if (!(start < frame && frame < start + length))
            continue;
        long long offset = 0;
        if (start < 0)
            offset = (static_cast<long long>(frame) - start) * rate / m_frameRate;
        else
            offset = std::max(0LL, static_cast<long long>(m_position) - start * rate / m_frameRate);
        if (offset < static_cast<long long>(clip->GetSampleCount()))
        {
            clip->Seek(static_cast<unsigned long>(offset));
            m_active.insert(clip);
        }
    }
}

bool MMX_SoundTrackDataIterator::GetNextInterrestingFrame(int& frame) const
{
    if (m_currentFrame >= m_stopFrame)
        return false;
    auto const next = m_iterators.lower_bound(m_currentFrame);
    if (next == m_iterators.end())
        return false;
    frame = next->first;
    return true;
}

bool MMX_SoundTrackDataIterator::FillNextBuffer(void* buffer, unsigned long& count)
{
    if (m_currentFrame >= m_stopFrame)
    {
        count = 0;
        return false;
    }
    unsigned long long const endSample = static_cast<unsigned long long>(std::max(0, m_stopFrame)) *
                                         m_sampleRate / static_cast<unsigned long long>(m_frameRate);
    unsigned long const request = count;
    ClearSoundBuffer(buffer, request, m_bitsPerSample, m_channels);
    count = 0;
    unsigned long mixed = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    while (m_position < endSample && count < request && m_currentFrame < m_stopFrame)
    {
        if (m_currentFrame != m_lastTriggered)
        {
            auto const [first, last] = m_iterators.equal_range(m_currentFrame);
            for (auto it = first; it != last; ++it)
            {
                it->second->Seek(0UL);
                m_active.insert(it->second);
            }
            m_lastTriggered = m_currentFrame;
        }
        float const frameEnd = std::ceil(static_cast<float>(m_currentFrame + 1) *
                                         static_cast<float>(m_sampleRate) / static_cast<float>(m_frameRate));
        unsigned long step =
            frameEnd > static_cast<float>(m_position) ? static_cast<unsigned long>(frameEnd) - m_position : 0;
        if (request - count >= step)
            ++m_currentFrame;
        else
            step = request - count;
        if (step == 0)
            continue;
        mixed += MixActive(out, count, step);
        m_position += step;
        count += step;
    }
    if (count > 0)
        return m_continuous || mixed > 0;
    m_currentFrame = m_stopFrame;
    return false;
}

MMX_FrameTrackDataIterator::MMX_FrameTrackDataIterator(unsigned long sampleRate, int bitsPerSample,
                                                       int channels, int frameRate)
    : MMX_TrackIteratorBase(sampleRate, bitsPerSample, channels, frameRate)
{
}

void MMX_FrameTrackDataIterator::AddBuffers(MMX_SoundClips const& clips)
{
    MMX_MutexLocker lock(m_mutex);
    m_clips.insert(m_clips.end(), clips.begin(), clips.end());
    m_lastFrame = MMX_LastFrame(m_clips);
}

void MMX_FrameTrackDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    MMX_MutexLocker lock(m_mutex);
    BuildClipIterators(sampleRate, bitsPerSample, channels);
}

void MMX_FrameTrackDataIterator::Seek(unsigned long sample)
{
    MMX_MutexLocker lock(m_mutex);
    m_active.clear();
    m_position = sample;
    unsigned long long const rate = m_sampleRate;
    unsigned long long const f1 =
        static_cast<unsigned long long>(sample) * m_frameRate / std::max(1ULL, rate) + 1;
    for (auto& [start, clip] : m_iterators)
    {
        long long const length = static_cast<long long>(ClipFrames(*clip));
        if (!(start <= static_cast<long long>(f1) && static_cast<long long>(f1) < start + length))
            continue;
        long long const offset =
            std::max(0LL, static_cast<long long>(sample) -
                              static_cast<long long>(start) * static_cast<long long>(rate) / m_frameRate);
        if (offset < static_cast<long long>(clip->GetSampleCount()))
        {
            clip->Seek(static_cast<unsigned long>(offset));
            m_active.insert(clip);
        }
    }
}

void MMX_FrameTrackDataIterator::TriggerFrame(unsigned long frame)
{
    MMX_MutexLocker lock(m_mutex);
    long long const rate = static_cast<long long>(m_sampleRate);
    // The marker of an iterator that has triggered nothing yet compares above every frame.
    unsigned long long const last = static_cast<unsigned long long>(m_lastTriggered);
    if (frame < last)
    {
        m_active.clear();
        float const at =
            static_cast<float>(frame) / static_cast<float>(m_frameRate) * static_cast<float>(rate);
        long long const d = at > 0.0f ? static_cast<long long>(at) : 0;
        for (auto& [start, clip] : m_iterators)
        {
            long long const length = static_cast<long long>(ClipFrames(*clip));
            if (!(start <= static_cast<long long>(frame) && static_cast<long long>(frame) < start + length))
                continue;
            long long const offset = std::max(0LL, d - static_cast<long long>(start) * rate / m_frameRate);
            if (offset < static_cast<long long>(clip->GetSampleCount()))
            {
                clip->Seek(static_cast<unsigned long>(offset));
                m_active.insert(clip);
            }
        }
    }
    else
    {
        for (auto it = m_active.begin(); it != m_active.end();)
        {
            if ((*it)->GetDesc().m_stopFrame <= frame)
                it = m_active.erase(it);
            else
                ++it;
        }
        auto const [first, end] = m_iterators.equal_range(static_cast<int>(frame));
        for (auto it = first; it != end; ++it)
        {
            it->second->Seek(0UL);
            m_active.insert(it->second);
        }
    }
    m_lastTriggered = static_cast<long long>(frame);
}

bool MMX_FrameTrackDataIterator::FillNextBuffer(void* buffer, unsigned long& count)
{
    ClearSoundBuffer(buffer, count, m_bitsPerSample, m_channels);
    {
        MMX_MutexLocker lock(m_mutex);
        MixActive(static_cast<unsigned char*>(buffer), 0, count);
    }
    m_position += count;
    return true;
}
