#include "GUT_BasePanelDlg.h"

GUT_BasePanelDlg::GUT_BasePanelDlg(QWidget* parent, char const* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
}

GUT_BasePanelDlg::~GUT_BasePanelDlg() = default;

void GUT_BasePanelDlg::FinishCreate() {}

void GUT_BasePanelDlg::RefreshForFrameChange() {}

void GUT_BasePanelDlg::OnEditLostFocus() {}

void GUT_BasePanelDlg::OnLineEditLostFocus()
{
    // The handler may move the focus to another line edit of the panel, whose lost-focus signal would come
    // straight back here.
    if (m_inLostFocus)
        return;
    m_inLostFocus = true;
    OnEditLostFocus();
    m_inLostFocus = false;
}
