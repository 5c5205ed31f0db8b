// The triangulator's decomposition into y-monotone polygons: the polygon
// collections, their searches and the vertex handlers of the sweep.
//
// The area above the sweep line is held as a left-to-right list of open
// monotone polygons, each carrying the winding number of its region; regions
// of winding number 0 get no polygon. A merge vertex parks the polygon on its
// right under the vertex and marks the one on its left pending; the next
// vertex that meets either joins them by an implicit diagonal to the merge
// vertex. A polygon whose chain ends meet is cut into triangles at once.

#include "GR_ZVTriangulation.h"

#include <algorithm>
#include <set>

namespace
{
// An offset that points downwards in sweep order.
bool IsBelow(GR_Vector2d const& d)
{
    return d.y < 0.0 || (d.y == 0.0 && d.x > 0.0);
}

// One edge leaving a group of coincident vertices.
struct DegeneratedSegment
{
    GR_Vector2d m_direction;
    int32_t m_vertex = -1;
    int32_t m_farEnd = -1;
    // +1 for an edge to the previous vertex of a path, -1 for one to the next;
    // summed over coinciding edges. Not part of the set order.
    mutable int32_t m_windingChange = 0;
};

// The edges around a group are walked clockwise, so that each step goes from
// a region to the one on its left: by decreasing signed angle.
struct DegeneratedSegmentComp
{
    bool operator()(DegeneratedSegment const& a, DegeneratedSegment const& b) const
    {
        return GR_Vector2d::VectorLessSignedAngle()(b.m_direction, a.m_direction);
    }
};
} // namespace

// ---------------------------------------------------------------------------
// MonotonePolygon

void GR_ZVTriangulation::MonotonePolygon::Init(int32_t left, int32_t top, int32_t right)
{
    m_chain.clear();
    left = m_owner->LeadVertex(left);
    top = m_owner->LeadVertex(top);
    right = m_owner->LeadVertex(right);
    m_chain.push_back(top);
    m_anchor = top;
    GR_Point2d const& topPosition = m_owner->PositionOf(top);
    m_leftSide = GR_Segment2d(topPosition, topPosition);
    m_rightSide = m_leftSide;
    AppendOnLeftSide(left);
    AppendOnRightSide(right);
}

void GR_ZVTriangulation::MonotonePolygon::AppendOnLeftSide(int32_t v)
{
    v = m_owner->LeadVertex(v);
    m_leftSide.SetStart(m_leftSide.GetEnd());
    m_chain.push_front(v);
    m_leftSide.SetEnd(m_owner->PositionOf(v));
}

void GR_ZVTriangulation::MonotonePolygon::AppendOnRightSide(int32_t v)
{
    v = m_owner->LeadVertex(v);
    m_rightSide.SetStart(m_rightSide.GetEnd());
    m_chain.push_back(v);
    m_rightSide.SetEnd(m_owner->PositionOf(v));
}

// ---------------------------------------------------------------------------
// Collections

int32_t GR_ZVTriangulation::LeadVertex(int32_t v) const
{
    if (!m_points.IsValidIndex(v))
        return v;
    GR_Point2d const& position = PositionOf(v);
    int32_t greater = m_points[v].m_greater;
    while (greater != -1 && PositionOf(greater) == position)
    {
        v = greater;
        greater = m_points[v].m_greater;
    }
    return v;
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::CreatePolygon()
{
    if (!m_freePolygons.empty())
    {
        MonotonePolygon* polygon = m_freePolygons.back();
        m_freePolygons.pop_back();
        polygon->m_pending = false;
        polygon->m_winding = 0;
        polygon->m_owner = this;
        polygon->m_released = false;
        return polygon;
    }
    auto* polygon = new MonotonePolygon(this);
    m_allPolygons.push_back(polygon);
    return polygon;
}

void GR_ZVTriangulation::ReleasePolygon(MonotonePolygon* polygon)
{
    if (!polygon || polygon->m_released)
        return;
    Sg_SafeErasePolygon(m_activePolygons, polygon);
    // Every entry holding it goes: a stale entry would hand out a pooled polygon.
    for (auto it = m_parkedPolygons.begin(); it != m_parkedPolygons.end();)
    {
        if (it->second == polygon)
            it = m_parkedPolygons.erase(it);
        else
            ++it;
    }
    polygon->m_chain.clear();
    polygon->m_released = true;
    m_freePolygons.push_back(polygon);
}

void GR_ZVTriangulation::Sg_SafeErasePolygon(std::list<MonotonePolygon*>& list, MonotonePolygon* polygon)
{
    auto it = std::find(list.begin(), list.end(), polygon);
    if (it != list.end())
        list.erase(it);
}

void GR_ZVTriangulation::RemoveFromActive(MonotonePolygon* polygon)
{
    Sg_SafeErasePolygon(m_activePolygons, polygon);
}

void GR_ZVTriangulation::Park(MonotonePolygon* polygon, int32_t vertex)
{
    polygon->m_pending = true;
    polygon->m_anchor = vertex;
    auto it = m_parkedPolygons.find(vertex);
    if (it != m_parkedPolygons.end() && it->second != polygon)
    {
        // Two polygons waiting at one vertex cannot both be joined; the one
        // displaced is dropped rather than left dangling.
        MonotonePolygon* displaced = it->second;
        it->second = polygon;
        ReleasePolygon(displaced);
        return;
    }
    m_parkedPolygons[vertex] = polygon;
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::TakeParked(int32_t vertex)
{
    auto it = m_parkedPolygons.find(vertex);
    if (it == m_parkedPolygons.end())
        return nullptr;
    MonotonePolygon* polygon = it->second;
    m_parkedPolygons.erase(it);
    return polygon;
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::ParkedPartner(MonotonePolygon const* polygon) const
{
    auto it = m_parkedPolygons.find(polygon->m_anchor);
    // A polygon found in the parked map may be parked under its own anchor:
    // it has no partner then.
    if (it == m_parkedPolygons.end() || it->second == polygon)
        return nullptr;
    return it->second;
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::JoinParkedPartner(MonotonePolygon* polygon,
                                                                           int32_t v)
{
    MonotonePolygon* partner = ParkedPartner(polygon);
    if (!partner)
        return nullptr;
    int32_t const anchor = polygon->m_anchor;
    int32_t const order = polygon->m_order;
    TriangulateAndReleasePolygon(polygon);
    TakeParked(anchor);
    partner->AppendOnLeftSide(v);
    partner->m_pending = false;
    partner->m_anchor = v;
    InsertPolygonInSetAfter(partner, order);
    return partner;
}

bool GR_ZVTriangulation::IsClosed(MonotonePolygon const* polygon) const
{
    return !polygon->m_chain.empty() &&
           PositionOf(polygon->m_chain.front()) == PositionOf(polygon->m_chain.back());
}

void GR_ZVTriangulation::InsertPolygonInSetAfter(MonotonePolygon* polygon, int32_t order)
{
    auto insertAt = m_activePolygons.end();
    bool present = false;
    for (auto it = m_activePolygons.begin(); it != m_activePolygons.end(); ++it)
    {
        if (*it == polygon)
            present = true;
        if ((*it)->m_order > order)
        {
            if (insertAt == m_activePolygons.end())
                insertAt = it;
            ++(*it)->m_order;
        }
    }
    polygon->m_order = order + 1;
    if (!present)
        m_activePolygons.insert(insertAt, polygon);
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindEdgeDirectlyLeftOf(int32_t v, int32_t& out)
{
    out = -1;
    MonotonePolygon* found = nullptr;
    GR_Point2d const& position = PositionOf(v);
    for (MonotonePolygon* polygon : m_activePolygons)
    {
        // Sides run downwards, so 1 means v lies on the side of larger x.
        if (polygon->m_leftSide.GetSide(position) != 1)
            break;
        out = polygon->m_order;
        // A pending polygon reaches as far right as its parked partner.
        GR_Segment2d const* right = &polygon->m_rightSide;
        if (polygon->m_pending)
        {
            MonotonePolygon const* partner = ParkedPartner(polygon);
            right = partner ? &partner->m_rightSide : nullptr;
        }
        if (right && right->GetSide(position) < 1)
            found = polygon;
    }
    return found;
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindEdgeDirectlyLeftOf(int32_t v)
{
    int32_t out;
    return FindEdgeDirectlyLeftOf(v, out);
}

template <typename Matches>
GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindOpenPolygon(Matches matches) const
{
    for (MonotonePolygon* polygon : m_activePolygons)
        if (matches(*polygon))
            return polygon;
    for (auto const& entry : m_parkedPolygons)
        if (matches(*entry.second))
            return entry.second;
    return nullptr;
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindPolygonWithChainEnd(int32_t v, bool front) const
{
    auto endOf = [front](MonotonePolygon const& p) { return front ? p.m_chain.front() : p.m_chain.back(); };
    MonotonePolygon* found =
        FindOpenPolygon([&](MonotonePolygon const& p) { return !p.m_chain.empty() && endOf(p) == v; });
    if (found || !m_points[v].m_coincident)
        return found;
    // A chain holds the lead of a group of coincident vertices, not necessarily v itself.
    GR_Point2d const& position = PositionOf(v);
    return FindOpenPolygon([&](MonotonePolygon const& p)
                           { return !p.m_chain.empty() && PositionOf(endOf(p)) == position; });
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindPolygonWithLeftSide(int32_t v)
{
    return FindPolygonWithChainEnd(v, true);
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindPolygonWithRightSide(int32_t v)
{
    return FindPolygonWithChainEnd(v, false);
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindPolygonWithLeftSide(GR_Segment2d const& side)
{
    return FindOpenPolygon([&](MonotonePolygon const& p) { return p.m_leftSide == side; });
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::FindPolygonWithRightSide(GR_Segment2d const& side)
{
    return FindOpenPolygon([&](MonotonePolygon const& p) { return p.m_rightSide == side; });
}

GR_ZVTriangulation::MonotonePolygon*
GR_ZVTriangulation::FindCompletePolygonWithLeftSide(GR_Segment2d const& side)
{
    GR_Point2d const& q = side.GetEnd();
    auto frontAt = [&](MonotonePolygon const* p)
    { return !p->m_chain.empty() && PositionOf(p->m_chain.front()) == q; };
    auto backAt = [&](MonotonePolygon const* p)
    { return !p->m_chain.empty() && PositionOf(p->m_chain.back()) == q; };
    for (MonotonePolygon* polygon : m_activePolygons)
    {
        if (frontAt(polygon) && backAt(polygon))
            return polygon;
        if (polygon->m_pending && frontAt(polygon))
        {
            MonotonePolygon const* partner = ParkedPartner(polygon);
            if (partner && backAt(partner))
                return polygon;
        }
    }
    for (auto const& entry : m_parkedPolygons)
        if (frontAt(entry.second) && backAt(entry.second))
            return entry.second;
    return nullptr;
}

GR_ZVTriangulation::MonotonePolygon* GR_ZVTriangulation::InsertDiagonal(MonotonePolygon* polygon, int32_t v)
{
    int32_t const anchor = polygon->m_anchor;
    if (polygon->m_pending)
    {
        // The diagonal to the merge vertex joins the two halves waiting there.
        polygon->AppendOnRightSide(v);
        MonotonePolygon* parked = ParkedPartner(polygon);
        if (parked)
        {
            TakeParked(anchor);
            parked->AppendOnLeftSide(v);
        }
        return parked;
    }

    MonotonePolygon* right = CreatePolygon();
    right->m_rightSide = polygon->m_rightSide;
    GR_Segment2d const diagonal(PositionOf(anchor), PositionOf(v));
    right->m_leftSide = diagonal;
    polygon->m_rightSide = diagonal;

    std::deque<int32_t>& chain = polygon->m_chain;
    auto at = std::find(chain.begin(), chain.end(), anchor);
    if (at == chain.end())
    {
        right->m_chain = chain;
    }
    else
    {
        right->m_chain.assign(at, chain.end());
        chain.erase(at + 1, chain.end());
    }
    int32_t const lead = LeadVertex(v);
    chain.push_back(lead);
    right->m_chain.push_front(lead);
    return right;
}

// ---------------------------------------------------------------------------
// Vertex handlers

void GR_ZVTriangulation::HandleRegularVertex(int32_t v, int32_t /*upper*/, int32_t lower)
{
    MonotonePolygon* polygon = FindPolygonWithLeftSide(v);
    if (polygon)
    {
        if (polygon->m_pending)
        {
            if (MonotonePolygon* partner = JoinParkedPartner(polygon, v))
                partner->AppendOnLeftSide(lower);
        }
        else
        {
            polygon->AppendOnLeftSide(lower);
            polygon->m_pending = false;
            polygon->m_anchor = v;
        }
    }

    polygon = FindPolygonWithRightSide(v);
    if (polygon)
    {
        if (polygon->m_pending)
        {
            int32_t const anchor = polygon->m_anchor;
            TriangulateAndReleasePolygon(polygon);
            polygon = FindPolygonWithRightSide(anchor);
            if (!polygon)
                return;
            polygon->AppendOnRightSide(v);
        }
        polygon->AppendOnRightSide(lower);
        polygon->m_pending = false;
        polygon->m_anchor = v;
    }
}

void GR_ZVTriangulation::HandleSplitOrStartVertex(int32_t v, int32_t left, int32_t right, int32_t winding)
{
    int32_t out;
    MonotonePolygon* polygon = FindEdgeDirectlyLeftOf(v, out);
    int32_t outer = 0;
    if (polygon)
    {
        // A split vertex: a diagonal to the containing polygon's anchor cuts it in two.
        MonotonePolygon* rightPart = InsertDiagonal(polygon, v);
        outer = polygon->m_winding;
        polygon->m_pending = false;
        polygon->m_anchor = v;
        polygon->AppendOnRightSide(left);
        if (rightPart)
        {
            rightPart->m_winding = outer;
            rightPart->m_pending = false;
            rightPart->m_anchor = v;
            rightPart->AppendOnLeftSide(right);
            InsertPolygonInSetAfter(rightPart, out);
        }
    }
    // Below v between its two edges the winding number changes; at 0 the
    // region is outside the fill and gets no polygon.
    if (outer + winding != 0)
    {
        MonotonePolygon* inner = CreatePolygon();
        inner->m_winding = outer + winding;
        inner->Init(left, v, right);
        InsertPolygonInSetAfter(inner, out);
    }
}

void GR_ZVTriangulation::HandleMergeOrEndVertex(int32_t v, int32_t /*a*/, int32_t /*b*/)
{
    for (int i = 0; i < 2; ++i)
    {
        MonotonePolygon* polygon = FindPolygonWithLeftSide(v);
        if (!polygon)
            break;
        if (polygon->m_anchor != v && polygon->m_pending)
        {
            MonotonePolygon* partner = ParkedPartner(polygon);
            if (partner)
            {
                int32_t const anchor = polygon->m_anchor;
                TriangulateAndReleasePolygon(polygon);
                TakeParked(anchor);
                partner->AppendOnLeftSide(v);
                if (!IsClosed(partner))
                {
                    Park(partner, v);
                }
                else
                {
                    TriangulateAndReleasePolygon(partner);
                }
            }
        }
        else if (IsClosed(polygon))
        {
            TriangulateAndReleasePolygon(polygon);
        }
        else if (polygon->m_anchor != v)
        {
            RemoveFromActive(polygon);
            Park(polygon, v);
        }
    }
    HandleMergeLeftPolygon(v);
}

// The polygon on the left of a merge vertex waits there for its partner.
void GR_ZVTriangulation::HandleMergeLeftPolygon(int32_t v)
{
    MonotonePolygon* left = FindEdgeDirectlyLeftOf(v);
    if (!left)
        return;
    if (left->m_pending)
    {
        left->AppendOnRightSide(v);
        MonotonePolygon* parked = ParkedPartner(left);
        if (parked)
        {
            TakeParked(left->m_anchor);
            parked->AppendOnLeftSide(v);
            TriangulateAndReleasePolygon(parked);
        }
    }
    left->m_pending = true;
    left->m_anchor = v;
}

void GR_ZVTriangulation::HandleDegeneratedEndVertex(int32_t v, int32_t /*a*/, int32_t /*b*/)
{
    MonotonePolygon* polygon = FindPolygonWithLeftSide(v);
    if (!polygon)
        return;
    if (polygon->m_pending)
    {
        MonotonePolygon* partner = ParkedPartner(polygon);
        if (partner)
        {
            int32_t const anchor = polygon->m_anchor;
            TriangulateAndReleasePolygon(polygon);
            TakeParked(anchor);
            partner->AppendOnLeftSide(v);
            Park(partner, v);
            polygon = partner;
        }
    }
    else
    {
        RemoveFromActive(polygon);
        Park(polygon, v);
    }
    if (IsClosed(polygon))
        TriangulateAndReleasePolygon(polygon);
    HandleMergeLeftPolygon(v);
}

int32_t GR_ZVTriangulation::HandleDegeneratedVextex(int32_t v)
{
    GR_Point2d const position = PositionOf(v);

    std::vector<int32_t> group;
    int32_t after = v;
    while (after != -1 && PositionOf(after) == position)
    {
        group.push_back(after);
        after = m_points[after].m_smaller;
    }

    int32_t out;
    MonotonePolygon* containing = FindEdgeDirectlyLeftOf(v, out);
    int32_t winding = containing ? containing->m_winding : 0;

    std::set<DegeneratedSegment, DegeneratedSegmentComp> edges;
    auto consider = [&](int32_t u, int32_t farEnd, int32_t change)
    {
        GR_Point2d const& farPosition = PositionOf(farEnd);
        for (DegeneratedSegment const& edge : edges)
        {
            if (PositionOf(edge.m_farEnd) == farPosition)
            {
                edge.m_windingChange += change;
                return;
            }
        }
        DegeneratedSegment edge;
        edge.m_direction = farPosition - position;
        edge.m_vertex = u;
        edge.m_farEnd = farEnd;
        edge.m_windingChange = change;
        if (edge.m_direction.IsZero())
            return;
        if (!IsBelow(edge.m_direction))
        {
            // An upward edge matters only as the side of a polygon still open.
            GR_Segment2d const side(farPosition, position);
            if (!FindPolygonWithRightSide(side) && !FindPolygonWithLeftSide(side))
                return;
        }
        auto inserted = edges.insert(edge);
        // Another edge of the same direction overlaps this one near the group:
        // their winding changes add up.
        if (!inserted.second)
            inserted.first->m_windingChange += change;
    };

    for (int32_t u : group)
    {
        int32_t const previous = m_points[u].m_previous;
        int32_t const next = m_points[u].m_next;
        if (!m_points.IsValidIndex(previous) || !m_points.IsValidIndex(next))
            continue;
        if (PositionOf(previous) != PositionOf(next))
        {
            consider(u, next, -1);
            consider(u, previous, +1);
        }
        else
        {
            // Both edges lead to one position: a spike enclosing nothing.
            m_points[next].m_previous = previous;
            m_points[previous].m_next = next;
        }
    }
    // Two edges running out and back along one segment enclose nothing. At
    // their other end they form a spike that is cut out of its ring, so they
    // must not bound any polygon here either, or that polygon could never close.
    for (auto it = edges.begin(); it != edges.end();)
    {
        if (it->m_windingChange == 0)
            it = edges.erase(it);
        else
            ++it;
    }

    if (edges.size() > 1)
    {
        DegeneratedSegment previousEdge = *edges.rbegin();
        bool firstStep = true;
        for (DegeneratedSegment const& edge : edges)
        {
            GR_Vector2d const& d0 = previousEdge.m_direction;
            GR_Vector2d const& d = edge.m_direction;
            int32_t const f0 = previousEdge.m_farEnd;
            int32_t const f = edge.m_farEnd;
            bool const d0Down = IsBelow(d0);
            bool const dDown = IsBelow(d);

            if (d0Down && dDown)
            {
                if (d0.y * d.x - d0.x * d.y > 0.0)
                {
                    // A region starts below the group between the two edges.
                    if (winding != 0)
                    {
                        MonotonePolygon* inner = CreatePolygon();
                        inner->m_winding = winding;
                        inner->Init(f, v, f0);
                        int32_t afterOrder;
                        MonotonePolygon* leftNeighbour =
                            FindPolygonWithRightSide(GR_Segment2d(position, PositionOf(f)));
                        if (leftNeighbour)
                            afterOrder = leftNeighbour->m_order;
                        else
                            FindEdgeDirectlyLeftOf(v, afterOrder);
                        InsertPolygonInSetAfter(inner, afterOrder);
                    }
                }
                else
                {
                    // The group splits the region around it.
                    int32_t splitOut;
                    MonotonePolygon* split = FindEdgeDirectlyLeftOf(v, splitOut);
                    if (split)
                    {
                        MonotonePolygon* rightPart = InsertDiagonal(split, v);
                        winding = split->m_winding;
                        split->AppendOnRightSide(f0);
                        split->m_pending = false;
                        split->m_anchor = v;
                        if (rightPart)
                        {
                            rightPart->m_winding = winding;
                            rightPart->AppendOnLeftSide(f);
                            rightPart->m_pending = false;
                            rightPart->m_anchor = v;
                            InsertPolygonInSetAfter(rightPart, splitOut);
                        }
                    }
                    else
                    {
                        winding = 0;
                    }
                }
            }
            else if (d0Down && !dDown)
            {
                // The region on the left goes on down along f0.
                MonotonePolygon* polygon = FindPolygonWithRightSide(GR_Segment2d(PositionOf(f), position));
                if (polygon && polygon->m_pending)
                {
                    int32_t const anchor = polygon->m_anchor;
                    TriangulateAndReleasePolygon(polygon);
                    polygon = FindPolygonWithRightSide(anchor);
                    if (polygon)
                        polygon->AppendOnRightSide(v);
                }
                if (polygon)
                {
                    polygon->AppendOnRightSide(f0);
                    polygon->m_pending = false;
                    polygon->m_anchor = v;
                }
            }
            else if (!d0Down && dDown)
            {
                // The region on the right goes on down along f.
                MonotonePolygon* polygon = FindPolygonWithLeftSide(GR_Segment2d(PositionOf(f0), position));
                if (polygon && polygon->m_pending)
                {
                    if (MonotonePolygon* partner = JoinParkedPartner(polygon, v))
                        partner->AppendOnLeftSide(f);
                    else
                        TriangulateAndReleasePolygon(polygon);
                }
                else if (polygon)
                {
                    polygon->AppendOnLeftSide(f);
                    polygon->m_pending = false;
                    polygon->m_anchor = v;
                }
            }
            else
            {
                // Two upward edges: the region between them ends here, and on
                // the first step the regions beside the group merge below it.
                if (firstStep)
                {
                    MonotonePolygon const* left = FindEdgeDirectlyLeftOf(v);
                    if (left && left->m_pending)
                        HandleMergeLeftPolygon(v);
                }
                // A pending polygon first takes over its parked partner.
                auto joinPartner = [&](MonotonePolygon* polygon)
                {
                    MonotonePolygon* partner = polygon->m_pending ? JoinParkedPartner(polygon, v) : nullptr;
                    return partner ? partner : polygon;
                };
                GR_Segment2d const leftSide(PositionOf(f0), position);
                MonotonePolygon* complete = FindCompletePolygonWithLeftSide(leftSide);
                if (complete)
                    TriangulateAndReleasePolygon(joinPartner(complete));
                if (firstStep)
                {
                    MonotonePolygon* rightOfGroup = FindPolygonWithLeftSide(leftSide);
                    if (rightOfGroup)
                    {
                        rightOfGroup = joinPartner(rightOfGroup);
                        RemoveFromActive(rightOfGroup);
                        Park(rightOfGroup, v);
                    }
                    MonotonePolygon* leftOfGroup =
                        FindPolygonWithRightSide(GR_Segment2d(PositionOf(f), position));
                    if (leftOfGroup)
                    {
                        leftOfGroup->m_pending = true;
                        leftOfGroup->m_anchor = v;
                    }
                }
            }

            previousEdge = edge;
            winding += edge.m_windingChange;
            firstStep = false;
        }
    }
    else if (edges.size() == 1 && !IsBelow(edges.begin()->m_direction))
    {
        DegeneratedSegment const& edge = *edges.begin();
        HandleDegeneratedEndVertex(edge.m_vertex, edge.m_farEnd, edge.m_farEnd);
    }
    return after;
}
