#pragma once
// The reposition-all tool: the whole current vector drawing between the move, scale and rotate handles and
// the perspective lattice. Whatever the user drags is applied on release to every unlocked vector drawing of
// the current column, so that a whole level is moved, scaled, turned or deformed at once, as one
// "Reposition all drawings" undo step. Each drawing exposed on several frames changes once.

#include "DT_BaseSelectionTool.h"
#include "DT_DrawingSelection.h"
#include "UT_Point.h"

#include <vector>

class GR_VectorDrawingObj;

class DT_RepositionAllDrawingTool : public DT_BaseSelectionTool
{
public:
    explicit DT_RepositionAllDrawingTool(DT_ToolContext& context);
    ~DT_RepositionAllDrawingTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ActivateTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    bool IsSelectionEmpty() const override;
    GR_Box2d GetSelectionBoundingBox() const override;
    void DrawSelectionOutline(CGraphicOps& ops) override;
    void DrawPerspectiveTransform(CGraphicOps& ops) override;
    void ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool move) override;
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) override;
    // Every layer of the current vector drawing, rebuilt at each call.
    DT_DrawingSelection* GetSelection() const override;

    // The unlocked vector drawings of the current column, each once.
    static std::vector<GR_VectorDrawingObj*> DrawingsConcerned();

private:
    GR_VectorDrawingObj* CurrentVector() const;
    void ResetLattice();

    DT_DrawingSelection::StrokeDataMap m_untransformed;
    UT_Point m_press;
    mutable DT_DrawingSelection m_selection;
};
