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
    virtual unsigned long GetNativeLength() const { return m_nativeLength; }
    // GetSampleCount without a decode made only to measure the length: a compressed sound's length is then
    // the container's estimate.
    virtual unsigned long GetSampleCountEstimate() const { return GetSampleCount(); }

protected:
    UT_String m_name;
    unsigned long m_nativeRate = 0;
    int m_nativeBits = 0;
    int m_nativeChannels = 0;
    mutable unsigned long m_nativeLength = 0;
};

// "QT" names QuickTime, which first decoded these sounds; here FFmpeg does.
class MMX_QTSoundDataIterator : public MMX_SoundDataIterator
{
public:
    // Packets decoded ahead of a seek target in a compressed sound, whose packets depend on earlier ones.
    static constexpr int kPreRollPackets = 6;

    // Throws QT_Exception: -43 when the sound has no bytes, others when they cannot be decoded. A compressed
    // sound whose format the sound data does not know yet is measured by one whole decode, made when its
    // length is first needed unless reading it to the end has already told it.
    explicit MMX_QTSoundDataIterator(UT_SharedPtr<SE_SoundData> data);
    ~MMX_QTSoundDataIterator() override;

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void Seek(unsigned long sample) override;
    bool FillNextBuffer(void* buffer, unsigned long& count) override;
    unsigned long GetSampleCount() const override;
    using SE_SoundDataIteratorInterface::Seek;
    unsigned long GetNativeLength() const override;
    unsigned long GetSampleCountEstimate() const override;

    // How many whole decodes measured a length, for tests of the one-decode rule.
    static int sLengthMeasures;

private:
    UT_SharedPtr<SE_SoundData> m_data;
    unsigned long ToOutput(unsigned long long nativeFrames) const;

    std::unique_ptr<MMX_FFmpegSoundDecoder> m_decoder;
    unsigned char const* m_bytes = nullptr;
    std::size_t m_size = 0;
    unsigned long long m_declaredLength = 0;
    mutable bool m_lengthKnown = false;
    int m_preRoll = 0;
};
