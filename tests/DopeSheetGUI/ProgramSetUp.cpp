// The program's start-up installs of the libraries this test program links, made once before its first test
// as the program makes them at start-up.

#include "ProgramSetUp.h"
#include "BM_System.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "ColorGUIRegistration.h"
#include "DS_PanelRegistration.h"
#include "GUT_ConfigGUI.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"
#include "PL_WidgetWindowSystem.h"
#include "PropertyPanelsRegistration.h"
#include "RM_CursorManager.h"
#include "SoundEditorRegistration.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"
#include "ZVSCoreConfig.h"

namespace program_set_up
{

// The product's GUI switches where they differ from the base table.
class ProductGUIConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        GUT_ConfigGUI::Init(bools, ints, strings);
        bools[ExposureSheetFixedHeight] = false;
        bools[ExposureSheetDropsInsert] = false;
    }
};

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig);
        UT_Config<GUT_ConfigGUI>::Register(new ProductGUIConfig);
        UT_Config<UT_ConfigStrings>::Register(new UT_ConfigStrings);
        CM_InstallColorCanvasObjRegistration();
        GR_InstallGraphicOpsRendFactory();
        LS_SoundConverterFactory::Install();
        MMX_InstallSoundServices();
        RM_CursorManager::Install();
        PL_WidgetWindowSystem::Install();
        PropertyPanelsRegisterWidgets();
        ColorGUIRegisterWidgets();
        SoundEditorRegisterWidgets();
        BM_System::InstallDefault();
        DopeSheetGUIRegisterPanels();
    });

} // namespace program_set_up
