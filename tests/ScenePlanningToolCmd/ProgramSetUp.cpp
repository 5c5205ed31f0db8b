// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "DT_Commands.h"
#include "LipSyncAlgorithm.h"
#include "SP_PickableLevelObj.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        DT_RegisterToolsAndCommands();
        CM_InstallColorCanvasObjRegistration();
        GR_InstallGraphicOpsRendFactory();
        LS_SoundConverterFactory::Install();
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        SP_PickableLevelObjFactoryImpl::Install();
    });

} // namespace program_set_up
