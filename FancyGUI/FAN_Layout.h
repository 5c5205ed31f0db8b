#pragma once
// Reads a "layout" element (rows of cells with spans, alignment, margins, spacing and stretch) into a grid
// on a container widget, building each cell's element through the builder registry. A short-lived parser:
// the container's layout system owns the grid.
#include <QDomNode>

#include <vector>

class QGridLayout;
class QWidget;

class FAN_Layout
{
public:
    FAN_Layout(QWidget* owner, QWidget* container);
    virtual ~FAN_Layout() = default;

    // False on the first malformed row, cell or unbuildable element; cells placed before stay.
    bool parse(const QDomNode& node);
    bool parse(const QDomNode& node, int fromRow, int toRow, int fromCol, int toCol, int alignment);
    QGridLayout* grid() const { return m_grid; }

    void getNextEmptyCel(int& row, int& col) const;
    void setUsedCels(int fromRow, int toRow, int fromCol, int toCol);

private:
    QWidget* m_owner;
    QWidget* m_container;
    QGridLayout* m_grid;
    std::vector<std::vector<int>> m_used;
};
