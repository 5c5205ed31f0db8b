// The window's part of the chain of command: the special cut and pastes and the zoom reach the timeline's
// command handler from here whenever the keyboard focus is inside the timeline.

#include "GUT_CmdUI.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_VelmarTimeline.h"

namespace
{
void Disable(GUT_CmdUI* ui)
{
    if (ui != nullptr)
        ui->SetEnabled(false);
}
} // namespace

void TL_VelmarTimeline::OnEditCutSpecial()
{
    if (m_handler != nullptr)
        m_handler->OnCutSpecial();
    // The dialog had the focus; the next keys are for the timeline again.
    setFocus(Qt::OtherFocusReason);
}

void TL_VelmarTimeline::OnUpdateEditCutSpecial(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdateCutSpecial(ui);
    else
        Disable(ui);
}

void TL_VelmarTimeline::OnEditPasteSpecial()
{
    if (m_handler != nullptr)
        m_handler->OnPasteSpecial();
    setFocus(Qt::OtherFocusReason);
}

void TL_VelmarTimeline::OnUpdateEditPasteSpecial(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdatePasteSpecial(ui);
    else
        Disable(ui);
}

void TL_VelmarTimeline::OnEditPasteSpecialAgain()
{
    if (m_handler != nullptr)
        m_handler->OnPasteSpecialAgain();
    setFocus(Qt::OtherFocusReason);
}

void TL_VelmarTimeline::OnUpdateEditPasteSpecialAgain(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdatePasteSpecialAgain(ui);
    else
        Disable(ui);
}

void TL_VelmarTimeline::OnCanvasZoomIn()
{
    if (m_handler != nullptr)
        m_handler->OnZoomIn();
}

void TL_VelmarTimeline::OnUpdateCanvasZoomIn(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdateZoomIn(ui);
    else
        Disable(ui);
}

void TL_VelmarTimeline::OnCanvasZoomOut()
{
    if (m_handler != nullptr)
        m_handler->OnZoomOut();
}

void TL_VelmarTimeline::OnUpdateCanvasZoomOut(GUT_CmdUI* ui)
{
    if (m_handler != nullptr)
        m_handler->OnUpdateZoomOut(ui);
    else
        Disable(ui);
}
