#include "DT_SelectableLatticeManipulator.h"

#include "CGraphicOps.h"
#include "GR_BezierPath2d.h"
#include "GR_LayerRenderer.h"
#include "VS_RGBA.h"
#include "VS_Vector.h"
#include "VU_RendUtils.h"

#include <cmath>
#include <numbers>

namespace
{
VS_RGBA const kBlue(64, 128, 255, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
double const kTiny = 1e-6;

GR_Point2d Middle(GR_Point2d const& a, GR_Point2d const& b)
{
    return GR_Point2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}
} // namespace

DT_SelectableLatticeManipulator::~DT_SelectableLatticeManipulator() = default;

void DT_SelectableLatticeManipulator::Initialize(CGraphicOps const& ops, GR_Box2d const& box)
{
    m_current.clear();
    m_source.clear();
    GR_Box2d const minimum = GetApropriateBoundingBox(ops, box);
    if (minimum.IsEmpty())
        return;
    GR_Box2d device;
    ops.ModelToDevice(minimum, device);
    GR_Point2d const& lo = device.GetMin();
    GR_Point2d const& hi = device.GetMax();
    GR_Point2d const corners[] = {lo, GR_Point2d(lo.x, hi.y), hi, GR_Point2d(hi.x, lo.y)};
    for (GR_Point2d const& corner : corners)
    {
        GR_Point2d model;
        ops.DeviceToModel(corner, model);
        m_current.push_back(model);
    }
    m_source = m_current;
}

void DT_SelectableLatticeManipulator::Initialize(CGraphicOps const& ops, DT_DrawingSelection const& selection)
{
    Initialize(ops, selection.GetBoundingBox());
}

void DT_SelectableLatticeManipulator::Reset()
{
    m_current.clear();
    m_source.clear();
    m_selected.clear();
}

DT_SelectableLatticeManipulator::Manipulator
DT_SelectableLatticeManipulator::IsOverAManipulator(CGraphicOps const& ops, UT_Point const& point) const
{
    if (m_current.empty())
        return 0;
    double const tolerance = ops.DeviceToModel(7.0);
    GR_Point2d model;
    ops.DeviceToModel(point, model);
    int const n = static_cast<int>(m_current.size());
    for (int i = n - 1; i >= 0; --i)
    {
        GR_Point2d const middle = Middle(m_current[i], m_current[(i + 1) % n]);
        if (model.GetDistance(middle) < tolerance)
            return 2 * i + 2;
        if (model.GetDistance(m_current[i]) < tolerance)
            return 2 * i + 1;
    }
    return 0;
}

bool DT_SelectableLatticeManipulator::Select(Manipulator handle)
{
    if (handle <= 0)
        return false;
    if (handle > 8)
        return true;
    std::uint32_t const i = static_cast<std::uint32_t>((handle - 1) / 2);
    if (handle % 2 == 1)
        m_selected.insert(Selected(i, GR_Vector2d()));
    else
    {
        m_selected.insert(Selected((i + 1) % 4, GR_Vector2d()));
        m_selected.insert(Selected(i, GR_Vector2d()));
    }
    return true;
}

bool DT_SelectableLatticeManipulator::MoveSelection(GR_Vector2d const& totalDelta, bool mirror)
{
    if (m_selected.empty() || m_current.size() != 4)
        return false;
    std::vector<GR_Point2d> lattice = m_current;
    decltype(m_selected) selected(&ByCorner);
    if (mirror && m_selected.size() > 1)
    {
        GR_Vector2d centre;
        GR_Vector2d offsets;
        for (Selected const& s : m_selected)
        {
            centre = centre + GR_Vector2d(lattice[s.first].x, lattice[s.first].y);
            offsets = offsets + s.second;
        }
        double const n = static_cast<double>(m_selected.size());
        centre = centre / n;
        GR_Vector2d const w = totalDelta - offsets / n;
        double const length = std::hypot(w.x, w.y);
        double const start = std::atan2(w.y, w.x);
        int k = 0;
        for (auto it = m_selected.rbegin(); it != m_selected.rend(); ++it, ++k)
        {
            double const angle = start + k * 2.0 * std::numbers::pi / n;
            lattice[it->first] =
                GR_Point2d(centre.x + length * std::cos(angle), centre.y + length * std::sin(angle));
        }
        selected = m_selected;
    }
    else
    {
        for (Selected const& s : m_selected)
        {
            lattice[s.first] = lattice[s.first] + (totalDelta - s.second);
            selected.insert(Selected(s.first, totalDelta));
        }
    }
    m_current = lattice;
    m_selected = selected;
    return true;
}

void DT_SelectableLatticeManipulator::CalculateVAndU(GR_Point2d const& p, double& v, double& u) const
{
    GR_Point2d const& s0 = m_source[0];
    GR_Vector2d const e = m_source[1] - s0;
    GR_Vector2d const f = m_source[3] - s0;
    GR_Vector2d const g = (m_source[2] - m_source[3]) - e;
    GR_Vector2d const q = p - s0;
    double const a = e.x * g.y - e.y * g.x;
    double const b = g.x * q.y - f.x * e.y + e.x * f.y - g.y * q.x;
    double const c = q.y * f.x - q.x * f.y;
    if (std::abs(a) >= kTiny)
    {
        double const d = b * b - 4.0 * a * c;
        double const r = d > 0.0 ? std::sqrt(d) : 0.0;
        double const u1 = (r - b) / (2.0 * a);
        double const u2 = (-b - r) / (2.0 * a);
        bool const in1 = u1 >= 0.0 && u1 <= 1.0;
        bool const in2 = u2 >= 0.0 && u2 <= 1.0;
        if (in1 != in2)
            u = in1 ? u1 : u2;
        else
            u = std::abs(u1 - 0.5) < std::abs(u2 - 0.5) ? u1 : u2;
    }
    else if (std::abs(b) >= kTiny)
        u = -c / b;
    else
        u = 0.0;
    double const dx = g.x * u + f.x;
    double const dy = g.y * u + f.y;
    if (std::abs(dx) >= kTiny && std::abs(dx) >= std::abs(dy))
        v = (p.x - (s0.x + u * e.x)) / dx;
    else if (std::abs(dy) >= kTiny)
        v = (p.y - (s0.y + u * e.y)) / dy;
    else
        v = 0.0;
}

GR_Point2d DT_SelectableLatticeManipulator::TransformPoint(GR_Point2d const& point) const
{
    GR_Point2d result = point;
    if (m_current.size() == 4 && m_source.size() == 4)
    {
        double u = 0.0;
        double v = 0.0;
        CalculateVAndU(point, v, u);
        GR_Point2d const& l0 = m_current[0];
        GR_Vector2d const e = m_current[1] - l0;
        GR_Vector2d const f = m_current[3] - l0;
        GR_Vector2d const g = (m_current[2] - m_current[3]) - e;
        result = l0 + e * u + (f + g * u) * v;
    }
    result.Round(0.0009765625);
    return result;
}

void DT_SelectableLatticeManipulator::Draw(CGraphicOps& ops) const
{
    if (m_current.size() != 4 || ops.GetPickMode() == 2)
        return;
    static GR_LayerRenderer renderer;
    for (std::size_t i = 0; i < 4; ++i)
    {
        GR_BezierPath2d edge;
        edge.Append(m_current[i], true);
        edge.Append(m_current[(i + 1) % 4], true);
        renderer.DrawBezierPath(ops, edge, kBlue, true, 1.0f, 1.0f);
    }
    for (std::size_t i = 0; i < 4; ++i)
    {
        GR_Point2d const& corner = m_current[i];
        GR_Point2d const middle = Middle(corner, m_current[(i + 1) % 4]);
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, VS_Vector(float(corner.x), float(corner.y), 0.0f), 0.0,
                                                kBlue, kWhite, 6.0);
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, VS_Vector(float(middle.x), float(middle.y), 0.0f), 0.0,
                                                kBlue, kWhite, 6.0);
    }
}
