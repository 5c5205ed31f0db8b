#include "ZVSAppInterfaces.h"

#include "CCanvasView.h"
#include "CCanvasViewInterface.h"
#include "CPasteSpecialDlg.h"
#include "DT_SoftenEdgeDlg.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "TL_PasteSpecialDlg.h"
#include "UT_Progress.h"
#include "ZVSCanvasImplementation.h"
#include "ZVS_OnionSkinCommands.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// ---- Commands
// ----------------------------------------------------------------------------------------------

ZVSAppCommandImplement::ZVSAppCommandImplement()
{
    _instance = this;
}

ZVSAppCommandImplement::~ZVSAppCommandImplement()
{
    if (_instance == this)
        _instance = nullptr;
}

CCanvasViewInterface* ZVSAppCommandImplement::CanvasWndWithFocus()
{
    auto* const canvas = dynamic_cast<ZVSCanvasImplementation*>(QApplication::focusWidget());
    return canvas ? dynamic_cast<CCanvasViewInterface*>(canvas->GetDelegate()) : nullptr;
}

bool ZVSAppCommandImplement::XSheetInFocus()
{
    MainApplication* const application = MainApplication::Instance();
    return application && application->XSheetInFocus();
}

bool ZVSAppCommandImplement::DrawingViewInFocus()
{
    MainApplication* const application = MainApplication::Instance();
    return application && application->DrawingViewInFocus();
}

void ZVSAppCommandImplement::EnableTabletContext(bool /*enable*/)
{
    // Qt delivers tablet input to every widget; there is no context to switch.
}

void ZVSAppCommandImplement::RefreshAllEditors(CCanvasViewInterface* view)
{
    if (MainApplication* const application = MainApplication::Instance())
        application->RefreshAllEditorsNow(dynamic_cast<CCanvasView*>(view));
}

DT_ToolManager* ZVSAppCommandImplement::GetCurrentToolManager()
{
    MainApplication* const application = MainApplication::Instance();
    return application ? application->GetCurrentToolManager() : nullptr;
}

DT_DrawingToolManager* ZVSAppCommandImplement::GetDrawingToolManager()
{
    MainApplication* const application = MainApplication::Instance();
    return application ? application->GetDrawingToolManager() : nullptr;
}

std::unique_ptr<UT_Progress> ZVSAppCommandImplement::GetSoftenEdgesPars(int& count, int& width,
                                                                        bool& accepted)
{
    count = 10;
    width = 5;
    accepted = false;
    MainApplication* const application = MainApplication::Instance();
    QWidget* const parent = application ? application->GetMainWindow() : nullptr;
    DT_SoftenEdgeDlg dialog(parent);
    dialog.SetNum(count);
    dialog.SetWidth(width);
    if (dialog.Exec() != 1)
        return nullptr;
    count = dialog.GetNum();
    width = dialog.GetWidth();
    accepted = true;
    // The work takes a while; the window lets the user follow and cancel it.
    return std::make_unique<GUT_ProgressWnd>(parent, "Feather Edges", true);
}

std::unique_ptr<UT_Dialog> ZVSAppCommandImplement::CreatePasteSpecialDialog(bool splinePoint)
{
    MainApplication* const application = MainApplication::Instance();
    if (!application)
        return nullptr;
    // A copied motion-path point has the scene's dialog; anything else, cells included, the timeline's.
    if (splinePoint)
        return std::make_unique<CPasteSpecialDlg>(application->GetMainWindow());
    return std::make_unique<TL_PasteSpecialDlg>(TL_PasteSpecialDlg::ePasteSpecial,
                                                application->GetMainWindow());
}

bool ZVSAppCommandImplement::InPlayback()
{
    MainApplication* const application = MainApplication::Instance();
    return application && application->InPlayback();
}

bool ZVSAppCommandImplement::LibraryIsVisible()
{
    MainApplication* const application = MainApplication::Instance();
    return application && application->LibraryIsVisible();
}

void ZVSAppCommandImplement::DynamicToolProperties(bool show, int tool)
{
    if (MainApplication* const application = MainApplication::Instance())
        application->DynamicToolProperties(show, tool);
}

// ---- Renderers
// ---------------------------------------------------------------------------------------------

ZVSAppRenderImplement::ZVSAppRenderImplement()
{
    _instance = this;
}

ZVSAppRenderImplement::~ZVSAppRenderImplement()
{
    if (_instance == this)
        _instance = nullptr;
}

void ZVSAppRenderImplement::setWinFocus(QWidget* widget)
{
    if (!widget)
        return;
    QPointer<QWidget> const target(widget);
    QTimer::singleShot(1, widget,
                       [target]
                       {
                           if (target)
                               target->setFocus();
                       });
}

bool ZVSAppRenderImplement::isWinInFocus(QWidget* widget)
{
    return widget && widget->hasFocus();
}

bool ZVSAppRenderImplement::InPlayback()
{
    MainApplication* const application = MainApplication::Instance();
    return application && application->InPlayback();
}

int ZVSAppRenderImplement::GetOnionSkinPreviousDrawing()
{
    MainApplication* const application = MainApplication::Instance();
    if (!application || !application->GetOnionSkin().IsOnionSkinOn())
        return 0;
    return application->GetOnionSkin().GetPreviousDrawings();
}

int ZVSAppRenderImplement::GetOnionSkinNextDrawing()
{
    MainApplication* const application = MainApplication::Instance();
    if (!application || !application->GetOnionSkin().IsOnionSkinOn())
        return 0;
    return application->GetOnionSkin().GetNextDrawings();
}

bool ZVSAppRenderImplement::AutoLightTableEnabled()
{
    MainApplication* const application = MainApplication::Instance();
    return application && application->GetOnionSkin().IsAutoLightTableOn();
}

void ZVSAppRenderImplement::ShowStatusHint(QString const& text)
{
    if (MainApplication* const application = MainApplication::Instance())
        application->ShowStatusBarHint(UT_String(text));
}

void ZVSAppRenderImplement::RefreshAllViewsFromRenderer()
{
    if (MainApplication* const application = MainApplication::Instance())
        application->RefreshAllViewsFromRenderer();
}
