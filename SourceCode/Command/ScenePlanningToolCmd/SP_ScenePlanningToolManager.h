#pragma once
// The tool manager of the camera, top and side views: owns the scene-planning tools, hands every pointer and
// key message of those views to the current tool, swaps in a temporary tool while Space, Control+Space or
// Command is held between drags, picks scene objects for the tools, keeps the tools told of selection and
// scene changes, chooses the pointer cursor and carries the slots of the scene-planning actions. It is the
// twin of the drawing tool manager: the actions reach whichever of the two was used last.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "DT_ToolManager.h"
#include "RM_CursorManagerInterface.h"
#include "SPO_SettingsMgr.h"
#include "SP_SplinePointPasteSpec.h"
#include "SP_ToolContext.h"
#include "UT_Point.h"

#include <map>
#include <memory>
#include <vector>

class AS_CameraLevelObj;
class AS_PegLevelBase;
class C3DFunctionPoint;
class CPasteSpecialDlgIntr;
class UT_Command;
class UT_ComplexCommand;
class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CSceneViewInterface;
class GUT_CmdUI;
class SP_CanvasTool;
class SP_CopyPaste;
class TL_TimelineCommHandlerQTIntr;
class UT_Dialog;

class SP_ScenePlanningToolManager : public DT_ToolManager,
                                    public AS_CellIteratorObserverInterface,
                                    public AS_DopeSheetObserverInterface,
                                    public SPO_SettingsObserverInterface
{
    Q_OBJECT

public:
    enum ToolEnum : int
    {
        eNoTool = 0,
        eSelectTool = 1,
        eTransformTool = 2,
        eStaticTransformTool = 3,
        eRotateTool = 4,
        eScaleTool = 5,
        eSkewTool = 6,
        eMotionTool = 7,
        eGrabberTool = 8,
        eZoomTool = 9,
        eShadowTool = 10,
        eBoneManipulatorTool = 11,
        eBoneSetupManipulatorTool = 12,
        eBoneDrawingTool = 13,
        eBoneParentTool = 14,
        eBoneInfluenceTool = 15
    };

    struct SP_ToolTypeData
    {
        std::unique_ptr<SP_ToolContext> context;
        std::map<int, std::unique_ptr<SP_CanvasTool>> tools;
    };

    class SP_ToolGroup
    {
    public:
        SP_ToolGroup() = default;
        explicit SP_ToolGroup(std::vector<ToolEnum> tools) : m_tools(std::move(tools)) {}
        int GetSize() const { return static_cast<int>(m_tools.size()); }
        // The member at i modulo the size.
        ToolEnum GetToolAt(int i) const;
        // The first index of the id, -1 when absent.
        int GetToolIndex(ToolEnum id) const;

    private:
        std::vector<ToolEnum> m_tools;
    };

    // A squared distance in view pixels: moves reach the tool once the pointer is more than 3 pixels from
    // where the button went down.
    static constexpr float _m_movementThreshold = 9.0f;

    SP_ScenePlanningToolManager(CAnimationSetObj* animationSet, SPO_SettingsMgr* settings);
    ~SP_ScenePlanningToolManager() override;

    // --- views ---
    void SetCameraView(CSceneViewInterface* view) { m_cameraView = view; }
    CSceneViewInterface* GetCameraView() const { return m_cameraView; }
    void SetTopView(CSceneViewInterface* view) { m_topView = view; }
    void SetSideView(CSceneViewInterface* view) { m_sideView = view; }
    void SetCurrentView(CSceneViewInterface* view);
    CSceneViewInterface* GetCurrentView() const { return m_currentView; }
    // The canvas view with the keyboard focus when it is a scene view; null otherwise.
    CSceneViewInterface* GetViewWithFocus() const;
    void InvalidateAllViews();
    bool SetCurrentCamera(AS_CameraLevelObj* camera);
    void SetTimelineCommandHandler(TL_TimelineCommHandlerQTIntr* handler) { m_timeline = handler; }
    TL_TimelineCommHandlerQTIntr* GetTimelineCommandHandler() const { return m_timeline; }
    CAnimationSetObj* GetAnimationSet() const { return m_animationSet; }
    SPO_SettingsMgr* GetSettingsMgr() const { return m_settings; }
    SP_ToolContext& GetToolContext() { return *m_toolData.context; }
    int GetCurrentViewType() const { return m_viewType; }

    // --- tools ---
    SP_CanvasTool* GetCurrentTool() const { return m_currentTool; }
    // The tool the user chose, also while a temporary tool is in force.
    ToolEnum GetCurrentToolID() const { return m_currentToolId; }
    SP_CanvasTool* GetTool(ToolEnum id) const;
    bool IsOverriding() const { return m_overriding; }
    bool SelectTool(ToolEnum id);
    bool OverrideTool();
    void CycleThroughToolGroupAndSelect(SP_ToolGroup const& group);
    bool ToolShouldBeActive(ToolEnum id) const;
    bool SceneToolShouldBeEnabled() const;
    void ResetCurrentTool() override;
    // The bone manipulator tool for a bone level, unless the tool is itself a bone tool; null otherwise.
    SP_CanvasTool* getDelegateToolForObject(SP_CanvasTool* tool, AS_DopeSheetLevelObj* level) const;
    bool GetDisableBoneTransforms() const;
    // Which function groups the timeline's keyframe commands act on under the chosen tool.
    void HintApplyOnFunction(bool& motion, bool& scale, bool& rotation, bool& skew) const;
    void OnInteractivePlaybackStart() override { m_playback = true; }
    void OnInteractivePlaybackStop() override { m_playback = false; }
    bool IsPlaybackRunning() const { return m_playback; }
    // Whether the button is held down in a view and the pointer has moved past the dead zone since the press.
    bool IsDragging() const { return m_buttonHeld && m_moved; }

    // --- events of the scene views ---
    bool HandleToolMessage(DrawingViewToolMessage kind, PL_Keyboard::Flags flags, UT_Point const* points,
                           float* pressures, int count, PL_Window const& window) override;
    void OnKeyDown(PL_Keyboard::Key key, bool autoRepeat, UT_String const& text) override;
    void OnKeyUp(PL_Keyboard::Key key) override;
    // The same, answering whether a tool used the key.
    bool KeyDown(PL_Keyboard::Key key, bool autoRepeat);
    bool KeyUp(PL_Keyboard::Key key);
    void SetCurrentCursor(UT_Point const& point) override;
    // The cursor SetCurrentCursor last chose.
    RM_CursorManagerInterface::Cursor GetLastCursor() const { return m_lastCursor; }

    // --- picking and selection, for the tools ---
    void PerformPicking(SP_ToolContext& context, SP_CanvasTool* tool, UT_Point const& point, bool extended);
    void NotifyForNewSelection();

    // --- observers ---
    void OnUpdateSPSettings(SPO_SettingsUpdateData const&) override {}
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;

    // --- motion-path points on the clipboard ---
    // The peg's state at the selected point's frame, on the clipboard.
    bool CopyPoint();
    // Pastes the clipboard's point onto the selected one: the chosen tool's choices without a dialog, the
    // dialog's when it was accepted; false when nothing was pasted.
    bool PerformPastePoint(CPasteSpecialDlgIntr* dialog);
    // Removes the selected motion-path point (cut names the step after the cut), or the selected bones, or
    // the timeline's selected cells.
    void PerformDelete(bool cut);
    // A motion-path point is selected that is neither the first nor the last of its path.
    bool IsDeletePossible() const { return IsInnerPointSelected(); }
    // Removes every selected level as one "Delete Element" step.
    void PerformRemoveLevelCommand();
    // The parts of a paste; each adds its commands to the group, or runs them as one step without one.
    void PastePointMotion(UT_ComplexCommand* group, C3DPoint motion, SP_SplinePointPasteSpec& spec,
                          AS_PegLevelBase* peg, C3DFunctionPoint* point);
    void PastePointMotionProperties(UT_ComplexCommand* group, SP_SplinePointClipboardInfo info,
                                    SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                    C3DFunctionPoint* point);
    void PastePointPivot(UT_ComplexCommand* group, C3DPoint pivot, SP_SplinePointPasteSpec& spec,
                         AS_PegLevelBase* peg, C3DFunctionPoint* point);
    void PastePointRotation(UT_ComplexCommand* group, float angle, SP_SplinePointPasteSpec& spec,
                            AS_PegLevelBase* peg, C3DFunctionPoint* point);
    void PastePointScale(UT_ComplexCommand* group, float scaleX, float scaleY, SP_SplinePointPasteSpec& spec,
                         AS_PegLevelBase* peg, C3DFunctionPoint* point);

    // The layer copy and paste of the edit actions without a point selection.
    SP_CopyPaste& GetCopyPaste() { return *m_copyPaste; }

    // The tool groups a cycle action walks.
    std::vector<SP_ToolGroup> const& GetToolGroups() const { return m_toolGroups; }

public slots:
    // Tool choice.
    void OnSceneSelectTool();
    void OnUpdateSceneSelectTool(GUT_CmdUI* ui);
    void OnTransformTool();
    void OnUpdateTransformTool(GUT_CmdUI* ui);
    void OnStaticTransformTool();
    void OnUpdateStaticTransformTool(GUT_CmdUI* ui);
    void OnRotateTool();
    void OnUpdateRotateTool(GUT_CmdUI* ui);
    void OnScaleTool();
    void OnUpdateScaleTool(GUT_CmdUI* ui);
    void OnSkewTool();
    void OnUpdateSkewTool(GUT_CmdUI* ui);
    void OnMotionTool();
    void OnUpdateMotionTool(GUT_CmdUI* ui);
    void OnSceneGrabberTool();
    void OnUpdateSceneGrabberTool(GUT_CmdUI* ui);
    void OnSceneZoomTool();
    void OnUpdateSceneZoomTool(GUT_CmdUI* ui);
    void OnBoneManipulatorTool();
    void OnUpdateBoneManipulatorTool(GUT_CmdUI* ui);
    void OnBoneSetupManipulatorTool();
    void OnUpdateBoneSetupManipulatorTool(GUT_CmdUI* ui);
    void OnBoneDrawingTool();
    void OnUpdateBoneDrawingTool(GUT_CmdUI* ui);
    void OnBoneParentTool();
    void OnUpdateBoneParentTool(GUT_CmdUI* ui);
    void OnBoneInfluenceTool();
    void OnUpdateBoneInfluenceTool(GUT_CmdUI* ui);
    void OnCycleRotate();
    // The camera view's tool bar names the select tool, which moves cameras as well as everything else, the
    // "camera tool".
    void OnSpCameraTool() { OnSceneSelectTool(); }
    void OnUpdateSpCameraTool(GUT_CmdUI* ui) { OnUpdateSceneSelectTool(ui); }
    // The camera view's tool bar names the other tools after the view too.
    void OnBoneTool() { OnBoneDrawingTool(); }
    void OnUpdateBoneTool(GUT_CmdUI* ui) { OnUpdateBoneDrawingTool(ui); }
    void OnSpRotateTool() { OnRotateTool(); }
    void OnUpdateSpRotateTool(GUT_CmdUI* ui) { OnUpdateRotateTool(ui); }
    void OnSpTransformTool() { OnTransformTool(); }
    void OnUpdateSpTransformTool(GUT_CmdUI* ui) { OnUpdateTransformTool(ui); }
    void OnSpMotionPathTool() { OnMotionTool(); }
    void OnUpdateSpMotionPathTool(GUT_CmdUI* ui) { OnUpdateMotionTool(ui); }
    void OnSpScaleTool() { OnScaleTool(); }
    void OnUpdateSpScaleTool(GUT_CmdUI* ui) { OnUpdateScaleTool(ui); }
    void OnSpSkewTool() { OnSkewTool(); }
    void OnUpdateSpSkewTool(GUT_CmdUI* ui) { OnUpdateSkewTool(ui); }

    // Display switches.
    void OnShowAllPegs();
    void OnUpdateShowAllPegs(GUT_CmdUI* ui);
    void OnShowPegGhosts();
    void OnUpdateShowPegGhosts(GUT_CmdUI* ui);
    void OnShowPegGhostsMenu();
    void OnUpdateShowPegGhostsMenu(GUT_CmdUI* ui);
    void OnShowPivotPath();
    void OnUpdateShowPivotPath(GUT_CmdUI* ui);
    void OnShowPivotPathMenu();
    void OnUpdateShowPivotPathMenu(GUT_CmdUI* ui);
    void OnShowElementsArms();
    void OnUpdateShowElementsArms(GUT_CmdUI* ui);
    void OnShowElementsArmsMenu();
    void OnUpdateShowElementsArmsMenu(GUT_CmdUI* ui);
    void OnShowFrames();
    void OnUpdateShowFrames(GUT_CmdUI* ui);
    void OnDisableAllEffects();
    void OnUpdateDisableAllEffects(GUT_CmdUI* ui);
    void OnPegOnlyMode();
    void OnUpdatePegOnlyMode(GUT_CmdUI* ui);

    // Keyframes at the current frame, holding the value before, after or on both sides.
    void OnAddLeftKeyframe();
    void OnUpdateAddLeftKeyframe(GUT_CmdUI* ui);
    void OnAddRightKeyframe();
    void OnUpdateAddRightKeyframe(GUT_CmdUI* ui);
    void OnAddBothKeyframe();
    void OnUpdateAddBothKeyframe(GUT_CmdUI* ui);

    // Selection and motion-path points.
    void OnSelectCurrentCamera();
    void OnUpdateSelectCurrentCamera(GUT_CmdUI* ui);
    void OnNextSplinePoint();
    void OnUpdateNextSplinePoint(GUT_CmdUI* ui);
    void OnPreviousSplinePoint();
    void OnUpdatePreviousSplinePoint(GUT_CmdUI* ui);
    void selectAll() override;
    void updateSelectAll(GUT_CmdUI* ui) override;

    // The edit actions: on a selected motion-path point they copy, cut and paste the point.
    void copy() override;
    void updateCopy(GUT_CmdUI* ui) override;
    void cut() override;
    void updateCut(GUT_CmdUI* ui) override;
    void paste() override;
    void updatePaste(GUT_CmdUI* ui) override;
    void OnEditPasteSpecial(UT_Dialog* dialog) override;
    void OnUpdateEditPasteSpecial(GUT_CmdUI* ui) override;
    void OnEditPasteSpecialAgain();
    void OnUpdateEditPasteSpecialAgain(GUT_CmdUI* ui);

    // Deleting: the selected motion-path point, the selected bones, or the timeline's cells.
    void OnDeleteSplinePoint();
    void OnClear() override;
    void OnUpdateClear(GUT_CmdUI* ui) override;
    // Mirroring the current element, or the selected pegs.
    void OnElementFlipVertical();
    void OnUpdateElementFlipVertical(GUT_CmdUI* ui);
    void OnElementFlipHorizontal();
    void OnUpdateElementFlipHorizontal(GUT_CmdUI* ui) { OnUpdateElementFlipVertical(ui); }
    void deselect() override;
    void updateDeselect(GUT_CmdUI* ui) override;

signals:
    // The tool the user chose changed.
    void ToolChosen(int id);

private:
    void InitPredefinedTools();
    void SetupToolGroups();
    // The tool slots' common steps.
    void ChooseTool(ToolEnum id);
    void UpdateToolCheck(GUT_CmdUI* ui, ToolEnum id, ToolEnum alternative = eNoTool);
    void RefreshTools();
    void NavigateSplinePoints(int delta);
    void AddKeyframes(bool left, bool right);
    // A display switch of the settings, with its menu text.
    void FlipSetting(bool (SPO_SettingsMgr::*get)() const, void (SPO_SettingsMgr::*set)(bool),
                     bool invalidate);
    // A motion-path point of the current peg is selected.
    bool HasPointSelection() const;
    // ... and it is neither the first nor the last point of the path.
    bool IsInnerPointSelected() const;
    // The tool the user chose (the one under a temporary tool).
    SP_CanvasTool* ChosenTool() const;
    bool CanPastePoint() const;
    void Flip(bool vertical);
    // Adds the command to the group, or runs it alone as one "&Paste Point" step; takes it.
    void RunOrAdd(UT_ComplexCommand* group, UT_Command* command);
    void UpdateSettingText(GUT_CmdUI* ui, bool value, char const* on, char const* off, char const* name,
                           bool keepCheck);

    std::unique_ptr<SP_CopyPaste> m_copyPaste;
    SP_ToolTypeData m_toolData;
    SP_CanvasTool* m_currentTool = nullptr;
    SP_CanvasTool* m_overriddenTool = nullptr;
    bool m_overriding = false;
    ToolEnum m_currentToolId = eNoTool;
    CAnimationSetObj* m_animationSet;
    CSceneViewInterface* m_currentView = nullptr;
    CSceneViewInterface* m_topView = nullptr;
    CSceneViewInterface* m_sideView = nullptr;
    CSceneViewInterface* m_cameraView = nullptr;
    int m_viewType = 1;
    SPO_SettingsMgr* m_settings;
    TL_TimelineCommHandlerQTIntr* m_timeline = nullptr;
    UT_Point m_buttonDownPoint;
    bool m_moved = false;
    bool m_buttonHeld = false;
    bool m_playback = false;
    std::vector<SP_ToolGroup> m_toolGroups;
    RM_CursorManagerInterface::Cursor m_lastCursor = RM_CursorManagerInterface::eArrow;
};
