#include "TL_SplitterWindow.h"

#include "TL_BasicWindowQT.h"

void TL_SplitterWindow::SetVisible(bool visible)
{
    if (TL_SplitterWindowImplementation* implementation = GetSplitterImplementation())
        implementation->SetVisible(visible);
}

TL_SplitterWindowImplementation* TL_SplitterWindow::GetSplitterImplementation() const
{
    return dynamic_cast<TL_SplitterWindowImplementation*>(GetImplementation());
}

TL_QTSplitterWnd::TL_QTSplitterWnd(QWidget* parent, TL_CommandHandlerQT* handler)
    : QSplitter(Qt::Horizontal, parent), m_handler(handler)
{
}

void TL_QTSplitterWnd::HideColumn(int index)
{
    if (m_hidden != -1)
        return;
    m_hidden = index;
    if (QWidget* pane = getChildWidget(index))
        pane->hide();
}

void TL_QTSplitterWnd::ShowColumn()
{
    if (m_hidden == -1)
        return;
    if (QWidget* pane = getChildWidget(m_hidden))
        pane->show();
    m_hidden = -1;
}

QWidget* TL_QTSplitterWnd::getChildWidget(int index) const
{
    return index >= 0 && index < count() ? widget(index) : nullptr;
}

TL_BasicWindowImplementation* TL_SplitterWindowQT::CreateBasicWindowImplementation()
{
    auto* window = new TL_BasicWindowQT();
    m_windows.push_back(window);
    return window;
}

void TL_SplitterWindowQT::SetVisible(bool visible)
{
    if (m_splitter != nullptr)
        m_splitter->setVisible(visible);
}

void TL_SplitterWindowQT::ShowBasicWindow(int index, bool show)
{
    m_hidden = show ? -1 : index;
    if (m_splitter == nullptr)
        return;
    if (show)
        m_splitter->ShowColumn();
    else
        m_splitter->HideColumn(index);
}

void TL_SplitterWindowQT::CreateNativeWindow()
{
    m_splitter = new TL_QTSplitterWnd(m_parent, m_handler);
    m_splitter->setMinimumSize(200, 10);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setLineWidth(2);
    for (std::size_t i = 0; i < m_windows.size(); ++i)
    {
        m_windows[i]->CreateQTWindow(m_splitter, static_cast<int>(i));
        QWidget* pane = m_windows[i]->GetWidget();
        m_splitter->addWidget(pane);
        pane->setMinimumSize(200, 0);
    }
    if (m_hidden != -1)
        m_splitter->HideColumn(m_hidden);
    // The layers view keeps its width; the tracks views take the change.
    if (m_splitter->count() > 0)
        m_splitter->setStretchFactor(0, 0);
    for (int i = 1; i < m_splitter->count(); ++i)
        m_splitter->setStretchFactor(i, 1);
}
