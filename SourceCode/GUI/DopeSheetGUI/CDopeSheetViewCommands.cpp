// The window's command slots and their update handlers: each slot hands its work to one operation of the
// controller; each handler decides from the controller's predicates whether its command is enabled.
#include "CDopeSheetView.h"
#include "GUT_CmdUI.h"

void CDopeSheetView::OnEditSound()
{
    if (m_controller)
        m_controller->EditSound();
}

void CDopeSheetView::OnUpdateEditSound(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_controller && m_controller->IsSoundColumn());
}
