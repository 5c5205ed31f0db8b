#include "SR_PolyLine.h"

#include "SR_Polygon.h"
#include "SR_Sampling.h"

#include <cmath>
#include <limits>

namespace
{
// One unit below the float nearest pi: an arc of n + 1 steps then never quite reaches the half turn.
constexpr float kPi = 3.1415925f;
constexpr float kVerticalSlope = 3.4028235e38f;

float Dot(SR_Vector const& a, SR_Vector const& b)
{
    return a.x * b.x + a.y * b.y;
}

float Slope(SR_Vector const& v)
{
    return v.x == 0.0f ? kVerticalSlope : v.y / v.x;
}
} // namespace

// ---- SR_HemicycleGenerator --------------------------------------------------------------------------------

SR_HemicycleGenerator::SR_HemicycleGenerator(float radius)
    : m_radius(radius), m_steps(static_cast<int>(radius))
{
    if (m_steps > 0)
    {
        float const step = kPi / static_cast<float>(m_steps + 1);
        m_cos = std::cos(step);
        m_sin = std::sin(step);
    }
    else
    {
        m_steps = 1;
        m_cos = 0.0f;
        m_sin = 1.0f;
    }
}

void SR_HemicycleGenerator::FillCircleSection(SR_Point const& centre, SR_Vector const& from,
                                              SR_Vector const& to, SR_Polygon& polygon) const
{
    float const limit = Dot(to, from);
    SR_Vector current = from;
    for (int i = 0; i < m_steps; ++i)
    {
        current = SR_Vector(current.x * m_cos - current.y * m_sin, current.x * m_sin + current.y * m_cos);
        if (Dot(current, from) <= limit)
            break;
        polygon.Add(centre.x + current.x, centre.y + current.y);
    }
}

// ---- SR_Intersector ---------------------------------------------------------------------------------------

SR_Intersector::SR_Intersector(SR_Point const& p1, SR_Vector const& r1, SR_Point const& p2,
                               SR_Vector const& r2)
{
    if (p1 == p2)
    {
        m_x = p1.x;
        m_y = p1.y;
        return;
    }
    if (r1.x != 0.0f && r2.x != 0.0f)
    {
        float const s1 = r1.y / r1.x;
        float const s2 = r2.y / r2.x;
        m_x = (p1.x * s1 - p2.x * s2 + p2.y - p1.y) / (s1 - s2);
        m_y = p1.y - p1.x * s1 + s1 * m_x;
        return;
    }
    // One line is vertical: its x, and the other line there.
    SR_Point const& vertical = r1.x == 0.0f ? p1 : p2;
    SR_Point const& other = r1.x == 0.0f ? p2 : p1;
    SR_Vector const& direction = r1.x == 0.0f ? r2 : r1;
    float const slope = Slope(direction);
    m_x = vertical.x;
    m_y = other.y + slope * (m_x - other.x);
}

// ---- SR_PolyLine ------------------------------------------------------------------------------------------

SR_PolyLine::SR_PolyLine(float halfWidth, SR_Shader* shader, bool round)
    : SR_ShadedObject(shader, nullptr), m_halfWidth(halfWidth), m_round(round)
{
}

SR_PolyLine::~SR_PolyLine() = default;

void SR_PolyLine::Add(SR_Point const& p)
{
    m_points.push_back(p);
    SetVerticalLimits(p.y - m_halfWidth, p.y + m_halfWidth);
}

void SR_PolyLine::UnPrepare()
{
    m_polygons.clear();
}

bool SR_PolyLine::Visible(SR_Point const& p, SR_Point const& q, int height, int width) const
{
    float const w = m_halfWidth;
    float const left = -w, right = static_cast<float>(width) + w;
    float const top = -w, bottom = static_cast<float>(height) + w;
    auto inside = [&](SR_Point const& a)
    { return a.x >= left && a.x <= right && a.y >= top && a.y <= bottom; };
    if (inside(p) || inside(q))
        return true;
    if ((p.x < left && q.x < left) || (p.x > right && q.x > right) || (p.y < top && q.y < top) ||
        (p.y > bottom && q.y > bottom))
        return false;
    if (p.x == q.x || p.y == q.y)
        return true;
    // Both ends outside on different sides: drawn when the line crosses an edge of the enlarged canvas.
    float const slope = (q.y - p.y) / (q.x - p.x);
    auto yAt = [&](float x) { return p.y + slope * (x - p.x); };
    auto xAt = [&](float y) { return p.x + (y - p.y) / slope; };
    float const yl = yAt(left), yr = yAt(right), xt = xAt(top), xb = xAt(bottom);
    return (yl >= top && yl <= bottom) || (yr >= top && yr <= bottom) || (xt >= left && xt <= right) ||
           (xb >= left && xb <= right);
}

bool SR_PolyLine::Prepare(int height, int width, SR_Options const& options)
{
    m_polygons.clear();
    if (static_cast<float>(height) <= m_top || m_bottom < 0.0f)
        return false;
    SR_HemicycleGenerator const arc(m_halfWidth);
    std::size_t const n = m_points.size();
    bool const closed = n > 2 && m_points.front() == m_points.back();
    for (std::size_t i = 0; i + 1 < n; ++i)
    {
        SR_Point const& p = m_points[i];
        SR_Point const& q = m_points[i + 1];
        if (!Visible(p, q, height, width))
            continue;
        SR_Vector d(q.x - p.x, q.y - p.y);
        d.Normalize();
        SR_Vector const o(m_halfWidth * -d.y, m_halfWidth * d.x);
        auto polygon = std::make_unique<SR_Polygon>(false, nullptr, nullptr);
        // Two arcs at most, a mitre and the four sides' ends.
        polygon->ReservePoints(2 * static_cast<std::size_t>(arc.GetSteps()) + 8);
        if (i == 0 && m_round)
            arc.FillCircleSection(p, o, -o, *polygon);
        polygon->Add(p.x - o.x, p.y - o.y);
        polygon->Add(q.x - o.x, q.y - o.y);

        SR_Point const* g = nullptr;
        if (i + 2 < n)
            g = &m_points[i + 2];
        else if (closed && !m_round)
            g = &m_points[1];
        if (g)
        {
            SR_Vector e(g->x - q.x, g->y - q.y);
            e.Normalize();
            SR_Vector const o2(m_halfWidth * -e.y, m_halfWidth * e.x);
            // g strictly on the -o side of the line p-q puts the bend's outer side on +o.
            float const side = (g->x - p.x) * o.x + (g->y - p.y) * o.y;
            bool const mitre = !m_round && Slope(o) != Slope(o2);
            auto addMitre = [&](SR_Point const& a, SR_Point const& b)
            {
                SR_Point const point = SR_Intersector(a, e, b, d).GetPoint();
                polygon->Add(point.x, point.y);
                SetVerticalLimits(point.y - m_halfWidth, point.y + m_halfWidth);
                polygon->SetVerticalLimits(point.y - m_halfWidth, point.y + m_halfWidth);
            };
            if (side < 0.0f)
            {
                polygon->Add(q.x + o2.x, q.y + o2.y);
                if (m_round)
                    arc.FillCircleSection(q, o2, o, *polygon);
                else if (mitre)
                    addMitre(q + o2, q + o);
            }
            else
            {
                if (m_round)
                    arc.FillCircleSection(q, -o, -o2, *polygon);
                else if (mitre)
                    addMitre(q - o2, q - o);
                polygon->Add(q.x - o2.x, q.y - o2.y);
            }
        }
        else if (m_round)
        {
            arc.FillCircleSection(q, -o, o, *polygon);
        }
        polygon->Add(q.x + o.x, q.y + o.y);
        polygon->Add(p.x + o.x, p.y + o.y);
        if (polygon->Prepare(height, width, options))
            m_polygons.push_back(std::move(polygon));
    }
    return !m_polygons.empty();
}

void SR_PolyLine::CalcCoverage(SR_MaskLine& line, SR_Sampling* sampling) const
{
    if (!sampling)
        return;
    int const row = sampling->GetRow();
    if (static_cast<float>(row) < m_top || static_cast<float>(row) > m_bottom)
        return;
    for (auto const& polygon : m_polygons)
    {
        if (row < static_cast<int>(polygon->GetTop()) || row > static_cast<int>(polygon->GetBottom()))
            continue;
        polygon->Shade(line, sampling);
    }
}
