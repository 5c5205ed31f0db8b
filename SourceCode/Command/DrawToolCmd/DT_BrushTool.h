#pragma once
// The freehand tools. The brush records the pointer path with its pressure, shows it live with the pen's
// brush shape, and at release draws the recorded stroke into the off-screen tracing mask and traces it back
// into filled outlines, which become a new layer of the current drawing. The eraser records the same way and
// erases, in one undo step, whatever the traced shape covers. The brush selection only shows its trail.

#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "CDrawTool.h"
#include "CPressureMap.h"
#include "GR_BezierPath2d.h"
#include "VS_RGBA.h"

#include <memory>
#include <vector>

class GR_BrushShape;
class GR_StrokeData;
class VS_Matrix;
class VS_VectorizationCanvas;

class DT_FreehandRecorder
{
public:
    void SetPenAttributes(int minimum, int maximum, GR_BrushShape* shape);
    // Device point: kept in model coordinates; a repeat of the last point adds nothing.
    void AddPoint(CGraphicOps const& ops, UT_Point const& point);
    // The pressure is recorded even when the point repeats the last one.
    void AddPoint(CGraphicOps const& ops, UT_Point const& point, float pressure);
    void SmoothPressureMap(int passes, int radius) { m_pressures.Smooth(passes, radius); }
    void FitBezierPath(CGraphicOps const& ops, double smoothing);
    // The device box of every point, grown by the device length of the maximum thickness plus 2 pixels.
    void GetDeviceBBox(CGraphicOps const& ops, int& left, int& top, int& right, int& bottom) const;
    void Draw(CGraphicOps& ops);
    void DrawLastSegment(CGraphicOps& ops);

    GR_BezierPath2d const& GetPath() const { return m_path; }
    CPressureMap const& GetPressureMap() const { return m_pressures; }
    double GetArcLength() const { return m_length; }
    int GetMinThickness() const { return m_minimum; }
    int GetMaxThickness() const { return m_maximum; }
    double ThicknessAt(double length) const;

private:
    void DrawSegment(CGraphicOps& ops, GR_Point2d const& from, GR_Point2d const& to, double fromLength,
                     double toLength);
    void DrawPolyline(CGraphicOps& ops, std::vector<GR_Point2d> const& points);
    // The polyline's segments into a tracing mask, shared among threads that each fill a mask of their own,
    // merged at the end: the same bits as one segment after the other. False, nothing drawn, when the
    // polyline is too short to share.
    bool DrawPolylineInParts(VS_VectorizationCanvas& mask, std::vector<GR_Point2d> const& points,
                             std::vector<double> const& lengths);

    CPressureMap m_pressures;
    GR_BezierPath2d m_path;
    double m_length = 0.0;
    int m_minimum = 0;
    int m_maximum = 0;
    GR_BrushShape* m_shape = nullptr;
    bool m_fitted = false;
};

class DT_BrushTool : public CDrawTool
{
public:
    explicit DT_BrushTool(DT_ToolContext& context);
    ~DT_BrushTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    void ActivateTool() override {}
    void Draw(CGraphicOps&) override {}

    void SetColor(VS_RGBA const& colour) { m_colour = colour; }
    DT_FreehandRecorder const* GetRecorder() const { return m_recorder.get(); }
    // Traces the recorded stroke into outlines in model coordinates; false without a traced mask.
    bool Vectorize(std::vector<GR_StrokeData*>& strokes, double smoothing, bool smoothPressure);
    // The to-mask scale of one axis of a device extent: 1/k above 2048 pixels, else k, at most 3.
    static float AxisScale(int extent);

protected:
    std::unique_ptr<DT_FreehandRecorder> m_recorder;
    bool m_drawing = false;
    VS_RGBA m_colour;
    std::unique_ptr<BM_PixelMap<BM_Pixel2>> m_workMap;
    bool m_pendingClick = false;
    PL_Keyboard::Flags m_pendingFlags;
    UT_Point m_pendingPoint;
    float m_pendingPressure = 1.0f;
};

class CFreehandTool : public DT_BrushTool
{
public:
    using DT_BrushTool::DT_BrushTool;
    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
};

class DT_BrushSelectionTool : public DT_BrushTool
{
public:
    enum BrushType : int
    {
        eBrushSelection = 1,
        eEraser = 2
    };

    DT_BrushSelectionTool(DT_ToolContext& context, BrushType type) : DT_BrushTool(context), m_type(type) {}
    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    void ActivateTool() override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;

private:
    BrushType m_type;
};
