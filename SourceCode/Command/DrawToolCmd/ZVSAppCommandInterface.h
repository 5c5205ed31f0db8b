#pragma once
// What the drawing tools and commands ask of the application without depending on it: the canvas with the
// keyboard focus, which editor has the focus, the tool managers, playback, the soften-edges parameters and
// the tool properties. The application installs its implementation while it runs; until then there is none.
#include "UT_Dialog.h"

#include <memory>

class CCanvasViewInterface;
class DT_DrawingToolManager;
class DT_ToolManager;
class UT_Progress;

class ZVSAppCommandInterface
{
public:
    virtual ~ZVSAppCommandInterface();

    // The canvas view whose canvas widget has the keyboard focus, or null.
    virtual CCanvasViewInterface* CanvasWndWithFocus() = 0;
    virtual bool XSheetInFocus() = 0;
    virtual bool DrawingViewInFocus() = 0;
    virtual void EnableTabletContext(bool enable) = 0;
    virtual void RefreshAllEditors(CCanvasViewInterface* view) = 0;
    virtual DT_ToolManager* GetCurrentToolManager() = 0;
    virtual DT_DrawingToolManager* GetDrawingToolManager() = 0;
    // Asks the user for the soften-edges count and width. When accepted, the caller gets a progress window
    // to report the work in; otherwise nothing. The values are set in either case.
    virtual std::unique_ptr<UT_Progress> GetSoftenEdgesPars(int& count, int& width, bool& accepted) = 0;
    virtual bool InPlayback() = 0;
    virtual bool LibraryIsVisible() = 0;
    virtual void DynamicToolProperties(bool show, int tool) = 0;
    // The paste-special dialog for what the clipboard holds (a motion-path point when splinePoint is set,
    // else cells), parented to the main window; null while the program has none.
    virtual std::unique_ptr<UT_Dialog> CreatePasteSpecialDialog(bool /*splinePoint*/) { return nullptr; }

    // The running application's implementation, or null.
    static ZVSAppCommandInterface* _instance;
};
