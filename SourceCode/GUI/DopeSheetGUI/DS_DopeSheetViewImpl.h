#pragma once
// The controller of the exposure-sheet window: it builds the window's content, keeps the grid and the
// element list in step with the current scene and the current cell, and turns each gesture of the grid and
// the element list into one command of the scene.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CM_GlobalColorEditorObservable.h"
#include "CUI_ColorPickerCtrl.h"
#include "DD_DropMode.h"
#include "DS_OperationDialogs.h"
#include "DS_RefreshThumbSys.h"
#include "DS_VelmarGridObservable.h"
#include "UT_String.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class AS_DopeSheetCellIterator;
class AS_DopeSheetLevelObj;
class AS_MediaSoundPlayback;
class CAnimationSetObj;
class CDopeSheetObj;
class CThumbnailDrawingMgr;
class CZVTListBox;
class DD_DragSource;
class DD_NativeDragSource;
class DS_ButtonBar;
class DS_DopeSheetGrid;
class DS_SLTListBox;
class DS_StaticLightTableControl;
class DD_DropMode;
class QLabel;
class QMainWindow;
class QSplitter;
class QTimer;
class QWidget;
class UT_Command;

class DS_DopeSheetViewImpl : public QObject,
                             public CM_ColorEditorObserverInterface,
                             public AS_DopeSheetObserverInterface,
                             public AS_CellIteratorObserverInterface,
                             public DS_VelmarGridObserverInterface,
                             public CUI_ColorPickerListener
{
    Q_OBJECT
public:
    // The window that hears of deferred selection updates; the exposure-sheet window implements it.
    class Window
    {
    public:
        virtual ~Window() = default;
        virtual void UpdateSelection_deferred(bool force) = 0;
        virtual QMainWindow* MainWindow() = 0;
    };

    DS_DopeSheetViewImpl();
    ~DS_DopeSheetViewImpl() override;

    void SetWindow(Window* window) { m_window = window; }
    void CreateDopeSheetView();
    void Register();
    void UnRegister();

    // Refreshing.
    void InternalUpdate();
    void UpdateGrid();
    void UpdateOneElement(AS_DopeSheetLevelObj* level);
    void UpdateAllElement(AS_CellIterator const& iterator);
    void ReloadListBox();
    void AddMissingFrames();
    void ResetWidth();
    void ChangeColWidth(int column, int width);
    void DopeSheetShowLevelName();
    void DopeSheetExposureWithText();

    // Accessors.
    CDopeSheetObj* GetCurrentDopeSheet() const;
    int GetVisibleNumber() const;
    int GetNumberOfElements() const;
    bool IsLastElement() const;
    bool IsDoDrag() const { return m_dragRunning; }
    DS_DopeSheetGrid* GetGrid() const { return m_grid; }
    CZVTListBox* GetElementList() const { return m_elementList; }
    DS_SLTListBox* GetLightTable() const { return m_lightTable; }
    // The drawing view's static light table, which the strip edits; null takes it away.
    void SetLightTableCtrl(DS_StaticLightTableControl* control);
    // The selected drawings go onto the light table.
    void SendSelectionToSLT();
    // The strip's fixed height: its scroll bar and a row of tiles.
    int LightTableHeight() const;
    DS_ButtonBar* GetButtonBar() const { return m_buttonBar; }
    CThumbnailDrawingMgr* GetThumbnailManager() const { return m_thumbnails.get(); }
    DS_RefreshThumbSys& GetRefreshQueue() { return m_refresh; }
    QTimer* GetThumbnailTimer() const { return m_thumbnailTimer.get(); }
    bool m_showElementList = false;
    bool m_showLightTable = false;
    bool ShowThumbnails() const { return m_showThumbnails; }

    // Notifications.
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateVelmarGrid(DS_VelmarGridUpdateData const& data) override;
    void OnUpdateColorEditor(CM_ColorUpdateData const& data) override;
    void OnAdvancedColorPickerClosed(CM_SingleVersionColor const& colour) override;
    void OnColorPickerChange(CM_SingleVersionColor const& colour) override;
    void OnColorTypeChange(bool gradient) override;

    // Grid gestures.
    void DopeSheetGridReorder(UT_String const& label, int from, int to);
    void ElementSendTo(UT_String const& label, int from, int to);
    void HideShowColumn(std::vector<DopeSheetLevelId> const& levelIds, bool show, UT_String const& label);
    void ScrollToLevel(int compositionIndex);

    // Selection and queries.
    virtual void UpdateSelection(bool ensureVisible);
    void SelectionChange();
    bool IsSelection() const { return true; }
    bool OnlyOneCellSelected() const;
    bool SelectionWithCells() const;
    bool HasDrawing() const;
    bool HasCurrentPageElement() const;
    bool IsEditable() const;
    bool SelectionIsEditable() const { return IsEditable(); }
    bool IsEmpty() const;
    bool IsVectorColumn() const;
    bool IsBitmapColumn() const;
    bool IsCellLevelColumn() const;
    bool IsSoundColumn() const;
    bool IsMediaColumn() const;
    bool IsFrameDeepCopyEnabled() const;
    UT_String GetLevelAnnotation() const;
    UT_String GetCellAnnotation(int visibleIndex, int frame) const;
    void BuildNextLevelName(UT_String& name) const;
    void Copy();

    // Thumbnails.
    void UpdateRefreshList(int refreshType, CM_ColorId_t const& colour);
    void AddToRefreshListTail(AS_COVisIdx const& position, int frame, AS_CellIterator& iterator,
                              int refreshType, CM_ColorId_t const& colour);
    void UpdateCurrentThumbnail(int levelIndex, int frame, bool force);
    void UpdateRandomThumbnail();
    void UpdateAllunSynchronizedThumbnails();
    void ResetThumbnails(int compositionIndex);
    void SetEnableRefreshThumb(bool enable);
    // Shows or hides the thumbnails (the window's command).
    void DopeSheetShowBmp(bool show);

    // Sound of the current sound level.
    void OnPlaySound(bool unused);
    void StopSound(bool all);
    bool IsSoundPlaying() const;
    // The sound of the movie clips under the selection.
    void PlayMediaSoundPlayer();
    void StopMediaSoundPlayer();
    AS_MediaSoundPlayback* GetMediaSoundPlayer() const { return m_mediaPlayer.get(); }

    // Drags of the grid's cells and drops on the grid.
    void StartDrag();
    void DropDrag(DS_VelmarGridUpdateData const& data);
    // Finishes a drop of system files once the platform's drag has returned.
    void DropExtFile();
    DD_DropMode const& GetLastDropMode() const { return m_lastDropMode; }
    // The platform half of the drags the sheet starts; the Qt drag source unless a test puts its own.
    using DragSourceFactory = std::function<DD_NativeDragSource*(DD_DragSource&, QWidget*)>;
    static void SetDragSourceFactoryForTesting(DragSourceFactory factory);
    // Opens the sound element editor on the current sound level; OK records one edit step.
    void EditSound();

    // Column colours.
    void ChangeColorUI();
    void DefaultElementColor();

    // The window's operations. Each reads the global selection, asks what it must through the dialogs, and
    // runs one command of the scene under its undo label.
    void SetDialogs(std::unique_ptr<DS_OperationDialogs> dialogs);
    DS_OperationDialogs& Dialogs() const { return *m_dialogs; }

    // Cells.
    void DopeSheetCreateNamedCell(DD_DropMode const& dropMode, unsigned count, bool before);
    void DopeSheetAddEmptyCell(DD_DropMode const& dropMode, unsigned count, bool before);
    void DopeSheetCreateCellAndDrawing(DD_DropMode const& dropMode, unsigned count, bool before);
    void DopeSheetAddFrame(unsigned count, int frame, bool after);
    void DopeSheetDeleteCell(bool useGlobalIterator, DD_DropMode dropMode, bool notify);
    void RemoveCellAndDrawing(DD_DropMode const& dropMode);
    void RenameCell(UT_String const& name, bool renameExposure);
    void DopeSheetRenameCell();
    void DopeSheetClearDrawing();
    void LockDrawing();
    void InsertCellAnnotation();
    void Cut();
    bool Paste(bool newObjects);
    // The selection a move-drag started from, which its cells leave.
    void SetDragSource(AS_CellIterator const& source) { m_dragSourceSelection = source; }

    // Exposures.
    void DopeSheetAddExposure(int frames);
    void AddExposure();
    void RemoveExposure();
    void SetExposureTo();
    void DragExposureCallBack(int column, long row, int endColumn, long endRow);
    void CreateCycle(int cycles);
    void FrameDeepCopy();
    void MediaExtend();

    // Elements.
    void DopeSheetAddLevel(unsigned count, UT_String const& name, int levelType, int factoryOption);
    void DopeSheetAddFxLevel(unsigned count, UT_String const& name, int effectKind, int factoryOption);
    // Skeletons at the current column, as one "Add a Skeleton" step.
    void DopeSheetAddSkeleton(unsigned count, UT_String const& name);
    // Bones in the current skeleton, as one step; a warning, and nothing made, outside a skeleton.
    void DopeSheetAddBones(unsigned count);
    void DopeSheetDeleteElement();
    void DopeSheetRenameLevel();
    void DopeSheetListReorder(int from, int to);
    void CloneColumn();
    void InsertLevelAnnotation();
    void HideAllOthers();
    void HideCurrent();
    void ShowAll();
    void ElementBringToFront();
    void ElementSendToBack();
    void ElementBringForward();
    void ElementSendBackward();
    // Switches the thumbnails on or off.
    void DopeSheetShowBmp();

    // Sounds and lip-sync.
    void DopeSheetImportSound();
    void ImportSound(UT_String const& name);
    void RemoveSound();
    void ActiveLipSync();
    void RecomputeLipSync();
    void SetUserLipSync(int mouth);
    void ApplyLipSyncMapping();

    // Imports.
    void DopeSheetImportFromPlugin();
    void DopeSheetImportImages();
    void DopeSheetImportMovie();
    void DopeSheetTWAINAcquire(bool newElement);
    void DopeSheetVectorizeBitmapLevel();
    void DopeSheetImportVectorizeWithTexture(bool withTexture);

    // State of the selection the commands' update handlers read.
    int GetCurrentExposure() const;
    int GetCurrentExposure(int column, int row, int& start) const;
    void UpdateSetExposureTo(bool& enabled, bool& withDialog) const;
    bool CheckLockSelection(bool& locked) const;
    bool IsClonable() const;
    bool IsLipSyncActive() const;
    bool IsLipSyncValid() const;
    bool CellContainsSound() const;
    bool CanExtendMedia() const;
    UT_String GetSelectedSoundName() const;
    void SelectCurrentSound(bool fromBegin, bool toEnd);
    bool ShowTimingAsBar() const { return m_timingAsBar; }
    bool ShowLevelName() const { return m_showLevelName; }
    bool ShowNotes() const { return m_showNotes; }

private:
    QWidget* DialogParent() const;
    AS_DopeSheetLevelObj* CurrentLevel() const;
    void SetGridCurrent(int frame, int level);
    void ThumbnailStep(int visibleIndex, int compositionIndex, int frame, bool force);

    // The cells a drag carries, kept by scene and level ids: the drag's event loop may change the scene.
    struct DragSourceCells
    {
        CAnimationSetObj* project = nullptr;
        AS_DopeSheetId sceneId;
        std::vector<DopeSheetLevelId> levelIds;
        int top = 0;
        int bottom = 0;
        int left = 0;
        int right = 0;
    };
    struct PendingExternalDrop
    {
        std::list<UT_String> paths;
        DD_DropMode mode;
        bool newLevel = false;
        AS_COVisIdx target;
        int frame = 0;
        bool openedMark = false;
        CAnimationSetObj* project = nullptr;
    };
    // The source cells as an iterator of their scene now; false when the scene or a level is gone.
    bool DragSourceIterator(AS_CellIterator& iterator) const;
    int RemoveDragSource(DD_DropMode const& mode);
    void FinishDrop(CAnimationSetObj* project, UT_Command* command, bool openedMark,
                    AS_COVisIdx const& target, int frame);
    void SelectDropped(int firstFrame, int firstLevel, int lastFrame, int lastLevel);
    DragSourceCells m_dragSource;
    DD_DropMode m_lastDropMode;
    AS_COVisIdx m_dropTarget;
    int m_dropTargetFrame = 0;
    std::optional<PendingExternalDrop> m_pendingExternal;
    std::unique_ptr<AS_MediaSoundPlayback> m_mediaPlayer;

    QPointer<QLabel> m_frameLabel;
    std::unique_ptr<CThumbnailDrawingMgr> m_thumbnails;
    DS_RefreshThumbSys m_refresh;
    Window* m_window = nullptr;
    bool m_showThumbnails = false;
    bool m_timingAsBar = true;
    bool m_showLevelName = true;
    bool m_showNotes = true;
    DS_ButtonBar* m_buttonBar = nullptr;
    QSplitter* m_verticalSplitter = nullptr;
    QSplitter* m_horizontalSplitter = nullptr;
    DS_DopeSheetGrid* m_grid = nullptr;
    CZVTListBox* m_elementList = nullptr;
    DS_SLTListBox* m_lightTable = nullptr;
    std::unique_ptr<QTimer> m_thumbnailTimer;
    bool m_dragStartedHere = false;
    bool m_dragRunning = false;
    bool m_droppedHere = false;
    int m_lastShownScene = -1;
    bool m_registered = false;
    CAnimationSetObj* m_project = nullptr;
    std::unique_ptr<DS_OperationDialogs> m_dialogs = std::make_unique<DS_StandardOperationDialogs>();
    AS_CellIterator m_dragSourceSelection;
};
