#pragma once
// The line, rectangle and ellipse tools: one straight stroke or one closed shape per press, drag and release,
// previewed on the canvas overlay while dragging and added on release as a new top layer in one undo step.
// Shift constrains (15-degree directions, squares and circles), Alt chains lines or centres shapes.

#include "CDrawTool.h"
#include "GR_BezierPath2d.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"

#include <memory>

class CLineTool : public CDrawTool
{
public:
    explicit CLineTool(DT_ToolContext& context);
    ~CLineTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    UT_Point const& GetStartPoint() const { return m_start; }
    UT_Point const& GetEndPoint() const { return m_end; }
    bool IsFirstLine() const { return m_firstLine; }

private:
    void Preview();

    GR_BezierPath2d m_path;
    GR_LineStyle m_lineStyle;
    UT_Point m_start;
    UT_Point m_end;
    bool m_firstLine = true;
    bool m_dragging = false;
};

class DT_RectTool : public CDrawTool
{
public:
    explicit DT_RectTool(DT_ToolContext& context);
    ~DT_RectTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps&) override {}
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

    // The shape between two device corners, grown outwards by offset model units.
    virtual void CalcBezierPath(UT_Point const& a, UT_Point const& b, double offset);
    virtual UT_String GetToolName() const;
    virtual GR_Layer::LayerType GetLayerType() const;

    // Shift squares, Alt centres on the first corner, then the corners are ordered (live keys).
    static void FindTopLeftBottomRightPt(UT_Point& a, UT_Point& b);
    GR_BezierPath2d const* GetPath() const { return m_path.get(); }

protected:
    void CalcBezierPathRoundRect(UT_Point const& a, UT_Point const& b, double offset);
    GR_BezierPath2d& Path() { return *m_path; }

private:
    void DragStep(UT_Point const& point);

    std::unique_ptr<GR_BezierPath2d> m_path;
    GR_LineStyle m_lineStyle;
    UT_Point m_start;
    UT_Point m_end;
};

class CEllipseTool : public DT_RectTool
{
public:
    using DT_RectTool::DT_RectTool;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    void CalcBezierPath(UT_Point const& a, UT_Point const& b, double offset) override;
    UT_String GetToolName() const override;
    GR_Layer::LayerType GetLayerType() const override;
};
