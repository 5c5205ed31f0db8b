#pragma once
// The device-space path of a rubber-band gesture (a rectangle or a lasso), recorded from button down to
// button up and handed back as a model-space Bezier path. The selection tools, the zoom tool and the tools
// that act on a drawn area all share these.

#include "UT_Point.h"

#include <vector>

class CGraphicOps;
class DT_OverlayWindow;
class GR_BezierPath2d;

class DT_BezierPathRecorder
{
public:
    DT_BezierPathRecorder() = default;
    DT_BezierPathRecorder(DT_BezierPathRecorder const&) = default;
    DT_BezierPathRecorder& operator=(DT_BezierPathRecorder const&) = default;
    virtual ~DT_BezierPathRecorder();

    virtual void Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay) = 0;
    virtual void OnLButtonDown(UT_Point const& point);
    virtual void OnMouseMove(UT_Point const* points, unsigned count);
    virtual void OnLButtonUp(UT_Point const& point);

    // A point equal to the last recorded one is skipped.
    void AddPoint(UT_Point const& point);
    void AddPoints(UT_Point const* points, unsigned count);
    // The closed rectangle a, (a.x, b.y), b, (b.x, a.y), a.
    void SetRectPath(UT_Point const& a, UT_Point const& b);
    void GetPath(CGraphicOps const& ops, GR_BezierPath2d& path) const;
    // The path fitted onto itself with the drawing tools' fitter; the tolerance is in device pixels.
    void GetFittedPath(CGraphicOps const& ops, double tolerance, GR_BezierPath2d& path) const;

    UT_Point const& GetStartPoint() const { return m_start; }
    std::vector<UT_Point> const& GetPoints() const { return m_points; }

protected:
    UT_Point m_start;
    std::vector<UT_Point> m_points;
};

class DT_RectRecorder : public DT_BezierPathRecorder
{
public:
    void Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay) override;
    void OnLButtonDown(UT_Point const& point) override;
    void OnMouseMove(UT_Point const* points, unsigned count) override;

private:
    // What is on the overlay now, so that the next draw erases exactly it.
    std::vector<UT_Point> m_drawn;
};

class DT_LassoRecorder : public DT_BezierPathRecorder
{
public:
    void Draw(CGraphicOps const& ops, DT_OverlayWindow& overlay) override;
    void OnLButtonDown(UT_Point const& point) override;
    void OnMouseMove(UT_Point const* points, unsigned count) override;
    void OnLButtonUp(UT_Point const& point) override;

    int GetUndrawnCount() const { return m_undrawn; }

private:
    // Points received since the last draw, repeats included: only the newest segments are drawn each time.
    int m_undrawn = 0;
};
