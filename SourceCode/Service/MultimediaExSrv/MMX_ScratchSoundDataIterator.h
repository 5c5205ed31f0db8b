#pragma once
// An iterator over a recording's scratch file: raw 16-bit stereo frames at 22050 Hz, always delivered as
// they are stored whatever format Begin asks for.

#include "MMX_SoundDataIterator.h"

#include <cstdio>
#include <string>

class MMX_ScratchSoundDataIterator : public MMX_SoundDataIterator
{
public:
    static constexpr unsigned long kRate = 22050;
    static constexpr unsigned long kFrameBytes = 4;

    // Throws QT_Exception('nilp') when the file cannot be opened for reading.
    MMX_ScratchSoundDataIterator(std::string const& scratchPath, UT_String const& name);
    ~MMX_ScratchSoundDataIterator() override;

    // Rewinds; the requested format is ignored.
    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    // A frame beyond the end moves the file to its end.
    void Seek(unsigned long sample) override;
    bool FillNextBuffer(void* buffer, unsigned long& count) override;
    unsigned long GetSampleCount() const override { return m_nativeLength; }

private:
    std::FILE* m_file = nullptr;
};
