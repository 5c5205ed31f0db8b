#include "ZVSMain.h"

#include "CAnimationSetObj.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "CM_PaletteListCmd.h"
#include "ColorGUIRegistration.h"
#include "DD_CreateMediaDragObjImpl.h"
#include "DS_PanelRegistration.h"
#include "DT_Commands.h"
#include "DT_DSLevelModifier.h"
#include "DT_TemplateCommandsService.h"
#include "FL_FlashUtil.h"
#include "GUT_ConfigGUI.h"
#include "GUT_MessageHandler.h"
#include "IA_ImageAcquisitionWindow.h"
#include "IA_TWAINClient.h"
#include "IM_GeneralFileImporter.h"
#include "LipSyncAlgorithm.h"
#include "MMX_QuickTimeWnd.h"
#include "MMX_SoundServices.h"
#include "PL_Memory.h"
#include "PL_WidgetWindowSystem.h"
#include "PropertyPanelsRegistration.h"
#include "RM_CursorManager.h"
#include "SP_PickableLevelObj.h"
#include "SU_NewProjectWidget.h"
#include "ScenePanelsRegistration.h"
#include "SoundEditorRegistration.h"
#include "TB_RightListCtrl.h"
#include "UI_ZorvaneStyle.h"
#include "UT_Config.h"
#include "UT_ConfigStrings.h"
#include "VS_FrameworkGL.h"
#include "WUI_Localizer.h"
#include "ZVSApplication.h"
#include "ZVSCoreConfig.h"
#include "ZVSGUIConfig.h"
#include "ZVSImportServices.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <exception>
#include <unistd.h>

// The start-up trace: off unless QT_LOGGING_RULES="zvs.ZVSApp.debug=true" turns it on.
Q_LOGGING_CATEGORY(lcZVSApp, "zvs.ZVSApp", QtInfoMsg)

void ZVSRegisterConfigurations()
{
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig);
    UT_Config<GUT_ConfigGUI>::Register(new ZVSGUIConfig);
    UT_Config<UT_ConfigStrings>::Register(new UT_ConfigStrings);
}

void ZVSInstallServices()
{
    CM_InstallColorCanvasObjRegistration();
    // Colours recreated for a pasted or dropped drawing go into the project's undo history.
    CM_PaletteListCmd::SetUndoManagerSource(&CAnimationSetObj::UndoManagerOfPalettes);
    GR_InstallGraphicOpsRendFactory();
    LS_SoundConverterFactory::Install();
    RM_CursorManager::Install();
    PL_WidgetWindowSystem::Install();
    PropertyPanelsRegisterWidgets();
    ColorGUIRegisterWidgets();
    SU_NewProjectWidget::RegisterWithFormLoader();
    MMX_InstallSoundServices();
    MMX_QuickTimeWnd::RegisterWithFormLoader();
    SoundEditorRegisterWidgets();
    SP_PickableLevelObjFactoryImpl::Install();
    IA_ImageAcquisitionWindow::RegisterWithFormLoader();
    IA_TWAINClient::Install();
    DD_CreateMediaDragObjImpl::Install();
    DT_TemplateCommandsService::Install();
    DT_RegisterToolsAndCommands();
    DopeSheetGUIRegisterPanels();
    DT_DSLevelModifier::Install();
    IM_GeneralFileImporter::Install();
    ZVSInstallImportServices();
    ScenePanelsRegisterWidgets();
    // The library browser skips Flash movies that are protected against import.
    TB_RightListCtrl::SetProtectedMovieCheck(
        [](PL_FileSpec const& file)
        { return FL_FlashUtil::IsFormatSupported(file.GetExtension()) && FL_FlashUtil::isProtected(file); });
}

namespace
{
// Ends the process once the program has written what it keeps, removed its temporary folders and closed its
// windows. The rest of the destruction gives back only memory, threads and connections, which the system
// takes back at the process's end anyway, and on a busy machine it is most of the time quitting takes: each
// OpenGL context joins its driver's threads one by one (a software driver has a thread a core in each
// context), the driver is unloaded, and every object is freed. Returns (the destruction then runs as usual)
// where that rest still has something to do for the user.
void EndTheProcessOnceSaved(ZVSApplication& application, int result)
{
    // A document still open is closed in the destruction's own order.
    if (application.GetWorkingDoc())
        return;
    application.ShutDown();
    // What the user copied stays on the clipboard for other programs: the toolkit hands it to the desktop's
    // clipboard keeper as the application object goes.
    if (QGuiApplication::clipboard()->ownsClipboard())
        return;
    std::fflush(nullptr);
    ::_exit(result);
}
} // namespace

int ZVSMain(int& argc, char** argv, std::function<void(ZVSApplication&)> const& beforeLoop, ZVSEnding ending)
{
    PL_SetMemoryPolicy();
    GUT_MessageHandler handler;
    UT_MsgHandlerSetter setter(&handler);
    try
    {
        ZVSRegisterConfigurations();
        ZVSInstallServices();
        FAN_Localizer::Register(new WUI_Localizer);
        // The editors' OpenGL widgets take the framework's format. Whether the platform has OpenGL at all is
        // asked when the first editor window is made (CScrollDrawView::UseOpenGL), not here: asking loads
        // the OpenGL driver, which the start page does not need.
        VS_FrameworkGL::PrepareApplication();
        ZVSApplication application(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Zorvane Animation"));
        QCoreApplication::setOrganizationDomain(QStringLiteral("zorvane.com"));
        QCoreApplication::setApplicationName(
            UT_Config<UT_ConfigCore>::GetInstance()->BuildProductNameTextForDisplay().ToQString());
        QApplication::setStyle(new UI_ZorvaneStyle);
        application.ManageStartup();
        if (beforeLoop)
            beforeLoop(application);
        int const result = QApplication::exec();
        if (ending == ZVSEnding::EndTheProcessOnceSaved)
            EndTheProcessOnceSaved(application, result);
        return result;
    }
    catch (std::exception const& error)
    {
        qCWarning(lcZVSApp) << error.what();
        return -1;
    }
    catch (...)
    {
        return -1;
    }
}
