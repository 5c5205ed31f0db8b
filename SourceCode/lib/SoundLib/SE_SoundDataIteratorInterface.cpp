#include "SE_SoundDataIteratorInterface.h"

SE_SoundDataIteratorInterface::~SE_SoundDataIteratorInterface() = default;

float SE_SoundDataIteratorInterface::GetPlayTime() const
{
    return static_cast<float>(GetSampleCount()) / static_cast<float>(m_sampleRate);
}

void SE_SoundDataIteratorInterface::Seek(float seconds)
{
    float sample = seconds * static_cast<float>(m_sampleRate);
    unsigned long index = 0;
    if (sample >= 4294967296.0f)
        index = 4294967295UL;
    else if (sample > 0.0f) // also drops NaN
        index = static_cast<unsigned long>(sample);
    Seek(index);
}
