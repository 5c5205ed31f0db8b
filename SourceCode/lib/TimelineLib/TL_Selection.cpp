#include "TL_Selection.h"

#include <algorithm>
#include <climits>

TL_CellsSelection::~TL_CellsSelection() = default;

TL_Selection::TL_Selection(int layer)
{
    AddLayer(layer);
}

TL_Selection::TL_Selection(TL_Selection const& other)
    : m_layers(other.m_layers), m_cells(other.m_cells), m_current(other.m_current)
{
}

TL_Selection& TL_Selection::operator=(TL_Selection const& other)
{
    if (this != &other)
    {
        m_layers = other.m_layers;
        m_cells = other.m_cells;
        m_current = other.m_current;
        m_cursor = 0;
    }
    return *this;
}

TL_Selection::~TL_Selection() = default;

void TL_Selection::AddLayer(int layer)
{
    AddLayer(layer, TL_CellsSelection());
}

void TL_Selection::AddLayer(int layer, TL_CellsSelection const& cells)
{
    if (IsLayerIncluded(layer))
        return;
    m_layers.push_back(layer);
    m_cells.push_back(cells);
}

void TL_Selection::RemoveLayer(int layer)
{
    auto const it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it == m_layers.end())
        return;
    auto const position = it - m_layers.begin();
    m_layers.erase(it);
    m_cells.erase(m_cells.begin() + position);
}

bool TL_Selection::IsLayerIncluded(int layer) const
{
    return std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end();
}

int TL_Selection::GetMinLayer() const
{
    int result = INT_MAX;
    for (int const layer : m_layers)
        result = std::min(result, layer);
    return result;
}

int TL_Selection::GetFirstLayer()
{
    m_cursor = 0;
    return m_layers.empty() ? -1 : m_layers[0];
}

int TL_Selection::GetNextLayer()
{
    ++m_cursor;
    return m_cursor < GetNumberOfLayers() ? m_layers[m_cursor] : -1;
}

bool TL_Selection::GotoLayer(int layer)
{
    auto const it = std::find(m_layers.begin(), m_layers.end(), layer);
    m_cursor = static_cast<int>(it - m_layers.begin());
    return it != m_layers.end();
}

TL_CellsSelection TL_Selection::GetCells() const
{
    // Past the end (a failed GotoLayer, an exhausted walk) there is no row: no cells.
    if (m_cursor < 0 || m_cursor >= GetNumberOfLayers())
        return TL_CellsSelection();
    return m_cells[m_cursor];
}

bool TL_Selection::HasCellSelected() const
{
    return std::any_of(m_cells.begin(), m_cells.end(), [](TL_CellsSelection const& c) { return c.IsCell(); });
}

bool TL_Selection::IsCellIncluded(int layer, int frame) const
{
    auto const it = std::find(m_layers.begin(), m_layers.end(), layer);
    if (it == m_layers.end())
        return false;
    TL_CellsSelection const& cells = m_cells[it - m_layers.begin()];
    return !cells.IsCell() || cells.IsCellIncluded(frame);
}

void TL_Selection::AscendOrder()
{
    std::vector<int> layers;
    std::vector<TL_CellsSelection> cells;
    while (!m_layers.empty())
    {
        auto const it = std::min_element(m_layers.begin(), m_layers.end());
        auto const position = it - m_layers.begin();
        layers.push_back(*it);
        cells.push_back(m_cells[position]);
        m_layers.erase(it);
        m_cells.erase(m_cells.begin() + position);
    }
    m_layers = std::move(layers);
    m_cells = std::move(cells);
}
