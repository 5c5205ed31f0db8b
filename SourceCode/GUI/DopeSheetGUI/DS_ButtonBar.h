#pragma once
// The tool bar of the exposure-sheet window: the element-creation and display actions of the registry, then
// the scene list and the grid's element menu.
#include "GUT_ToolBar.h"

class UI_Accelerators;

class DS_ButtonBar : public GUT_ToolBar
{
    Q_OBJECT
public:
    // The actions come from the registry given, or the application's when none is.
    explicit DS_ButtonBar(QMainWindow* window, UI_Accelerators const* registry = nullptr);

    void UpdateShowToolBar(GUT_CmdUI* ui) override;

    // The registry actions of the bar, in order.
    static char const* const* RegistryActions(int& count);

private:
    QMainWindow* m_window;
};
