// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "GUT_ConfigGUI.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"
#include "PL_WidgetWindowSystem.h"
#include "RM_CursorManager.h"
#include "SoundEditorRegistration.h"
#include "UT_Config.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI);
        LS_SoundConverterFactory::Install();
        MMX_InstallSoundServices();
        RM_CursorManager::Install();
        PL_WidgetWindowSystem::Install();
        SoundEditorRegisterWidgets();
    });

} // namespace program_set_up
