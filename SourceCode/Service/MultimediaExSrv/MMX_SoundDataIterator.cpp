#include "MMX_SoundDataIterator.h"

#include "MMX_FFmpegSoundDecoder.h"
#include "MMX_Util.h"
#include "QT_Exception.h"

#include <algorithm>

int MMX_QTSoundDataIterator::sLengthMeasures = 0;

SE_SoundDataIteratorInterface* MMX_SoundDataIterator::CreateSoundIterator(UT_SharedPtr<SE_SoundData> data)
{
    if (!data)
        return nullptr;
    UT_String const& name = data->GetName();
    std::size_t const dot = name.rfind(u'.');
    UT_String const extension = dot == UT_String::npos || dot == 0 ? UT_String() : name.substr(dot + 1);
    if (!MMX_Util::IsFormatSupported(extension))
        return nullptr;
    if (int const error = QT_Init::InitQTML())
        throw QT_Exception(error);
    return new MMX_QTSoundDataIterator(data);
}

MMX_QTSoundDataIterator::MMX_QTSoundDataIterator(UT_SharedPtr<SE_SoundData> data) : m_data(std::move(data))
{
    unsigned long size = 0;
    char const* bytes = m_data->GetSoundDataPtr(size);
    if (!bytes)
        throw QT_Exception(QT_Exception::kFileNotFound);
    m_name = m_data->GetName();
    m_bytes = reinterpret_cast<unsigned char const*>(bytes);
    m_size = size;
    m_decoder = std::make_unique<MMX_FFmpegSoundDecoder>(m_bytes, m_size, m_name.utf8());
    m_nativeRate = m_decoder->NativeRate();
    m_nativeBits = m_decoder->NativeBits();
    m_nativeChannels = m_decoder->NativeChannels();
    m_sampleRate = m_nativeRate;
    m_bitsPerSample = m_nativeBits == 8 ? 8 : 16;
    m_channels = m_nativeChannels > 2 ? 2 : m_nativeChannels;
    m_declaredLength = m_decoder->DeclaredLength();
    SE_SoundData::SoundFormat known;
    if (m_decoder->IsCompressed())
    {
        m_preRoll = kPreRollPackets;
        // A compressed container's declared length is an estimate: the true one is known once decoded.
        if (m_data->GetSoundFormat(known))
        {
            m_nativeLength = known.sampleCount;
            m_lengthKnown = true;
        }
    }
    else if (m_declaredLength > 0)
    {
        m_nativeLength =
            static_cast<unsigned long>(std::min<unsigned long long>(m_declaredLength, 0xFFFFFFFFULL));
        m_lengthKnown = true;
    }
    m_decoder->SetOutput(m_sampleRate, m_bitsPerSample, m_channels);
}

unsigned long MMX_QTSoundDataIterator::GetNativeLength() const
{
    if (!m_lengthKnown)
    {
        unsigned long long length = 0;
        if (!m_decoder->CompletedLength(length))
        {
            // A decoder of its own, so that the reading position of this one stays where it is.
            ++sLengthMeasures;
            MMX_FFmpegSoundDecoder measure(m_bytes, m_size, m_name.utf8());
            length = measure.MeasureLength();
        }
        m_nativeLength = static_cast<unsigned long>(std::min<unsigned long long>(length, 0xFFFFFFFFULL));
        m_lengthKnown = true;
    }
    return m_nativeLength;
}

unsigned long MMX_QTSoundDataIterator::GetSampleCountEstimate() const
{
    return ToOutput(m_lengthKnown ? m_nativeLength : m_declaredLength);
}

MMX_QTSoundDataIterator::~MMX_QTSoundDataIterator() = default;

void MMX_QTSoundDataIterator::Begin(unsigned long sampleRate, int bitsPerSample, int channels)
{
    m_sampleRate = sampleRate;
    m_bitsPerSample = bitsPerSample == 8 ? 8 : 16;
    m_channels = channels == 1 ? 1 : 2;
    m_decoder->SetOutput(m_sampleRate, m_bitsPerSample, m_channels);
    m_decoder->Restart(0, 0);
    m_position = 0;
}

void MMX_QTSoundDataIterator::Seek(unsigned long sample)
{
    unsigned long long const target =
        m_sampleRate == 0 ? 0 : static_cast<unsigned long long>(sample) * m_nativeRate / m_sampleRate;
    m_decoder->Restart(target, m_preRoll);
    m_position = sample;
}

bool MMX_QTSoundDataIterator::FillNextBuffer(void* buffer, unsigned long& count)
{
    if (count == 0)
        return true;
    count = m_decoder->Read(buffer, count);
    m_position += count;
    unsigned long long length = 0;
    if (count == 0 && !m_lengthKnown && m_decoder->CompletedLength(length))
    {
        m_nativeLength = static_cast<unsigned long>(std::min<unsigned long long>(length, 0xFFFFFFFFULL));
        m_lengthKnown = true;
    }
    return count > 0;
}

unsigned long MMX_QTSoundDataIterator::GetSampleCount() const
{
    return ToOutput(GetNativeLength());
}

unsigned long MMX_QTSoundDataIterator::ToOutput(unsigned long long nativeFrames) const
{
    if (m_nativeRate == 0)
        return 0;
    float const count = static_cast<float>(nativeFrames) *
                        (static_cast<float>(m_sampleRate) / static_cast<float>(m_nativeRate));
    if (!(count > 0.0f))
        return 0;
    if (count >= 4294967295.0f)
        return 4294967295UL;
    return static_cast<unsigned long>(count);
}
