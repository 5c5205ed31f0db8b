#pragma once
// The common base of the tools that hold a selection and transform it by handles (the select tool, the
// cutter, the reposition-all tool). It owns the object manipulator (move, scale, rotate, pivot) and the
// perspective lattice drawn around the selection, decides which handle is under the mouse and which cursor
// shows, feeds drags to the right manipulator, draws the live feedback, turns arrow keys into small moves and
// refreshes a drag when a modifier changes. The tools supply the selection and the permanent changes.

#include "CDrawTool.h"
#include "DT_SelectableLatticeManipulator.h"
#include "DT_SelectableObjectManipulator.h"
#include "GR_Box2d.h"
#include "GR_Rect2d.h"

class DT_DrawingSelection;

class DT_BaseSelectionTool : public CDrawTool
{
public:
    // Lattice drag states the base knows: idle, a lattice handle moving, a drag that always mirrors.
    enum LatticeState : int
    {
        eLatticeIdle = 0,
        eLatticeMoving = 1,
        eLatticeMirroring = 2
    };

    // Draws one of the tool's drawing members into a canvas; nothing without a tool.
    class FunctionAdapter : public CCanvasObj
    {
    public:
        using Function = void (DT_BaseSelectionTool::*)(CGraphicOps&);
        FunctionAdapter(DT_BaseSelectionTool* tool, Function function) : m_tool(tool), m_function(function) {}
        void Draw(CGraphicOps& ops) override
        {
            if (m_tool)
                (m_tool->*m_function)(ops);
        }

    private:
        DT_BaseSelectionTool* m_tool;
        Function m_function;
    };

    // The object manipulator's handles around a box, as a canvas object (for picking passes).
    class DrawManipulator : public CCanvasObj
    {
    public:
        DrawManipulator(DT_SelectableObjectManipulator const& manipulator, GR_Box2d const& box)
            : m_manipulator(&manipulator), m_box(box)
        {
        }
        void Draw(CGraphicOps& ops) override { m_manipulator->Draw(ops, m_box, false); }

    private:
        DT_SelectableObjectManipulator const* m_manipulator;
        GR_Box2d m_box;
    };

    explicit DT_BaseSelectionTool(DT_ToolContext& context);
    ~DT_BaseSelectionTool() override;

    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    virtual bool IsSelectionEmpty() const = 0;
    virtual GR_Box2d GetSelectionBoundingBox() const = 0;
    // The visible canvas in model units.
    virtual GR_Rect2d GetClientRect() const;
    virtual void DrawSelectionOutline(CGraphicOps& ops) = 0;
    virtual void DrawPerspectiveTransform(CGraphicOps& ops) = 0;
    virtual void ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool move) = 0;
    virtual void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) = 0;
    // Alt held over a selection without page elements switches the handles to the perspective lattice.
    virtual bool PerspectiveMode() const;
    virtual DT_DrawingSelection* GetSelection() const = 0;

    // The resize cursor of a handle direction in degrees.
    static RM_CursorManagerInterface::Cursor GetCursorFromAngle(double degrees);
    // The feedback drawn during a drag.
    void DrawOnMouseMove(CGraphicOps& ops);

    int GetCursorKind() const { return m_cursorKind; }
    DT_SelectableObjectManipulator& GetObjectManipulator() { return m_objectManipulator; }
    DT_SelectableLatticeManipulator& GetLatticeManipulator() { return m_latticeManipulator; }
    int GetLatticeState() const { return m_latticeState; }
    void SetLatticeState(int state) { m_latticeState = state; }

protected:
    // Whether the selection holds panels or bubbles of a page, which never take the perspective lattice.
    virtual bool SelectionHoldsPageElements() const { return false; }
    // Whether the copy key is down now, as the tool's mode reads it.
    bool IsCopyKeyDown() const;
    void RepeatLastMove();

    int m_cursorKind = 0;
    DT_SelectableObjectManipulator m_objectManipulator;
    DT_SelectableLatticeManipulator m_latticeManipulator;
    int m_latticeState = eLatticeIdle;
    // The selection's box while a move draws its preview, read once for the move (null otherwise).
    GR_Box2d const* m_previewBox = nullptr;
};
