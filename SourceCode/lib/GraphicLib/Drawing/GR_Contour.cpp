#include "GR_Contour.h"

#include "GR_BezierPath2d.h"
#include "GR_Layer.h"
#include "GR_VectorStroke.h"

#include <cmath>
#include <limits>

namespace
{
// Grid of the points the drawing model makes, and half of it.
constexpr double kRoundStep = 1.0 / 1024.0;
constexpr double kHalfStep = 1.0 / 2048.0;
} // namespace

GR_Contour::GR_Contour(GR_StrokeAccess const& first, bool outline) : m_first(first), m_outline(outline) {}

GR_Contour::~GR_Contour() = default;

GR_Contour* GR_Contour::GetParentComponent() const
{
    return m_outline ? const_cast<GR_Contour*>(this) : m_parent;
}

void GR_Contour::SetInsideColor(UT_SharedPtr<GR_Color> const& colour)
{
    m_insideColor = colour;
    if (m_layer)
        m_layer->Touch();
}

GR_Layer::ComponentConstIterator GR_Contour::GetChildrenComponentBegin() const
{
    GR_Contour* first = m_outline || m_children.empty() ? nullptr : m_children.front().get();
    return GR_Layer::ComponentConstIterator(first, m_layer, false);
}

GR_Contour* GR_Contour::GetInsideContourBegin() const
{
    if (!m_outline || m_children.empty())
        return nullptr;
    return m_children.front().get();
}

std::vector<UT_SharedPtr<GR_Contour>> const& GR_Contour::GetSiblings() const
{
    if (m_parent)
        return m_parent->m_children;
    static std::vector<UT_SharedPtr<GR_Contour>> const none;
    return m_layer ? m_layer->GetComponents() : none;
}

void GR_Contour::Detach()
{
    m_first = GR_StrokeAccess();
    m_layer = nullptr;
    m_parent = nullptr;
    m_index = 0;
    std::vector<UT_SharedPtr<GR_Contour>> children;
    children.swap(m_children);
    for (UT_SharedPtr<GR_Contour> const& child : children)
        child->Detach();
}

void GR_Contour::GetBoundary(std::vector<GR_StrokeAccess>& accesses) const
{
    if (!m_first.stroke)
        return;
    // Each stroke end is walked at most once round one contour; a walk that takes longer than that is going
    // round a ring that does not close.
    std::size_t const limit = m_layer ? 2 * m_layer->GetStrokeCount() : 2;
    GR_StrokeAccess current = m_first;
    for (std::size_t step = 0; step < limit; ++step)
    {
        accesses.push_back(current);
        current = current.GetRightTurn().GetOtherExtremity();
        if (current == m_first || !current.stroke)
            break;
    }
}

void GR_Contour::GetBezierPath(GR_BezierPath2d& path) const
{
    path.Clear();
    std::vector<GR_StrokeAccess> boundary;
    GetBoundary(boundary);
    for (GR_StrokeAccess const& access : boundary)
    {
        GR_BezierPath2d const& piece = access.stroke->GetBezierPath();
        if (piece.IsEmpty())
            continue;
        // The walk heads for the access's extremity: forwards for the end, backwards for the start.
        bool const forwards = access.extremity == GR_StrokeEnd::End;
        if (path.IsEmpty())
        {
            if (forwards)
                path = piece;
            else
                piece.GetReverse(path);
        }
        else if (forwards)
            path.Append(piece);
        else
            path.AppendReverse(piece);
    }
}

void GR_Contour::GetContourStrokes(std::set<GR_VectorStroke*>& strokes) const
{
    std::vector<GR_StrokeAccess> boundary;
    GetBoundary(boundary);
    for (GR_StrokeAccess const& access : boundary)
        strokes.insert(access.stroke);
}

void GR_Contour::GetContourAndChildrenStrokes(std::set<GR_VectorStroke*>& strokes) const
{
    GetContourStrokes(strokes);
    for (UT_SharedPtr<GR_Contour> const& child : m_children)
        child->GetContourAndChildrenStrokes(strokes);
}

void GR_Contour::GetComponentStrokes(std::set<GR_VectorStroke*>& strokes) const
{
    GR_Contour const* component = GetParentComponent();
    if (!component)
        return;
    component->GetContourStrokes(strokes);
    for (UT_SharedPtr<GR_Contour> const& inside : component->m_children)
        inside->GetContourStrokes(strokes);
}

void GR_Contour::GetIntersections(GR_Segment2d const& segment,
                                  std::vector<GR_Segment2d::Intersection>& out) const
{
    std::set<GR_VectorStroke*> strokes;
    GetContourStrokes(strokes);
    for (GR_VectorStroke* stroke : strokes)
        stroke->GetBezierPath().GetIntersections(segment, out);
}

bool GR_Contour::GetLineThrough(GR_Segment2d& segment, bool& vertical) const
{
    if (m_box.IsEmpty())
        return false;
    double const width = m_box.GetWidth();
    double const height = m_box.GetHeight();
    if (width == 0.0 && height == 0.0)
        return false;
    GR_Point2d const& lo = m_box.GetMin();
    GR_Point2d const& hi = m_box.GetMax();
    GR_Point2d start;
    GR_Point2d end;
    vertical = width > height;
    if (vertical)
    {
        double const x = (lo.x + hi.x) / 2.0;
        start = GR_Point2d(x, lo.y - 1.0);
        end = GR_Point2d(x, hi.y + 1.0);
    }
    else
    {
        double const y = (lo.y + hi.y) / 2.0;
        start = GR_Point2d(lo.x - 1.0, y);
        end = GR_Point2d(hi.x + 1.0, y);
    }
    start.Round(kRoundStep);
    end.Round(kRoundStep);
    // Half a grid step off the grid, so that the line never runs through a vertex of the drawing.
    GR_Vector2d const shift = vertical ? GR_Vector2d(-kHalfStep, 0.0) : GR_Vector2d(0.0, -kHalfStep);
    segment = GR_Segment2d(start + shift, end + shift);
    return true;
}

bool GR_Contour::IsContaining(GR_Point2d const& point, GR_Constants::FillType fill, double* distance) const
{
    GR_BezierPath2d boundary;
    GetBezierPath(boundary);
    if (distance)
    {
        double bestSq = std::numeric_limits<double>::infinity();
        double parameter = 0.0;
        boundary.GetClosestPoint(point, bestSq, parameter);
        *distance = std::sqrt(bestSq);
    }
    if (boundary.IsEmpty())
        return false;
    bool const inside = boundary.IsContaining(point, fill);
    return m_outline ? !inside : inside;
}

bool GR_Contour::IsContaining(GR_BezierPath2d const& path, GR_Constants::FillType fill) const
{
    if (path.IsEmpty() || m_box.IsEmpty())
        return false;
    if (!m_box.IsContaining(path.GetBox()))
        return false;
    if (!IsContaining(path.GetFromPoint(), fill))
        return false;
    std::set<GR_VectorStroke*> strokes;
    GetContourStrokes(strokes);
    for (GR_VectorStroke* stroke : strokes)
        if (stroke->GetBezierPath().IsIntersecting(path, true))
            return false;
    return true;
}

bool GR_Contour::IsOutside(GR_BezierPath2d const& path, GR_Constants::FillType fill) const
{
    if (path.IsEmpty())
        return false;
    if (m_box.IsEmpty() || !m_box.IsIntersecting(path.GetBox()))
        return true;
    std::set<GR_VectorStroke*> strokes;
    GetContourStrokes(strokes);
    for (GR_VectorStroke* stroke : strokes)
        if (!stroke->GetBezierPath().IsOutside(path, fill))
            return false;
    return true;
}

void GR_Contour::ComputeBox()
{
    m_box.SetEmpty();
    std::set<GR_VectorStroke*> strokes;
    GetContourStrokes(strokes);
    for (GR_VectorStroke* stroke : strokes)
        if (!stroke->GetBezierPath().IsEmpty())
            m_box.Add(stroke->GetBox());
}
