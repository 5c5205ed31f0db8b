#pragma once
// The application's answers to the questions the tools, commands and renderers ask through their
// interfaces. Each forwards to the running MainApplication. The application installs them for its lifetime.
#include "ZVSAppCommandInterface.h"
#include "ZVSAppRenderInterface.h"

class ZVSAppCommandImplement : public ZVSAppCommandInterface
{
public:
    // Becomes the interface's instance until it is destroyed.
    ZVSAppCommandImplement();
    ~ZVSAppCommandImplement() override;

    CCanvasViewInterface* CanvasWndWithFocus() override;
    bool XSheetInFocus() override;
    bool DrawingViewInFocus() override;
    void EnableTabletContext(bool enable) override;
    void RefreshAllEditors(CCanvasViewInterface* view) override;
    DT_ToolManager* GetCurrentToolManager() override;
    DT_DrawingToolManager* GetDrawingToolManager() override;
    std::unique_ptr<UT_Progress> GetSoftenEdgesPars(int& count, int& width, bool& accepted) override;
    bool InPlayback() override;
    bool LibraryIsVisible() override;
    void DynamicToolProperties(bool show, int tool) override;
    std::unique_ptr<UT_Dialog> CreatePasteSpecialDialog(bool splinePoint) override;
};

class ZVSAppRenderImplement : public ZVSAppRenderInterface
{
public:
    // Becomes the interface's instance until it is destroyed.
    ZVSAppRenderImplement();
    ~ZVSAppRenderImplement() override;

    void setWinFocus(QWidget* widget) override;
    // True when the widget has the keyboard focus.
    bool isWinInFocus(QWidget* widget) override;
    bool InPlayback() override;
    int GetOnionSkinPreviousDrawing() override;
    int GetOnionSkinNextDrawing() override;
    bool AutoLightTableEnabled() override;
    void RefreshAllViewsFromRenderer() override;
    void ShowStatusHint(QString const& text) override;
};
