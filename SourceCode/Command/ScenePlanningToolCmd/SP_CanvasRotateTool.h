#pragma once
// The rotate tool of the camera view: shows the rotation cue of the one selected peg, skeleton or drawing
// element and turns it about its pivot, or moves the pivot, through a rotate command made anew for every
// press. With Option held, a drag on a child of a rotated level moves that level by recomputing its pivot.

#include "SP_CanvasTool.h"
#include "UT_Point.h"

#include <memory>

class AS_PegLevelBase;
class DC_InteractiveRotateCommand;

// Brings a tool's rotate command in step with the current selection, making it when needed: null unless
// exactly one level is selected; a level that cannot turn gets a command that does nothing. The rotate and
// skew tools both keep their pivot command this way.
DC_InteractiveRotateCommand* SP_KeepRotateCommandInStep(std::unique_ptr<DC_InteractiveRotateCommand>& command,
                                                        SPO_SettingsMgr* settings);

class SP_CanvasRotateTool : public SP_CanvasTool
{
public:
    SP_CanvasRotateTool();
    ~SP_CanvasRotateTool() override;

    Cursor GetInteractiveCursor(SP_ToolContext& context, UT_Point const& point) override;
    Cursor GetCursor(SP_ToolContext& context, SP_PickableObject* pickable) override;
    void OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point,
                       float pressure) override;
    void OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags flags, UT_Point const* points,
                     float const* pressures, unsigned count) override;
    void OnLButtonDblClk(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    void OnRButtonUp(SP_ToolContext&, PL_Keyboard::Flags, UT_Point const&) override {}
    bool OnKeyDown(SP_ToolContext&, PL_Keyboard::Key, bool) override { return false; }
    void Draw(CGraphicOps& graphics) override;
    void SetSelectedHandle(int handle) override;
    void SetSelectedPeg(AS_DopeSheetLevelObj* level) override;
    void SetSelectedBaseLevelElement(AS_BaseLevelElement* element) override;
    void SetSelectedFramePoint(AS_DopeSheetLevelObj* level, int point) override;
    Cursor GetDrawingHoverCursor(AS_BaseLevelElement*) override { return RM_CursorManagerInterface::eDrag; }
    Cursor GetLinkHoverCursor() override { return RM_CursorManagerInterface::eDrag; }
    bool InInteractiveMode() override;
    void ResetTool(SP_ToolContext& context) override;

    // The command of the current selection, brought in step with it; null unless exactly one level is
    // selected.
    DC_InteractiveRotateCommand* RotateCommand();
    DC_InteractiveRotateCommand* CreateRotateCommand();
    // Whether the level is turned far enough from upright (10 to 350 degrees) for a drag through a child.
    bool CheckForDraggingAngle(AS_PegLevelBase* level) const;
    // The world point under a view pixel, on the plane of the command's pivot.
    VS_Vector ConvertPoint(SP_ToolContext& context, UT_Point const& pixel);
    AS_PegLevelBase* GetDraggedElement() const { return m_draggedElement; }

private:
    // The Option-click on a descendant of the current level arms a drag through it; false when the click
    // selects normally.
    bool ArmThroughChild(AS_DopeSheetLevelObj* picked, AS_PegLevelBase* pickedBase, bool compareCurrent);

    std::unique_ptr<DC_InteractiveRotateCommand> m_command;
    AS_PegLevelBase* m_draggedElement = nullptr;
    UT_Point m_buttonDownPoint;
    UT_Point m_lastPoint;
    PL_Keyboard::Flags m_lastFlags;
};
