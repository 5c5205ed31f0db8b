#pragma once
// The layout manager of this platform: the preset file's name, the main window's placement, the tool bars (a
// main tool bar in the main window and three floating tool bars), hiding the floating tools, the idle state
// between documents and full screen.
#include "WUI_LayoutManagerInterface.h"

#include <list>

class QWidget;
class UI_Accelerators;
class UI_CarbonFloatingToolBar;
class UI_CarbonToolBar;

// "Mac" names the platform this layout manager was first written for; it is the one used here, on Qt.
class WUI_LayoutManagerMacImpl : public WUI_LayoutManagerInterface
{
    Q_OBJECT
public:
    // The application's actions fill the tool bars.
    explicit WUI_LayoutManagerMacImpl(UI_Accelerators const& actions);
    ~WUI_LayoutManagerMacImpl() override;

    UI_Accelerators const* Actions() const override { return &m_actions; }
    UT_String LayoutFileName() const override { return UT_String("zvs_mac_layouts.bin"); }
    void LoadToolBars() override;
    void DeleteToolBars() override;
    void SaveMainWindowState() override;
    void RestoreMainWindowState() override;
    void EnterModalMode(bool enter) override;
    void SaveOSSpeceficControlsState(WUI_Layout& layout) override;
    void RestoreOSSpeceficControlsState(WUI_Layout const& layout) override;
    QWidget* GetWindowParent(int id) override;
    void SetupAppForIdleState() override;
    void SetupAppForDockSystem() override;
    void SetupAppForFloatingSystem() override;
    void SetupFullScreen(bool on) override;
    void PopulateWindowMenu(QMenu* menu) override;
    void OnMenuWindowActivated(int id) override;

    void BuildMainCarbonToolBar();
    void ShowFloatingTools(bool show, std::list<QWidget*>& tools, std::list<UI_CarbonFloatingToolBar*>& bars);

    UI_CarbonFloatingToolBar* DrawingToolBar() const { return m_floatingDrawingToolBar; }
    UI_CarbonFloatingToolBar* SceneToolBar() const { return m_floatingSceneToolBar; }
    UI_CarbonFloatingToolBar* BoneToolBar() const { return m_floatingBoneToolBar; }
    UI_CarbonToolBar* MainToolBar() const { return m_mainToolBar; }

    // Window-menu item ids of the floating tool bars.
    enum
    {
        kDrawingToolsItem = -4,
        kSceneToolsItem = -5,
        kBoneToolsItem = -6
    };

public slots:
    void OnShowFloatingTools() override;
    void OnShowHideToolbar();
    void OnCustomizeMainToolbar();
    void OnUpdateShowHideToolbar(GUT_CmdUI* ui);
    void OnUpdateCustomizeMainToolbar(GUT_CmdUI* ui);

private:
    bool CarbonToolBars() const;
    // The floating bars with their layout keys, in the order drawing, scene, bone.
    std::list<std::pair<UI_CarbonFloatingToolBar*, QString>> FloatingBars() const;
    QObject* ActiveEditorWindow() const;
    // Moves every shown palette that lies outside the main window's part of its screen, or over another
    // palette, to the left edge of the main window's views, side by side in the order drawing, scene, bone.
    void KeepPalettesBesideTheViews();

    UI_Accelerators const& m_actions;
    UI_CarbonFloatingToolBar* m_floatingDrawingToolBar = nullptr;
    UI_CarbonFloatingToolBar* m_floatingSceneToolBar = nullptr;
    UI_CarbonFloatingToolBar* m_floatingBoneToolBar = nullptr;
    UI_CarbonToolBar* m_mainToolBar = nullptr;

    // What hiding the floating tools, modal mode and full screen hid and must bring back.
    std::list<QWidget*> m_floatingToolsHidden;
    std::list<UI_CarbonFloatingToolBar*> m_floatingBarsHidden;
    std::list<QWidget*> m_modalToolsHidden;
    std::list<UI_CarbonFloatingToolBar*> m_modalBarsHidden;
    bool m_mustRestore = false;
    Qt::WindowStates m_lastWindowState = Qt::WindowNoState;
    QPointer<QWidget> m_currentActiveWindow;
};
