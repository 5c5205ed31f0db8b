// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "BM_System.h"
#include "LipSyncAlgorithm.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        LS_SoundConverterFactory::Install();
        // The image codecs a palette's textures are written and read with.
        BM_System::InstallDefault();
    });

} // namespace program_set_up
