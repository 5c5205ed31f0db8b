// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "GUT_ConfigGUI.h"
#include "LipSyncAlgorithm.h"
#include "PL_WidgetWindowSystem.h"
#include "RM_CursorManager.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        LS_SoundConverterFactory::Install();
        RM_CursorManager::Install();
        PL_WidgetWindowSystem::Install();
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig);
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI);
    });

} // namespace program_set_up
