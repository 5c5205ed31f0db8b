// The current drawing colour, the zoom and hand tools, image acquisition and the colour hooks this product
// leaves empty.
#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "MainApplication.h"
#include "SP_ScenePlanningToolManager.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_ZoomCommands.h"

bool MainApplication::ChangeCurrentColorOf(CAnimationSetObj* project, CM_Rgba const& rgba)
{
    if (!project)
        return false;
    CM_PaletteList* const palettes = project->GetCurrentPaletteList();
    CDopeSheetObj* const scene = project->GetCurrentDopeSheet();
    if (!palettes || !scene)
        return false;
    std::list<CM_ColorId_t> const ids = palettes->GetOrAddColor(scene->GetDopeSheetId(), rgba);
    GR_GlobalPenStyleObservable& subject = GR_GlobalPenStyleObservable::Instance();
    CPenStyle* const pen = subject.GetCurrentPenStyle();
    if (ids.empty() || !pen || pen->GetColorID() == ids.front())
        return false;
    pen->SetColorID(ids.front());
    // Which parts of the tools' selection take the new colour.
    subject.UpdateAllObserver(
        nullptr,
        OB_PenStyleUpdateData(OB_PenStyleUpdateData::eColorChanged,
                              UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ColorChangeFlagA),
                              UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ColorChangeFlagB),
                              UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::ColorChangeToPageElements),
                              UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::WidthChangeToPageElements),
                              OB_PenStyleUpdateData::eSingleChange, 1));
    return true;
}

void MainApplication::ChangeCurrentColor(CM_Rgba const& rgba)
{
    (void)ChangeCurrentColorOf(m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr, rgba);
}

bool MainApplication::ShowImageAcquisition(bool insertLevel)
{
    if (!m_workingDoc)
        return false;
    if (!m_imageAcquisition)
        m_imageAcquisition = CreateImageAcquisitionDialog(GetMainWindow());
    return m_imageAcquisition && m_imageAcquisition->ShowDialog(insertLevel);
}

void MainApplication::OnStartImageAcquisition()
{
    // Captures go into the current level.
    ShowImageAcquisition(false);
}

void MainApplication::OnMenuStartImageAcquisition()
{
    // The first capture makes a new bitmap level.
    ShowImageAcquisition(true);
}

void MainApplication::OnUpdateStartImageAcquisition(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_workingDoc && HasImageAcquisition());
}

void MainApplication::OnUpdateMenuStartImageAcquisition(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_workingDoc && HasImageAcquisition());
}

void MainApplication::OnEditCurrentColor() {}

bool MainApplication::SaveFavoriteColorPots(UT_String const& /*name*/)
{
    return false;
}

bool MainApplication::RestoreFavoriteColorPots(UT_String const& /*name*/)
{
    return false;
}

// ---- Zoom and hand tools
// -------------------------------------------------------------------------------------

ZVS_ZoomCommands& MainApplication::GetZoomCommands()
{
    if (!m_zoomCommands)
        m_zoomCommands = std::make_unique<ZVS_ZoomCommands>(
            [this] { return GetDrawingToolManager(); },
            [this] { return dynamic_cast<SP_ScenePlanningToolManager*>(GetScenePlanningToolManager()); },
            [] { return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::GrabberTool); });
    return *m_zoomCommands;
}

void MainApplication::OnZoomTool()
{
    GetZoomCommands().OnZoomTool();
}

void MainApplication::OnGrabberTool()
{
    GetZoomCommands().OnGrabberTool();
}

void MainApplication::OnCycleZoom()
{
    GetZoomCommands().OnCycleZoom();
}

void MainApplication::OnUpdateZoomTool(GUT_CmdUI* cmdUI)
{
    GetZoomCommands().OnUpdateZoomTool(cmdUI);
}

void MainApplication::OnUpdateGrabberTool(GUT_CmdUI* cmdUI)
{
    GetZoomCommands().OnUpdateGrabberTool(cmdUI);
}
