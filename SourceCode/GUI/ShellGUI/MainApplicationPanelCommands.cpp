// The application's status bar, its onion-skin and light-table commands and its navigation commands.
#include "AS_CellIteratorObservable.h"
#include "CInteractivePlaybackControl.h"
#include "MainApplication.h"
#include "ZVS_NavigationCommands.h"
#include "ZVS_OnionSkinCommands.h"
#include "ZVS_StatusBar.h"

#include <QStatusBar>

void MainApplication::SetupStatusBar()
{
    if (m_statusBar && !m_statusBarItems)
        m_statusBarItems = std::make_unique<ZVS_StatusBar>(m_statusBar);
}

void MainApplication::SetStatusBarLongMessage(UT_String const& text)
{
    if (m_statusBarItems)
        m_statusBarItems->SetLongMessage(text);
}

void MainApplication::ShowStatusBarHint(UT_String const& text)
{
    int const shownMs = 8000;
    if (m_statusBarItems)
        m_statusBarItems->ShowHint(text.ToQString(), shownMs);
    else if (m_statusBar)
        m_statusBar->showMessage(text.ToQString(), shownMs);
}

void MainApplication::SetStatusBarFirstShortMessage(UT_String const& text)
{
    if (m_statusBarItems)
        m_statusBarItems->SetFirstShortMessage(text);
}

void MainApplication::SetStatusBarSecondShortMessage(UT_String const& text)
{
    if (m_statusBarItems)
        m_statusBarItems->SetSecondShortMessage(text);
}

void MainApplication::SetStatusBarFrameRateMessage(UT_String const& text)
{
    if (m_statusBarItems)
        m_statusBarItems->SetFrameRateMessage(text);
}

void MainApplication::ClearStatusBar()
{
    if (m_statusBarItems)
        m_statusBarItems->Clear();
}

void MainApplication::RefreshStatusBar()
{
    if (!m_statusBarItems)
        return;
    // The interactive playback tells its measured rate; the bone deformation queue and the library's
    // thumbnails come with their own libraries, and until then neither is at work.
    ZVS_StatusBar::Work work;
    if (CInteractivePlaybackControl const* const playback = GetInteractivePlaybackControl();
        playback && playback->IsPlaying())
    {
        work.playing = true;
        work.frameRate = playback->GetMeasuredRate();
    }
    m_statusBarItems->Refresh(AS_GlobalCellIteratorObservable, work);
}

void MainApplication::OnShowStatusBar()
{
    if (m_statusBarItems)
        m_statusBarItems->ShowHide();
}

void MainApplication::OnUpdateShowStatusBar(GUT_CmdUI* cmdUI)
{
    if (m_statusBarItems)
        m_statusBarItems->UpdateShowStatusBar(cmdUI);
    else
        ZVS_StatusBar(nullptr).UpdateShowStatusBar(cmdUI);
}

void MainApplication::UpdateOnionSkinSettings()
{
    GetOnionSkin().UpdateOnionSkinSettings();
}

void MainApplication::OnTurnOnOffOnion()
{
    GetOnionSkin().TurnOnOffOnion();
}

void MainApplication::OnTurnOnOffOnionMenu()
{
    GetOnionSkin().TurnOnOffOnion();
}

void MainApplication::OnUpdateTurnOnOffOnion(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateTurnOnOffOnion(cmdUI, false);
}

void MainApplication::OnUpdateTurnOnOffOnionMenu(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateTurnOnOffOnion(cmdUI, true);
}

void MainApplication::OnPreviousDrawingNone()
{
    GetOnionSkin().SetPreviousDrawings(0);
}

void MainApplication::OnPreviousDrawingOne()
{
    GetOnionSkin().SetPreviousDrawings(1);
}

void MainApplication::OnPreviousDrawingTwo()
{
    GetOnionSkin().SetPreviousDrawings(2);
}

void MainApplication::OnPreviousDrawingThree()
{
    GetOnionSkin().SetPreviousDrawings(3);
}

void MainApplication::OnNextDrawingNone()
{
    GetOnionSkin().SetNextDrawings(0);
}

void MainApplication::OnNextDrawingOne()
{
    GetOnionSkin().SetNextDrawings(1);
}

void MainApplication::OnNextDrawingTwo()
{
    GetOnionSkin().SetNextDrawings(2);
}

void MainApplication::OnNextDrawingThree()
{
    GetOnionSkin().SetNextDrawings(3);
}

void MainApplication::OnPreviousDrawingCycle()
{
    GetOnionSkin().CyclePreviousDrawings();
}

void MainApplication::OnNextDrawingCycle()
{
    GetOnionSkin().CycleNextDrawings();
}

void MainApplication::OnUpdatePreviousDrawingNone(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, true, 0);
}

void MainApplication::OnUpdatePreviousDrawingOne(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, true, 1);
}

void MainApplication::OnUpdatePreviousDrawingTwo(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, true, 2);
}

void MainApplication::OnUpdatePreviousDrawingThree(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, true, 3);
}

void MainApplication::OnUpdateNextDrawingNone(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, false, 0);
}

void MainApplication::OnUpdateNextDrawingOne(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, false, 1);
}

void MainApplication::OnUpdateNextDrawingTwo(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, false, 2);
}

void MainApplication::OnUpdateNextDrawingThree(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCount(cmdUI, false, 3);
}

void MainApplication::OnUpdatePreviousDrawingCycle(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCycle(cmdUI);
}

void MainApplication::OnUpdateNextDrawingCycle(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateCycle(cmdUI);
}

void MainApplication::OnAutoLightTable()
{
    GetOnionSkin().ToggleAutoLightTable();
}

void MainApplication::OnAutoLightTableMenu()
{
    GetOnionSkin().ToggleAutoLightTable();
}

void MainApplication::OnUpdateAutoLightTable(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateAutoLightTable(cmdUI, false);
}

void MainApplication::OnUpdateAutoLightTableMenu(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateAutoLightTable(cmdUI, true);
}

void MainApplication::OnShowOutlineOnSelection()
{
    GetOnionSkin().ToggleOption(ZVS_OnionSkinCommands::eOutlineOnSelection);
}

void MainApplication::OnShowOutlineOnOnionSkin()
{
    GetOnionSkin().ToggleOption(ZVS_OnionSkinCommands::eOutlineOnOnionSkin);
}

void MainApplication::OnSnapLastKeyFrame()
{
    GetOnionSkin().ToggleOption(ZVS_OnionSkinCommands::eSnapLastKeyFrame);
}

void MainApplication::OnUpdateShowOutlineOnSelection(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateOption(cmdUI, ZVS_OnionSkinCommands::eOutlineOnSelection);
}

void MainApplication::OnUpdateShowOutlineOnOnionSkin(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateOption(cmdUI, ZVS_OnionSkinCommands::eOutlineOnOnionSkin);
}

void MainApplication::OnUpdateSnapLastKeyFrame(GUT_CmdUI* cmdUI)
{
    GetOnionSkin().UpdateOption(cmdUI, ZVS_OnionSkinCommands::eSnapLastKeyFrame);
}

void MainApplication::OnFirstFrame()
{
    GetNavigation().FirstFrame();
}

void MainApplication::OnLastFrame()
{
    GetNavigation().LastFrame();
}

void MainApplication::OnNextFrameBigStep()
{
    GetNavigation().NextFrameBigStep();
}

void MainApplication::OnPreviousFrameBigStep()
{
    GetNavigation().PreviousFrameBigStep();
}

void MainApplication::OnUpdateNextFrameBigStep(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdateNextFrameBigStep(cmdUI);
}

void MainApplication::OnUpdatePreviousFrameBigStep(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdatePreviousFrameBigStep(cmdUI);
}

void MainApplication::OnUpdateFirstFrame(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdateFirstFrame(cmdUI);
}

void MainApplication::OnUpdateLastFrame(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdateLastFrame(cmdUI);
}

void MainApplication::OnGlobalNextFrame()
{
    GetNavigation().GlobalNextFrame();
}

void MainApplication::OnGlobalPrevFrame()
{
    GetNavigation().GlobalPrevFrame();
}

void MainApplication::OnUpdateGlobalNextFrame(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdateGlobalNextFrame(cmdUI);
}

void MainApplication::OnUpdateGlobalPrevFrame(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdateGlobalPrevFrame(cmdUI);
}

void MainApplication::OnGlobalNextDrawing()
{
    GetNavigation().GlobalNextDrawing();
}

void MainApplication::OnGlobalPrevDrawing()
{
    GetNavigation().GlobalPrevDrawing();
}

void MainApplication::OnUpdateGlobalNextDrawing(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdateGlobalNextDrawing(cmdUI);
}

void MainApplication::OnUpdateGlobalPrevDrawing(GUT_CmdUI* cmdUI)
{
    GetNavigation().UpdateGlobalPrevDrawing(cmdUI);
}
