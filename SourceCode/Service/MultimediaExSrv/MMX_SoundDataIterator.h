#pragma once
// Iterators over a whole sound file: the base keeps the sound's name and native format; the decoding
// iterator reads any sound FFmpeg can read from the sound's bytes in memory.

#include "SE_SoundData.h"
#include "SE_SoundDataIteratorInterface.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <memory>

class MMX_FFmpegSoundDecoder;

class MMX_SoundDataIterator : public SE_SoundDataIteratorInterface
{
public:
    // A new iterator owned by the caller; null when the sound's extension is not a supported format. Throws
    // QT_Exception when the sound cannot be opened.
    static SE_SoundDataIteratorInterface* CreateSoundIterator(UT_SharedPtr<SE_SoundData> data);

    UT_String const& GetName() const { return m_name; }
    unsigned long GetNativeRate() const { return m_nativeRate; }
    int GetNativeBits() const { return m_nativeBits; }
    int GetNativeChannels() const { return m_nativeChannels; }
    // In native frames.
    unsigned long GetNativeLength() const { return m_nativeLength; }

protected:
    UT_String m_name;
    unsigned long m_nativeRate = 0;
    int m_nativeBits = 0;
    int m_nativeChannels = 0;
    unsigned long m_nativeLength = 0;
};

class MMX_QTSoundDataIterator : public MMX_SoundDataIterator
{
public:
    // Packets decoded ahead of a seek target in a compressed sound, whose packets depend on earlier ones.
    static constexpr int kPreRollPackets = 6;

    // Throws QT_Exception: -43 when the sound has no bytes, others when they cannot be decoded. A compressed
    // sound whose format the sound data does not know yet is decoded once to measure its length.
    explicit MMX_QTSoundDataIterator(UT_SharedPtr<SE_SoundData> data);
    ~MMX_QTSoundDataIterator() override;

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void Seek(unsigned long sample) override;
    bool FillNextBuffer(void* buffer, unsigned long& count) override;
    unsigned long GetSampleCount() const override;
    using SE_SoundDataIteratorInterface::Seek;

    // How many whole decodes measured a length, for tests of the one-decode rule.
    static int sLengthMeasures;

private:
    UT_SharedPtr<SE_SoundData> m_data;
    std::unique_ptr<MMX_FFmpegSoundDecoder> m_decoder;
    int m_preRoll = 0;
};
