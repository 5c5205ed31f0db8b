#pragma once
// The perspective tool: the select tool's picking, rectangle and lasso with the four-point lattice always
// around its own selection. Dragging a corner or an edge midpoint deforms the selected strokes; each release
// replaces them by their deformed copies in new layers above their sources, as one "Perspective Tool" step.
// The strokes as they were at the first commit stay the source of every further drag, and each commit first
// takes back the previous one, so that drags never compound.

#include "DT_DrawingSelection.h"
#include "DT_SelectTool.h"

#include <memory>

class UT_Command;

// Holds the tool's own selection so that it outlives the select tool base that works on it.
struct DT_LatticeSelectionHolder
{
    DT_DrawingSelection m_ownSelection;
};

class DT_LatticeTool : private DT_LatticeSelectionHolder, public DT_SelectTool
{
public:
    explicit DT_LatticeTool(DT_ToolContext& context);
    ~DT_LatticeTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool IsSupportingFeature(Feature feature) override;
    bool SelectAll() override;
    void SetEmptySelection() override;
    bool RestoreSelection(CPersistentStore& store) override;
    bool PerspectiveMode() const override;
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) override;

    bool HasSourceCopies() const { return !m_source.empty(); }

private:
    void FlushSource();

    DT_DrawingSelection::StrokeDataMap m_source;
    std::unique_ptr<UT_Command> m_revert;
};
