#include "DT_ToolManager.h"

#include "GUT_CmdUI.h"
#include "ZVSAppCommandInterface.h"

DT_ToolManager::DT_ToolManager(char const* name)
{
    setObjectName(QString::fromUtf8(name));
}

DT_ToolManager::~DT_ToolManager()
{
    // The twin left behind becomes the current manager, so that some manager always is.
    if (m_twin && m_twin->m_twin == this)
    {
        m_twin->m_twin = nullptr;
        m_twin->m_current = true;
        m_twin->NotifyTwin();
    }
}

void DT_ToolManager::SetCurrentToolManager(bool current)
{
    m_current = current;
    NotifyTwin();
}

void DT_ToolManager::NotifyTwin()
{
    DT_ToolManager* from = this;
    DT_ToolManager* next = m_twin;
    // A chain that comes back round stops at the first manager whose flag already differs.
    while (next && next != this && next->m_current == from->m_current)
    {
        next->m_current = !from->m_current;
        from = next;
        next = next->m_twin;
    }
}

CCanvasViewInterface* DT_ToolManager::GetCanvasViewWithFocus() const
{
    ZVSAppCommandInterface* const app = ZVSAppCommandInterface::_instance;
    return app ? app->CanvasWndWithFocus() : nullptr;
}

void DT_ToolManager::HandlerProximity(ProximityMessage, PointerTypeMessage) {}
void DT_ToolManager::OnCursorMove(UT_Point const&, PL_Window&) {}
void DT_ToolManager::OnCursorLeave(PL_Window&) {}

void DT_ToolManager::cut() {}
void DT_ToolManager::updateCut(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
void DT_ToolManager::copy() {}
void DT_ToolManager::updateCopy(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
void DT_ToolManager::paste() {}
void DT_ToolManager::updatePaste(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
void DT_ToolManager::OnEditPasteSpecial(UT_Dialog*) {}
void DT_ToolManager::OnUpdateEditPasteSpecial(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
void DT_ToolManager::OnClear() {}
void DT_ToolManager::OnUpdateClear(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
void DT_ToolManager::selectAll() {}
void DT_ToolManager::updateSelectAll(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
void DT_ToolManager::deselect() {}
void DT_ToolManager::updateDeselect(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(false);
}
