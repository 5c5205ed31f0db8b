#pragma once
// The stroke tool draws a freehand line, fitted to a curve, that bounds painted regions without being drawn
// (unless the view shows strokes); the cut stroke uses such a line to split the drawing's shapes along it.

#include "CDrawTool.h"

#include <memory>

class DT_LassoRecorder;

class DT_StrokeTool : public CDrawTool
{
public:
    enum StrokeToolType : int
    {
        eStroke = 0,
        eCutStroke = 1
    };

    DT_StrokeTool(StrokeToolType type, DT_ToolContext& context);
    ~DT_StrokeTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    StrokeToolType GetStrokeType() const { return m_type; }

private:
    std::unique_ptr<DT_LassoRecorder> m_recorder;
    StrokeToolType m_type;
};

// The information given whenever a tool adds a stroke that only the stroke display shows.
void DT_TellStrokeIsHidden(DT_ToolContext& context);
