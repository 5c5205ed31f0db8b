// Sound bytes decoded through FFmpeg as an imported or pasted sound would be: the first byte picks the name
// whose extension guides the probe, the rest are the sound's bytes. Links MultimediaExSrv (FFmpeg inside).

#include "MMX_FFmpegSoundDecoder.h"
#include "QT_Exception.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static char const* const kNames[] = {"f.wav", "f.aiff", "f.mp3", "f.au", "f.m4a", "f.mov"};
    if (size < 2)
        return 0;
    char const* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    try
    {
        MMX_FFmpegSoundDecoder decoder(data + 1, size - 1, name);
        decoder.SetOutput(8000, 16, 1);
        std::vector<short> block(4096);
        // Enough for any sound the seeds describe; a stream claiming more is cut here.
        for (int blocks = 0; blocks < 256 && decoder.Read(block.data(), 4096) > 0; ++blocks)
        {
        }
        decoder.Restart(100, 6);
        decoder.Read(block.data(), 4096);
    }
    catch (QT_Exception const&)
    {
    }
    return 0;
}
