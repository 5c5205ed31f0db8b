#include "MMX_SoundBufferDataIterator.h"

#include "MMX_SoundDataIterator.h"
#include "SE_SoundBufferIntrf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

MMX_SoundBufferDataIterator::MMX_SoundBufferDataIterator(SE_SoundBufferIntrf const* buffer, int frameRate)
    : m_desc(buffer->GetProperties()), m_frameRate(frameRate)
{
    Open(buffer->GetSoundData());
}

MMX_SoundBufferDataIterator::MMX_SoundBufferDataIterator(UT_SharedPtr<SE_SoundData> data,
                                                         SE_SoundBufferDesc const& desc, int frameRate)
    : m_desc(desc), m_frameRate(frameRate)
{
    Open(std::move(data));
}

MMX_SoundBufferDataIterator::~MMX_SoundBufferDataIterator() = default;

void MMX_SoundBufferDataIterator::Open(UT_SharedPtr<SE_SoundData> data)
{
    m_inner.reset(MMX_SoundDataIterator::CreateSoundIterator(std::move(data)));
    if (!m_inner)
        throw std::runtime_error("nil pointer");
    m_sampleRate = m_inner->GetSampleRate();
    m_bitsPerSample = m_inner->GetBitsPerSample();
    m_channels = m_inner->GetChannels();
}

unsigned long MMX_SoundBufferDataIterator::StartSample() const
{
    return static_cast<unsigned long>(static_cast<float>(m_sampleRate) * std::max(0.0f, m_desc.m_startTime));
}

unsigned long MMX_SoundBufferDataIterator::EndSample() const
{
    float const end = static_cast<float>(m_sampleRate) * m_desc.m_stopTime;
    return end > 0.0f ? static_cast<unsigned long>(end) : 0;
}

unsigned long MMX_SoundBufferDataIterator::GetSampleCount() const
{
    unsigned long const start = StartSample();
    unsigned long const end = EndSample();
    unsigned long long const length = end > start ? end - start : 0;
    unsigned long long total = length * m_desc.m_loopCount;
    if (m_frameRate > 0)
    {
        unsigned long long const frames =
            m_desc.m_stopFrame > m_desc.m_startFrame ? m_desc.m_stopFrame - m_desc.m_startFrame : 0;
        total = std::min(total, static_cast<unsigned long long>(m_sampleRate) * frames /
                                    static_cast<unsigned long long>(m_frameRate));
    }
    return static_cast<unsigned long>(std::min<unsigned long long>(total, 0xFFFFFFFFULL));
}

void MMX_SoundBufferDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    // The decoders deliver 8-bit or 16-bit frames of one or two channels only.
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample == 8 ? 8 : 16;
    m_channels = channels == 1 ? 1 : 2;
    m_inner->Begin(sampleRate, m_bitsPerSample, m_channels);
    m_inner->Seek(m_desc.m_startTime);
    m_position = 0;
    m_loop = 0;
    m_ended = false;
}

void MMX_SoundBufferDataIterator::Seek(unsigned long sample)
{
    unsigned long const total = GetSampleCount();
    if (sample >= total)
    {
        m_ended = true;
        return;
    }
    unsigned long const length = EndSample() - StartSample();
    m_position = sample;
    m_loop = sample / length;
    m_inner->Seek(StartSample() + sample % length);
    m_ended = false;
}

bool MMX_SoundBufferDataIterator::FillNextBuffer(void* buffer, unsigned long& count)
{
    unsigned long const request = count;
    count = 0;
    if (m_ended)
        return false;
    unsigned long const total = GetSampleCount();
    unsigned long const end = EndSample();
    std::size_t const frameBytes = static_cast<std::size_t>(m_bitsPerSample / 8 * m_channels);
    auto* out = static_cast<unsigned char*>(buffer);
    bool lastEmpty = false;
    while (m_position < total && count < request)
    {
        unsigned long const innerPosition = m_inner->GetPosition();
        if (innerPosition >= end || lastEmpty)
        {
            m_inner->Seek(m_desc.m_startTime);
            lastEmpty = false;
            if (++m_loop >= m_desc.m_loopCount)
            {
                m_ended = true;
                break;
            }
            continue;
        }
        unsigned long got = std::min({end - innerPosition, request - count, total - m_position});
        if (!m_inner->FillNextBuffer(out + count * frameBytes, got))
            got = 0;
        lastEmpty = got == 0;
        count += got;
        m_position += got;
    }
    if (count == 0)
        return false;
    ApplyEnvelope(buffer, m_position - count, m_position);
    return true;
}

void MMX_SoundBufferDataIterator::ApplyEnvelope(void* buffer, unsigned long first, unsigned long last) const
{
    auto const& points = m_desc.m_envelope.GetPoints();
    if (points.empty() && m_desc.m_volume == 1.0f)
        return;
    struct Knot
    {
        double sample;
        double left;
        double right;
    };
    std::vector<Knot> knots;
    double const volume = m_desc.m_volume;
    if (points.empty())
        knots.push_back({0.0, volume, volume});
    for (auto const& point : points)
        knots.push_back({std::max(0.0, static_cast<double>(point.time) * static_cast<double>(m_sampleRate)),
                         point.level1 * volume, point.level2 * volume});
    // The curve: flat at the first point's levels before it, straight between points, flat after the last.
    std::size_t piece = 0;
    unsigned long at = first;
    int const channels = std::max(1, m_channels);
    while (at < last)
    {
        while (piece < knots.size() && knots[piece].sample <= static_cast<double>(at))
            ++piece;
        // Frames up to the next knot share one straight piece.
        unsigned long stop = last;
        if (piece < knots.size())
            stop = std::min<unsigned long>(
                last, static_cast<unsigned long>(
                          std::max(static_cast<double>(at + 1), std::ceil(knots[piece].sample))));
        double left = 0;
        double right = 0;
        double leftStep = 0;
        double rightStep = 0;
        if (piece == 0 || piece == knots.size())
        {
            Knot const& flat = piece == 0 ? knots.front() : knots.back();
            left = flat.left;
            right = flat.right;
        }
        else
        {
            Knot const& a = knots[piece - 1];
            Knot const& b = knots[piece];
            double const width = b.sample - a.sample;
            leftStep = width > 0 ? (b.left - a.left) / width : 0;
            rightStep = width > 0 ? (b.right - a.right) / width : 0;
            left = a.left + leftStep * (static_cast<double>(at) - a.sample);
            right = a.right + rightStep * (static_cast<double>(at) - a.sample);
        }
        unsigned long const frames = stop - at;
        std::size_t const offset = static_cast<std::size_t>(at - first) * static_cast<std::size_t>(channels);
        if (m_bitsPerSample == 8)
        {
            auto* samples = static_cast<unsigned char*>(buffer) + offset;
            ApplyRamp8(samples, frames, channels, left, leftStep);
            if (channels == 2)
                ApplyRamp8(samples + 1, frames, channels, right, rightStep);
        }
        else
        {
            auto* samples = static_cast<short*>(buffer) + offset;
            ApplyRamp16(samples, frames, channels, left, leftStep);
            if (channels == 2)
                ApplyRamp16(samples + 1, frames, channels, right, rightStep);
        }
        at = stop;
    }
}

void MMX_SoundBufferDataIterator::ApplyRamp16(short* samples, unsigned long frames, int channels,
                                              double level, double increment)
{
    for (unsigned long i = 0; i < frames; ++i, level += increment)
    {
        short& sample = samples[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels)];
        double const product = static_cast<double>(sample) * level;
        // A level read from a damaged envelope may be no number at all: it silences.
        double const scaled = std::isnan(product) ? 0.0 : std::clamp(product, -32768.0, 32767.0);
        sample = static_cast<short>(scaled);
    }
}

void MMX_SoundBufferDataIterator::ApplyRamp8(unsigned char* samples, unsigned long frames, int channels,
                                             double level, double increment)
{
    for (unsigned long i = 0; i < frames; ++i, level += increment)
    {
        unsigned char& sample = samples[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels)];
        double const product = (static_cast<double>(sample) - 128.0) * level;
        double const scaled = std::isnan(product) ? 0.0 : std::clamp(product, -128.0, 127.0);
        sample = static_cast<unsigned char>(static_cast<int>(scaled) + 128);
    }
}
