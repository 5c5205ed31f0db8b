#include "MMX_ScratchSoundDataIterator.h"

#include "QT_Exception.h"

MMX_ScratchSoundDataIterator::MMX_ScratchSoundDataIterator(std::string const& scratchPath,
                                                           UT_String const& name)
{
    m_file = std::fopen(scratchPath.c_str(), "rb");
    if (!m_file)
        throw QT_Exception(QT_Exception::kNilPointer);
    m_name = name;
    m_nativeRate = kRate;
    m_nativeBits = 16;
    m_nativeChannels = 2;
    m_sampleRate = kRate;
    m_bitsPerSample = 16;
    m_channels = 2;
    long size = -1;
    if (std::fseek(m_file, 0, SEEK_END) == 0)
        size = std::ftell(m_file);
    std::rewind(m_file);
    m_nativeLength = size > 0 ? static_cast<unsigned long>(size) / kFrameBytes : 0;
}

MMX_ScratchSoundDataIterator::~MMX_ScratchSoundDataIterator()
{
    std::fclose(m_file);
}

void MMX_ScratchSoundDataIterator::Begin(unsigned long, int, int)
{
    std::rewind(m_file);
    m_position = 0;
}

void MMX_ScratchSoundDataIterator::Seek(unsigned long sample)
{
    if (sample < m_nativeLength)
        std::fseek(m_file, static_cast<long>(sample * kFrameBytes), SEEK_SET);
    else
        std::fseek(m_file, 0, SEEK_END);
    m_position = sample;
}

bool MMX_ScratchSoundDataIterator::FillNextBuffer(void* buffer, unsigned long& count)
{
    if (count == 0)
        return true;
    std::size_t const read = std::fread(buffer, kFrameBytes, count, m_file);
    count = static_cast<unsigned long>(read);
    m_position += count;
    return read > 0;
}
