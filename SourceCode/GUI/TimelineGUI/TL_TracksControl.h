#pragma once
// The frame grid of the tracks view: one row per layer, one column per frame (or group of frames), each row
// drawn by its layer, the current frame marked by a red line. It turns the mouse into the timeline's gestures
// (selecting layers and cells, stretching bars, dragging handles, moving the selection by drag and drop) and
// hands each step to the layer list.

#include "TL_VisualControl.h"

class TL_LayerList;
class TL_TimelineMapper;

class TL_TracksControl : public TL_GenericVisualControl, public TL_Listener
{
public:
    TL_TracksControl(TL_VisualControl* parent, int cellWidth);

    void SetLayerList(TL_LayerList* list);
    TL_LayerList* GetLayerList() const { return m_list; }
    void SetMapper(TL_TimelineMapper* mapper) { m_mapper = mapper; }
    void SetCellWidth(int width);
    int GetCellWidth() const { return m_cellWidth; }
    int GetMinimalHeight() const;
    int GetMinimalWidth() const;
    int GetCurrentFrame() const { return m_currentFrame; }
    void SetCurrentFrame(int frame, bool refresh);
    void InvalidateTrack(int row, int firstFrame, int lastFrame);

    // The frame of a column, and the column of a frame, through the mapper.
    int FrameOfColumn(int column) const;
    int ColumnOfFrame(int frame) const;

    void Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top, int width,
              int height) override;
    TL_VisualControl* OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnRightButtonDown(int x, int y, PL_Keyboard::Flags flags) override;
    void OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnLeftDoubleClick(int x, int y, PL_Keyboard::Flags flags) override;
    void OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture) override;
    void OnPauseMouseOperation(TL_VisualControl* capture) override;
    void FillMenu(TL_Menu& menu, int x, int y) override;
    void ExecuteMenuCommand(int id) override;
    void OnExternalDrop(unsigned long flags) override;
    using TL_Listener::OnNotified;
    void OnNotified(TL_Notifier* notifier) override;

private:
    int RowOf(int y) const;
    bool IsOldSelection() const;
    // Hits of the bar's edges, the children's bar edges and the handle at x.
    bool HitsBarEnd(int row, int x) const;
    bool HitsBarStart(int row, int x) const;
    bool HitsChildEnd(int row, int x) const;
    bool HitsChildStart(int row, int x) const;
    bool HitsHandle(int row, int x) const;
    void ClearSelection();
    void SelectRow(int row);
    void SelectFrames(int firstRow, int firstFrame, int lastRow, int lastFrame);
    void ArmBarDrag(int row, int column, int frame);
    void MoveIterator(int frame);
    void RubberBand(int x, int y);
    void DragOver(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture);
    void Drop(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture);

    int m_currentFrame = 0;
    int m_cellWidth;
    int m_lastColumn = 0;
    TL_LayerList* m_list = nullptr;
    TL_TimelineMapper* m_mapper = nullptr;
    int m_grabFrameOffset = 0;
    int m_anchorRow = -1;
    int m_anchorColumn = -1;
    bool m_cellSelecting = false;
    int m_lastRow = 0;
    bool m_stretching = false;
    bool m_fromStart = false;
    bool m_childrenBar = false;
    bool m_handle = false;
    bool m_dragOver = false;
    PL_Keyboard::Flags m_pressFlags;
    int m_grabLayerOffset = 0;
    int m_grabRow = 0;
};
