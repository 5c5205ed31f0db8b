// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "CGraphicOpsRend.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        LS_SoundConverterFactory::Install();
        MMX_InstallSoundServices();
        GR_InstallGraphicOpsRendFactory();
    });

} // namespace program_set_up
