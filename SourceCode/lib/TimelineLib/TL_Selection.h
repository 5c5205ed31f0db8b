#pragma once
// What is selected in the timeline: rows, each with an optional run of frames (a run of 0 frames selects the
// whole row), an iteration cursor and a current row.

#include <vector>

class TL_CellsSelection
{
public:
    TL_CellsSelection() = default;
    TL_CellsSelection(int start, int cells) : m_start(start), m_cells(cells) {}
    TL_CellsSelection(TL_CellsSelection const&) = default;
    TL_CellsSelection& operator=(TL_CellsSelection const&) = default;
    virtual ~TL_CellsSelection();

    bool IsCell() const { return m_cells > 0; }
    bool IsCellIncluded(int frame) const { return frame >= m_start && frame < m_start + m_cells; }
    int GetStartCell() const { return m_start; }
    int GetNumberOfCells() const { return m_cells; }

    friend bool operator==(TL_CellsSelection const& a, TL_CellsSelection const& b)
    {
        return a.m_start == b.m_start && a.m_cells == b.m_cells;
    }

private:
    int m_start = 0;
    int m_cells = 0;
};

class TL_Selection
{
public:
    TL_Selection() = default;
    explicit TL_Selection(int layer);
    TL_Selection(TL_Selection const& other);
    TL_Selection& operator=(TL_Selection const& other);
    virtual ~TL_Selection();

    int GetNumberOfLayers() const { return static_cast<int>(m_layers.size()); }
    void AddLayer(int layer);
    // A layer already included keeps its cells.
    void AddLayer(int layer, TL_CellsSelection const& cells);
    void RemoveLayer(int layer);
    bool IsLayerIncluded(int layer) const;
    // 2147483647 when empty.
    int GetMinLayer() const;

    // The walk: GetFirstLayer, then GetNextLayer until -1, reading GetCells at each step.
    int GetFirstLayer();
    int GetNextLayer();
    bool GotoLayer(int layer);
    TL_CellsSelection GetCells() const;

    bool HasCellSelected() const;
    bool IsCellIncluded(int layer, int frame) const;
    void AscendOrder();

    int GetCurrentSelectedLayer() const { return m_current; }
    void SetCurrentSelectedLayer(int layer) { m_current = layer; }

    // Direct reads by position, for code that must not move the cursor.
    int GetLayerAt(int position) const { return m_layers[position]; }
    TL_CellsSelection const& GetCellsAt(int position) const { return m_cells[position]; }

    friend bool operator==(TL_Selection const& a, TL_Selection const& b)
    {
        return a.m_layers == b.m_layers && a.m_cells == b.m_cells && a.m_current == b.m_current;
    }

private:
    std::vector<int> m_layers;
    std::vector<TL_CellsSelection> m_cells;
    int m_cursor = 0;
    int m_current = -1;
};
