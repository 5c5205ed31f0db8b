#pragma once
// Reads decoded PCM frames of one sound or sound element. Frames are interleaved; 8-bit samples are unsigned
// with 128 as silence, 16-bit samples signed in the host's byte order. Every position and count is in frames
// at the output rate chosen by Begin. The caller owns and deletes an iterator.

class SE_SoundDataIteratorInterface
{
public:
    SE_SoundDataIteratorInterface() = default;
    SE_SoundDataIteratorInterface(SE_SoundDataIteratorInterface const&) = delete;
    SE_SoundDataIteratorInterface& operator=(SE_SoundDataIteratorInterface const&) = delete;
    virtual ~SE_SoundDataIteratorInterface();

    // Starts conversion to the given output format and rewinds.
    virtual void Begin(unsigned long sampleRate, int bitsPerSample, int channels) = 0;
    // Moves to an output frame.
    virtual void Seek(unsigned long sample) = 0;
    // count: the capacity in frames on entry, the frames delivered on return. False when nothing more comes.
    virtual bool FillNextBuffer(void* buffer, unsigned long& count) = 0;
    // The length in output frames.
    virtual unsigned long GetSampleCount() const = 0;

    // GetSampleCount() / output rate.
    float GetPlayTime() const;
    // seconds × output rate, negative times taken as 0 and results beyond 32 bits as the largest frame.
    void Seek(float seconds);

    unsigned long GetSampleRate() const { return m_sampleRate; }
    int GetChannels() const { return m_channels; }
    int GetBitsPerSample() const { return m_bitsPerSample; }
    unsigned long GetPosition() const { return m_position; }

protected:
    unsigned long m_sampleRate = 0;
    int m_channels = 0;
    int m_bitsPerSample = 0;
    // Frames delivered since Begin or the last Seek, counted from the start.
    unsigned long m_position = 0;
};
