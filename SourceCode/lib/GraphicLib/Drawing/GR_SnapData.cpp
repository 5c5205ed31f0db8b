#include "GR_SnapData.h"

#include <cmath>

namespace
{
// Corrections closer than this are the same snap: several targets lined up on one coordinate all show.
constexpr double kSameSnap = 1e-7;

std::vector<GR_Box2d> const& NoBoxes()
{
    static std::vector<GR_Box2d> const none;
    return none;
}

// The index 0 to 5 of a single side bit, -1 otherwise.
int SideIndex(int side)
{
    switch (side)
    {
    case GR_SnapData::eMinX:
        return 0;
    case GR_SnapData::eCenterX:
        return 1;
    case GR_SnapData::eMaxX:
        return 2;
    case GR_SnapData::eMinY:
        return 3;
    case GR_SnapData::eCenterY:
        return 4;
    case GR_SnapData::eMaxY:
        return 5;
    default:
        return -1;
    }
}

// The coordinate of a side or centre line: index 0 to 2 on x, 3 to 5 on y.
double Coordinate(GR_Box2d const& box, int index)
{
    GR_Point2d const& lo = box.GetMin();
    GR_Point2d const& hi = box.GetMax();
    switch (index)
    {
    case 0:
        return lo.x;
    case 1:
        return (lo.x + hi.x) / 2.0;
    case 2:
        return hi.x;
    case 3:
        return lo.y;
    case 4:
        return (lo.y + hi.y) / 2.0;
    default:
        return hi.y;
    }
}

// Whether the boxes overlap across the axis: boxes side by side along x must share some y, and the other way.
bool OverlapsAcross(GR_Box2d const& a, GR_Box2d const& b, int axis)
{
    if (axis == 0)
        return a.GetMin().y < b.GetMax().y && b.GetMin().y < a.GetMax().y;
    return a.GetMin().x < b.GetMax().x && b.GetMin().x < a.GetMax().x;
}

struct Candidate
{
    double correction;
    int side;
    int kind;
    std::size_t target;
};
} // namespace

int GR_SnapData::Result::GetSnapKind(int side) const
{
    int const i = SideIndex(side);
    return i < 0 ? 0 : m_kind[i];
}

std::vector<GR_Box2d> const& GR_SnapData::Result::GetAlignmentBoxes(int side) const
{
    int const i = SideIndex(side);
    return i < 0 ? NoBoxes() : m_alignment[i];
}

std::vector<GR_Box2d> const& GR_SnapData::Result::GetSpacingBoxes(int side) const
{
    int const i = SideIndex(side);
    return i < 0 ? NoBoxes() : m_spacing[i];
}

void GR_SnapData::Clear()
{
    m_targets.clear();
    m_result.Clear();
}

void GR_SnapData::AddTarget(GR_Box2d const& box)
{
    if (!box.IsEmpty())
        m_targets.push_back(box);
}

bool GR_SnapData::Test(GR_Box2d const& box, int alignSides, int spacingSides)
{
    m_result.Clear();
    if (box.IsEmpty() || !(m_threshold > 0.0))
        return false;
    if (!(m_modes & eAlignment))
        alignSides = 0;
    if (!(m_modes & eSpacing))
        spacingSides = 0;
    // Centre lines have nothing to keep a distance from.
    spacingSides &= eMinX | eMaxX | eMinY | eMaxY;

    for (int axis = 0; axis < 2; ++axis)
    {
        std::vector<Candidate> candidates;
        for (int k = 0; k < 3; ++k)
        {
            int const index = axis * 3 + k;
            int const side = 1 << index;
            double const here = Coordinate(box, index);
            for (std::size_t t = 0; t < m_targets.size(); ++t)
            {
                GR_Box2d const& target = m_targets[t];
                if (alignSides & side)
                {
                    double const c = Coordinate(target, index) - here;
                    if (std::fabs(c) < m_threshold)
                        candidates.push_back({c, index, eAlignment, t});
                }
                if ((spacingSides & side) && OverlapsAcross(box, target, axis))
                {
                    // A minimum side keeps the gap above the target's maximum, a maximum side below its
                    // minimum.
                    double const c = k == 0 ? Coordinate(target, axis * 3 + 2) + m_distance - here
                                            : Coordinate(target, axis * 3) - m_distance - here;
                    if (std::fabs(c) < m_threshold)
                        candidates.push_back({c, index, eSpacing, t});
                }
            }
        }
        if (candidates.empty())
            continue;
        Candidate const* best = &candidates.front();
        for (Candidate const& c : candidates)
            if (std::fabs(c.correction) < std::fabs(best->correction))
                best = &c;
        double const correction = best->correction;
        for (Candidate const& c : candidates)
        {
            if (std::fabs(c.correction - correction) > kSameSnap)
                continue;
            m_result.m_kind[c.side] |= c.kind;
            (c.kind == eAlignment ? m_result.m_alignment : m_result.m_spacing)[c.side].push_back(
                m_targets[c.target]);
        }
        m_result.m_correction[axis] = correction;
        (axis == 0 ? m_result.m_horizontal : m_result.m_vertical) = true;
    }
    return m_result.bHasSnap();
}
