#pragma once
// How one sound element plays: which stretch of the sound, on which scene frames, how often, how loud and
// under which volume envelope. A plain value: edited by the sound editor, stored in project files and carried
// in copy and drag payloads.

#include <cstdint>
#include <vector>

class CPersistentStore;

class SE_EnvelopeDesc
{
public:
    struct TimeAndLevels
    {
        // Seconds from the start of the element (its start time).
        float time = 0.0f;
        // Linear gains from 0 to 1; a mono sound uses the first.
        float level1 = 1.0f;
        float level2 = 1.0f;

        bool operator==(TimeAndLevels const&) const = default;
    };

    explicit SE_EnvelopeDesc(unsigned long maxPoints);

    // Appends without reordering while fewer than the maximum points exist.
    bool AddPoint(TimeAndLevels const& point);
    // Inserts a point at a time with the levels the curve has there.
    bool AddPoint(float time);
    void RemovePoint(unsigned long index);
    // Time clamped between the neighbours, level to [0, 1], written to the first or the second channel.
    void MovePoint(unsigned long index, float time, float level, bool firstChannel);
    void FadeIn(float t);
    void FadeOut(float t, float end);
    void FadeInAndFadeOut(float in, float out, float end);

    std::vector<TimeAndLevels> const& GetPoints() const { return m_points; }
    std::vector<TimeAndLevels>& GetPoints() { return m_points; }
    unsigned long GetMaxPoints() const { return m_maxPoints; }

    bool operator==(SE_EnvelopeDesc const&) const = default;

private:
    std::vector<TimeAndLevels> m_points;
    unsigned long m_maxPoints;
};

class SE_SoundBufferDesc
{
public:
    SE_SoundBufferDesc();

    // The layout of files before version 32; the two fade positions (in samples, -1 for none) are for
    // FixForOldFormat once the sound's sample rate is known.
    void LoadOldFormat(CPersistentStore& store, long& fadeInEnd, long& fadeOutStart);
    // Turns the fades of the old layout into an envelope.
    void FixForOldFormat(long fadeInEnd, long fadeOutStart, unsigned long sampleRate);

    bool operator==(SE_SoundBufferDesc const&) const = default;

    float m_startTime = 0.0f;
    float m_stopTime = 0.0f;
    std::uint32_t m_startFrame = 0;
    // Exclusive end.
    std::uint32_t m_stopFrame = 0;
    std::uint32_t m_loopCount = 1;
    float m_volume = 1.0f;
    SE_EnvelopeDesc m_envelope;
};

CPersistentStore& operator<<(CPersistentStore& store, SE_SoundBufferDesc const& desc);
// Files from version 32 on carry the full description; older ones the old layout without its fades.
CPersistentStore& operator>>(CPersistentStore& store, SE_SoundBufferDesc& desc);
