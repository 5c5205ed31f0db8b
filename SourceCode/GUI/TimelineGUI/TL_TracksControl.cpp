#include "TL_TracksControl.h"

#include "AS_CellIteratorObservable.h"
#include "DD_DropMode.h"
#include "PR_Preferences.h"
#include "TL_GraphicToolbox.h"
#include "TL_IndexMapper.h"
#include "TL_LayerKinds.h"
#include "TL_LayerList.h"
#include "TL_VelmarLayerList.h"
#include "TL_Window.h"
#include "UT_TimeUnits.h"

#include <algorithm>

namespace
{

int RowHeight()
{
    return TL_Layer::GetLayerHeight();
}

// A rectangle from its corner and size.
UT_Rect Box(int x, int y, int width, int height)
{
    return UT_Rect(x, y, x + width, y + height);
}

// A position is hit within two pixels either side.
bool Near(int position, int x)
{
    return position != -1 && position - 2 <= x && x <= position + 2;
}

} // namespace

TL_TracksControl::TL_TracksControl(TL_VisualControl* parent, int cellWidth)
    : TL_GenericVisualControl(parent), m_cellWidth(cellWidth)
{
}

void TL_TracksControl::SetLayerList(TL_LayerList* list)
{
    m_list = list;
    if (list != nullptr)
        list->AddSelectionListener(*this);
}

int TL_TracksControl::FrameOfColumn(int column) const
{
    return m_mapper != nullptr ? m_mapper->GetReverseMappedIndex(column) : column;
}

int TL_TracksControl::ColumnOfFrame(int frame) const
{
    return m_mapper != nullptr ? m_mapper->GetMappedIndex(frame) : frame;
}

void TL_TracksControl::SetCellWidth(int width)
{
    m_cellWidth = std::max(1, width);
    if (m_list != nullptr)
        SetSize(m_cellWidth * (ColumnOfFrame(m_list->GetNumberOfFrames(true) - 1) + 1), GetHeight());
}

int TL_TracksControl::GetMinimalHeight() const
{
    return m_list != nullptr ? m_list->GetNumberOfLayers() * RowHeight() : 0;
}

int TL_TracksControl::GetMinimalWidth() const
{
    int const frames = m_list != nullptr ? ColumnOfFrame(m_list->GetNumberOfFrames(true) - 1) + 1 : 0;
    return m_cellWidth * std::max(frames, ColumnOfFrame(m_currentFrame) + 1);
}

void TL_TracksControl::SetCurrentFrame(int frame, bool refresh)
{
    auto invalidate = [this](int f)
    {
        UT_Rect const rect =
            GetBaseVisibleRectangle(Box(ColumnOfFrame(f) * m_cellWidth, 0, m_cellWidth, GetHeight()));
        if (GetBasicWindow() != nullptr && !rect.IsEmpty())
            GetBasicWindow()->Invalidate(rect);
    };
    if (refresh)
        invalidate(m_currentFrame);
    m_currentFrame = frame;
    if (refresh)
        invalidate(m_currentFrame);
}

void TL_TracksControl::InvalidateTrack(int row, int firstFrame, int lastFrame)
{
    UT_Rect const rect =
        GetBaseVisibleRectangle(Box(ColumnOfFrame(firstFrame) * m_cellWidth, row * RowHeight(),
                                    (lastFrame - firstFrame + 1) * m_cellWidth, RowHeight()));
    if (GetBasicWindow() != nullptr && !rect.IsEmpty())
        GetBasicWindow()->Invalidate(rect);
}

void TL_TracksControl::Draw(TL_GraphicToolbox* toolbox, int originX, int originY, int left, int top,
                            int width, int height)
{
    TL_BasicWindow* window = GetBasicWindow();
    int const ox = originX + GetPositionX();
    int const oy = originY + GetPositionY();
    if (left < 0)
    {
        width += left;
        left = 0;
    }
    if (top < 0)
    {
        height += top;
        top = 0;
    }
    int const rows = m_list != nullptr ? m_list->GetNumberOfLayers() : 0;
    int const first = std::min(top / RowHeight(), rows - 1);
    int const last = std::min((top + height - 1) / RowHeight(), rows - 1);
    int const maxColumns = GetWidth() / m_cellWidth + 1;
    int const firstColumn = std::min(left / m_cellWidth, maxColumns);
    int const count = std::min(maxColumns - firstColumn + 1, width / m_cellWidth + 1);
    int const lastColumn = firstColumn + count - 1;
    unsigned long const face = toolbox->GetFaceColor();
    for (int r = first; r <= last && r >= 0; ++r)
    {
        int const y = oy + r * RowHeight();
        TL_Track const& track = m_list->GetLayer(r)->GetTrack();
        if (track.HasBackgroundColor())
        {
            toolbox->DrawSolidRectangle(left + ox, y, width, RowHeight(), track.GetBackgroundColor());
            toolbox->DrawLine(left + ox, y + RowHeight() - 1, ox + GetWidth(), y + RowHeight() - 1, face);
        }
        else
        {
            toolbox->DrawSolidRectangle(left + ox, y, width, RowHeight(),
                                        r % 2 == 0 ? TL_GraphicToolbox::Pack(255, 255, 255)
                                                   : TL_GraphicToolbox::Pack(237, 243, 254));
        }
    }
    UT_TimeUnits const& units = *UT_TimeUnits::GetInstance();
    for (int c = firstColumn; c <= lastColumn; ++c)
    {
        if (units.GetCellColorIndex(c) > 0)
            toolbox->DrawSolidRectangle(ox + c * m_cellWidth, oy, m_cellWidth, rows * RowHeight(), face);
        else
            toolbox->DrawLine(ox + (c + 1) * m_cellWidth - 1, oy, ox + (c + 1) * m_cellWidth - 1,
                              oy + rows * RowHeight() - 1, face);
    }
    if (rows > 0 && m_mapper != nullptr)
    {
        bool const dragging = m_stretching || (window != nullptr && window->GetDragObject() != nullptr);
        TL_Selection selection = m_list->GetSelection();
        for (int r = std::max(first, 0); r <= last; ++r)
        {
            bool const selected = selection.GotoLayer(r);
            TL_CellsSelection const cells = selected ? selection.GetCells() : TL_CellsSelection();
            m_list->GetLayer(r)->DrawTrack(toolbox, this, ox, oy + r * RowHeight(), m_cellWidth, selected,
                                           cells, dragging, firstColumn, count, *m_mapper);
        }
    }
    int const x = ox + ColumnOfFrame(m_currentFrame) * m_cellWidth + (m_cellWidth - 2) / 2;
    toolbox->DrawLine(x, oy, x, oy + rows * RowHeight() - 1, TL_GraphicToolbox::Pack(255, 0, 0));
}

int TL_TracksControl::RowOf(int y) const
{
    return y < 0 ? -1 : y / RowHeight();
}

bool TL_TracksControl::IsOldSelection() const
{
    PR_Preferences const* preferences = PR_Preferences::GetInstance();
    return preferences != nullptr && preferences->m_oldTimelineSelection;
}

bool TL_TracksControl::HitsBarEnd(int row, int x) const
{
    TL_Track const& track = m_list->GetLayer(row)->GetTrack();
    int const start = ColumnOfFrame(track.GetStartFrame()) * m_cellWidth;
    int const end = (ColumnOfFrame(track.GetStartFrame() + track.GetNumberOfFrames() - 1) + 1) * m_cellWidth;
    return start != end && Near(end, x);
}

bool TL_TracksControl::HitsBarStart(int row, int x) const
{
    TL_Track const& track = m_list->GetLayer(row)->GetTrack();
    int const start = ColumnOfFrame(track.GetStartFrame()) * m_cellWidth;
    int const end = (ColumnOfFrame(track.GetStartFrame() + track.GetNumberOfFrames() - 1) + 1) * m_cellWidth;
    return start != end && Near(start, x);
}

bool TL_TracksControl::HitsChildEnd(int row, int x) const
{
    auto const* bound = dynamic_cast<TL_VelmarLayerList const*>(m_list);
    if (bound == nullptr)
        return false;
    int const start = ColumnOfFrame(bound->GetChildsStartFrame(row)) * m_cellWidth;
    int const end = (ColumnOfFrame(bound->GetChildsEndFrame(row)) + 1) * m_cellWidth;
    return start != end && Near(end, x);
}

bool TL_TracksControl::HitsChildStart(int row, int x) const
{
    auto const* bound = dynamic_cast<TL_VelmarLayerList const*>(m_list);
    if (bound == nullptr)
        return false;
    int const start = ColumnOfFrame(bound->GetChildsStartFrame(row)) * m_cellWidth;
    int const end = (ColumnOfFrame(bound->GetChildsEndFrame(row)) + 1) * m_cellWidth;
    return start != end && Near(start, x);
}

bool TL_TracksControl::HitsHandle(int row, int x) const
{
    TL_Layer const* layer = m_list->GetLayer(row);
    int const h = layer->GetHandleFrame();
    if (h == -1)
        return false;
    return Near((ColumnOfFrame(layer->GetTrack().GetStartFrame() + h - 1) + 1) * m_cellWidth, x);
}

void TL_TracksControl::ClearSelection()
{
    TL_Selection selection = m_list->GetSelection();
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
        if (TL_Layer* layer = m_list->GetLayer(selection.GetLayerAt(i)))
        {
            layer->SetSelectedMode(false);
            layer->Refresh();
        }
}

void TL_TracksControl::SelectRow(int row)
{
    ClearSelection();
    TL_Layer* layer = m_list->GetLayer(row);
    layer->SetSelectedMode(true);
    layer->Refresh();
    m_list->SetSelection(TL_Selection(row));
    m_list->NotifySelectionListeners();
}

void TL_TracksControl::SelectFrames(int firstRow, int firstFrame, int lastRow, int lastFrame)
{
    ClearSelection();
    m_list->SetFramesSelection(firstRow, firstFrame, lastRow, lastFrame);
    TL_Selection const selection = m_list->GetSelection();
    for (int i = 0; i < selection.GetNumberOfLayers(); ++i)
        if (TL_Layer* layer = m_list->GetLayer(selection.GetLayerAt(i)))
        {
            layer->SetSelectedMode(true);
            layer->Refresh();
        }
}

void TL_TracksControl::MoveIterator(int frame)
{
    AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
}

void TL_TracksControl::ArmBarDrag(int row, int column, int frame)
{
    m_grabFrameOffset = frame - FrameOfColumn(ColumnOfFrame(m_list->GetSelectionStartFrame()));
    m_lastColumn = column;
    m_grabLayerOffset = row - m_list->GetSelection().GetMinLayer();
    m_grabRow = row;
    m_anchorRow = row;
    m_anchorColumn = column;
}

TL_VisualControl* TL_TracksControl::OnLeftButtonDown(int x, int y, PL_Keyboard::Flags flags)
{
    if (m_list == nullptr)
        return nullptr;
    int const row = RowOf(y);
    int const column = x / m_cellWidth;
    int const f = FrameOfColumn(column);
    if (row < 0 || row >= m_list->GetNumberOfLayers() || x < 0 || x >= GetWidth())
    {
        ClearSelection();
        m_list->SetSelection(TL_Selection());
        m_list->NotifySelectionListeners();
        return nullptr;
    }
    TL_Layer* layer = m_list->GetLayer(row);
    TL_Track const& track = layer->GetTrack();
    bool const onEdge = (layer->CanStretchBarFromEnd() && HitsBarEnd(row, x)) ||
                        (layer->CanStretchBarFromStart() && HitsBarStart(row, x)) ||
                        (layer->CanStretchChildBarFromEnd() && HitsChildEnd(row, x)) ||
                        (layer->CanStretchChildBarFromStart() && HitsChildStart(row, x));
    TL_Selection selection = m_list->GetSelection();
    if (!flags.IsAlternatePressed() && !flags.IsShiftPressed() && selection.IsCellIncluded(row, f) && !onEdge)
    {
        auto const* bound = dynamic_cast<TL_VelmarLayerList const*>(m_list);
        bool const childSpan = bound != nullptr && layer->IsCollapsed() &&
                               bound->GetChildsStartFrame(row) != bound->GetChildsEndFrame(row);
        if (m_list->CanDragSelectionBars(PL_Keyboard::Flags()) &&
            (track.GetNumberOfFrames() > 0 || childSpan))
            ArmBarDrag(row, column, f);
        return this;
    }
    bool cellMode = false;
    bool const rowSelected = selection.GotoLayer(row);
    bool const onSelection =
        rowSelected && (!selection.GetCells().IsCell() || selection.GetCells().IsCellIncluded(f));
    if (IsOldSelection())
        cellMode = flags.IsAlternatePressed();
    else if (onSelection && !flags.IsShiftPressed())
        cellMode = flags.IsAlternatePressed();
    else
        cellMode = !flags.IsAlternatePressed();
    if (dynamic_cast<TL_EffectLayer*>(layer) != nullptr)
        cellMode = false;

    auto startStretch = [&](bool fromStart, bool children, bool handle)
    {
        m_anchorRow = row;
        m_anchorColumn = column;
        if (GetBasicWindow() != nullptr)
        {
            GetBasicWindow()->ChangeCursor(TL_BasicWindowImplementation::eLeftRight);
            GetBasicWindow()->StartMouseCapture();
        }
        m_stretching = true;
        m_fromStart = fromStart;
        m_childrenBar = children;
        m_handle = handle;
    };
    if (layer->CanStretchBarFromEnd() && HitsBarEnd(row, x))
        startStretch(false, false, false);
    else if (layer->CanStretchBarFromStart() && HitsBarStart(row, x))
        startStretch(true, false, false);
    else if (layer->CanStretchChildBarFromEnd() && HitsChildEnd(row, x))
        startStretch(false, true, false);
    else if (layer->CanStretchChildBarFromStart() && HitsChildStart(row, x))
        startStretch(true, true, false);
    else if (HitsHandle(row, x))
        startStretch(false, false, true);

    if (cellMode && !m_stretching)
    {
        if (flags.IsShiftPressed() && m_anchorRow != -1 && m_anchorColumn != -1)
        {
            m_cellSelecting = true;
            RubberBand(x, y);
            m_cellSelecting = false;
            return nullptr;
        }
        if (!layer->DoCellsSelection())
            return nullptr;
        m_anchorRow = row;
        m_anchorColumn = column;
        SelectFrames(row, f, row, f);
        MoveIterator(f);
        m_list->NotifySelectionListeners();
        m_cellSelecting = true;
        m_lastColumn = column;
        m_lastRow = row;
        if (GetBasicWindow() != nullptr)
            GetBasicWindow()->StartMouseCapture();
        return this;
    }
    if (!cellMode && !m_stretching && flags.IsDiscontinuousSelection())
    {
        if (!selection.IsLayerIncluded(row))
        {
            selection.AddLayer(row);
            layer->SetSelectedMode(true);
            m_list->SetSelection(selection);
            layer->Refresh();
            m_list->NotifySelectionListeners();
        }
        return nullptr;
    }
    if (!cellMode && !m_stretching && flags.IsShiftPressed())
    {
        int const from = selection.GetNumberOfLayers() > 0 ? selection.GetLayerAt(0)
                                                           : (m_anchorRow != -1 ? m_anchorRow : row);
        ClearSelection();
        TL_Selection range;
        for (int r = std::min(from, row); r <= std::max(from, row); ++r)
        {
            range.AddLayer(r);
            m_list->GetLayer(r)->SetSelectedMode(true);
            m_list->GetLayer(r)->Refresh();
        }
        m_list->SetSelection(range);
        m_list->NotifySelectionListeners();
        return nullptr;
    }
    bool const keep = m_anchorRow != -1 && selection.GotoLayer(m_anchorRow) &&
                      selection.GetCells().IsCell() && !m_stretching &&
                      (f < track.GetStartFrame() || f >= track.GetStartFrame() + track.GetNumberOfFrames());
    if (!keep)
        SelectRow(row);
    if (f != AS_GlobalCellIteratorObservable.GetCurrentFrame())
    {
        MoveIterator(f);
        m_list->NotifySelectionListeners();
    }
    if (m_stretching)
    {
        m_pressFlags = flags;
        return this;
    }
    if (column < ColumnOfFrame(track.GetStartFrame()) ||
        column >= ColumnOfFrame(track.GetStartFrame() + track.GetNumberOfFrames() - 1) + 1)
        return nullptr;
    if (m_list->CanDragSelectionBars(PL_Keyboard::Flags()))
        ArmBarDrag(row, column, f);
    return this;
}

void TL_TracksControl::RubberBand(int x, int y)
{
    int const rows = m_list->GetNumberOfLayers();
    if (rows == 0)
        return;
    int const r = std::clamp(RowOf(std::max(y, 0)), 0, rows - 1);
    int const c = std::clamp(x, 0, std::max(GetWidth() - 1, 0)) / m_cellWidth;
    if (r == m_lastRow && c == m_lastColumn)
        return;
    SelectFrames(m_anchorRow, FrameOfColumn(m_anchorColumn), r, FrameOfColumn(c));
    MoveIterator(FrameOfColumn(m_anchorColumn));
    m_list->NotifySelectionListeners();
    m_lastRow = r;
    m_lastColumn = c;
}

void TL_TracksControl::OnMouseMove(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_list == nullptr)
        return;
    TL_BasicWindow* window = GetBasicWindow();
    if (m_dragOver)
    {
        DragOver(x, y, flags, capture);
        return;
    }
    if (capture == this && (window == nullptr || window->GetDragObject() == nullptr))
    {
        int const xc = std::clamp(x, 0, std::max(GetWidth() - 1, 0));
        int const f = FrameOfColumn(xc / m_cellWidth);
        if (m_stretching)
        {
            if (window != nullptr)
                window->ChangeCursor(TL_BasicWindowImplementation::eLeftRight);
            if (m_handle)
                m_list->DragHandle(f, m_pressFlags);
            else if (m_fromStart)
                m_list->DragStretchSelectionFromStart(f, m_pressFlags, m_childrenBar);
            else
                m_list->DragStretchSelectionFromEnd(f, m_pressFlags, m_childrenBar);
            NotifyListeners(0);
        }
        else if (m_cellSelecting)
        {
            RubberBand(x, y);
        }
        else if (m_list->IsSelectionComplete() && window != nullptr)
        {
            bool const move = !m_list->GetSelection().HasCellSelected() &&
                              m_list->CanDragSelectionBars(PL_Keyboard::Flags());
            window->SetDragSupport(move ? 1 : 0);
            if (TL_DragObject* object = m_list->CreateSelectionDragObject(false, false, false))
                window->StartDrag(object);
            m_grabFrameOffset = 0;
        }
        return;
    }
    if (capture == nullptr && (window == nullptr || window->GetDragObject() == nullptr) && y >= 0)
    {
        int const row = RowOf(y);
        if (row >= m_list->GetNumberOfLayers())
            return;
        TL_Layer const* layer = m_list->GetLayer(row);
        bool const resize = (layer->CanStretchBarFromStart() && HitsBarStart(row, x)) ||
                            (layer->CanStretchBarFromEnd() && HitsBarEnd(row, x)) || HitsHandle(row, x) ||
                            (layer->CanStretchChildBarFromEnd() && HitsChildEnd(row, x)) ||
                            (layer->CanStretchChildBarFromStart() && HitsChildStart(row, x));
        if (resize && window != nullptr)
            window->ChangeCursor(TL_BasicWindowImplementation::eLeftRight);
        if (x >= 0 && x < GetWidth() && window != nullptr)
        {
            int const f = std::clamp(FrameOfColumn(x / m_cellWidth), 0, m_list->GetMaxNumberOfFrames() - 1);
            UT_String text;
            if (layer->GetToolTip(f, text))
                window->ShowToolTip(&text);
        }
    }
}

void TL_TracksControl::OnLeftButtonUp(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    if (m_list == nullptr)
        return;
    if (m_dragOver)
    {
        Drop(x, y, flags, capture);
        return;
    }
    if (capture != this)
        return;
    TL_BasicWindow* window = GetBasicWindow();
    if (m_stretching)
    {
        int const f = FrameOfColumn(x / m_cellWidth);
        if (m_handle)
            m_list->DropHandle(f, m_pressFlags);
        else if (m_fromStart)
            m_list->DropStretchSelectionFromStart(f, m_pressFlags, m_childrenBar);
        else
            m_list->DropStretchSelectionFromEnd(f, m_pressFlags, m_childrenBar);
        m_stretching = false;
        NotifyListeners(0);
        return;
    }
    int const rows = m_list->GetNumberOfLayers();
    if (m_cellSelecting)
    {
        int const r = std::clamp(RowOf(std::max(y, 0)), 0, std::max(rows - 1, 0));
        int const c = std::clamp(x / m_cellWidth, 0, std::max((GetWidth() - 1) / m_cellWidth, 0));
        if (rows > 0 && !(r == m_lastRow && c == m_lastColumn))
        {
            SelectFrames(m_anchorRow, FrameOfColumn(m_anchorColumn), r, FrameOfColumn(c));
            m_list->NotifySelectionListeners();
        }
        m_cellSelecting = false;
        return;
    }
    int const row = RowOf(y);
    if ((window != nullptr && window->GetDragObject() != nullptr) || row < 0 || row >= rows)
        return;
    TL_Layer* layer = m_list->GetLayer(row);
    TL_Selection selection = m_list->GetSelection();
    if (flags.IsDiscontinuousSelection())
    {
        if (selection.GetNumberOfLayers() > 1 && selection.IsLayerIncluded(row))
        {
            selection.RemoveLayer(row);
            layer->SetSelectedMode(false);
            m_list->SetSelection(selection);
            layer->Refresh();
            m_list->NotifySelectionListeners();
        }
        return;
    }
    if (flags.IsShiftPressed())
        return;
    if (IsOldSelection() || dynamic_cast<TL_EffectLayer*>(layer) != nullptr)
    {
        SelectRow(row);
        return;
    }
    if (flags.IsAlternatePressed())
        return;
    int const column = x / m_cellWidth;
    int const f = FrameOfColumn(column);
    SelectFrames(row, f, row, f);
    MoveIterator(f);
    m_list->NotifySelectionListeners();
    m_lastColumn = column;
    m_lastRow = row;
}

void TL_TracksControl::OnContinueMouseOperation(int x, int y, PL_Keyboard::Flags flags,
                                                TL_VisualControl* capture)
{
    m_dragOver = true;
    if (capture != this)
    {
        m_grabFrameOffset = 0;
        m_grabLayerOffset = 0;
        m_lastColumn = 0;
    }
    OnMouseMove(x, y, flags, capture);
}

void TL_TracksControl::DragOver(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    TL_BasicWindow* window = GetBasicWindow();
    TL_DragObject* object = window != nullptr ? window->GetDragObject() : nullptr;
    bool const same = capture == this;
    int const rows = m_list->GetNumberOfLayers();
    int const r = same ? m_grabRow : RowOf(y);
    int const c = x < 0 ? -1 : x / m_cellWidth;
    if (object == nullptr || r < 0 || r >= rows || c < 0 || c >= GetWidth() / m_cellWidth - 1 ||
        m_list->GetDragObjectNumberOfFrames(*object) > m_list->GetMaxNumberOfFrames())
    {
        if (window != nullptr)
            window->SetDragSupport(0);
        return;
    }
    int const frame = std::clamp(FrameOfColumn(c) - m_grabFrameOffset, 0, m_list->GetMaxNumberOfFrames() - 1);
    int const row = std::clamp(r - m_grabLayerOffset, 0, rows - 1);
    DD_DropMode mode;
    if (!m_list->TestExternalMoveOnTrack(*object, mode, row, flags, frame, same))
    {
        m_list->ClearExternalMoveOnLayer();
        NotifyListeners(0);
        window->SetDragSupport(0);
        return;
    }
    NotifyListeners(0);
    window->SetDragSupport(mode.m_move ? 1 : mode.m_link ? 4 : 2);
}

void TL_TracksControl::Drop(int x, int y, PL_Keyboard::Flags flags, TL_VisualControl* capture)
{
    m_dragOver = false;
    TL_BasicWindow* window = GetBasicWindow();
    TL_DragObject* object = window != nullptr ? window->GetDragObject() : nullptr;
    DD_DropMode mode =
        window != nullptr && window->GetDropMode() != nullptr ? *window->GetDropMode() : DD_DropMode();
    bool const same = capture == this;
    int const rows = m_list->GetNumberOfLayers();
    int const r = same ? m_grabRow : RowOf(y);
    int const c = x < 0 ? -1 : x / m_cellWidth;
    if (object != nullptr && c >= 0 && c < GetWidth() / m_cellWidth && r >= 0 && r < rows)
    {
        int const n = m_list->GetDragObjectNumberOfFrames(*object);
        if (n <= m_list->GetMaxNumberOfFrames())
        {
            int const frame =
                std::clamp(FrameOfColumn(c) - m_grabFrameOffset, 0, m_list->GetMaxNumberOfFrames() - 1);
            int const row = std::clamp(r - m_grabLayerOffset, 0, rows - 1);
            m_list->ExternalMoveOnTrack(*object, mode, row, flags, frame,
                                        frame - m_list->GetSelectionStartFrame(), same);
            m_list->MarkForUpdate(true);
            InvalidateTrack(row, frame, frame + n);
        }
    }
    m_list->ClearExternalMoveOnLayer();
}

void TL_TracksControl::OnPauseMouseOperation(TL_VisualControl*)
{
    if (m_list != nullptr)
        m_list->ClearExternalMoveOnLayer();
    NotifyListeners(0);
    m_dragOver = false;
}

void TL_TracksControl::OnRightButtonDown(int x, int y, PL_Keyboard::Flags)
{
    if (m_list == nullptr)
        return;
    int const row = RowOf(y);
    if (y >= 0 && row < m_list->GetNumberOfLayers())
    {
        if (!m_list->GetSelection().IsLayerIncluded(row))
            SelectRow(row);
        // The menu's frame commands (Add Keyframe among them) act on the frame the menu was opened on: it
        // becomes the current frame, unless it lies among the selected cells, which the commands then cover.
        int const f = FrameOfColumn(x / m_cellWidth);
        TL_Selection selection = m_list->GetSelection();
        bool const cells = selection.GotoLayer(row) && selection.GetCells().IsCell();
        if (x < 0 || x >= GetWidth() || (cells && selection.GetCells().IsCellIncluded(f)))
            return;
        // Selected cells elsewhere would still be what the commands cover: the row is taken whole instead.
        if (cells)
            SelectRow(row);
        if (f != AS_GlobalCellIteratorObservable.GetCurrentFrame())
        {
            MoveIterator(f);
            m_list->NotifySelectionListeners();
        }
        return;
    }
    ClearSelection();
    m_list->SetSelection(TL_Selection());
    m_list->NotifySelectionListeners();
}

void TL_TracksControl::OnLeftDoubleClick(int, int y, PL_Keyboard::Flags flags)
{
    if (m_list == nullptr || IsOldSelection() || flags.IsAlternatePressed())
        return;
    int const row = RowOf(y);
    if (row >= 0 && row < m_list->GetNumberOfLayers())
        SelectRow(row);
}

void TL_TracksControl::FillMenu(TL_Menu& menu, int, int)
{
    if (m_list != nullptr)
        m_list->FillMenuForTrackSelection(menu);
}

void TL_TracksControl::ExecuteMenuCommand(int id)
{
    if (m_list != nullptr && GetBasicWindow() != nullptr)
    {
        m_list->ExecuteMenuCommand(id, *GetBasicWindow());
        NotifyListeners(0);
    }
}

void TL_TracksControl::OnExternalDrop(unsigned long flags)
{
    if (m_list != nullptr && GetBasicWindow() != nullptr && GetBasicWindow()->GetCaptureControl() == this &&
        flags == 1)
        m_list->DeleteSelectionContent(false);
}

void TL_TracksControl::OnNotified(TL_Notifier*)
{
    Refresh();
}
