#include "SE_SoundBufferDesc.h"

#include "CPersistentStore.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{

// Every description starts with room for this many envelope points.
constexpr unsigned long kEnvelopePoints = 8;
// The file version from which descriptions are stored field by field.
constexpr int kFieldLayoutVersion = 32;
// Size of the old raw layout and of one stored envelope point (three floats).
constexpr unsigned int kOldLayoutBytes = 112;
constexpr unsigned long long kStoredPointBytes = 12;

std::int64_t Int(unsigned char const* bytes, unsigned int n)
{
    std::uint64_t value = 0;
    for (unsigned int i = 0; i < n; ++i)
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    if (n < 8 && (value >> (8 * n - 1)) & 1)
        value |= ~std::uint64_t(0) << (8 * n);
    return static_cast<std::int64_t>(value);
}

double Double(unsigned char const* bytes)
{
    std::uint64_t const bits = static_cast<std::uint64_t>(Int(bytes, 8));
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

SE_EnvelopeDesc::SE_EnvelopeDesc(unsigned long maxPoints) : m_maxPoints(maxPoints) {}

bool SE_EnvelopeDesc::AddPoint(TimeAndLevels const& point)
{
    if (m_points.size() >= m_maxPoints)
        return false;
    m_points.push_back(point);
    return true;
}

bool SE_EnvelopeDesc::AddPoint(float t)
{
    if (m_points.size() >= m_maxPoints || t < 0.0f)
        return false;
    if (m_points.empty())
    {
        m_points.push_back({t, 1.0f, 1.0f});
        return true;
    }
    TimeAndLevels previous{0.0f, m_points.front().level1, m_points.front().level2};
    for (auto at = m_points.begin(); at != m_points.end(); ++at)
    {
        if (t <= at->time)
        {
            TimeAndLevels point{t, at->level1, at->level2};
            float const width = at->time - previous.time;
            // A zero-width interval has no slope: the new point takes the levels of the point it precedes.
            if (width > 0.0f)
            {
                float const share = (t - previous.time) / width;
                point.level1 = previous.level1 + share * (at->level1 - previous.level1);
                point.level2 = previous.level2 + share * (at->level2 - previous.level2);
            }
            m_points.insert(at, point);
            return true;
        }
        previous = *at;
    }
    m_points.push_back({t, m_points.back().level1, m_points.back().level2});
    return true;
}

void SE_EnvelopeDesc::RemovePoint(unsigned long index)
{
    if (index < m_points.size())
        m_points.erase(m_points.begin() + static_cast<long>(index));
}

void SE_EnvelopeDesc::MovePoint(unsigned long index, float time, float level, bool firstChannel)
{
    if (index >= m_points.size())
        return;
    float const lowest = index == 0 ? 0.0f : m_points[index - 1].time;
    float const highest =
        index + 1 == m_points.size() ? std::numeric_limits<float>::max() : m_points[index + 1].time;
    TimeAndLevels& point = m_points[index];
    point.time = std::max(lowest, std::min(time, highest));
    float const clamped = std::max(0.0f, std::min(level, 1.0f));
    (firstChannel ? point.level1 : point.level2) = clamped;
}

void SE_EnvelopeDesc::FadeIn(float t)
{
    m_points = {{0.0f, 0.0f, 0.0f}, {t, 1.0f, 1.0f}};
}

void SE_EnvelopeDesc::FadeOut(float t, float end)
{
    m_points = {{t, 1.0f, 1.0f}, {end, 0.0f, 0.0f}};
}

void SE_EnvelopeDesc::FadeInAndFadeOut(float in, float out, float end)
{
    m_points = {{0.0f, 0.0f, 0.0f}, {in, 1.0f, 1.0f}, {out, 1.0f, 1.0f}, {end, 0.0f, 0.0f}};
}

SE_SoundBufferDesc::SE_SoundBufferDesc() : m_envelope(kEnvelopePoints) {}

void SE_SoundBufferDesc::LoadOldFormat(CPersistentStore& store, long& fadeInEnd, long& fadeOutStart)
{
    unsigned char raw[kOldLayoutBytes];
    store.LoadBuffer(raw, kOldLayoutBytes);
    fadeInEnd = -1;
    fadeOutStart = -1;
    m_startTime = static_cast<float>(Double(raw));
    m_stopTime = static_cast<float>(Double(raw + 8));
    m_startFrame = static_cast<std::uint32_t>(Int(raw + 16, 4));
    m_stopFrame = static_cast<std::uint32_t>(Int(raw + 20, 4));
    m_loopCount = static_cast<std::uint32_t>(Int(raw + 24, 4));
    long kind = std::max(Int(raw + 29, 1), Int(raw + 31, 1));
    if (kind >= 4)
        kind = 0;
    // Eight fade records of 8 bytes: position, direction, 2 unused bytes.
    auto position = [&raw](int record) { return static_cast<long>(Int(raw + 32 + 8 * record, 4)); };
    auto direction = [&raw](int record) { return Int(raw + 32 + 8 * record + 4, 2); };
    switch (kind)
    {
    case 1:
        if (direction(0) == 0)
            fadeInEnd = position(1);
        else if (direction(0) == 1)
            fadeOutStart = position(0);
        break;
    case 2:
        fadeInEnd = fadeOutStart = position(1);
        break;
    case 3:
        fadeInEnd = position(1);
        fadeOutStart = position(2);
        break;
    default:
        break;
    }
}

void SE_SoundBufferDesc::FixForOldFormat(long fadeInEnd, long fadeOutStart, unsigned long sampleRate)
{
    float const rate = static_cast<float>(sampleRate);
    float const in = static_cast<float>(fadeInEnd) / rate - m_startTime;
    float const out = static_cast<float>(fadeOutStart) / rate - m_startTime;
    float const end = (m_stopTime - m_startTime) * static_cast<float>(m_loopCount);
    if (fadeInEnd != -1 && fadeOutStart != -1)
        m_envelope.FadeInAndFadeOut(in, out, end);
    else if (fadeInEnd != -1)
        m_envelope.FadeIn(in);
    else if (fadeOutStart != -1)
        m_envelope.FadeOut(out, end);
}

CPersistentStore& operator<<(CPersistentStore& store, SE_SoundBufferDesc const& desc)
{
    store << desc.m_startTime << desc.m_stopTime << static_cast<unsigned int>(desc.m_startFrame)
          << static_cast<unsigned int>(desc.m_stopFrame) << static_cast<unsigned int>(desc.m_loopCount)
          << desc.m_volume;
    auto const& points = desc.m_envelope.GetPoints();
    store << static_cast<unsigned int>(points.size());
    for (auto const& point : points)
        store << point.time << point.level1 << point.level2;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, SE_SoundBufferDesc& desc)
{
    if (store.GetFileVersion() < kFieldLayoutVersion)
    {
        long fadeInEnd = -1;
        long fadeOutStart = -1;
        desc.LoadOldFormat(store, fadeInEnd, fadeOutStart);
        return store;
    }
    // Read whole before anything is kept, so a damaged description leaves the old one as it was.
    SE_SoundBufferDesc read;
    unsigned int startFrame = 0;
    unsigned int stopFrame = 0;
    unsigned int loopCount = 0;
    unsigned int count = 0;
    store >> read.m_startTime >> read.m_stopTime >> startFrame >> stopFrame >> loopCount >> read.m_volume >>
        count;
    store.RequireBytes(kStoredPointBytes * count);
    std::vector<SE_EnvelopeDesc::TimeAndLevels> points(count);
    for (auto& point : points)
        store >> point.time >> point.level1 >> point.level2;
    desc.m_startTime = read.m_startTime;
    desc.m_stopTime = read.m_stopTime;
    desc.m_startFrame = startFrame;
    desc.m_stopFrame = stopFrame;
    desc.m_loopCount = loopCount;
    desc.m_volume = read.m_volume;
    desc.m_envelope.GetPoints() = std::move(points);
    return store;
}
