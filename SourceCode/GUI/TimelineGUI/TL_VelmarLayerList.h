#pragma once
// The layer list bound to one project: one layer per level of the current scene's composition order, filled
// from its level (name, depth, visibility, lock, note, colours, exposure runs, key-frame marks), the rows it
// shows, and the selection it shares with the global cell iterator. Two index spaces cross it: row indexes at
// the TL_LayerList interface, internal (composition-order) indexes inside.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetId.h"
#include "AS_DopeSheetNotif.h"
#include "CUI_ColorPickerCtrl.h"
#include "DD_DropMode.h"
#include "DS_OperationDialogs.h"
#include "SP_PegTransform.h"
#include "TL_LayerList.h"
#include "TL_Menu.h"

#include <QObject>

#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class AS_PegLevelObj;
class CAnimationSetObj;
class SP_ScenePlanningToolManager;
class SPO_SettingsMgr;
class TL_GroupLayer;
class CDopeSheetObj;
class SE_EditSoundLevelCmd;
class SE_SoundLevelEditorDlg;
class UT_Command;
class UT_ComplexCommand;

class TL_VelmarLayerList : public QObject,
                           public TL_LayerList,
                           public AS_CellIteratorObserverInterface,
                           public AS_DopeSheetObserverInterface,
                           public CUI_ColorPickerListener
{
    Q_OBJECT
public:
    static constexpr int kMaxFrames = 16000;
    static constexpr int kMaxLayers = 10000;

    TL_VelmarLayerList();
    ~TL_VelmarLayerList() override;

    // An undo label or message of the list: the text (marked with QT_TR_NOOP) translated in the list's
    // context.
    static UT_String Label(char const* text);

    // Null unbinds.
    void ConnectToDataSet(CAnimationSetObj* set, AS_CellIteratorObservable* iterator,
                          SPO_SettingsMgr* settings);
    CAnimationSetObj* GetAnimationSet() const { return m_set; }
    AS_CellIteratorObservable* GetCellIterator() const { return m_cellIterator; }
    void SetSPToolManager(SP_ScenePlanningToolManager* manager) { m_toolManager = manager; }
    SP_ScenePlanningToolManager* GetSPToolManager() const { return m_toolManager; }

    // --- rows (20.122) ---
    void MarkForUpdate(bool full) override;
    void MarkForUpdate(DopeSheetLevelId const& id);
    bool IsMarkedForUpdate() const { return m_fullRefresh || m_markedRefresh; }
    void Update(bool restoreSelection) override;
    int GetNumberOfLayers() const override { return static_cast<int>(m_rows.size()); }
    TL_Layer* GetLayer(int row) const override;
    int GetNumberOfInternalLayers() const { return static_cast<int>(m_layers.size()); }
    TL_Layer* GetInternalLayer(int index) const;
    int FindInternalLayerIndexFromLevelId(DopeSheetLevelId const& id) const;
    // The internal index of a row, -1 outside.
    int GetInternalIndex(int row) const;
    // The row of an internal index, -1 when it has none.
    int GetRowOfInternalIndex(int index) const;
    void ClearVector();
    void ClearInternalLayers();
    int GetNumberOfFrames(bool withGhost) const override;
    int GetEffectiveStartFrame() const override;
    int GetEffectiveNumberOfFrames(bool withGhost) const override;
    int GetEffectiveExposureStartFrame() const;
    int GetEffectiveExposureNumberOfFrames(bool withGhost) const;
    void CollapseLayer(int row) override;
    void ExpandLayer(int row) override;
    void ShowChildElements(int row, bool show) override;
    void SetSoloMode(bool on) override;
    bool IsInSoloMode() const override { return m_solo; }
    bool TestHidedLayer() const override;
    int GetNumberOfScenes() const override;
    UT_String GetSceneName(int scene) const override;
    int GetCurrentScene() const override;
    void SetCurrentScene(int scene) override;
    void PushCurrentCompositionOrder(UT_String const& label);
    bool MustDrawSoundWaveforms() const { return m_showSoundWaveforms.IsChecked(); }
    TL_SimpleMenuItem& GetShowSoundWaveformsItem() { return m_showSoundWaveforms; }
    void OnSceneModeSwitch();
    int GetMaxNumberOfFrames() const override { return kMaxFrames; }
    int GetMaxNumberOfLayers() const override { return kMaxLayers; }
    bool IsNotifyingCellIterator() const { return m_notifying; }

    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    // Every scene notification but kind 6, passed on by the timeline window before it reacts itself.
    void OnUpdateDopeSheet(AS_DopeSheetUpdateData const& data);

    // --- selection and navigation (20.123) ---
    TL_Selection GetSelection() const override;
    void SetSelection(TL_Selection const& rows) override;
    virtual void SetInternalSelection(TL_Selection const& selection);
    TL_Selection GetInternalSelection() const { return m_selection; }
    void NotifySelectionListeners() override;
    void SetSelectionWithChilds(TL_Selection const& rows) override;
    virtual void AddChildsToSelection(TL_Selection& selection) const;
    void SelectChildren();
    void SelectAll();
    void DeselectAll();
    bool ChildIsSelected(int row) const override;
    bool IsOneCellSelected() const;
    bool IsSelectionComplete() const override;
    bool IsLayerParentOfGroup(TL_Layer const* layer, TL_GroupLayer const* group) const;
    void ReflectCellIteratorSelection();
    void SetSelectionOnIterator(TL_Selection const& selection, AS_CellIterator& iterator, bool trackSpans,
                                bool selectedLayersOnly, bool fromFrameZero) const;
    bool GetSelectedLayerRange(AS_COVisIdxCol& columns, bool hiddenChildrenOfLastRow, bool currentWhenNone,
                               bool topmostOnly, bool allDescendants) const;
    bool GetSelectedIterator(AS_CellIterator& result) const;
    int GetSelectionStartFrame() const override;
    int GetSelectionNumberOfFrames() const override;
    bool HasAtLeastOneLevelSelectedOfType(int a, int b, int c) const;
    bool HasAtLeastOneDrawingSelected() const { return HasAtLeastOneLevelSelectedOfType(0, 1, 0); }
    void NextLevel();
    void PreviousLevel();
    // Whether the two above would select another row: the menus show them disabled otherwise.
    bool CanSelectNextLevel() const;
    bool CanSelectPreviousLevel() const;
    void SelectParent();
    void SelectChild();
    void SelectNextChild();
    void SelectPreviousChild();
    void SelectSkeletonBoneGroup();
    // The bone group of the skeleton above the current row, or -1 when there is none to select.
    int SkeletonBoneGroupIndex() const;
    void CenterOnSelectedLevel() override;
    void CollapseExpand();
    int FindInternalSameLevelPreviousLayerIndex(int index) const;
    int FindInternalSameLevelNextLayerIndex(int index) const;
    bool IsMoveableParentSelected(int index) const;
    int GetChildsStartFrame(int row) const;
    int GetChildsEndFrame(int row) const;

    // --- edits, drags, drops and menus: built with the timeline's commands; until then unavailable ---
    void MoveSelectionOnLayer(int row, bool onto, bool below) override;
    bool TestMoveSelectionOnLayer(int row, bool onto, bool below) const override;
    void DragSelectionBars(int grabOffset, int frame, PL_Keyboard::Flags flags) override;
    void DropSelectionBars(int grabOffset, int frame, PL_Keyboard::Flags flags) override;
    bool CanDragSelectionBars(PL_Keyboard::Flags flags) const override;
    void DragStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren) override;
    void DragStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren) override;
    void DropStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren) override;
    void DropStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren) override;
    void DragHandle(int frame, PL_Keyboard::Flags flags) override;
    void DropHandle(int frame, PL_Keyboard::Flags flags) override;
    bool CanStretchSelectionFromStart() const override;
    bool CanStretchSelectionFromEnd() const override;
    void DetachSelection() override;
    void DeleteSelection() override;
    bool IsSelectionCanBeDeleted() const override;
    void RenameSelection() override;
    void DeleteSelectionContent(bool withUndo) override;
    void ShowAll(bool show) override;
    void UpdateLayerShowState(int row) override;
    TL_DragObject* CreateSelectionDragObject(bool allColumns, bool fromFrameZero, bool allDrawings) override;
    bool TestExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row, PL_Keyboard::Flags flags,
                                 bool before, bool onto) const override;
    bool TestExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row, PL_Keyboard::Flags flags,
                                 int frame, bool overwrite) const override;
    void ExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row, PL_Keyboard::Flags flags,
                             bool before, bool onto) override;
    void ExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row, PL_Keyboard::Flags flags,
                             int frame, int grabOffset, bool overwrite) override;
    void ClearExternalMoveOnLayer() override;
    int GetDragObjectNumberOfLayers(TL_DragObject& object) const override;
    int GetDragObjectNumberOfFrames(TL_DragObject& object) const override;
    void FillMenuForLayerSelection(TL_Menu& menu) override;
    void FillMenuForTrackSelection(TL_Menu& menu) override;
    void ExecuteMenuCommand(int id, TL_BasicWindow& window) override;
    void FillTracksViewMenu(TL_Menu& menu) override;
    TL_SimpleMenuItem& GetShowEffectParametersItem() { return *m_items.at("showeffectparameters"); }
    // Every action id the menus name, in no order.
    std::vector<UT_String> GetMenuActionIds() const;

    // --- whole rows: each one undo step ---
    void Lock();
    void Unlock();
    void LockAll();
    void UnlockAll();
    void LockOthers();
    void SetAsNoteLevel(bool note);
    void ShowHideAllNoteLevels(bool show);
    // New levels through the file importer, placed at the global current level, as one undo step the
    // importer records; the count is cut at the largest number of levels a scene holds.
    void AddElement(int count, UT_String const& baseName, int type, bool note, int length);
    void AddImageElement();
    void AddSoundElement();
    void AddCameraElement();
    void AddMediaElement();
    void AddSkeletonElement();
    // Bones in the current skeleton, chained on from the current bone, as one undo step; a warning, and
    // nothing made, when the current level is in no skeleton.
    void AddBones(int count);
    void AddColorFxElement();
    void AddClipFxElement();
    void AddDropShadowFxElement();
    void InsertSelectionAnnotation();
    // Shows or hides the row at the internal index as its layer's shown flag says, with its children when
    // asked and it is collapsed or a group; into the group when one is given, else as its own step.
    void UpdateInternalLayerShowState(int index, UT_ComplexCommand* group, bool withChildren);
    void ShowHide();
    void ShowAllOtherElements(bool show);
    void ShowEffectParameters();
    void ShowAllEffectsParameters() { SetAllEffectsParameters(true); }
    void HideAllEffectsParameters() { SetAllEffectsParameters(false); }
    void SetAllEffectsParameters(bool shown);
    void CloneSelection();
    void DuplicateSelection();
    void BringToFrontSelection();
    void BringForwardSelection();
    void SendBackwardSelection();
    void SendToBackSelection();
    void AttachToNextObject();
    // --- timing: each one undo step ---
    void AddExposure();
    void RemoveExposure();
    void CommonAddRemoveExposure(bool add);
    void InsertBlankFrame();
    void RemoveBlankFrame();
    // A negative number of frames asks the user.
    void SetExposureTo(int frames);
    void CreateCycle();
    // The last exposure of each listed row that is not a peg, up to the current frame or the one asked.
    void ExtendLevel();
    void CreateAdvancedCycle();
    void ChangeBarStartFrame(TL_BasicWindow& window);
    void ChangeDuration(TL_BasicWindow& window);
    void ChangeNumberOfLoops(TL_BasicWindow& window);
    // How the bar at the internal index loops: the loop's length, whether loops share their end frames, and
    // how many fit the bar; false when it has no loop to repeat.
    bool GetLoops(int index, bool& sharedEnds, int& length, int& count) const;
    // Which change of a keyframed level's timing a duration command makes: new start, duration and loop, or
    // the keys rescaled about a frame.
    enum class DurationChange
    {
        eTiming,
        eStretch
    };
    // The timing command of a peg-like or bone level, added to the group; other levels add nothing.
    void UpdateDurationCommand(AS_DopeSheetLevelObj* level, DurationChange change,
                               Keyframe::LoopTypes_t loopType, bool loop, double value, int duration,
                               int start, bool first, bool second, double value2,
                               AS_DopeSheetId const& sceneId, UT_ComplexCommand& group);
    // The questions the edits ask; the exposure sheet's dialogs unless replaced.
    void SetOperationDialogs(std::unique_ptr<DS_OperationDialogs> dialogs);
    DS_OperationDialogs& Dialogs();

    // --- colours (project settings, not undoable) ---
    // The colour picker edits the first selected row's bar or background colour; the window is not used.
    void ChangeSelectionBarColor(TL_BasicWindow* window);
    void ChangeBackgroundColor(TL_BasicWindow* window);
    void SetSelectionDefaultColors();

    // --- sound ---
    // The current sound level in the sound element editor; one step when it changed.
    void EditSelection();
    // A take for the current sound level, recorded while a temporary movie of the animation plays.
    void RecordSound();
    void ShowSoundWaveform();
    void RecomputeWaveforms();

    // Files the user chooses become levels at the current cell, one undo step "Insert Files".
    void FileImport();

    // --- keys ---
    // The peg functions keyframe edits touch, as the current scene-planning tool chooses them.
    void GetFunctionFlags(bool& motion, bool& rotation, bool& scale, bool& skew) const;
    void AddKeyframe();
    // Whether AddKeyframe (false) or RemoveKeyframe and UniformKeyframe (true) have a row they can key: a
    // transform (element, peg, skeleton, bone) or a colour-transform effect. The commands are offered only
    // then, since on any other row they change nothing.
    bool CanKeyListedRows(bool removing) const;
    // The keys of the listed rows' transforms over the selected frames go, velocity and pivot keys too.
    void RemoveKeyframe();
    // The value at the current frame spreads to the keyframe before and/or after it on the listed rows.
    void UniformKeyframe(bool before, bool after);
    // The segment holding the current frame on each listed transform holds its value, or interpolates again.
    void OnSetConstantKeyframe(bool constant);
    void SetConstantKeyframe(DopeSheetLevelId const& id, bool constant, UT_ComplexCommand& group);
    // The listed transforms start slowly and arrive slowly over the keys around the current frame: their
    // velocity's segment there takes the Ease In/Out shape; one undo step. Offered only where a listed row's
    // velocity has two keys, since on any other row it changes nothing.
    void EaseKeyframe();
    bool CanEaseListedRows() const;
    // The listed pegs' motion paths keep one depth, or not: the first peg's state, flipped, goes to all.
    void OnSetConstantZ(bool constantZ);
    // The selected pegs and the pegs under them get a key at the current frame with the rest pose.
    void AddDefaultKeyframe();
    void AddDefaultKeyframe(UT_ComplexCommand& group, AS_PegLevelObj* peg, std::vector<int>& visited);
    void AddDefaultKeyframeToPeg(UT_ComplexCommand& group, AS_PegLevelObj* peg);
    // Every key of the listed rows' transforms goes, or the rows return to their first pose; one step.
    void RemoveAllKeyframes();
    void ResetSelectedElement();

    // --- cells of the selection ---
    void CopyCells();
    // The special forms ask which parts of the cells travel; a special paste asks once, then reuses the
    // answer unless always-ask is set.
    void CutCells(bool special);
    void PasteCells(bool special, bool alwaysAsk);
    DD_DropMode const& GetPasteOptions() const { return m_pasteOptions; }
    void DeleteCells();
    void InsertCells();
    // A new drawing, a copy of the one exposed at the current frame, for the rest of that exposure on each
    // listed drawing row; one step.
    void DuplicateDrawing();
    // Cells with new drawings, or empty ones, inserted at the iterator's selection, or one frame later.
    void CreateNamedCell(AS_CellIterator& iterator, DD_DropMode mode, int count, bool atSelection);
    void AddEmptyCell(AS_CellIterator& iterator, DD_DropMode mode, int count, bool atSelection);
    // Blank frames in every row: at the iterator's current frame, or after it for position 1.
    void AddFrame(AS_CellIterator& iterator, int count, int position);
    void AddFrameImpl(AS_CellIterator& iterator, int count, int frame, bool after);

    // Whether the internal index has a layer that may move in the list.
    bool IsInternalLayerMoveable(int index) const;
    // Whether a level the global cell iterator selects is a vector drawing level.
    bool HasVectorLevelSelectedOnIterator() const;

    // --- availability of the timeline's commands: change nothing ---
    bool CanCloneSelection() const;
    bool CanDuplicateSelection() const;
    bool CanRenameSelection() const;
    bool IsInsertNotePossible() const;
    bool IsChangeBackgroundPossible() const;
    bool IsCollapseExpandPossible() const;
    bool IsShowHidePossible() const;
    bool IsSelectChildrenPossible() const;
    bool IsAttachToNextObjectPossible() const;
    bool IsDetachFromParentPossible() const;
    bool IsShowEffectParametersPossible() const;
    // One sound layer selected whose sound is the global cell iterator's current level and holds lip-sync
    // data: the exposure sheet's mapping of that sound onto a drawing element can run.
    bool IsModifyLipSyncPossible() const;
    bool IsEditSelectionPossible() const;
    bool IsChangeBarStartFramePossible() const;
    bool IsChangeDurationPossible() const;
    bool IsChangeNumberOfLoopsPossible() const;
    bool IsInsertCellsPossible() const;
    bool IsCreateCyclePossible() const;
    bool IsAddExposurePossible() const { return true; }
    bool IsRemoveExposurePossible() const { return true; }
    bool IsEditExposurePossible() const;
    bool IsRemoveBlankFramePossible() const;
    bool IsInsertBlankFramePossible() const;
    bool IsExtendExposurePossible(bool& oneFilledCell) const;
    bool IsExtendPossible(bool& first, bool& oneFilledCell) const;
    bool CanAddDefaultKeyframe() const;
    bool IsCellsSelectionEditable() const;
    bool IsCopyCellsPossible() const;
    bool IsCutCellsPossible() const;
    bool IsPasteCellsPossible() const;
    bool IsDeleteCellsPossible() const;
    void AddPegElement() override;
    void AddPegReparent() override;
    void AddElement() override;
    void AddVectorElement(bool withPeg) override;
    void OnAdvancedColorPickerClosed(CM_SingleVersionColor const& colour) override;
    void OnColorPickerChange(CM_SingleVersionColor const& colour) override;
    void OnColorTypeChange(bool gradient) override;

    // --- moving layers in the list (internal indexes; a target of -1 onto means the top level) ---
    bool TestInternalMoveSelectionOnLayer(int target, bool onto, bool below) const;
    bool TestInternalMoveLayerOnLayer(int moved, int target, bool onto, bool below) const;
    // One undo step that restores the order, then the moves themselves.
    void MoveInternalSelectionOnLayer(UT_String const& label, int target, bool onto, bool below);
    void MoveInternalLayerOnLayer(int moved, int target, bool onto, bool below);

    // --- bars (moving a level's content to its track) ---
    // Commands that move the content of the level at the internal index to its track's start frame, into
    // the group when one is given, else run at once as their own step.
    void UpdateInternalBarFirstFrame(int index, UT_ComplexCommand* group);
    void UpdateBarFirstFrame(int row);
    // Commands that fit the level at the internal index (and its children) to its track's new length.
    void UpdateInternalBarDuration(int index, bool stretch, bool fromStart, bool childrenOnly);
    // Commands that rescale the timing of the level at the internal index and of its children by the ratio
    // about the old start; the offset moves the rescaled keys (a stretch from the start), the anchor frame
    // and the new length give the bar's new edges.
    void UpdateInternalBarDurationStretch(int index, bool stretch, bool fromStart, double ratio, int oldStart,
                                          int offset, int anchor, int newLength);

    // --- drops of payloads from elsewhere ---
    int GetDragObjectFirstFrame(TL_DragObject& object) const;
    // The options of drops on the tracks, edited in the special-paste dialog while dropping.
    DD_DropMode const& GetDragDropOptions() const { return m_dragDropOptions; }
    // System files dropped on the rows that wait for the event loop.
    std::size_t GetNumberOfPendingDrops() const { return m_pendingDrops.size(); }

public slots:
    void Update() { Update(true); }
    void UpdateNoRestoreSelection() { Update(false); }
    // Imports the oldest waiting drop of system files.
    void DropExtFile();

private:
    // What a bar update works on: the composition order, the layer at an internal index, its level and the
    // current scene; false when any of them (or the project) is missing.
    struct BarTarget
    {
        AS_CompositionOrder* order = nullptr;
        TL_Layer* layer = nullptr;
        AS_DopeSheetLevelObj* level = nullptr;
        CDopeSheetObj* scene = nullptr;
    };
    bool FindBarTarget(int index, BarTarget& target);

    AS_CompositionOrder* Order() const;
    // The scene the edits go to, null when the list is not bound.
    CDopeSheetObj* EditedScene() const;
    void Execute(UT_Command& command, UT_String const& label);
    // The composition indexes GetSelectedLayerRange lists with those switches.
    std::vector<int> ListedIndexes(bool hiddenChildrenOfLastRow, bool currentWhenNone, bool topmostOnly,
                                   bool allDescendants) const;
    void ExecuteLock(std::map<int, bool> const& states, char const* label);
    AS_DopeSheetLevelObj* FirstSelectedLevel() const;
    void PickColour(bool background);
    // Shows the special-paste dialog in that configuration with the options; false when cancelled.
    bool AskPasteSpecial(int config, DD_DropMode& options);
    void RunOnListedTransforms(UT_String const& label, bool reset);
    bool PrepareSoundEdit(SE_EditSoundLevelCmd& command, SE_SoundLevelEditorDlg& editor);
    void InsertCellsAt(AS_CellIterator& iterator, DD_DropMode const& mode, int count, bool atSelection,
                       bool newDrawings, UT_String const& label);
    // One level of the kind under the translated base name (the untranslated "1" for a note level), made
    // unique in the scene.
    void AddNamedElement(char const* baseName, int type, bool note, int length);
    // What a rebuild carries from one scene entry to the next: the layers and level ids in scene order,
    // whether the entries that follow are hidden under a collapsed row or a hidden group (and below which
    // depth), and whether the last effect shows its parameter groups.
    struct RebuildState
    {
        std::vector<TL_Layer*> layers;
        std::vector<DopeSheetLevelId> ids;
        bool hiding = false;
        int hideDepth = 1;
        bool groupsShown = true;
    };
    struct Entry;
    // Makes or refreshes the layer of the scene entry i and gives it its row.
    void RebuildEntry(int i, AS_CompositionOrder& order, RebuildState& state);
    Entry ReadEntry(int i, AS_CompositionOrder& order, AS_DopeSheetLevelObj& level) const;
    static void RefreshKeptLayer(TL_Layer& layer, Entry const& entry);
    // The entry's layer (the kept one, or a new one of its kind) with its kind's track and marks.
    TL_Layer* LayerForEntry(int i, AS_CompositionOrder& order, Entry const& entry, TL_Layer* layer,
                            bool& groupsShown, bool& effectWithoutToggle);
    void PlaceRow(int i, AS_CompositionOrder& order, Entry const& entry, TL_Layer* layer,
                  RebuildState& state);
    // Tells the other observers of the global cell iterator, the list itself being skipped.
    void TellCellIteratorObservers(AS_CellIteratorObserverData::State state, bool asNotifying);
    // Makes one layer the selection alone, whole and current, and tells everyone.
    void SelectAlone(int index);
    int CurrentLevelIndex(AS_CompositionOrder const& order) const;
    // The first selected layer's internal index, -1 without a selection.
    int FirstSelectedIndex() const;
    // Whether the level at the internal index has keyframed timing of its own.
    bool IsKeyframedLevel(int index) const;
    // Whether a stretch of a keyframed level changes its duration (it loops, or the gesture asks for loops)
    // rather than rescaling its keys.
    bool IsDurationStretch(int index, PL_Keyboard::Flags flags) const;
    // The first and last frame a stretch of the layer at the internal index measures: its track's, or with
    // its children the span of the layer and the tracks below it.
    void StretchSpan(int index, bool withChildren, int& first, int& last) const;
    // The descendants of the level at the internal index that follow its bar: those the timeline does not
    // show, all of them when the level is collapsed.
    std::vector<int> FollowingChildren(int index) const;
    // The edits that make a child's cells follow a bar edge into the group: the exposure at the child's
    // edge extended to the edge frame (grown) or its cells beyond the edge cleared (shrunk).
    // The timing change of a camera or an effect, run as its own step; false for the other kinds.
    bool RunCameraOrEffectTiming(AS_DopeSheetLevelObj& level, TL_Layer const& layer, int start, int frames,
                                 bool stretch, bool fromStart, AS_DopeSheetId const& sceneId);
    void AppendChildCellsFit(int child, bool grown, bool fromStart, int edge, AS_DopeSheetId const& sceneId,
                             UT_ComplexCommand& group);

    AS_CellIteratorObservable* m_cellIterator = nullptr;
    CAnimationSetObj* m_set = nullptr;
    std::vector<DopeSheetLevelId> m_ids;
    std::vector<TL_Layer*> m_layers;
    std::vector<int> m_rows;
    TL_Selection m_selection;
    TL_SimpleMenuItem m_showSoundWaveforms;
    // The menus' items by action id, and their submenus; built once, shared by every menu.
    void BuildMenus();
    TL_SimpleMenuItem const& Item(char const* id) const { return *m_items.at(id); }
    std::map<std::string, std::unique_ptr<TL_SimpleMenuItem>> m_items;
    TL_Menu m_newMenu, m_arrangeMenu, m_displayMenu, m_displayNoSelectionMenu, m_lockMenu, m_importImagesMenu,
        m_importVectorizeMenu, m_exposureMenu, m_annotationMenu;
    bool m_solo = false;
    bool m_notifying = false;
    bool m_fullRefresh = false;
    bool m_markedRefresh = false;
    bool m_colorPickerOnBackground = false;
    std::set<DopeSheetLevelId> m_markedLevels;
    SPO_SettingsMgr* m_settings = nullptr;
    std::map<DopeSheetLevelId, DopeSheetLevelId> m_rememberedChildren;
    SP_ScenePlanningToolManager* m_toolManager = nullptr;
    std::unique_ptr<DS_OperationDialogs> m_dialogs;
    DD_DropMode m_pasteOptions = DD_DropMode::GetSPDefault();
    bool m_pasteAsked = false;
    DD_DropMode m_cutOptions = DD_DropMode::GetSPDefault();

    // A drop of system files on the rows, imported once the platform's drag has ended.
    struct PendingExternalDrop
    {
        DD_DropMode mode;
        bool onto = false;
        int position = -1;
        std::list<UT_String> files;
        CAnimationSetObj* set = nullptr;
        AS_DopeSheetId scene;
    };
    // Ends a drop: records the command under the open mark, closes or cancels the mark this drop opened,
    // and brings the rows up to date.
    void FinishExternalDrop(UT_Command* command, char const* undoLabel, bool openedMark, bool waveforms);
    // Whether the ids of the dragged levels may come onto the rows as new levels.
    bool AcceptsLevelPayload(TL_DragObject& object, bool requireList) const;
    DD_DropMode m_dragDropOptions = DD_DropMode::GetSPDefault();
    std::deque<PendingExternalDrop> m_pendingDrops;
    // An import's progress window runs the event loop; a drop waiting then must not run inside it.
    bool m_droppingFiles = false;
};
