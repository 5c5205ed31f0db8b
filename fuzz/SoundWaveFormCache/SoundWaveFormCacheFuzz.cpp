// The waveform cache reader on arbitrary bytes: a ".wff" file beside a sound is outside input.
// Links SoundLib (and DatabaseLib below it).

#include "SE_SoundData.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::unique_ptr<SE_WaveForm> summary(SE_SoundData::ReadWaveForm(data, size));
    return 0;
}
