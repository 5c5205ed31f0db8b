#include "FL_DrawingOptimizer.h"

#include "CGraphicOps.h"
#include "DB_StoreTemplates.h"
#include "GR_Bezier2d.h"
#include "GR_BezierDiscretizer.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_DrawingAccess.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_Merge.h"
#include "GR_Segment2d.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VL_View.h"
#include "VS_Matrix.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
GR_Point2d Mapped(GR_Point2d const& p, int width, int height, double xTolerance, double yTolerance)
{
    return GR_Point2d(p.x * width * xTolerance, p.y * height * yTolerance);
}

// The distance of p from the line through the segment (a point beyond its end is measured to the line).
double LineDistance(GR_Segment2d const& segment, GR_Point2d const& p)
{
    GR_Point2d const a = segment.GetStart();
    GR_Point2d const b = segment.GetEnd();
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    double const length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0)
        return std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
    return std::fabs(dx * (p.y - a.y) - dy * (p.x - a.x)) / length;
}

GR_Point2d Rounded(GR_Point2d const& p)
{
    return GR_Point2d(std::round(p.x), std::round(p.y));
}
} // namespace

FL_DrawingOptimizer::FL_DrawingOptimizer(CM_PaletteList const& palettes, AS_DopeSheetId const& id)
    : m_palettes(&palettes), m_id(id)
{
}

FL_DrawingOptimizer::~FL_DrawingOptimizer() = default;

void FL_DrawingOptimizer::SetPaletteList(CM_PaletteList const& palettes, AS_DopeSheetId const& id)
{
    m_palettes = &palettes;
    m_id = id;
}

void FL_DrawingOptimizer::SetCurrentDrawing(GR_VectorDrawingObj* drawing, double scale)
{
    m_drawing = drawing;
    m_simplified.clear();
    m_scale = scale;
}

void FL_DrawingOptimizer::CleanUpInvisibleStrokes()
{
    for (auto& [stroke, data] : m_simplified)
    {
        GR_LineStyle::LineType const type = data.GetLineStyle().GetLineType();
        if (type == GR_LineStyle::BoundaryCopy || type == GR_LineStyle::Unpainted)
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
    }
}

double FL_DrawingOptimizer::ReductionTolerance(double scale)
{
    return scale <= 10.0 ? 100.0 : 100.0 / std::log(scale);
}

void FL_DrawingOptimizer::ReduceDegreeAndCopyToSimplifiedMap(int mode, bool fieldScale)
{
    m_simplified.clear();
    if (!m_drawing)
        return;
    for (GR_Layer* layer : m_drawing->GetLayers())
        for (GR_VectorStroke* stroke : layer->GetStrokes())
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            GR_BezierPath2d const& source = stroke->GetBezierPath();
            GR_BezierPath2d path;
            if (mode == 2)
                GR_BezierPath2dOperator::DegreeReducer(2, ReductionTolerance(m_scale))
                    .ComputeApproximation(source, path);
            else if (mode == 1)
            {
                GR_Box2d const box = m_drawing->GetBox();
                double m =
                    fieldScale ? UT_COORDINATE_24_FIELD_SIZE : std::max(box.GetWidth(), box.GetHeight());
                if (m == 0.0)
                    m = 1.0;
                auto const step = static_cast<float>(std::sqrt(double(m_frameWidth) * m_frameHeight) / m);
                std::vector<GR_Point2d> points;
                GR_BezierDiscretizer const flattener(step, nullptr);
                for (int k = 0; k < source.GetNumPieces(); ++k)
                {
                    GR_Bezier2d piece;
                    source.GetBezier(k, piece);
                    if (k == 0)
                        points.push_back(piece.GetPoint(0));
                    flattener.Discretize(piece, points);
                }
                for (GR_Point2d const& p : points)
                    path.Append(
                        GR_Point2d(std::round(p.x * 1024.0) / 1024.0, std::round(p.y * 1024.0) / 1024.0),
                        true);
            }
            else
                path = source;
            data.SetPath(path);
            m_simplified[stroke] = data;
        }
}

GR_BezierPath2d FL_DrawingOptimizer::FilterLinear(GR_BezierPath2d const& path, int width, int height,
                                                  double xTolerance, double yTolerance, double scale)
{
    GR_BezierPath2d out;
    int const pieces = path.GetNumPieces();
    double const area = double(width) * height * xTolerance * yTolerance;
    for (int k = 0; k < pieces; ++k)
    {
        GR_Bezier2d piece;
        path.GetBezier(k, piece);
        if (piece.GetDegree() != 2)
        {
            out.Append(piece);
            continue;
        }
        GR_Point2d const p0 = piece.GetPoint(0);
        GR_Point2d const p1 = piece.GetPoint(1);
        GR_Point2d const p2 = piece.GetPoint(2);
        GR_Point2d const q0 = Rounded(Mapped(p0, width, height, xTolerance, yTolerance));
        GR_Point2d const q1 = Rounded(Mapped(p1, width, height, xTolerance, yTolerance));
        GR_Point2d const q2 = Rounded(Mapped(p2, width, height, xTolerance, yTolerance));
        double const d1 = ((p0.x - p1.x) * (p0.x - p1.x) + (p0.y - p1.y) * (p0.y - p1.y)) * area;
        double const d2 = ((p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y)) * area;
        GR_Segment2d const chord(q0, q2);
        double const ratio = chord.GetProjectedRatio(q1);
        if ((ratio >= 0.0 && ratio <= 1.0 && chord.GetDistance(q1) < 0.3) || d1 < 1.0 || d2 < 1.0)
        {
            out.Append(GR_Segment2d(p0, p2));
            continue;
        }
        double const balance = d1 / d2;
        if (balance < 1.0 / 7.0 || balance > 7.0)
        {
            auto const pixels = static_cast<long long>(width) * height;
            std::vector<GR_Point2d> points;
            GR_BezierDiscretizer(std::sqrt(double(pixels) / UT_COORDINATE_WORLD_SIZE) * scale, nullptr)
                .Discretize(piece, points);
            GR_Point2d previous = p0;
            for (GR_Point2d const& p : points)
            {
                if (p.x == previous.x && p.y == previous.y)
                    continue;
                out.Append(GR_Segment2d(previous, p));
                previous = p;
            }
            if (previous.x != p2.x || previous.y != p2.y)
                out.Append(GR_Segment2d(previous, p2));
            continue;
        }
        out.Append(piece);
    }
    return out;
}

GR_BezierPath2d FL_DrawingOptimizer::FilterColinear(GR_BezierPath2d const& path, int width, int height,
                                                    double xTolerance, double yTolerance)
{
    GR_BezierPath2d out;
    int const pieces = path.GetNumPieces();
    std::vector<GR_Point2d> run;
    auto flush = [&]()
    {
        if (run.size() >= 3)
        {
            // Keep the first point; a point that projects beyond the candidate end and lies on the test
            // segment replaces it.
            GR_Point2d p0 = run[0];
            GR_Point2d end = run[1];
            GR_Segment2d test(Mapped(p0, width, height, xTolerance, yTolerance),
                              Mapped(end, width, height, xTolerance, yTolerance));
            for (std::size_t i = 2; i < run.size(); ++i)
            {
                GR_Point2d const q = Mapped(run[i], width, height, xTolerance, yTolerance);
                if (test.GetProjectedRatio(q) >= 0.99 && LineDistance(test, q) < 0.1)
                {
                    end = run[i];
                    continue;
                }
                out.Append(GR_Segment2d(p0, end));
                p0 = end;
                end = run[i];
                test = GR_Segment2d(Mapped(p0, width, height, xTolerance, yTolerance), q);
            }
            out.Append(GR_Segment2d(p0, end));
        }
        else
            for (std::size_t i = 1; i < run.size(); ++i)
                out.Append(GR_Segment2d(run[i - 1], run[i]));
        run.clear();
    };
    for (int k = 0; k < pieces; ++k)
    {
        GR_Bezier2d piece;
        path.GetBezier(k, piece);
        if (piece.GetDegree() == 1)
        {
            if (run.empty())
                run.push_back(piece.GetPoint(0));
            run.push_back(piece.GetPoint(1));
            continue;
        }
        flush();
        out.Append(piece);
    }
    flush();
    return out;
}

void FL_DrawingOptimizer::FilterLinearBeziers()
{
    for (auto& [stroke, data] : m_simplified)
        data.SetPath(
            FilterLinear(data.GetPath(), m_frameWidth, m_frameHeight, m_xTolerance, m_yTolerance, m_scale));
}

void FL_DrawingOptimizer::FilterColinearities()
{
    for (auto& [stroke, data] : m_simplified)
        data.SetPath(FilterColinear(data.GetPath(), m_frameWidth, m_frameHeight, m_xTolerance, m_yTolerance));
}

namespace
{
int BitLength(unsigned int n)
{
    int bits = 1;
    while (n >>= 1)
        ++bits;
    return bits;
}
} // namespace

GR_StrokeData const* FL_DrawingOptimizer::Data(GR_VectorStroke const* stroke) const
{
    auto const found = m_simplified.find(stroke);
    return found != m_simplified.end() ? &found->second : nullptr;
}

int FL_DrawingOptimizer::Cost(GR_StrokeAccess const& from, GR_StrokeAccess const& to) const
{
    int cost = 0;
    GR_StrokeData const* a = Data(from.GetStroke());
    GR_StrokeData const* b = Data(to.GetStroke());
    if (a && b)
    {
        for (GR_StrokeAttributes::StrokeSide side :
             {GR_StrokeAttributes::SecondSide, GR_StrokeAttributes::FirstSide})
        {
            GR_Color const* x = a->GetColor(side).get();
            GR_Color const* y = b->GetColor(side).get();
            bool const same = x == y || (x && y && x->GetColorID() == y->GetColorID());
            if (!same)
                cost += m_colourWeight;
        }
        if (!(a->GetLineStyle() == b->GetLineStyle()))
            cost += m_lineStyleWeight;
    }
    GR_Point2d const p = from.GetJointPosition();
    GR_Point2d const q = to.GetJointPosition();
    if (p.x == q.x && p.y == q.y)
        return cost;
    auto const ux =
        static_cast<unsigned int>(std::fabs((p.x - q.x) * m_frameWidth * 20.0 * m_xTolerance + 0.5));
    auto const uy =
        static_cast<unsigned int>(std::fabs(m_xTolerance * (p.y - q.y) * m_frameHeight * 20.0 + 0.5));
    int const cx = ux == 0 ? cost + 5 : cost + 5 + BitLength(ux);
    int const cy = uy == 0 ? cost + 5 : cost + 5 + BitLength(uy);
    return std::max(cx, cy);
}

GR_StrokeAccess FL_DrawingOptimizer::GetBestNextStrokeAccess(GR_Layer const* layer,
                                                             GR_StrokeAccess const& current)
{
    // Round the joint first: a free continuation of cost 0 is taken at once.
    GR_StrokeAccess best;
    int bestCost = 0;
    bool found = false;
    int const degree = current.GetJointDegree();
    int steps = 0;
    for (GR_StrokeAccess e = current.GetRightTurn(); e != current && steps <= degree;
         e = e.GetRightTurn(), ++steps)
    {
        if (!e.GetStroke() || m_visited.count(e.GetStroke()))
            continue;
        GR_StrokeAccess const leaving = e.GetOtherExtremity();
        int const c = Cost(current, leaving);
        if (!found || c < bestCost)
        {
            best = leaving;
            bestCost = c;
            found = true;
            if (c == 0)
                return best;
        }
    }
    if (found)
        return best;
    // Every unvisited stroke, entered at either end.
    for (GR_VectorStroke* stroke : layer->GetStrokes())
    {
        if (m_visited.count(stroke))
            continue;
        for (int extremity : {1, 0})
        {
            GR_StrokeAccess const entry(stroke, static_cast<GR_StrokeAccess::StrokeExtremity>(extremity));
            GR_StrokeAccess const leaving = entry.GetOtherExtremity();
            int const c = Cost(current, entry);
            bool better = !found || c < bestCost;
            if (found && c == bestCost)
            {
                GR_Point2d const p = entry.GetJointPosition();
                GR_Point2d const q = best.GetOtherExtremity().GetJointPosition();
                if (p.x != q.x || p.y != q.y)
                    better = GR_Point2d::PointLessYX()(p, q);
                else
                    better = GR_Vector2d::VectorLessSignedAngle()(entry.GetTangent(),
                                                                  best.GetOtherExtremity().GetTangent());
            }
            if (better)
            {
                best = leaving;
                bestCost = c;
                found = true;
            }
        }
    }
    return found ? best : current;
}

void FL_DrawingOptimizer::FindOptimalTraversalOrder(GR_Layer const* layer,
                                                    std::vector<GR_StrokeAccess>& order)
{
    m_visited.clear();
    order.clear();
    if (!layer || layer->GetStrokeCount() == 0)
        return;
    std::set<GR_Color const*> colours;
    std::set<std::tuple<long long, int, float>> lines;
    for (GR_VectorStroke* stroke : layer->GetStrokes())
        if (GR_StrokeData const* data = Data(stroke))
        {
            for (GR_StrokeAttributes::StrokeSide side :
                 {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
                if (GR_Color const* c = data->GetColor(side).get())
                    colours.insert(c);
            GR_LineStyle const& line = data->GetLineStyle();
            lines.insert(
                {line.GetColorID().AsInt64(), static_cast<int>(line.GetLineType()), line.GetThickness()});
        }
    m_colourWeight = BitLength(static_cast<unsigned int>(colours.size()));
    m_lineStyleWeight = BitLength(static_cast<unsigned int>(lines.size()));

    // Start at a free stroke end, else at the last joint of odd degree, else at the first joint; a layer
    // without joints starts with its first stroke as stored.
    GR_StrokeAccess start;
    bool chosen = false;
    GR_StrokeAccess odd;
    bool hasOdd = false;
    for (auto const& joint : layer->GetJoints())
    {
        if (joint->GetRing().empty())
            continue;
        if (joint->GetJointDegree() == 1)
        {
            start = joint->GetRing().front().GetOtherExtremity();
            chosen = true;
            break;
        }
        if (joint->GetJointDegree() % 2 == 1)
        {
            odd = joint->GetRing().front().GetOtherExtremity();
            hasOdd = true;
        }
    }
    if (!chosen && hasOdd)
    {
        start = odd;
        chosen = true;
    }
    if (!chosen)
    {
        for (auto const& joint : layer->GetJoints())
            if (!joint->GetRing().empty())
            {
                start = joint->GetRing().front().GetOtherExtremity();
                chosen = true;
                break;
            }
    }
    if (!chosen)
        start =
            GR_StrokeAccess(layer->GetStrokes().front(), static_cast<GR_StrokeAccess::StrokeExtremity>(1));
    m_visited.insert(start.GetStroke());
    order.push_back(start);
    GR_StrokeAccess current = start;
    while (m_visited.size() < layer->GetStrokeCount())
    {
        GR_StrokeAccess const next = GetBestNextStrokeAccess(layer, current);
        if (next == current || m_visited.count(next.GetStroke()))
            break;
        m_visited.insert(next.GetStroke());
        order.push_back(next);
        current = next;
    }
}

void FL_DrawingOptimizer::MergeDrawings(GR_VectorDrawingObj const* source, GR_VectorDrawingObj* target,
                                        VS_Matrix const& m)
{
    if (!source || !target)
        return;
    double const w = m.m[15] != 0.0f ? m.m[15] : 1.0;
    double const a = m.m[0] / w;
    double const b = m.m[1] / w;
    double const c = m.m[4] / w;
    double const d = m.m[5] / w;
    double const tx = m.m[12] / w;
    double const ty = m.m[13] / w;
    GR_VectorDrawingObj* copy = nullptr;
    DB_CopyObject(source, copy, nullptr, AS_DopeSheetId(-1));
    std::unique_ptr<GR_VectorDrawingObj> const owned(copy);
    if (!copy)
        return;
    for (GR_Layer* layer : copy->GetLayers())
    {
        std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
        for (GR_VectorStroke* stroke : strokes)
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            GR_BezierPath2d path = data.GetPath();
            for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
            {
                GR_Point2d const p = path.GetPoint(i);
                path.SetPoint(i, GR_Point2d(p.x * a + p.y * c + tx, p.x * b + p.y * d + ty));
            }
            data.SetPath(path);
            layer->EraseStroke(stroke);
            layer->InsertStroke(data);
        }
    }
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(target);
    access.Paste(copy);
    access.SetCurrentDrawing(nullptr);
}

namespace
{
// The merge's view of the simplified strokes.
class SimplifiedStrokes : public GR_Merge::StrokeMap
{
public:
    explicit SimplifiedStrokes(FL_DrawingOptimizer::StrokeMap& map) : m_map(map) {}
    GR_StrokeData Convert(GR_VectorStroke* stroke) override { return m_map[stroke]; }

private:
    FL_DrawingOptimizer::StrokeMap& m_map;
};
} // namespace

void FL_DrawingOptimizer::Merge(bool direct)
{
    if (!m_drawing || m_drawing->GetLayerCount() < 2)
        return;
    if (direct)
    {
        // A mask clips by the union of its fills, whatever the stacking: every stroke goes into one new top
        // layer with its simplified data, and the batch's end joins them into one planar layer.
        std::vector<GR_Layer*> const layers = m_drawing->GetLayers();
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(m_drawing);
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const target = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
        if (target)
            for (GR_Layer* layer : layers)
            {
                std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(),
                                                            layer->GetStrokes().end());
                for (GR_VectorStroke* stroke : strokes)
                {
                    GR_StrokeData data;
                    if (GR_StrokeData const* simplified = Data(stroke))
                        data = *simplified;
                    else
                        stroke->GetStrokeData(data);
                    GR_VectorStroke* const made = access.Insert(data, layer);
                    if (made)
                        access.Move(made, target);
                    access.Erase(stroke);
                }
            }
        access.EndOperations(true);
        access.SetCurrentDrawing(nullptr);
    }
    else
    {
        // The merge reads the export's palettes to keep apart the layers whose fills let others show.
        CGraphicOps ops;
        ops.AttachPalettes(m_palettes, m_id);
        GR_DrawingAccess access(&ops);
        access.SetCurrentDrawing(m_drawing);
        SimplifiedStrokes map(m_simplified);
        GR_Merge(access).Merge(&map);
        access.SetCurrentDrawing(nullptr);
    }
    // The merged strokes already carry their simplified data.
    m_simplified.clear();
    for (GR_Layer* layer : m_drawing->GetLayers())
        for (GR_VectorStroke* stroke : layer->GetStrokes())
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            m_simplified[stroke] = data;
        }
}
