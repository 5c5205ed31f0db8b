// A sound from outside (a file or a pasted sound) placed in a sound cell and turned into mouth shapes: the
// first byte picks the name whose extension guides the decoder, the rest are the sound's bytes. Links
// MultimediaExSrv, whose decoder feeds the cell's lip-sync.

#include "AS_SoundLevel.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"
#include "SE_SoundData.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static char const* const kNames[] = {"f.wav", "f.aiff", "f.mp3", "f.au", "f.m4a"};
    // Keeps one input's recognition short; longer sounds only repeat the same blocks.
    if (size < 2 || size > 65536)
        return 0;
    char const* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
    // The sound services and the lip-sync converter, as the program installs them at start-up.
    static bool const installed = []
    {
        MMX_InstallSoundServices();
        LS_SoundConverterFactory::Install();
        return true;
    }();
    (void)installed;
    try
    {
        UT_SharedPtr<SE_SoundData> sound(new SE_SoundData);
        if (!sound->ImportFile_priv(reinterpret_cast<char const*>(data + 1),
                                    static_cast<unsigned long>(size - 1), UT_String(name)))
            return 0;
        std::unique_ptr<AS_SoundLevel> level(
            AS_SoundLevel::BuildLevel(UT_String("Voice"), DopeSheetLevelId(1)));
        if (level->Import(sound, 0) > 0)
            level->ComputeLipSync(0, nullptr);
    }
    catch (std::exception const&)
    {
        // A sound that cannot be opened is refused, as the import refuses it.
    }
    return 0;
}
