#include "GR_DeformEngine.h"

#include "GR_BezierPathDiscretizer.h"
#include "GR_Layer.h"
#include "GR_LayerFriend.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace GR_Deform
{
namespace
{
// Deformed points land on the grid of the drawing model's coordinates (1/1024).
constexpr double kGridStep = 0.0009765625;

// Bounds the points one flattened step may be cut into, so that absurd coordinates cannot make the list
// grow without end.
constexpr double kMaxCutsPerStep = 4096.0;

// Control-point distance of the cubic that draws a quarter ellipse, as a fraction of its radius.
constexpr double kQuarterEllipseKappa = 0.5522847498307936;

bool IsFinite(GR_Point2d const& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The coordinates (along, across) of a point relative to a frame, in the frame's axes, which need not be
// unit or perpendicular once a deformation has been carried into another referential. False when the axes
// form no basis or the answer is not finite.
bool Express(GR_Point2d const& point, GR_Point2d const& origin, GR_Vector2d const& tangent,
             GR_Vector2d const& normal, double& along, double& across)
{
    double const det = tangent.Cross(normal);
    if (det == 0.0 || !std::isfinite(det))
        return false;
    GR_Vector2d const d = point - origin;
    along = d.Cross(normal) / det;
    across = tangent.Cross(d) / det;
    return std::isfinite(along) && std::isfinite(across);
}

double SegmentDistanceSq(GR_Point2d const& p, GR_Point2d const& a, GR_Point2d const& b)
{
    GR_Vector2d const ab = b - a;
    GR_Vector2d const ap = p - a;
    double const lengthSq = ab.GetLengthSq();
    double t = lengthSq > 0.0 ? ap.Dot(ab) / lengthSq : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    GR_Point2d const closest = a + ab * t;
    return p.GetDistanceSq(closest);
}
} // namespace

Engine::Engine() = default;

void Engine::init(ReferenceFrameRestingNetwork const& network, Settings const& settings, CGraphicOps* context)
{
    m_network = network;
    m_settings = settings;
    m_context = context;
    m_initialized = true;
    analyse();
}

bool Engine::isDirty(ReferenceFrameRestingNetwork const& network) const
{
    return !m_initialized || network != m_network;
}

void Engine::analyse()
{
    m_deformers.clear();
    for (std::size_t p = 0; p < m_network.m_paths.size(); ++p)
    {
        ReferenceFramePath const& frames = m_network.m_paths[p];
        for (std::size_t k = 0; k + 1 < frames.size(); ++k)
        {
            ReferenceFrame const& start = frames[k];
            ReferenceFrame const& end = frames[k + 1];
            Deformer d;
            d.path = int(p);
            d.bone = int(k);
            d.last = k + 2 == frames.size();
            d.origin = start.m_origin;
            d.end = end.m_origin;
            d.tangent = start.m_tangent;
            d.normal = start.m_normal;
            double across = 0.0;
            // A bone whose frame has no basis, or whose points are not finite, binds nothing.
            if (!IsFinite(d.origin) || !Express(d.end, d.origin, d.tangent, d.normal, d.length, across))
                continue;
            d.restLength = d.end.GetDistance(d.origin);
            // A bone listed without its influence has the default one.
            InfluenceInfo const zone =
                p < m_network.m_influences.size() && k < m_network.m_influences[p].size()
                    ? m_network.m_influences[p][k]
                    : InfluenceInfo();
            d.zone = zone.m_influenceType;
            d.width = zone.m_radiusWidth;
            d.height = zone.m_radiusHeight;
            bool hasZone = false;
            switch (zone.m_influenceType)
            {
            case eInfinite:
                hasZone = true;
                break;
            case eElliptical:
                hasZone = d.height > 0.0;
                break;
            case eRegion:
                d.region = zone.m_regionPath;
                d.region.ClosePath();
                // Enclosing anything takes at least a start, two more points and the return to the start.
                hasZone = d.region.GetNumPoints() >= 4;
                break;
            }
            if (hasZone)
                m_deformers.push_back(std::move(d));
        }
    }
}

bool Engine::deformersHaveNoInfluence() const
{
    return m_deformers.empty();
}

bool Engine::IsInZone(Deformer const& deformer, double along, double across) const
{
    switch (deformer.zone)
    {
    case eInfinite:
        return true;
    case eElliptical:
    {
        double const height = deformer.height;
        if (!(height > 0.0) || !(std::fabs(across) <= height))
            return false;
        // Distance along the bone beyond its ends; none beside it.
        double const beyond = along < 0.0 ? -along : std::max(0.0, along - deformer.length);
        if (beyond == 0.0)
            return true;
        double const width = deformer.width;
        if (!(width > 0.0))
            return false;
        double const u = beyond / width;
        double const v = across / height;
        return u * u + v * v <= 1.0;
    }
    case eRegion:
        return deformer.region.IsContaining(GR_Point2d(along, across), GR_Constants::NonZero);
    }
    return false;
}

ModelPointInfo Engine::computePointInfo(GR_Point2d const& point) const
{
    ModelPointInfo info;
    if (!IsFinite(point))
        return info;
    Deformer const* best = nullptr;
    double bestDistanceSq = std::numeric_limits<double>::infinity();
    double bestAlong = 0.0;
    double bestAcross = 0.0;
    for (Deformer const& d : m_deformers)
    {
        double along = 0.0;
        double across = 0.0;
        if (!Express(point, d.origin, d.tangent, d.normal, along, across) || !IsInZone(d, along, across))
            continue;
        double const distanceSq = SegmentDistanceSq(point, d.origin, d.end);
        if (distanceSq < bestDistanceSq || !best)
        {
            best = &d;
            bestDistanceSq = distanceSq;
            bestAlong = along;
            bestAcross = across;
        }
    }
    if (!best)
        return info;

    info.m_pathIndex = best->path;
    if (bestAlong < 0.0)
    {
        // Before the bone's start: rigid with its start frame.
        info.m_frameIndex = best->bone;
        info.m_tangentRatio = bestAlong;
        info.m_normalRatio = bestAcross;
        info.m_restLength = 0.0;
        return info;
    }
    if (bestAlong > best->length && best->last)
    {
        // Past the chain's end: rigid with the end frame.
        ReferenceFrame const& end = m_network.m_paths[best->path][best->bone + 1];
        double along = 0.0;
        double across = 0.0;
        if (Express(point, end.m_origin, end.m_tangent, end.m_normal, along, across))
        {
            info.m_frameIndex = best->bone + 1;
            info.m_tangentRatio = along;
            info.m_normalRatio = across;
            info.m_restLength = 0.0;
            return info;
        }
    }
    info.m_frameIndex = best->bone;
    info.m_tangentRatio = bestAlong;
    info.m_normalRatio = bestAcross;
    // A bone of no length has no segment to stretch along; its points follow its start frame.
    info.m_restLength = best->restLength > 0.0 ? best->restLength : 0.0;
    return info;
}

GR_Point2d Engine::computeDeformedPoint(GR_Point2d const& point, ModelPointInfo const& info,
                                        ReferenceFrameNetwork const& posed)
{
    if (info.m_pathIndex < 0 || !(info.m_restLength > -1.0))
        return point;
    if (std::size_t(info.m_pathIndex) >= posed.m_paths.size())
        return point;
    ReferenceFramePath const& frames = posed.m_paths[std::size_t(info.m_pathIndex)];
    if (info.m_frameIndex < 0 || std::size_t(info.m_frameIndex) >= frames.size())
        return point;
    ReferenceFrame const& f = frames[std::size_t(info.m_frameIndex)];
    double along = info.m_tangentRatio;
    std::size_t const next = std::size_t(info.m_frameIndex) + 1;
    if (info.m_restLength > 0.0 && next < frames.size())
        along = info.m_tangentRatio * frames[next].m_origin.GetDistance(f.m_origin) / info.m_restLength;
    GR_Point2d result = f.m_origin + along * f.m_tangent + info.m_normalRatio * f.m_normal;
    return result.Round(kGridStep);
}

int Engine::splitAndDiscretizeBezierPath(GR_BezierPath2d const& path, Settings const& settings, double scale,
                                         std::vector<GR_Point2d>& points)
{
    std::size_t const before = points.size();
    if (path.IsEmpty())
        return 0;
    if (path.GetNumPointsOnCurve() < 2)
    {
        points.push_back(path.GetPoint(0));
        return 1;
    }
    if (!(scale > 0.0) || !std::isfinite(scale))
        scale = 1.0;
    std::vector<GR_Point2d> flat;
    GR_BezierPathDiscretizer(scale, nullptr).Discretize(path, flat);

    // The longest step that still bends with the bones: the side of a square of the mesh's largest triangle.
    double const maxStep = std::sqrt(settings.getDelaunayMaxArea());
    points.reserve(points.size() + flat.size());
    for (std::size_t i = 0; i < flat.size(); ++i)
    {
        if (i > 0)
        {
            GR_Point2d const& a = flat[i - 1];
            GR_Point2d const& b = flat[i];
            double const cuts = std::ceil(a.GetDistance(b) / maxStep);
            if (cuts > 1.0 && std::isfinite(cuts))
            {
                int const n = int(std::min(cuts, kMaxCutsPerStep));
                GR_Vector2d const step = (b - a) / double(n);
                for (int j = 1; j < n; ++j)
                    points.push_back(a + step * double(j));
            }
        }
        points.push_back(flat[i]);
    }
    return int(points.size() - before);
}

bool Engine::prepareForDrawing(GR_VectorDrawingObj const* source, GR_VectorDrawingObj* output, double scale,
                               StrokePointMap& strokes, double& widest) const
{
    if (!source || !output || source == output)
        return false;
    if (output->GetRootnode())
        output->Erase(output->GetRootnode());
    strokes.clear();
    widest = 0.0;
    for (GR_Layer const* layer : source->GetLayers())
    {
        GR_Layer* copy = GR_LayerFriend::CreateLayer(output, layer->GetLayerType());
        output->AppendLayer(copy);
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            GR_VectorStroke* made = GR_LayerFriend::InsertInLayer(copy, data);
            if (!made)
                continue;
            std::vector<GR_Point2d>& points = strokes[made];
            splitAndDiscretizeBezierPath(made->GetBezierPath(), m_settings, scale, points);
            GR_LineStyle const& style = made->GetLineStyle();
            if (style.GetLineType() == GR_LineStyle::Thick && double(style.GetThickness()) > widest)
                widest = double(style.GetThickness());
        }
    }
    return true;
}

void Engine::sortTriangles(GR_Delaunay::Triangulation& triangulation,
                           std::vector<GR_Delaunay::Triangle>& parallel) const
{
    std::vector<GR_Delaunay::Triangle>& triangles = triangulation.triangles;
    if (triangles.empty())
        return;
    struct Key
    {
        int group;
        double first;
        double second;
    };
    std::vector<GR_Point2d> const& points = triangulation.points;
    std::vector<Key> keys(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i)
    {
        GR_Delaunay::Triangle const& t = triangles[i];
        bool valid = true;
        for (int corner = 0; corner < 3; ++corner)
            valid = valid && t[corner] >= 0 && std::size_t(t[corner]) < points.size();
        if (!valid)
        {
            keys[i] = Key{std::numeric_limits<int>::min(), 0.0, 0.0};
            continue;
        }
        GR_Point2d const& p0 = points[std::size_t(t[0])];
        GR_Point2d const& p1 = points[std::size_t(t[1])];
        GR_Point2d const& p2 = points[std::size_t(t[2])];
        GR_Point2d const centroid = GR_Point2d::Interpolate(p0, 1.0 / 3, p1, 1.0 / 3, p2);
        ModelPointInfo const info = computePointInfo(centroid);
        if (info.m_pathIndex >= 0)
        {
            keys[i] =
                Key{info.m_pathIndex * 1024 + info.m_frameIndex, info.m_tangentRatio, info.m_normalRatio};
            continue;
        }
        int path = computePointInfo(p0).m_pathIndex;
        if (path < 0)
            path = computePointInfo(p1).m_pathIndex;
        if (path < 0)
            path = computePointInfo(p2).m_pathIndex;
        keys[i] = Key{path * 1024, centroid.x, centroid.y};
    }
    // Doubles that are not numbers sort after all others, so that the order stays strict.
    auto less = [](double a, double b) { return std::isnan(a) ? false : (std::isnan(b) ? true : a < b); };
    std::vector<std::size_t> order(triangles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&keys, &less](std::size_t a, std::size_t b)
              {
                  Key const& x = keys[a];
                  Key const& y = keys[b];
                  if (x.group != y.group)
                      return x.group < y.group;
                  if (less(x.first, y.first) || less(y.first, x.first))
                      return less(x.first, y.first);
                  return less(x.second, y.second);
              });
    auto permute = [&order](std::vector<GR_Delaunay::Triangle>& list)
    {
        std::vector<GR_Delaunay::Triangle> sorted;
        sorted.reserve(list.size());
        for (std::size_t i : order)
            sorted.push_back(list[i]);
        list.swap(sorted);
    };
    bool const permuteParallel = parallel.size() == triangles.size() && &parallel != &triangles;
    permute(triangles);
    if (permuteParallel)
        permute(parallel);
}

GR_VectorDrawingObj* Engine::influenceDrawing(bool oneLayerPerBone) const
{
    auto drawing = std::make_unique<GR_VectorDrawingObj>();
    GR_Layer* shared = nullptr;
    for (Deformer const& d : m_deformers)
    {
        // Bone coordinates to model space.
        auto at = [&d](double along, double across)
        { return d.origin + along * d.tangent + across * d.normal; };
        GR_BezierPath2d outline;
        if (d.zone == eElliptical)
        {
            double const l = d.length;
            double const h = d.height;
            double const w = std::max(0.0, d.width);
            double const kw = kQuarterEllipseKappa * w;
            double const kh = kQuarterEllipseKappa * h;
            outline.Append(at(0, -h), true);
            outline.Append(at(l, -h), true);
            if (w > 0.0)
            {
                outline.Append(at(l + kw, -h), false);
                outline.Append(at(l + w, -kh), false);
                outline.Append(at(l + w, 0), true);
                outline.Append(at(l + w, kh), false);
                outline.Append(at(l + kw, h), false);
            }
            outline.Append(at(l, h), true);
            outline.Append(at(0, h), true);
            if (w > 0.0)
            {
                outline.Append(at(-kw, h), false);
                outline.Append(at(-w, kh), false);
                outline.Append(at(-w, 0), true);
                outline.Append(at(-w, -kh), false);
                outline.Append(at(-kw, -h), false);
            }
            outline.Append(at(0, -h), true);
        }
        else if (d.zone == eRegion)
        {
            GR_BezierPath2d const& region = d.region;
            for (unsigned i = 0; i < region.GetNumPoints(); ++i)
            {
                GR_Point2d const p = region.GetPoint(i);
                outline.Append(at(p.x, p.y), region.IsOnCurve(int(i)));
            }
        }
        if (outline.IsEmpty())
            continue;
        GR_Layer* layer = shared;
        if (!layer)
        {
            layer = GR_LayerFriend::CreateLayer(drawing.get(), GR_Layer::eGenericLayer);
            drawing->AppendLayer(layer);
            if (!oneLayerPerBone)
                shared = layer;
        }
        GR_StrokeData data;
        data.SetPath(outline);
        GR_LayerFriend::InsertInLayer(layer, data);
    }
    return drawing.release();
}
} // namespace GR_Deform
