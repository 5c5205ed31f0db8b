#include "ZVS_DopeSheetPanel.h"

#include "CDopeSheetView.h"
#include "GUT_CmdUI.h"
#include "MainApplication.h"
#include "WUI_PanelTable.h"
#include "ZVS_Window.h"

#include <QPointer>
#include <QTimer>

void ZVS_AddDopeSheetRow(WUI_PanelTable& table)
{
    using Row = WUI_PanelTable::Row;
    table.Add(Row(ZVS_Window::kDopeSheetWindow, "DopeSheetWindow",
                  QT_TRANSLATE_NOOP("MainApplication", "Exposure Sheet"))
                  .WithCreate(
                      [](Row const&, WUI_PanelTable::Context const&) -> QWidget*
                      {
                          auto* const view = new CDopeSheetView(nullptr);
                          // The workspace window exists once the shell has filed the panel: its title names
                          // the scene from then on.
                          QTimer::singleShot(0, view,
                                             []
                                             {
                                                 if (MainApplication* const application =
                                                         MainApplication::Instance())
                                                 {
                                                     application->UpdateExposureSheetTitle();
                                                     application->GiveDopeSheetLightTable();
                                                 }
                                             });
                          return view;
                      }));
}

namespace
{
CDopeSheetView* DopeSheetView(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}
} // namespace

void MainApplication::OnGlobalNextDopeSheetLevel()
{
    if (CDopeSheetView* const view = m_workingDoc ? DopeSheetView(*this) : nullptr)
        view->NextLevel();
}

void MainApplication::OnGlobalPrevDopeSheetLevel()
{
    if (CDopeSheetView* const view = m_workingDoc ? DopeSheetView(*this) : nullptr)
        view->PreviousLevel();
}

// Enabled where they move: the exposure sheet has a column after (before) the current one.
void MainApplication::OnUpdateGlobalNextDopeSheetLevel(GUT_CmdUI* cmdUI)
{
    CDopeSheetView* const view = m_workingDoc ? DopeSheetView(*this) : nullptr;
    if (cmdUI)
        cmdUI->SetEnabled(view && view->CanStepLevel(true));
}

void MainApplication::OnUpdateGlobalPrevDopeSheetLevel(GUT_CmdUI* cmdUI)
{
    CDopeSheetView* const view = m_workingDoc ? DopeSheetView(*this) : nullptr;
    if (cmdUI)
        cmdUI->SetEnabled(view && view->CanStepLevel(false));
}
