#pragma once
// The drawing tool manager: owns every drawing tool of the open project, knows the current one, switches
// tools on commands, cycle keys and held override keys, and hands the drawing and camera views' input to the
// current tool object. It follows the model (current cell, scene notifications, pen and element styles),
// loads or creates the drawing tools edit, keeps the selection across tool changes and draws tool feedback.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "AS_DrawingKey.h"
#include "CDrawTool.h"
#include "DT_ToolManager.h"
#include "DT_ToolsSettings.h"
#include "FUI_FontPropObservable.h"
#include "GR_DrawingAccess.h"
#include "GR_GlobalElementStyleObservable.h"
#include "GR_GlobalPenStyleObservable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class AS_DopeSheetDrawingObj;
class CAnimationSetObj;
class CCanvasViewInterface;
class CGraphicOps;
class CPersistentStore;
class DT_OverlayWindow;
class DT_Selection;
class DT_ShowStroke;
class DT_ToolContext;
class DT_UndoRedo;
class DT_VectorToolContext;
class GR_DrawingObj;
class GR_PageElementObj;
class QTimer;
class UT_Id;
class VL_View;

class DT_DrawingToolManager : public DT_ToolManager,
                              public AS_CellIteratorObserverInterface,
                              public GR_PenStyleObserverInterface,
                              public GR_ElementStyleObserverInterface,
                              public AS_DopeSheetObserverInterface,
                              public FUI_FontPropObserverInterface
{
    Q_OBJECT

public:
    enum ToolEnum : int
    {
        eNoTool = 0,
        eGrabberTool = 1,
        eCloseGapTool = 2,
        eContourEditorTool = 3,
        eEditTextureTool = 4,
        eEllipseTool = 5,
        eEraserTool = 6,
        eBrushTool = 7,
        eLineTool = 8,
        ePaintTool = 9,
        ePaintUnpaintedTool = 10,
        ePencilTool = 11,
        ePerspectiveTool = 12,
        eDropperTool = 13,
        ePenDropperTool = 14,
        ePolylineTool = 15,
        eRectangleTool = 16,
        eBrushSelectionTool = 17,
        eRepositionAllTool = 18,
        eSelectTool = 19,
        eStrokeTool = 20,
        eUnpaintTool = 21,
        eCutStrokeTool = 22,
        eCutterTool = 23,
        eZoomTool = 24,
        eCanvasRotateTool = 25,
        eTextTool = 26
    };

    // The level kinds, each with its own context and tools.
    enum ToolKind : int
    {
        eNoKind = 0,
        eVectorKind = 1,
        eBitmapKind = 2,
        eSoundKind = 3,
        eMediaKind = 4
    };

    struct DT_ToolTypeData
    {
        std::unique_ptr<DT_ToolContext> context;
        std::map<int, std::unique_ptr<CDrawTool>> tools;
    };

    struct DT_ToolGroup
    {
        std::vector<int> tools;
        int lastTool = 0;
    };

    using UndoRedo = DT_UndoRedo;

    explicit DT_DrawingToolManager(CAnimationSetObj* project);
    ~DT_DrawingToolManager() override;

    CAnimationSetObj* GetProject() const { return m_project; }

    // --- tools ---
    int GetDrawingToolID() const { return m_toolId; }
    CDrawTool* GetDrawingTool() const { return m_tool; }
    CDrawTool* GetTool(int kind, int id) const;
    virtual void SelectTool(int toolId);
    void CycleThroughToolGroupAndSelect(DT_ToolGroup const& group);
    void ChangeToolContext();
    bool ToolShouldBeEnabled(int id) const;
    bool DrawToolCanBeChecked() const;
    std::vector<DT_ToolGroup> const& GetToolGroups() const { return m_groups; }
    int GetToolType() const;
    DT_ToolContext* GetCurrentToolContext() const;
    DT_ToolContext* GetToolContext(int kind) const;
    DT_VectorToolContext* GetVectorToolContext() const;
    bool ToolInUse() const { return m_inUse; }
    bool IsInOverrideMode() const { return m_overrideMode; }
    bool OverrideTool();
    void ResetOverridedToolIfNeeded();
    // What a tool's command does: makes this manager current and selects the tool; and its state: enabled
    // while the tool can be used, checked while it is the current one.
    void SelectFromCommand(int id);
    void UpdateToolCommand(GUT_CmdUI* ui, int id) const;

    // --- settings and display ---
    DT_ToolsSettings& GrabToolSettings() { return *m_settings; }
    bool GetShowStroke() const { return m_settings->GetShowStrokes(); }
    bool OverrideWashOnCurrentDrawing() const { return false; }
    bool CurrentDrawingDrawnInWashMode() const { return GetShowStroke() || OverrideWashOnCurrentDrawing(); }
    bool isGrabbingKeyBoard() const;
    void grabKeyboard() { m_grabKeyboard = true; }
    void releaseKeyboard() { m_grabKeyboard = false; }
    // The older spelling the views use.
    void SetGrabKeyBoard(bool grab) { m_grabKeyboard = grab; }
    bool IsInteractivePlayback() const { return m_playback; }
    DT_CursorManager& GetCursorManager() { return m_cursorManager; }
    bool IsEraserOverride() const { return m_eraserOverride; }

    void SetDrawingView(CCanvasViewInterface* view);
    CCanvasViewInterface* GetDrawingView() const { return m_view; }
    VL_View* GetViewParameters() const;

    // --- the drawing tools edit ---
    AS_DopeSheetDrawingObj* GetCurrentDrawing() const { return m_drawing; }
    GR_DrawingObj* GetDrawingObj() const;
    AS_DrawingKey GetCurrentDrawingId() const;
    void LoadDrawingObj(bool* existed);
    void UnloadDrawingObj(bool record);
    // Whether the last drawing LoadDrawingObj created was filed as its own undo step.
    bool WasLastCreationRecorded() const { return m_creationRecorded; }
    bool IsLocked() const;
    bool CheckForLockedDrawing(bool warn) const;
    GR_PageElementObj* PickCurrentPageElement(UT_Point const& devicePoint, bool wideTolerance,
                                              bool makeCurrent);

    // --- selection ---
    DT_Selection& GetSelection() const { return *m_selection; }
    void InitSelection();
    void ClearSelection(bool backup);
    void RestoreSelection();
    void FlushSelection();
    CDrawTool* GetToolForFeature(CDrawTool::Feature feature) const;
    CDrawTool* GetCurrentSelectionTool() const { return GetToolForFeature(CDrawTool::eOwnSelection); }
    bool IsSelectionEmpty();
    // The undo snapshot of the selection (current tool included).
    void StoreSelection(CPersistentStore& store);
    bool RestoreSelection(CPersistentStore& store);

    DT_UndoRedo& GetUndoRedo(GR_DrawingAccess& access);

    // --- drawing passes ---
    virtual bool DrawCurrentDrawing(CGraphicOps& ops);
    virtual void DrawDrawingOverlay(CGraphicOps& ops);
    virtual void Draw(CGraphicOps& ops);
    virtual void OnColorChange(UT_Id const& colourId);
    void OnPaletteStyleChange();

    // --- input ---
    void OnKeyUp(PL_Keyboard::Key key) override;
    void OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    // Answers of the key handlers, for callers that want them.
    bool KeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text);
    bool KeyUp(PL_Keyboard::Key key);
    bool HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const& window) override;
    // The drawings' modification stamp as the message being handled found it: the tools tell the view
    // which box their changes since then touched.
    std::uint64_t GetStampBeforeMessage() const { return m_stampBeforeMessage; }
    void HandlerProximity(ProximityMessage proximity, PointerTypeMessage pointer) override;
    void OnCursorMove(UT_Point const& point, PL_Window& window) override;
    void OnCursorLeave(PL_Window& window) override;
    void OnCursorMove(UT_Point const& point, DT_OverlayWindow& overlay);
    void OnCursorLeave(DT_OverlayWindow& overlay);
    void ResetCurrentTool() override;
    void SetCurrentCursor(UT_Point const& point) override;
    void OnInteractivePlaybackStart() override;
    void OnInteractivePlaybackStop() override;

    // --- observers ---
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override;
    void OnUpdateElementStyleEditor(OB_ElementStyleUpdateData const& data) override;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    // A change made in the Text panel goes to the current tool.
    void OnUpdateFontProperties(OB_FontPropUpdateData const& data) override;

    // Drop preview, written by the editor window while something is dragged over it.
    float m_previewOffset[3] = {0.0f, 0.0f, 0.0f};
    float m_dropPoint[3] = {0.0f, 0.0f, 0.0f};
    bool m_showPreview = false;
    bool m_externalFile = false;

public slots:
    void OnBrushTool();
    void OnUpdateBrushTool(GUT_CmdUI* ui);
    void OnEraserTool();
    void OnUpdateEraserTool(GUT_CmdUI* ui);
    void OnPencilTool();
    void OnUpdatePencilTool(GUT_CmdUI* ui);
    void OnLineTool();
    void OnUpdateLineTool(GUT_CmdUI* ui);
    void OnRectangleTool();
    void OnUpdateRectangleTool(GUT_CmdUI* ui);
    void OnEllipseTool();
    void OnUpdateEllipseTool(GUT_CmdUI* ui);
    void OnPolylineTool();
    void OnUpdatePolylineTool(GUT_CmdUI* ui);
    void OnDropperTool();
    void OnUpdateDropperTool(GUT_CmdUI* ui);
    void OnSelectTool();
    void OnUpdateSelectTool(GUT_CmdUI* ui);
    void OnPerspectiveTool();
    void OnUpdatePerspectiveTool(GUT_CmdUI* ui);
    void OnBreakTextApart();
    void OnUpdateBreakTextApart(GUT_CmdUI* ui);
    // A new panel or speech bubble on the current page, of the style last chosen for its kind.
    void OnRepositionAllTool();
    void OnUpdateRepositionAllTool(GUT_CmdUI* ui);
    void OnCreatePanel();
    void OnCreateBubble();
    void OnUpdateCreatePanel(GUT_CmdUI* ui);
    void OnUpdateCreateBubble(GUT_CmdUI* ui);
    void OnTextTool();
    void OnUpdateTextTool(GUT_CmdUI* ui);
    // Arms the dropper for the next press, from any tool, and disarms it.
    void OnOneShotDropperTool();
    void OnCycleBrush();
    void OnUpdateCycleBrush(GUT_CmdUI* ui);
    void OnCycleEraser();
    void OnUpdateCycleEraser(GUT_CmdUI* ui);
    void OnEndOverrideEraser();
    // Paint and region tools, contour editing and cutting.
    void OnPaintTool();
    void OnUpdatePaintTool(GUT_CmdUI* ui);
    void OnUnpaintTool();
    void OnUpdateUnpaintTool(GUT_CmdUI* ui);
    void OnPaintUnpaintedTool();
    void OnUpdatePaintUnpaintedTool(GUT_CmdUI* ui);
    void OnContourEditorTool();
    void OnUpdateContourEditorTool(GUT_CmdUI* ui);
    void OnScissorTool();
    void OnUpdateScissorTool(GUT_CmdUI* ui);
    void OnEditTextureTool();
    void OnUpdateEditTextureTool(GUT_CmdUI* ui);
    void OnCutterTool();
    void OnUpdateCutterTool(GUT_CmdUI* ui);
    void OnCanvasRotateTool();
    void OnUpdateCanvasRotateTool(GUT_CmdUI* ui);
    // The Drawing menu: edit commands with the vector clipboard, commands on the selection, drawing
    // operations and tool options.
    void cut() override;
    void updateCut(GUT_CmdUI* ui) override;
    void copy() override;
    void updateCopy(GUT_CmdUI* ui) override;
    void paste() override;
    void updatePaste(GUT_CmdUI* ui) override;
    void OnClear() override;
    void OnUpdateClear(GUT_CmdUI* ui) override;
    void selectAll() override;
    void updateSelectAll(GUT_CmdUI* ui) override;
    void deselect() override;
    void updateDeselect(GUT_CmdUI* ui) override;
    void OnFlipHorizontal();
    void OnUpdateFlipHorizontal(GUT_CmdUI* ui);
    void OnFlipVertical();
    void OnUpdateFlipVertical(GUT_CmdUI* ui);
    void OnRotate90CounterClockwise();
    void OnUpdateRotate90CounterClockwise(GUT_CmdUI* ui);
    void OnRotate180();
    void OnUpdateRotate180(GUT_CmdUI* ui);
    void OnRotate90Clockwise();
    void OnUpdateRotate90Clockwise(GUT_CmdUI* ui);
    void OnSendToFront();
    void OnUpdateSendToFront(GUT_CmdUI* ui);
    void OnSendToBack();
    void OnUpdateSendToBack(GUT_CmdUI* ui);
    void OnSendUpOneLayer();
    void OnUpdateSendUpOneLayer(GUT_CmdUI* ui);
    void OnSendDownOneLayer();
    void OnUpdateSendDownOneLayer(GUT_CmdUI* ui);
    void OnGroupSelection();
    void OnUpdateGroupSelection(GUT_CmdUI* ui);
    void OnUnGroupSelection();
    void OnUpdateUnGroupSelection(GUT_CmdUI* ui);
    void OnMergeXLayersTo1();
    void OnUpdateMergeXLayersTo1(GUT_CmdUI* ui);
    void OnMergeXLayersToN();
    void OnUpdateMergeXLayersToN(GUT_CmdUI* ui);
    void OnCommandSmoothSelection();
    void OnUpdateCommandSmoothSelection(GUT_CmdUI* ui);
    void OnCommandExtractCenterline();
    void OnUpdateCommandExtractCenterline(GUT_CmdUI* ui);
    void OnCommandPencilToBrush();
    void OnUpdateCommandPencilToBrush(GUT_CmdUI* ui);
    void OnCommandSoftenEdges();
    void OnUpdateCommandSoftenEdges(GUT_CmdUI* ui);
    void OnCommandSnapContour();
    void OnUpdateCommandSnapContour(GUT_CmdUI* ui);
    void OnMergeToTopLayer();
    void OnUpdateMergeToTopLayer(GUT_CmdUI* ui);
    void OnDrawBehindLayer();
    void OnUpdateDrawBehindLayer(GUT_CmdUI* ui);
    void OnAutoGapDisabled();
    void OnUpdateAutoGapDisabled(GUT_CmdUI* ui);
    void OnAutoGapSmall();
    void OnUpdateAutoGapSmall(GUT_CmdUI* ui);
    void OnAutoGapMedium();
    void OnUpdateAutoGapMedium(GUT_CmdUI* ui);
    void OnAutoGapLarge();
    void OnUpdateAutoGapLarge(GUT_CmdUI* ui);
    void OnCommandShowHideStroke();
    void OnUpdateCommandShowHideStroke(GUT_CmdUI* ui);

public:
    // The clipboard as paste reads it: the selection tool's format, or the older vector format.
    bool IsClipboardDataAvailable();
    // Deletes the deleting tool's selection under the label.
    void DeleteSelection(UT_String const& label);

public slots:

protected:
    // Marks a gesture under way, as a button press a tool takes does.
    void SetToolInUse(bool inUse) { m_inUse = inUse; }

private:
    void createPageElement(int type, UT_String const& label);
    class DT_DrawingChangeListener : public GR_DrawingAccess::GR_Listener
    {
    public:
        explicit DT_DrawingChangeListener(DT_DrawingToolManager& manager) : m_manager(manager) {}
        void Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event) override;

    private:
        DT_DrawingToolManager& m_manager;
    };

    void InitPredefinedTools();
    void BuildToolGroups();
    void UpdateCycleCommand(GUT_CmdUI* ui, int group) const;
    void CycleGroup(int group);
    void DrawingIsAboutToBeChanged(UT_Node* node);
    // Takes the global cell iterator's drawing; a new one drops the selection.
    void RefreshDrawing();
    void InvalidateView() const;
    void DeleteStrokePreview();

    CAnimationSetObj* m_project;
    std::unique_ptr<DT_ToolsSettings> m_settings;
    std::unique_ptr<DT_ToolTypeData> m_kinds[5];
    int m_toolId = 0;
    CDrawTool* m_tool = nullptr;
    AS_DopeSheetDrawingObj* m_drawing = nullptr;
    CCanvasViewInterface* m_view = nullptr;
    bool m_inUse = false;
    bool m_playback = false;
    std::vector<DT_ToolGroup> m_groups;
    DT_CursorManager m_cursorManager;
    std::unique_ptr<DT_Selection> m_selection;
    bool m_overrideMode = false;
    bool m_eraserOverride = false;
    bool m_grabKeyboard = false;
    bool m_oneShotDropper = false;
    bool m_creationRecorded = false;
    QTimer* m_eraserTimer = nullptr;
    std::unique_ptr<DT_DrawingChangeListener> m_changeListener;
    std::unique_ptr<DT_UndoRedo> m_undoRedo;
    // The stroke outlines of a drawing shown washed, with the drawing's stamp when they were built.
    std::unique_ptr<DT_ShowStroke> m_showStroke;
    std::uint64_t m_showStrokeStamp = 0;
    std::uint64_t m_stampBeforeMessage = 0;
};
