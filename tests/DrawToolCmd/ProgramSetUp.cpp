// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "BM_System.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "DT_Commands.h"
#include "LipSyncAlgorithm.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        DT_RegisterToolsAndCommands();
        // The image codecs a saved texture is written with.
        BM_System::InstallDefault();
        CM_InstallColorCanvasObjRegistration();
        GR_InstallGraphicOpsRendFactory();
        LS_SoundConverterFactory::Install();
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    });

} // namespace program_set_up
