// The tracks view's zoom. A new cell width resizes ruler and grid and scrolls so that the current frame
// stays where it was on screen, as far as the content allows.

#include "TL_TimelineViews.h"

#include <algorithm>

void TL_TracksView::OnZoomIn()
{
    m_zoom.OnZoomIn();
}

void TL_TracksView::OnZoomOut()
{
    m_zoom.OnZoomOut();
}

void TL_TracksView::SetZoomCellWidth(int width)
{
    m_zoom.SetCellWidth(width);
    UpdateCellWidth();
}

int TL_TracksView::GetMaximumControlsWidth() const
{
    int const cell = std::max(1, m_ruler.GetCellWidth());
    int width =
        std::max({m_ruler.GetMinimalWidth(), m_scroll.GetPortionWidth(), m_control.GetMinimalWidth()});
    width = cell + cell * (width / cell);
    TL_LayerList const* list = m_control.GetLayerList();
    int const frames = list != nullptr ? list->GetMaxNumberOfFrames() : 1;
    return std::min(width, cell * (m_mapper.GetMappedIndex(std::max(frames, 1) - 1) + 1));
}

void TL_TracksView::UpdateCellWidth()
{
    EnsureLayout();
    int const frame = m_ruler.GetCurrentFrame();
    int const oldColumn = m_mapper.GetMappedIndex(frame);
    int const oldWidth = m_ruler.GetCellWidth();
    int const oldX = m_rulerPortion.GetXPortionPosition();
    int const newWidth = m_zoom.GetCellWidth();
    m_mapper.SetFramesPerCell(m_zoom.GetFramesPerCell());
    m_ruler.SetCellWidth(newWidth);
    m_control.SetCellWidth(newWidth);
    int const width = GetMaximumControlsWidth();
    m_control.SetSize(width, m_control.GetHeight());
    m_ruler.SetSize(width, m_ruler.GetHeight());
    int const limit = m_ruler.GetWidth() - m_rulerPortion.GetWidth();
    int const x = m_mapper.GetMappedIndex(frame) * newWidth - (oldColumn * oldWidth - oldX);
    int const position = std::min(std::max(x, 0), std::max(limit, 0));
    m_rulerPortion.SetXPortionPosition(position);
    m_rulerPortion.Refresh();
    m_scroll.UpdateFromContentSize();
    m_scroll.SetXScrollPosition(position);
    m_scroll.GetPortion().SetXPortionPosition(position);
    m_scroll.RefreshScrollablePortion();
    m_scroll.SetXScrollIncrement(newWidth);
    Invalidate();
}
