#pragma once
// The strokes of the current drawing as thin lines, with markers where stroke ends meet nothing (open ends)
// or meet two or more others (junctions): what lets the user find the gap that keeps a region from being
// painted. Built once from the drawing as it is, then only drawn; its owner builds another for another state.

#include "GR_BezierPath2d.h"
#include "GR_Point2d.h"
#include "GR_StrokeAccess.h"

#include <list>
#include <set>
#include <tuple>
#include <utility>

class CGraphicOps;
class GR_Layer;
class GR_VectorDrawingObj;
class GR_VectorStroke;

// A plain record of three values, ordered by its members in turn.
template <class A, class B, class C> struct Triplet
{
    A first{};
    B second{};
    C third{};
};

class DT_ShowStroke
{
public:
    // Joint position, every end there coloured on both sides, more than two ends there.
    using InterestPoint = Triplet<GR_Point2d, bool, bool>;
    struct InterestLess
    {
        bool operator()(InterestPoint const& a, InterestPoint const& b) const
        {
            GR_Point2d::PointLessXY const less;
            if (less(a.first, b.first))
                return true;
            if (less(b.first, a.first))
                return false;
            return std::tie(a.second, a.third) < std::tie(b.second, b.third);
        }
    };

    virtual ~DT_ShowStroke() = default;

    // From the current cell's drawing (a page's current element's drawing on a page level).
    void Build(CGraphicOps& ops);
    // The same from a given drawing.
    void Build(CGraphicOps& ops, GR_VectorDrawingObj const& drawing);
    // Strokes painted on both sides only with allStrokes; interest points whose ends are all coloured only
    // with colouredPoints.
    virtual void Draw(CGraphicOps& ops, bool allStrokes, bool colouredPoints);

    void GetInterestFromLayer(GR_Layer const& layer);
    void CheckForInterestPoint(GR_VectorStroke* stroke, GR_StrokeAccess::StrokeExtremity extremity);

    std::list<std::pair<GR_BezierPath2d, bool>> const& GetStrokes() const { return m_strokes; }
    std::set<InterestPoint, InterestLess> const& GetInterestPoints() const { return m_points; }

private:
    std::list<std::pair<GR_BezierPath2d, bool>> m_strokes;
    std::set<InterestPoint, InterestLess> m_points;
};
