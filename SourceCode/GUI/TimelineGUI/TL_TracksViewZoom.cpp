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
    int width = std::max({m_ruler.GetMinimalWidth(), GetWidth(), m_control.GetMinimalWidth()});
    width = cell + cell * (width / cell);
    TL_LayerList const* list = m_control.GetLayerList();
    int const frames = list != nullptr ? list->GetMaxNumberOfFrames() : 1;
    return std::min(width, cell * (m_mapper.GetMappedIndex(std::max(frames, 1) - 1) + 1));
}

void TL_TracksView::UpdateCellWidth()
{
    int const frame = m_ruler.GetCurrentFrame();
    int const oldColumn = m_mapper.GetMappedIndex(frame);
    int const oldWidth = m_ruler.GetCellWidth();
    int const oldX = m_scrollX;
    int const newWidth = m_zoom.GetCellWidth();
    m_mapper.SetFramesPerCell(m_zoom.GetFramesPerCell());
    m_ruler.SetCellWidth(newWidth);
    m_control.SetCellWidth(newWidth);
    UpdateExtents();
    int const limit = m_ruler.GetWidth() - GetWidth();
    int const x = m_mapper.GetMappedIndex(frame) * newWidth - (oldColumn * oldWidth - oldX);
    SetXScrollPosition(std::max(0, std::min(std::max(x, 0), limit)));
}
