#pragma once
// Plays one clip of a sound as the exposure sheet places it: from the start time to the stop time, looped,
// limited to the clip's frames when a frame rate is given, with its volume and envelope applied.

#include "SE_SoundBufferDesc.h"
#include "SE_SoundData.h"
#include "SE_SoundDataIteratorInterface.h"
#include "UT_SharedPtr.h"

#include <memory>

class SE_SoundBufferIntrf;

class MMX_SoundBufferDataIterator : public SE_SoundDataIteratorInterface
{
public:
    // frameRate <= 0: no limit by frames. Throws std::runtime_error("nil pointer") when the sound is not a
    // supported format, and QT_Exception when it cannot be decoded.
    MMX_SoundBufferDataIterator(SE_SoundBufferIntrf const* buffer, int frameRate);
    MMX_SoundBufferDataIterator(UT_SharedPtr<SE_SoundData> data, SE_SoundBufferDesc const& desc,
                                int frameRate);
    ~MMX_SoundBufferDataIterator() override;

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void Seek(unsigned long sample) override;
    bool FillNextBuffer(void* buffer, unsigned long& count) override;
    unsigned long GetSampleCount() const override;
    using SE_SoundDataIteratorInterface::Seek;

    SE_SoundBufferDesc const& GetDesc() const { return m_desc; }
    SE_SoundDataIteratorInterface const& GetInner() const { return *m_inner; }
    unsigned long GetLoopIndex() const { return m_loop; }

    // Multiplies frames [first, last) of the clip, held in buffer from its start, by volume and envelope.
    void ApplyEnvelope(void* buffer, unsigned long first, unsigned long last) const;
    // Each sample times a level that grows by increment per frame, truncated toward zero and clamped.
    static void ApplyRamp16(short* samples, unsigned long frames, int channels, double level,
                            double increment);
    static void ApplyRamp8(unsigned char* samples, unsigned long frames, int channels, double level,
                           double increment);

private:
    void Open(UT_SharedPtr<SE_SoundData> data);
    unsigned long StartSample() const;
    unsigned long EndSample() const;

    SE_SoundBufferDesc m_desc;
    int m_frameRate;
    std::unique_ptr<SE_SoundDataIteratorInterface> m_inner;
    unsigned long m_loop = 0;
    bool m_ended = false;
};
