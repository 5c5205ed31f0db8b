#include "AS_DopeSheetCellIterator.h"

#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"

#include <QCoreApplication>

AS_DopeSheetCellIterator::AS_DopeSheetCellIterator(AS_CellIterator const& other)
{
    Assign(other);
}

AS_DopeSheetCellIterator::AS_DopeSheetCellIterator(AS_DopeSheetCellIterator const& other) : AS_CellIterator()
{
    Assign(other);
}

AS_DopeSheetCellIterator& AS_DopeSheetCellIterator::operator=(AS_CellIterator const& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

AS_DopeSheetCellIterator& AS_DopeSheetCellIterator::operator=(AS_DopeSheetCellIterator const& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

void AS_DopeSheetCellIterator::Assign(AS_CellIterator const& other)
{
    m_order = other.GetCompOrder();
    m_scene = other.GetDopeSheet();
    AS_COVisIdx::eVisGroup const sheet = AS_COVisIdx::eExposureGroup;
    if (other.GetSelectionGroup() == sheet)
    {
        m_group = sheet;
        m_kind = other.GetSelectionKind();
        m_selection = other.GetAbsoluteSelection();
        m_position = other.GetCurrentPos();
        m_byLevel = other.IsByLevel();
        m_selectedPoint = other.GetSelectedSplinePointIndex();
        return;
    }
    m_selection.Clear();
    m_group = sheet;
    m_selectedPoint = -1;
    std::vector<int> const& levels = other.GetAbsoluteSelection().GetLevels();
    std::vector<AS_FramesSelection> const& ranges = other.GetAbsoluteSelection().GetRanges();
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        // Levels the sheet does not show are left out.
        int const index = ConvertIndex(AS_COVisIdx(other.GetSelectionGroup(), levels[i]), sheet);
        if (index >= 0)
            m_selection.AddLevel(index, ranges[i]);
    }
    m_position = CSelection(other.GetCurrentFrame(),
                            AS_COVisIdx(sheet, ConvertIndex(other.GetCurrentPos().m_idx, sheet)));
    m_byLevel = other.IsByLevel();
    RecomputeKind();
}

UT_String AS_DopeSheetCellIterator::GetCellName() const
{
    auto const* level = dynamic_cast<AS_DrawingLevelObj const*>(GetCurrentLevelPtr());
    if (!level)
        return UT_String(QCoreApplication::translate("AS_CellIterator", "NoLevel"));
    return level->GetCellName(GetCurrentFrame());
}

bool AS_DopeSheetCellIterator::SelectionWithCells() const
{
    AS_DopeSheetCellIterator walker(*this);
    int const top = GetTopFrame();
    int const bottom = GetBottomFrame();
    if (!walker.TopLeft())
        return false;
    do
    {
        AS_DopeSheetLevelObj* level = walker.GetCurrentLevelPtr();
        if (level && !level->IsEmpty(top, bottom))
            return true;
    } while (walker.NextTopLevel());
    return false;
}
