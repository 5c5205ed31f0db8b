// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "BM_System.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        BM_System::InstallDefault();
        LS_SoundConverterFactory::Install();
        MMX_InstallSoundServices();
    });

} // namespace program_set_up
