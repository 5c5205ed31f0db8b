#pragma once
// The controller of the exposure-sheet window: it builds the window's content, keeps the grid and the
// element list in step with the current scene and the current cell, and turns each gesture of the grid and
// the element list into one command of the scene.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CM_GlobalColorEditorObservable.h"
#include "CUI_ColorPickerCtrl.h"
#include "DS_RefreshThumbSys.h"
#include "DS_VelmarGridObservable.h"
#include "UT_String.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class AS_DopeSheetCellIterator;
class AS_DopeSheetLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;
class CThumbnailDrawingMgr;
class CZVTListBox;
class DS_ButtonBar;
class DS_DopeSheetGrid;
class QLabel;
class QMainWindow;
class QSplitter;
class QTimer;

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
    // Opens the sound element editor on the current sound level; OK records one edit step.
    void EditSound();

    // Column colours.
    void ChangeColorUI();
    void DefaultElementColor();

private:
    AS_DopeSheetLevelObj* CurrentLevel() const;
    void SetGridCurrent(int frame, int level);
    void ThumbnailStep(int visibleIndex, int compositionIndex, int frame, bool force);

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
    std::unique_ptr<QTimer> m_thumbnailTimer;
    bool m_dragStartedHere = false;
    bool m_dragRunning = false;
    bool m_droppedHere = false;
    int m_lastShownScene = -1;
    bool m_registered = false;
    CAnimationSetObj* m_project = nullptr;
};
