#pragma once
// The split window that holds the timeline's basic windows side by side in panes, one of which may be hidden,
// with its Qt implementation over a non-collapsible QSplitter.

#include "TL_Window.h"

#include <QSplitter>

#include <vector>

class TL_BasicWindowQT;
class TL_CommandHandlerQT;

class TL_SplitterWindowImplementation : public TL_WindowImplementation
{
public:
    virtual TL_BasicWindowImplementation* CreateBasicWindowImplementation() = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void ShowBasicWindow(int index, bool show) = 0;
};

class TL_SplitterWindow : public TL_Window
{
public:
    explicit TL_SplitterWindow(TL_SplitterWindowImplementation* implementation) : TL_Window(implementation) {}
    void SetVisible(bool visible);
    TL_SplitterWindowImplementation* GetSplitterImplementation() const;
};

class TL_QTSplitterWnd : public QSplitter
{
    Q_OBJECT
public:
    TL_QTSplitterWnd(QWidget* parent, TL_CommandHandlerQT* handler);
    // Only when no pane is hidden.
    void HideColumn(int index);
    void ShowColumn();
    QWidget* getChildWidget(int index) const;
    int GetHiddenColumn() const { return m_hidden; }
    TL_CommandHandlerQT* GetCommandHandler() const { return m_handler; }

private:
    TL_CommandHandlerQT* m_handler;
    int m_hidden = -1;
};

class TL_SplitterWindowQT : public TL_SplitterWindowImplementation
{
public:
    explicit TL_SplitterWindowQT(TL_CommandHandlerQT* handler) : m_handler(handler) {}

    TL_BasicWindowImplementation* CreateBasicWindowImplementation() override;
    void SetVisible(bool visible) override;
    void ShowBasicWindow(int index, bool show) override;
    void CreateNativeWindow() override;
    void* GetNativeWindow() override { return m_splitter; }
    void SetParentNativeWindow(void* parent) override { m_parent = static_cast<QWidget*>(parent); }
    TL_QTSplitterWnd* GetSplitter() const { return m_splitter; }
    int GetHiddenPane() const { return m_hidden; }

private:
    TL_CommandHandlerQT* m_handler;
    TL_QTSplitterWnd* m_splitter = nullptr;
    QWidget* m_parent = nullptr;
    int m_hidden = -1;
    std::vector<TL_BasicWindowQT*> m_windows;
};
