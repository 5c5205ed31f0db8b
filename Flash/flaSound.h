#pragma once
// The sound records of the SWF library: a sound character (DefineSound), the SOUNDINFO of a StartSound
// tag, and the head and blocks of the one streamed sound track an exported movie can carry.

#include "SE_SoundData.h"
#include "UT_SharedPtr.h"
#include "flaDump.h"

#include <cstdint>
#include <vector>

class flaRead;

class flaSound
{
public:
    enum CompressFormat_e
    {
        kUncompressed = 0,
        kADPCM = 1,
        kMP3 = 2
    };

    flaSound();
    explicit flaSound(UT_SharedPtr<SE_SoundData> const& data);
    flaSound(flaSound const&) = delete;
    flaSound& operator=(flaSound const&) = delete;

    void SetCostCode(unsigned int code) { m_costCode = code; }
    CompressFormat_e GetCompressFormat() const { return m_format; }
    void SetCompressFormat(CompressFormat_e format) { m_format = format; }
    unsigned short GetChannels() const { return m_channels; }
    void SetChannels(unsigned short channels) { m_channels = channels; }
    unsigned int GetSampleRate() const { return m_sampleRate; }
    void SetSampleRate(unsigned int rate) { m_sampleRate = rate; }
    unsigned short GetSampleSize() const { return m_sampleSize; }
    void SetSampleSize(unsigned short bits) { m_sampleSize = bits; }
    unsigned int GetSampleCount() const { return m_sampleCount; }
    void SetSampleCount(unsigned int count) { m_sampleCount = count; }
    bool IsSupported() const { return m_supported; }
    unsigned int GetSize() const { return m_data.size; }
    unsigned char* GetSamplePtr() const { return m_data.data; }
    flaBuffer& GetData() { return m_data; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    bool IsStream() const { return m_isStream; }
    unsigned char GetStreamPlayback() const { return m_streamPlayback; }
    bool IsWritten() const { return m_written; }

    bool ReadSoundFromFile(flaRead& reader);
    bool ReadSoundStreamFromFile(bool second, flaRead& reader);
    // A new block of the stream's format; the caller owns it.
    flaBuffer* ReadSoundStreamBlockFromFile(flaRead& reader);

    void DumpSoundInFile(flaDump& dump);
    void DumpSoundMP3(flaDump& dump, flaBuffer const& buffer) const;
    void DumpSoundNotCompress(flaDump& dump) const;
    void DumpSoundADPCM(flaDump& dump) const;

    // Whether the sound data's file is an MP3 the movie can carry as it is; fills the record when it is.
    bool RipInfo();
    static unsigned long ULong(char const* bytes, bool littleEndian);
    // The 2-bit rate code of a sample rate in hertz.
    static unsigned int RateCode(unsigned int rate);

private:
    void ReadFormatByte(flaRead& reader);
    bool MP3RipInfo(unsigned char const* bytes, std::size_t size, std::size_t header);
    void SetMP3SampleRate(std::uint32_t header);

    unsigned int m_costCode = 0;
    UT_SharedPtr<SE_SoundData> m_soundData;
    bool m_supported = false;
    bool m_written = false;
    CompressFormat_e m_format = kUncompressed;
    unsigned short m_channels = 1;
    unsigned int m_sampleRate = 5500;
    unsigned short m_sampleSize = 8;
    unsigned int m_sampleCount = 0;
    flaBuffer m_data;
    int m_id = -1;
    bool m_isStream = false;
    unsigned char m_streamPlayback = 0;
};

class flaSoundInfo
{
public:
    struct EnvelopePoint
    {
        std::uint32_t position = 0;
        std::uint16_t left = 0;
        std::uint16_t right = 0;
    };
    static constexpr unsigned int kMaxEnvelopePoints = 8;

    unsigned int GetEnvelopePointCount() const { return envelopeCount; }
    EnvelopePoint const& GetEnvelopePoint(unsigned int index) const { return envelope[index]; }
    unsigned short GetLoopCount() const { return loopCount; }
    unsigned int GetOutPoint() const { return outPoint; }
    unsigned int GetInPoint() const { return inPoint; }
    void SetLoopCount(unsigned short count);
    void SetOutPoint(unsigned int point);
    void SetInPoint(unsigned int point);
    // At most eight points are kept.
    void SetEnvelope(EnvelopePoint const* first, EnvelopePoint const* last);

    bool Read(flaRead& reader);
    void DumpSoundStartInFile(flaDump& dump) const;
    // The body length of the StartSound tag.
    unsigned int BodyLength() const;
    bool StopsSound() const { return (syncFlags & 0x2) != 0; }

    int soundId = -1;
    unsigned int syncFlags = 0;
    bool hasEnvelope = false;
    unsigned char envelopeCount = 0;
    EnvelopePoint envelope[kMaxEnvelopePoints];
    bool hasLoops = false;
    unsigned short loopCount = 0;
    bool hasOutPoint = false;
    unsigned int outPoint = 0;
    bool hasInPoint = false;
    unsigned int inPoint = 0;
};

class flaStreamedSound
{
public:
    void Activate(unsigned short samplesPerFrame) { m_samplesPerFrame = samplesPerFrame; }
    bool IsActive() const { return m_samplesPerFrame != 0; }
    unsigned short GetSamplesPerFrame() const { return m_samplesPerFrame; }
    void DumpHeader(flaDump& dump) const;
    void DumpBlock(flaDump& dump, flaBuffer const& block) const;

private:
    unsigned short m_samplesPerFrame = 0;
};
