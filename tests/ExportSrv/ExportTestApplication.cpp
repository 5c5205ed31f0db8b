// The program's start-up installs of the libraries the export tests link (the drawing tools and the product's
// configuration among them, for the scenes drawn with the tools), and the one QApplication the settings
// window needs, made once before the first test.

#include "BM_System.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "DT_Commands.h"
#include "LipSyncAlgorithm.h"
#include "MMX_SoundServices.h"
#include "ProgramSetUp.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QApplication>

namespace export_test_application
{

[[maybe_unused]] bool const kInstalled = test_support::AddProgramSetUp(
    []
    {
        if (!QCoreApplication::instance())
        {
            if (qgetenv("QT_QPA_PLATFORM").isEmpty())
                qputenv("QT_QPA_PLATFORM", "offscreen");
            static int argc = 1;
            static char* argv[] = {program_invocation_short_name, nullptr};
            new QApplication(argc, argv);
        }
        BM_System::InstallDefault();
        LS_SoundConverterFactory::Install();
        MMX_InstallSoundServices();
        GR_InstallGraphicOpsRendFactory();
        DT_RegisterToolsAndCommands();
        CM_InstallColorCanvasObjRegistration();
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    });

} // namespace export_test_application
