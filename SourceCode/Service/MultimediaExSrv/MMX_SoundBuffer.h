#pragma once
// The sound model's concrete sound buffer and the buffer factory whose one static instance registers itself
// with the model before main.

#include "SE_SoundBufferIntrf.h"

class MMX_SoundBuffer : public SE_SoundBufferIntrf
{
public:
    // Registers in the list of live buffers; the destructor takes it out again.
    explicit MMX_SoundBuffer(UT_SharedPtr<SE_SoundData> data);
    ~MMX_SoundBuffer() override;

    // Loads the cache first; decodes only when it does not load. Failures are reported to the user and give
    // false, as does cancelling; an unsupported extension gives false silently.
    bool ComputeWaveForm(UT_Progress* progress) override;
    // False when the sound cannot be opened or decoded.
    bool ComputeFormat() override;
    bool IsDisplayable() const override;
    bool GetWaveFormAmplitude(std::pair<WaveFormIterator, WaveFormIterator>& range, float from, float to,
                              float& duration, bool& stereo) const override;
    // A fixed estimate of the buffer's size in bytes.
    int GetSize() const override { return 60; }

    // Frames read per block while computing a waveform summary.
    static constexpr unsigned long kWaveFormBlock = 32768;
    // The summary's rate: pairs per second.
    static constexpr unsigned long kWaveFormRate = 1500;
};

class MMX_SoundBufferFactory : public SE_SoundBufferFactoryAbstract
{
public:
    MMX_SoundBufferFactory();
    ~MMX_SoundBufferFactory() override;

    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> data, SE_SoundBufferDesc const& desc) override;
    SE_SoundBufferIntrf* Create(UT_SharedPtr<SE_SoundData> data, int frameRate) override;
    SE_SoundBufferIntrf* Clone(SE_SoundBufferIntrf* buffer) override;
    // A clip iterator over the buffer without a frame limit; null when its sound cannot be read.
    SE_SoundDataIteratorInterface* GetIterator(SE_SoundBufferIntrf* buffer) override;
};
