#include "MMX_SoundBuffer.h"

#include "MMX_SoundBufferDataIterator.h"
#include "MMX_SoundDataIterator.h"
#include "MMX_Util.h"
#include "QT_Exception.h"
#include "UT_Progress.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

std::unique_ptr<MMX_SoundDataIterator> WholeSound(UT_SharedPtr<SE_SoundData> const& data)
{
    return std::unique_ptr<MMX_SoundDataIterator>(
        static_cast<MMX_SoundDataIterator*>(MMX_SoundDataIterator::CreateSoundIterator(data)));
}

SE_SoundData::SoundFormat FormatOf(MMX_SoundDataIterator const& iterator)
{
    SE_SoundData::SoundFormat format;
    format.sampleRate = static_cast<std::uint32_t>(iterator.GetNativeRate());
    format.bitsPerSample = static_cast<std::uint16_t>(iterator.GetNativeBits());
    format.channels = static_cast<std::uint16_t>(iterator.GetNativeChannels());
    format.playTime = iterator.GetNativeRate() == 0 ? 0.0f
                                                    : static_cast<float>(iterator.GetNativeLength()) /
                                                          static_cast<float>(iterator.GetNativeRate());
    format.sampleCount = static_cast<std::uint32_t>(iterator.GetNativeLength());
    return format;
}

} // namespace

MMX_SoundBuffer::MMX_SoundBuffer(UT_SharedPtr<SE_SoundData> data) : SE_SoundBufferIntrf(std::move(data))
{
    SE_SoundBufferFactoryAbstract::Register(this);
}

MMX_SoundBuffer::~MMX_SoundBuffer()
{
    SE_SoundBufferFactoryAbstract::Unregister(this);
}

bool MMX_SoundBuffer::ComputeFormat()
{
    if (!m_data)
        return false;
    SE_SoundData::SoundFormat format;
    if (m_data->GetSoundFormat(format))
        return true;
    try
    {
        auto iterator = WholeSound(m_data);
        if (!iterator)
            return false;
        m_data->SetSoundFormat(FormatOf(*iterator));
        return true;
    }
    catch (std::exception const&)
    {
        return false;
    }
}

bool MMX_SoundBuffer::ComputeWaveForm(UT_Progress* progress)
{
    if (!m_data)
        return false;
    SE_SoundData::SoundFormat format;
    if (m_data->LoadWFFData() && m_data->GetSoundFormat(format))
        return true;
    try
    {
        auto iterator = WholeSound(m_data);
        if (!iterator)
            return false;
        bool const formatKnown = m_data->GetSoundFormat(format);
        if (m_data->GetWFFData())
        {
            if (!formatKnown)
                m_data->SetSoundFormat(FormatOf(*iterator));
            return true;
        }
        iterator->Begin(kWaveFormRate, 16, 2);
        // The estimate: a compressed sound's exact length comes with this very decode.
        unsigned long const estimate = iterator->GetSampleCountEstimate();
        auto summary = std::make_unique<SE_WaveForm>();
        summary->reserve(estimate);
        std::vector<short> block(kWaveFormBlock * 2);
        if (progress)
        {
            progress->SetMsg(UT_String(QCoreApplication::translate("QObject", "Waveform sampling")));
            progress->SetRange(0, static_cast<unsigned>(estimate / kWaveFormBlock), 1);
            progress->SetPos(0);
        }
        for (;;)
        {
            unsigned long frames = kWaveFormBlock;
            if (!iterator->FillNextBuffer(block.data(), frames))
                break;
            for (unsigned long i = 0; i < frames; ++i)
                summary->emplace_back(static_cast<char>(block[2 * i] >> 8),
                                      static_cast<char>(block[2 * i + 1] >> 8));
            if (progress)
            {
                progress->NextStep();
                if (progress->Cancelled())
                    return false;
            }
        }
        if (!formatKnown)
            m_data->SetSoundFormat(FormatOf(*iterator));
        m_data->SetWFFData(summary.release());
        return true;
    }
    catch (QT_Exception const& e)
    {
        MMX_Util::InvalidFormatError(m_data->GetName(), e.GetCode());
    }
    catch (std::exception const&)
    {
        MMX_Util::InvalidFormatError(m_data->GetName(), 0);
    }
    return false;
}

bool MMX_SoundBuffer::IsDisplayable() const
{
    SE_SoundData::SoundFormat format;
    return m_data && m_data->GetWFFData() && m_data->GetSoundFormat(format);
}

bool MMX_SoundBuffer::GetWaveFormAmplitude(std::pair<WaveFormIterator, WaveFormIterator>& range, float from,
                                           float to, float& duration, bool& stereo) const
{
    duration = 0.0f;
    stereo = false;
    SE_SoundData::SoundFormat format;
    SE_WaveForm const* summary = m_data ? m_data->GetWFFData() : nullptr;
    if (!summary || !m_data->GetSoundFormat(format) || !(format.playTime > 0.0f))
        return false;
    float const length = format.playTime;
    float const top = std::min(length, to);
    float const count = static_cast<float>(summary->size());
    auto index = [&](float t)
    {
        float const i = count * t / length;
        return i > 0.0f ? std::min(static_cast<std::size_t>(i), summary->size()) : std::size_t(0);
    };
    std::size_t const last = index(top);
    std::size_t const first = std::min(index(from), last);
    duration = top - from;
    range = {summary->begin() + static_cast<long>(first), summary->begin() + static_cast<long>(last)};
    stereo = format.channels == 2;
    return true;
}

MMX_SoundBufferFactory::MMX_SoundBufferFactory()
{
    m_impl = this;
}

MMX_SoundBufferFactory::~MMX_SoundBufferFactory()
{
    if (m_impl == this)
        m_impl = nullptr;
}

SE_SoundBufferIntrf* MMX_SoundBufferFactory::Create(UT_SharedPtr<SE_SoundData> data,
                                                    SE_SoundBufferDesc const& desc)
{
    if (!data)
        return nullptr;
    try
    {
        auto buffer = std::make_unique<MMX_SoundBuffer>(std::move(data));
        buffer->SetProperties(desc);
        return buffer.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

SE_SoundBufferIntrf* MMX_SoundBufferFactory::Create(UT_SharedPtr<SE_SoundData> data, int frameRate)
{
    if (!data)
        return nullptr;
    auto buffer = std::make_unique<MMX_SoundBuffer>(data);
    buffer->ComputeFormat();
    SE_SoundData::SoundFormat format;
    if (!data->GetSoundFormat(format))
        throw std::runtime_error("can't open sound file");
    SE_SoundBufferDesc desc;
    desc.m_stopTime = format.playTime;
    desc.m_stopFrame = static_cast<std::uint32_t>(format.playTime * static_cast<float>(frameRate) + 1.0f);
    buffer->SetProperties(desc);
    return buffer.release();
}

SE_SoundBufferIntrf* MMX_SoundBufferFactory::Clone(SE_SoundBufferIntrf* buffer)
{
    if (!buffer)
        return nullptr;
    auto copy = std::make_unique<MMX_SoundBuffer>(buffer->GetSoundData());
    copy->SetProperties(buffer->GetProperties());
    return copy.release();
}

SE_SoundDataIteratorInterface* MMX_SoundBufferFactory::GetIterator(SE_SoundBufferIntrf* buffer)
{
    if (!buffer)
        return nullptr;
    try
    {
        return new MMX_SoundBufferDataIterator(buffer, -1);
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}
