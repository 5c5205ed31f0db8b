// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "DT_Commands.h"
#include "LipSyncAlgorithm.h"
#include "PL_WidgetWindowSystem.h"
#include "PropertyPanelsRegistration.h"
#include "RM_CursorManager.h"
#include "SU_NewProjectWidget.h"

namespace program_set_up
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        DT_RegisterToolsAndCommands();
        CM_InstallColorCanvasObjRegistration();
        GR_InstallGraphicOpsRendFactory();
        LS_SoundConverterFactory::Install();
        RM_CursorManager::Install();
        PL_WidgetWindowSystem::Install();
        PropertyPanelsRegisterWidgets();
        SU_NewProjectWidget::RegisterWithFormLoader();
    });

} // namespace program_set_up
