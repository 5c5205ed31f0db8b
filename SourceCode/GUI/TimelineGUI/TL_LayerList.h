#pragma once
// What the timeline's views and window know of the rows: how many there are and which layer each one is, the
// selection, the frame extents, and every edit, drag, drop and menu a view can start. Row indexes count the
// shown rows from 0 at the top; -1 is none. The only implementation is the list bound to the scene.

#include "PL_Keyboard.h"
#include "TL_Notifier.h"
#include "TL_Selection.h"
#include "UT_String.h"

class DD_DropMode;
class TL_BasicWindow;
class TL_DragObject;
class TL_Layer;
class TL_Menu;

class TL_LayerList : public TL_Notifier
{
public:
    ~TL_LayerList() override;

    virtual void MarkForUpdate(bool full) = 0;
    virtual void Update(bool restoreSelection) = 0;
    virtual int GetNumberOfLayers() const = 0;
    virtual TL_Layer* GetLayer(int row) const = 0;
    virtual void CenterOnSelectedLevel() = 0;
    virtual TL_Selection GetSelection() const = 0;
    virtual void SetSelection(TL_Selection const& rows) = 0;
    virtual bool ChildIsSelected(int row) const = 0;
    virtual void SetSelectionWithChilds(TL_Selection const& rows) = 0;
    virtual void MoveSelectionOnLayer(int row, bool onto, bool below) = 0;
    virtual bool TestMoveSelectionOnLayer(int row, bool onto, bool below) const = 0;
    // Tells the views through the selection notifier.
    virtual void NotifySelectionListeners();
    virtual void DragSelectionBars(int grabOffset, int frame, PL_Keyboard::Flags flags) = 0;
    virtual void DropSelectionBars(int grabOffset, int frame, PL_Keyboard::Flags flags) = 0;
    virtual bool CanDragSelectionBars(PL_Keyboard::Flags flags) const = 0;
    virtual void DragStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren) = 0;
    virtual void DragStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren) = 0;
    virtual void DropStretchSelectionFromEnd(int frame, PL_Keyboard::Flags flags, bool withChildren) = 0;
    virtual void DropStretchSelectionFromStart(int frame, PL_Keyboard::Flags flags, bool withChildren) = 0;
    virtual void DragHandle(int frame, PL_Keyboard::Flags flags) = 0;
    virtual void DropHandle(int frame, PL_Keyboard::Flags flags) = 0;
    virtual bool CanStretchSelectionFromStart() const = 0;
    virtual bool CanStretchSelectionFromEnd() const = 0;
    virtual void DetachSelection() = 0;
    virtual void DeleteSelection() = 0;
    virtual bool IsSelectionCanBeDeleted() const = 0;
    virtual void CollapseLayer(int row) = 0;
    virtual void ExpandLayer(int row) = 0;
    virtual void ShowChildElements(int row, bool show) = 0;
    virtual void RenameSelection() = 0;
    virtual void DeleteSelectionContent(bool withUndo) = 0;
    virtual void ShowAll(bool show) = 0;
    virtual bool TestHidedLayer() const = 0;
    virtual bool IsSelectionComplete() const = 0;
    virtual int GetEffectiveStartFrame() const = 0;
    virtual int GetEffectiveNumberOfFrames(bool withGhost) const = 0;
    virtual int GetNumberOfFrames(bool withGhost) const = 0;
    virtual int GetSelectionStartFrame() const = 0;
    virtual int GetSelectionNumberOfFrames() const = 0;
    // Rows firstRow to lastRow (either way), each with the frames firstFrame to lastFrame, up to the first
    // row that refuses cell selection.
    virtual void SetFramesSelection(int firstRow, int firstFrame, int lastRow, int lastFrame);
    // The interface's own form changes nothing.
    virtual void UpdateBarFirstFrame(int row, int frame);
    virtual void UpdateLayerShowState(int row) = 0;
    virtual TL_DragObject* CreateSelectionDragObject(bool allDrawings, bool fromTracks,
                                                     bool withChildren) = 0;
    virtual void CancelGhostSelection();
    virtual bool TestExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row,
                                         PL_Keyboard::Flags flags, bool before, bool onto) const = 0;
    virtual bool TestExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row,
                                         PL_Keyboard::Flags flags, int frame, bool overwrite) const = 0;
    virtual void ExternalMoveOnLayer(TL_DragObject& object, DD_DropMode& mode, int row,
                                     PL_Keyboard::Flags flags, bool before, bool onto) = 0;
    virtual void ExternalMoveOnTrack(TL_DragObject& object, DD_DropMode& mode, int row,
                                     PL_Keyboard::Flags flags, int frame, int grabOffset, bool overwrite) = 0;
    virtual void ClearExternalMoveOnLayer() = 0;
    virtual int GetDragObjectNumberOfLayers(TL_DragObject& object) const = 0;
    virtual int GetDragObjectNumberOfFrames(TL_DragObject& object) const = 0;
    virtual void FillMenuForLayerSelection(TL_Menu& menu) = 0;
    virtual void FillMenuForTrackSelection(TL_Menu& menu) = 0;
    virtual void ExecuteMenuCommand(int id, TL_BasicWindow& window) = 0;
    virtual void FillTracksViewMenu(TL_Menu& menu) = 0;
    virtual int GetMaxNumberOfFrames() const = 0;
    virtual int GetMaxNumberOfLayers() const = 0;
    virtual void SetSoloMode(bool on) = 0;
    virtual bool IsInSoloMode() const = 0;
    virtual void AddPegElement() = 0;
    virtual void AddPegReparent() = 0;
    virtual void AddElement() = 0;
    virtual void AddVectorElement(bool withPeg) = 0;
    virtual int GetNumberOfScenes() const = 0;
    virtual UT_String GetSceneName(int scene) const = 0;
    virtual int GetCurrentScene() const = 0;
    virtual void SetCurrentScene(int scene) = 0;

    void AddSelectionListener(TL_Listener& listener) { m_selectionNotifier.AddListener(listener); }
    TL_Notifier& GetSelectionNotifier() { return m_selectionNotifier; }
    // The first row showing that very layer, or -1.
    int GetIndexForLayer(TL_Layer const& layer) const;
    // The views the timeline shows the list in; used to scroll both to a row.
    void SetViews(TL_BasicWindow* layersView, TL_BasicWindow* tracksView)
    {
        m_layersView = layersView;
        m_tracksView = tracksView;
    }
    TL_BasicWindow* GetLayersView() const { return m_layersView; }
    TL_BasicWindow* GetTracksView() const { return m_tracksView; }

private:
    TL_Notifier m_selectionNotifier;
    TL_BasicWindow* m_layersView = nullptr;
    TL_BasicWindow* m_tracksView = nullptr;
};

// What a view scrolls when the list centres on a row; the layers and tracks views implement it.
class TL_VerticalScrollTarget
{
public:
    virtual ~TL_VerticalScrollTarget();
    virtual void SetYScrollPosition(int position, bool refresh) = 0;
};
