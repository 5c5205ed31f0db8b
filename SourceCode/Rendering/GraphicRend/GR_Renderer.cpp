#include "GR_Renderer.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_Color.h"
#include "CM_Texture.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_Color.h"
#include "GR_ColorTransformAutoSetter.h"
#include "GR_Contour.h"
#include "GR_DeformedData.h"
#include "GR_Layer.h"
#include "GR_PickableObj.h"
#include "GR_PickingColorTransform.h"
#include "GR_TextLayer.h"
#include "GR_VectorStroke.h"
#include "GR_ZVTriangulation.h"
#include "PR_Preferences.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"
#include "VS_GraphicOpsRend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// The single-precision 1.2 and 0.8 the widths and scales are compared and multiplied with.
constexpr double kPolylineWidth = 1.2000000476837158;
constexpr double kCameraScaleFactor = 0.800000011920929;
// Regions without a placement of their own map the colour's unit square onto this rectangle.
constexpr double kDefaultColorWidth = 5000.0;
constexpr double kDefaultColorHeight = 3500.0;
constexpr double kDelaunayMaxArea = 1000.0;
// The primitives of one region: its flat object, colour reference and indexed triangles, and their ends.
constexpr std::size_t kRegionBytes =
    sizeof(VS_CanvasObj::BeginFlatObjectPrim) + sizeof(VS_CanvasObj::BeginColorRefPrim) +
    sizeof(VS_CanvasObj::IndexedShapePrim) + 2 * sizeof(VS_CanvasObj::ArgumentLessPrim);
// A stroke recorded as one shape in its flat object.
constexpr std::size_t kLeastStrokeBytes = sizeof(VS_CanvasObj::BeginFlatObjectPrim) +
                                          sizeof(VS_CanvasObj::ShapePrim) +
                                          sizeof(VS_CanvasObj::ArgumentLessPrim);
// The clipping mask round a record's thick strokes.
constexpr std::size_t kClippingBytes = 3 * sizeof(VS_CanvasObj::MonadicPrim);
// Counting strokes' geometry beforehand makes it once more, which pays only where growing the arrays as the
// strokes come would copy much: a record of fewer strokes than this grows them as it goes (they double).
constexpr std::size_t kLeastCountedStrokes = 1024;

VS_Vector ToVector(GR_Point2d const& p, float z = 0.0f)
{
    return VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), z);
}

VS_Matrix ToVSMatrix(GR_Matrix2x3 const& t)
{
    VS_Matrix m;
    m.IdentityMatrix();
    m.m[0] = static_cast<float>(t.m00);
    m.m[1] = static_cast<float>(t.m01);
    m.m[4] = static_cast<float>(t.m10);
    m.m[5] = static_cast<float>(t.m11);
    m.m[12] = static_cast<float>(t.tx);
    m.m[13] = static_cast<float>(t.ty);
    return m;
}

// The unit left normal of the direction a to b; zero for a segment of length 0.
GR_Vector2d LeftNormal(GR_Point2d const& a, GR_Point2d const& b)
{
    GR_Vector2d d = b - a;
    double const length = d.GetLength();
    if (length == 0.0)
        return GR_Vector2d(0.0, 0.0);
    return GR_Vector2d(-d.y / length, d.x / length);
}

double Cross(GR_Vector2d const& u, GR_Vector2d const& v)
{
    return u.x * v.y - u.y * v.x;
}

// The crossing of the lines p + s u and q + t v; false when they are parallel.
bool LineCrossing(GR_Point2d const& p, GR_Vector2d const& u, GR_Point2d const& q, GR_Vector2d const& v,
                  GR_Point2d& out)
{
    double const denominator = Cross(u, v);
    if (std::fabs(denominator) < 1e-12 * std::max(1.0, u.GetLengthSq() * v.GetLengthSq()))
        return false;
    double const s = Cross(q - p, v) / denominator;
    out = p + u * s;
    return true;
}

bool IsNoColor(GR_Color const* colour)
{
    return !colour || colour->GetColorID() == CM_ColorId_t(-1);
}

VS_RGBA FromRgba(CM_Rgba const& c)
{
    return VS_RGBA(c.r, c.g, c.b, c.a);
}

unsigned long ColorRef(VS_RGBA const& c)
{
    return static_cast<unsigned long>(c.r) | (static_cast<unsigned long>(c.g) << 8) |
           (static_cast<unsigned long>(c.b) << 16);
}

// The colour object's canvas object and deformable flag, for gradients and textures; none for plain colours.
void ShaderOf(CM_StylizedColor const& stylized, VS_CanvasObjId& id, bool& deformable)
{
    id = VS_CanvasObjId();
    deformable = false;
    if (auto const* colour = dynamic_cast<CM_Color const*>(stylized.GetColor()))
    {
        if (colour->GetColorType() != eSolidColor)
        {
            id = colour->GetCanvasObjId();
            deformable = colour->IsDeformable();
        }
    }
    else if (auto const* texture = dynamic_cast<CM_Texture const*>(stylized.GetColor()))
    {
        id = texture->GetCanvasObjId(stylized.GetStyle());
        deformable = texture->IsDeformable();
    }
}

std::size_t CountStrokes(GR_Renderer::LayerInfo const& record)
{
    std::size_t count = 0;
    for (GR_Renderer::StrokeElem const& group : record.strokes)
        count += group.strokes.size();
    return count;
}

bool IsPickingMode(int mode)
{
    return mode == CGraphicOps::ePicking || mode == CGraphicOps::eToolPicking;
}

// Whether a stroke of that style is recorded: visible, or an invisible line kept for picking.
bool IsRecordedStroke(bool visible, GR_LineStyle const& style)
{
    return visible || style.GetLineType() == GR_LineStyle::Unpainted;
}

// Where stroke geometry goes: recorded into the builder, or only counted so that the builder makes room for
// a whole layer at once. Both run the same code below, so the count is the recording's.
struct RecordingOut
{
    static constexpr bool kRecords = true;
    VS_CanvasObjBuilder* builder;
    void BeginTriangles() { builder->BeginTriangleList(); }
    void BeginPolyline() { builder->BeginPolyline(); }
    void Vertex(VS_Vector const& v) { builder->AddVertice(v); }
    void End() { builder->EndObject(); }
};

struct CountingOut
{
    static constexpr bool kRecords = false;
    std::size_t vertices = 0;
    std::size_t shapes = 0;
    void BeginTriangles() { ++shapes; }
    void BeginPolyline() { ++shapes; }
    void Vertex(VS_Vector const&) { ++vertices; }
    void Vertices(std::size_t count) { vertices += count; }
    void End() {}
};

// A fan (its first point the hub) as the explicit triangles (previous, newest, hub) of a triangle list.
template <class Out> class FanTriangles
{
public:
    explicit FanTriangles(Out& out) : m_out(out) {}
    void Add(VS_Vector const& v)
    {
        if (m_count >= 2)
        {
            m_out.Vertex(m_previous);
            m_out.Vertex(v);
            m_out.Vertex(m_hub);
        }
        else if (m_count == 0)
            m_hub = v;
        m_previous = v;
        ++m_count;
    }

private:
    Out& m_out;
    VS_Vector m_hub;
    VS_Vector m_previous;
    int m_count = 0;
};

template <class Out> struct StrokeGeometry
{
    // A capsule round a to b of half-width w; without the half circle round a when skipStart is set.
    // capsApart: the body's two triangles, then a fan of each half circle from a corner at its own end,
    // instead of one fan of the whole outline from the corner a + n * w, which crosses the body once for
    // every point round b. The outline and its corners are the same: a rasteriser that takes a pixel by its
    // centre with shared edges drawn once (OpenGL's) fills the same pixels either way, and Mesa's pays for
    // the blocks of pixels each long thin triangle crosses. The vector tools' mask, which rounds corners to
    // whole pixels first, is drawn with the one fan.
    static void Segment(Out& out, std::vector<GR_Vector2d> const& circle, GR_Point2d const& a,
                        GR_Point2d const& b, double w, float z, bool skipStart, bool capsApart)
    {
        GR_Vector2d const n = LeftNormal(a, b);
        if (n.x == 0.0 && n.y == 0.0)
            return;
        GR_Vector2d const d(n.y, -n.x);
        // The circle's points beyond b (ahead of the direction) and beyond a (behind it); the ones square to
        // the direction, within 1e-9 of a right angle, belong to neither. Ordered clockwise: from +n over
        // the far side of b to -n, then from -n over the far side of a back to +n. On either half circle
        // that order is the one of cross / dot descending (the tangent of the angle from the direction, or
        // from its opposite), which spares an arc tangent for every point; only points within 1e-6 of
        // square ask the arc tangent on which side of the 1e-9 margin they lie.
        struct Arc
        {
            double key;
            GR_Vector2d v;
        };
        constexpr std::size_t kMost = 32;
        Arc endArc[kMost];
        Arc startArc[kMost];
        std::size_t ends = 0;
        std::size_t starts = 0;
        for (std::size_t i = 0; i < circle.size() && i < kMost; ++i)
        {
            GR_Vector2d const& v = circle[i];
            double const c = Cross(d, v);
            double const t = d.Dot(v);
            int side = t > 0.0 ? 1 : -1;
            if (std::fabs(t) < 1e-6)
            {
                double const angle = std::fabs(std::atan2(c, t));
                side = angle < M_PI / 2.0 - 1e-9 ? 1 : (angle > M_PI / 2.0 + 1e-9 ? -1 : 0);
            }
            if (side > 0)
                endArc[ends++] = {c / t, v};
            else if (side < 0 && !skipStart)
                startArc[starts++] = {c / t, v};
        }
        if constexpr (!Out::kRecords)
        {
            // A fan of 4 + ends + starts corners: three vertices for every corner after the second.
            out.BeginTriangles();
            out.Vertices(3 * (2 + ends + starts));
            out.End();
            return;
        }
        auto const descending = [](Arc const& x, Arc const& y) { return x.key > y.key; };
        std::sort(endArc, endArc + ends, descending);
        std::sort(startArc, startArc + starts, descending);
        out.BeginTriangles();
        if (capsApart)
        {
            // The same corners in the same turning order, so that every triangle keeps the fan's winding.
            {
                FanTriangles<Out> body(out);
                body.Add(ToVector(a + n * w, z));
                body.Add(ToVector(b + n * w, z));
                body.Add(ToVector(b - n * w, z));
                body.Add(ToVector(a - n * w, z));
            }
            {
                FanTriangles<Out> end(out);
                end.Add(ToVector(b + n * w, z));
                for (std::size_t i = 0; i < ends; ++i)
                    end.Add(ToVector(b + endArc[i].v * w, z));
                end.Add(ToVector(b - n * w, z));
            }
            FanTriangles<Out> start(out);
            start.Add(ToVector(a - n * w, z));
            for (std::size_t i = 0; i < starts; ++i)
                start.Add(ToVector(a + startArc[i].v * w, z));
            start.Add(ToVector(a + n * w, z));
            out.End();
            return;
        }
        FanTriangles<Out> fan(out);
        fan.Add(ToVector(a + n * w, z));
        fan.Add(ToVector(b + n * w, z));
        for (std::size_t i = 0; i < ends; ++i)
            fan.Add(ToVector(b + endArc[i].v * w, z));
        fan.Add(ToVector(b - n * w, z));
        fan.Add(ToVector(a - n * w, z));
        for (std::size_t i = 0; i < starts; ++i)
            fan.Add(ToVector(a + startArc[i].v * w, z));
        out.End();
    }

    // Segment a to b and the round join at b towards c.
    static void InnerSegment(Out& out, std::vector<GR_Vector2d> const& circle, GR_Point2d const& a,
                             GR_Point2d const& b, GR_Point2d const& c, double w, float z, bool capsApart)
    {
        GR_Vector2d const n1 = LeftNormal(a, b);
        if (n1.x == 0.0 && n1.y == 0.0)
        {
            Segment(out, circle, a, b, w, z, false, capsApart);
            return;
        }
        double const x = Cross(a - b, c - b);
        if (x == 0.0 && (a - b).Dot(c - b) < 0.0)
        {
            Segment(out, circle, a, b, w, z, true, capsApart);
            return;
        }
        out.BeginTriangles();
        {
            FanTriangles<Out> body(out);
            body.Add(ToVector(a + n1 * w, z));
            body.Add(ToVector(b + n1 * w, z));
            body.Add(ToVector(b - n1 * w, z));
            body.Add(ToVector(a - n1 * w, z));
        }
        out.End();
        GR_Vector2d const n2 = LeftNormal(b, c);
        if (x == 0.0 || (n2.x == 0.0 && n2.y == 0.0))
            return;
        // (a - b) x (c - b) > 0 is a right turn: the outer side of the join is the left one.
        double const side = x > 0.0 ? 1.0 : -1.0;
        GR_Vector2d const from = n1 * side;
        GR_Vector2d const to = n2 * side;
        double const total = std::acos(std::clamp(from.Dot(to), -1.0, 1.0));
        double const step =
            std::atan2(circle.size() > 1 ? circle[1].y : 0.0, circle.size() > 1 ? circle[1].x : 1.0);
        // Left outer side: the direction turns clockwise from n1 to n2; right outer side: anticlockwise.
        double const turn = x > 0.0 ? -1.0 : 1.0;
        out.BeginTriangles();
        FanTriangles<Out> fan(out);
        fan.Add(ToVector(b, z));
        fan.Add(ToVector(b + from * w, z));
        for (double angle = step; step > 0.0 && angle < total; angle += step)
            fan.Add(ToVector(b + from.GetRotatedVector(turn * angle) * w, z));
        fan.Add(ToVector(b + to * w, z));
        out.End();
    }

    // One quadrilateral from p0 to p1, mitred against its neighbours at joined ends, cut square at open ends.
    static void PlainSegment(Out& out, GR_Point2d const& prev, GR_Point2d const& p0, GR_Point2d const& p1,
                             GR_Point2d const& next, double w, bool startOpen, bool endOpen, float z)
    {
        GR_Vector2d const n = LeftNormal(p0, p1);
        if (n.x == 0.0 && n.y == 0.0)
            return;
        GR_Vector2d const d = p1 - p0;
        // The corner on one side (+1 or -1) at an end: the mitre with the neighbour's offset line on the
        // same side, or the square cut when the end is open or the lines do not cross.
        auto corner =
            [&](GR_Point2d const& end, GR_Point2d const& other, bool atStart, bool open, double side)
        {
            GR_Point2d const square = end + n * (w * side);
            if (open)
                return square;
            GR_Vector2d const neighbourNormal = atStart ? LeftNormal(other, end) : LeftNormal(end, other);
            if (neighbourNormal.x == 0.0 && neighbourNormal.y == 0.0)
                return square;
            GR_Vector2d const neighbourDirection = atStart ? end - other : other - end;
            GR_Point2d mitre;
            if (!LineCrossing(square, d, end + neighbourNormal * (w * side), neighbourDirection, mitre))
                return square;
            return mitre;
        };
        out.BeginTriangles();
        FanTriangles<Out> fan(out);
        fan.Add(ToVector(corner(p1, next, false, endOpen, 1.0), z));
        fan.Add(ToVector(corner(p0, prev, true, startOpen, 1.0), z));
        fan.Add(ToVector(corner(p0, prev, true, startOpen, -1.0), z));
        fan.Add(ToVector(corner(p1, next, false, endOpen, -1.0), z));
        out.End();
    }

    // The shapes of a stroke through count points: capsules and round joins, mitred quadrilaterals, or a
    // polyline when it is at most kPolylineWidth device pixels wide; capsApart as for Segment.
    static void Shapes(Out& out, GR_Point2d const* points, int count, double pixelWidth, double w, bool round,
                       bool capsApart)
    {
        if (pixelWidth > kPolylineWidth)
        {
            int const entry = std::clamp(static_cast<int>(pixelWidth * 0.25), 0, 24);
            std::vector<GR_Vector2d> const& circle = GR_Renderer::circleArray(entry);
            if (round)
            {
                if (count >= 2)
                    Segment(out, circle, points[0], points[1], w, 0.0f, false, capsApart);
                for (int i = 2; i <= count - 2; ++i)
                    InnerSegment(out, circle, points[i - 1], points[i], points[i + 1], w, 0.0f, capsApart);
                if (count >= 3)
                    Segment(out, circle, points[count - 2], points[count - 1], w, 0.0f, true, capsApart);
            }
            else if (count == 2)
                PlainSegment(out, points[0], points[0], points[1], points[1], w, true, true, 0.0f);
            else if (count > 2)
            {
                bool const closed = points[count - 1] == points[0];
                for (int j = 0; j <= count - 2; ++j)
                {
                    bool const first = j == 0;
                    bool const last = j == count - 2;
                    GR_Point2d const& prev = first ? points[count - 2] : points[j - 1];
                    GR_Point2d const& next = last ? points[1] : points[j + 2];
                    PlainSegment(out, prev, points[j], points[j + 1], next, w, first && !closed,
                                 last && !closed, 0.0f);
                }
            }
        }
        else
        {
            out.BeginPolyline();
            for (int i = 0; i < count; ++i)
                out.Vertex(ToVector(points[i]));
            out.End();
        }
    }
};
} // namespace

GR_Renderer::LayerInfoFunctor::~LayerInfoFunctor() = default;

bool GR_Renderer::ContourPred::operator()(ContourElem const& a, ContourElem const& b) const
{
    GR_Color const* const ca = a.contour ? a.contour->GetInsideColor().get() : nullptr;
    GR_Color const* const cb = b.contour ? b.contour->GetInsideColor().get() : nullptr;
    CM_ColorId_t const ia = ca ? ca->GetColorID() : CM_ColorId_t(-1);
    CM_ColorId_t const ib = cb ? cb->GetColorID() : CM_ColorId_t(-1);
    if (ia.GetHighWord() != ib.GetHighWord())
        return ia.GetHighWord() < ib.GetHighWord();
    return ia.GetLowWord() < ib.GetLowWord();
}

bool GR_Renderer::ColorTransform::ShadeTexture() const
{
    return m_transform && m_transform->ShadeTextures();
}

bool GR_Renderer::ColorTransform::DrawTexture() const
{
    return !m_transform || m_transform->DrawTextures();
}

void GR_Renderer::ColorTransform::ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last,
                                                      VS_RGBA* out) const
{
    if (m_transform)
        m_transform->ApplyColorTransform(first, last, out);
    else if (out != first)
        std::copy(first, last, out);
}

VS_RGBA GR_Renderer::ColorTransform::ApplyColorTransform(VS_RGBA const& colour) const
{
    return m_transform ? m_transform->ApplyColorTransform(colour) : colour;
}

bool GR_Renderer::ColorTransformWithColorId::ShadeTexture() const
{
    return m_transform && m_transform->ShadeTextures();
}

bool GR_Renderer::ColorTransformWithColorId::DrawTexture() const
{
    return !m_transform || m_transform->DrawTextures();
}

void GR_Renderer::ColorTransformWithColorId::ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last,
                                                                 VS_RGBA* out) const
{
    for (; first != last; ++first, ++out)
        *out = ApplyColorTransform(*first);
}

VS_RGBA GR_Renderer::ColorTransformWithColorId::ApplyColorTransform(VS_RGBA const& colour) const
{
    return m_transform ? m_transform->ApplyColorTransform(colour, m_colorId) : colour;
}

void GR_Renderer::ColorTransformWithColorId::SetReference(unsigned id)
{
    auto const found = std::find(m_data.flatIds.begin(), m_data.flatIds.end(), id);
    if (found == m_data.flatIds.end())
    {
        m_colorId = CM_ColorId_t();
        m_canvasObjId = VS_CanvasObjId();
        return;
    }
    std::size_t const index = static_cast<std::size_t>(found - m_data.flatIds.begin());
    m_colorId = index < m_data.colorIds.size() ? m_data.colorIds[index] : CM_ColorId_t();
    m_canvasObjId = index < m_data.canvasObjIds.size() ? m_data.canvasObjIds[index] : VS_CanvasObjId();
}

unsigned GR_Renderer::ColorTransformWithColorId::GetColorId() const
{
    return static_cast<unsigned>(VS_CanvasObjIdFriend::GetId(m_canvasObjId));
}

GR_Renderer::GR_Renderer() : m_triangulator(std::make_unique<GR_ZVTriangulation>()) {}

GR_Renderer::~GR_Renderer() = default;

VS_CanvasObjBuilder* GR_Renderer::Builder(CGraphicOps const& ops) const
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    return part ? part->GetVisualBuilder() : nullptr;
}

std::vector<GR_Vector2d> const& GR_Renderer::circleArray(int k)
{
    static std::vector<GR_Vector2d> const* const circles = []
    {
        auto* table = new std::vector<GR_Vector2d>[25];
        for (int entry = 0; entry < 25; ++entry)
        {
            int const n = entry + 3;
            for (int i = 0; i < n; ++i)
            {
                double const angle = 2.0 * M_PI * i / n;
                table[entry].emplace_back(std::cos(angle), std::sin(angle));
            }
        }
        return table;
    }();
    return circles[std::clamp(k, 0, 24)];
}

double GR_Renderer::getDiscretizationScale(CGraphicOps const& ops) const
{
    double scale = ops.GetDiscretizationScale();
    if (!ops.IsInDrawingMode())
        scale *= kCameraScaleFactor;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &scale, sizeof bits);
    bits &= ~((std::uint64_t(1) << 23) - 1);
    std::memcpy(&scale, &bits, sizeof bits);
    return scale;
}

void GR_Renderer::init(CGraphicOps& ops)
{
    m_triangulator->GetPointCollection().Clear();
    m_indexMap.clear();
    m_vertexPool.clear();
    m_strokeMap.clear();
    m_discretizationScale = getDiscretizationScale(ops);
}

int GR_Renderer::discretizeBezierPath(double scale, std::vector<GR_Point2d>& out,
                                      GR_BezierPath2d const& path) const
{
    if (!m_discretizer || m_discretizerScale != scale)
    {
        m_discretizer = std::make_unique<GR_BezierPathDiscretizer>(scale, nullptr);
        m_discretizerScale = scale;
    }
    return m_discretizer->Discretize(path, out);
}

GR_Renderer::DiscretizedVectorStrokeInfo GR_Renderer::getDiscretizedStrokeInfo(GR_VectorStroke const* stroke)
{
    if (DiscretizedVectorStrokeInfo const* const found = m_strokeMap.find(stroke))
        return *found;
    DiscretizedVectorStrokeInfo info;
    info.start = static_cast<int>(m_vertexPool.size());
    int count = 0;
    if (GR_Point2d const* points = getDiscretizedStrokeData(stroke, count); points && count > 0)
    {
        m_vertexPool.insert(m_vertexPool.end(), points, points + count);
        info.count = count;
    }
    else if (stroke)
        info.count = discretizeBezierPath(m_discretizationScale, m_vertexPool, stroke->GetBezierPath());
    m_strokeMap.emplace(stroke, info);
    return info;
}

bool GR_Renderer::getStrokeRenderingParams(CGraphicOps& ops, GR_LineStyle const& style, VS_RGBA& colour,
                                           bool& hairline, float& width, bool& round) const
{
    hairline = false;
    width = 1.0f;
    bool visible = false;
    switch (style.GetLineType())
    {
    case GR_LineStyle::Hairline:
        width = static_cast<float>(ops.DeviceToModel(1.0));
        hairline = true;
        visible = true;
        break;
    case GR_LineStyle::Thick:
        width = style.GetThickness();
        round = style.GetFlag();
        visible = true;
        break;
    default:
        break;
    }
    colour = VS_RGBA(64, 128, 255, 255);
    if (IsPickingMode(ops.GetPickMode()))
        colour = ops.ApplyColor(0UL);
    else if (visible)
    {
        CM_StylizedColor const stylized = ops.GetColor(style.GetColorID());
        CM_BaseColorObj const* const object = stylized.GetColor();
        auto const* const asColor = dynamic_cast<CM_Color const*>(object);
        if (object && object->GetKindOfColor() == CM_BaseColorObj::eTexture)
        {
            colour = ops.ApplyColor(0UL);
            colour.a = 255;
        }
        else if (asColor && asColor->GetColorType() != eSolidColor)
        {
            VS_RGBA const start = FromRgba(asColor->GetColor(stylized.GetStyle(), 0.0));
            colour = ops.ApplyColor(ColorRef(start));
            colour.a = start.a;
        }
        else
            colour = ops.ApplyColor(style.GetColorID());
    }
    return visible;
}

void GR_Renderer::drawStroke(CGraphicOps& ops, DiscretizedVectorStrokeInfo const& info, VS_RGBA colour,
                             bool hairline, float width, bool round, unsigned id, unsigned flags,
                             GR_VectorStroke const* stroke, bool capsApart)
{
    VS_CanvasObjBuilder* const builder = Builder(ops);
    if (!builder || info.count <= 0)
        return;
    if (ops.m_deformation)
        flags |= 0x20;
    int count = 0;
    GR_Point2d const* const points = strokePoints(stroke, info, count);
    if (!points)
        return;

    double pixelWidth = 1.0;
    double w = width;
    if (hairline)
        w = 1.0;
    else
        pixelWidth = std::fabs(2.0 * getDiscretizationScale(ops) * width);

    GR_Box2d box;
    for (int i = 0; i < count; ++i)
        box.AddClosed(points[i]);
    box.Enlarge(2.0 * w);
    m_strokeExtent.Add(box);
    builder->BeginFlatObject(ToVector(box.GetMin()), ToVector(box.GetMax()), id, flags);
    builder->AddColor(colour);

    RecordingOut out{builder};
    // Bones move each corner on its own, which may bend the outline: its triangles are then what it is.
    StrokeGeometry<RecordingOut>::Shapes(out, points, count, pixelWidth, w, round,
                                         capsApart && !ops.m_deformation);
    builder->EndFlatObject();
}

GR_Point2d const* GR_Renderer::strokePoints(GR_VectorStroke const* stroke,
                                            DiscretizedVectorStrokeInfo const& info, int& count) const
{
    count = 0;
    GR_Point2d const* const points = stroke ? getDiscretizedStrokeData(stroke, count) : nullptr;
    if (points && count > 0)
        return points;
    if (info.start < 0 || info.start + info.count > static_cast<int>(m_vertexPool.size()))
        return nullptr;
    count = info.count;
    return m_vertexPool.data() + info.start;
}

GR_Renderer::StrokeRoom GR_Renderer::countStrokes(CGraphicOps& ops, LayerInfo const& record, bool flattened)
{
    StrokeRoom room;
    // The strokes of a group share their line style: its parameters are asked once for its run.
    bool haveStyle = false;
    GR_LineStyle style;
    bool recorded = false;
    bool hairline = false;
    float width = 1.0f;
    bool round = true;
    double const scale = getDiscretizationScale(ops);
    for (StrokeElem const& group : record.strokes)
        for (GR_VectorStroke* stroke : group.strokes)
        {
            if (!stroke || (m_strokeMap.find(stroke) != nullptr) != flattened)
                continue;
            if (!haveStyle || !(style == stroke->GetLineStyle()))
            {
                style = stroke->GetLineStyle();
                haveStyle = true;
                VS_RGBA colour;
                round = true;
                recorded = IsRecordedStroke(
                    getStrokeRenderingParams(ops, style, colour, hairline, width, round), style);
            }
            if (!recorded)
                continue;
            DiscretizedVectorStrokeInfo const info = getDiscretizedStrokeInfo(stroke);
            int count = 0;
            GR_Point2d const* const points = info.count > 0 ? strokePoints(stroke, info, count) : nullptr;
            if (!points)
                continue;
            double const pixelWidth = hairline ? 1.0 : std::fabs(2.0 * scale * width);
            CountingOut out;
            StrokeGeometry<CountingOut>::Shapes(out, points, count, pixelWidth, hairline ? 1.0 : width, round,
                                                true);
            room.vertices += out.vertices;
            room.shapes += out.shapes;
            room.bytes += sizeof(VS_CanvasObj::BeginFlatObjectPrim) + sizeof(VS_CanvasObj::ArgumentLessPrim) +
                          out.shapes * sizeof(VS_CanvasObj::ShapePrim);
        }
    return room;
}

void GR_Renderer::drawStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle,
                                    GR_Point2d const& a, GR_Point2d const& b, double w, float z,
                                    bool skipStart)
{
    RecordingOut out{builder};
    StrokeGeometry<RecordingOut>::Segment(out, circle, a, b, w, z, skipStart, false);
}

void GR_Renderer::drawInnerStrokeSegment(VS_CanvasObjBuilder* builder, std::vector<GR_Vector2d> const& circle,
                                         GR_Point2d const& a, GR_Point2d const& b, GR_Point2d const& c,
                                         double w, float z)
{
    RecordingOut out{builder};
    StrokeGeometry<RecordingOut>::InnerSegment(out, circle, a, b, c, w, z, false);
}

void GR_Renderer::drawPlainStrokeSegment(VS_CanvasObjBuilder* builder, GR_Point2d const& prev,
                                         GR_Point2d const& p0, GR_Point2d const& p1, GR_Point2d const& next,
                                         double w, bool startOpen, bool endOpen, float z)
{
    RecordingOut out{builder};
    StrokeGeometry<RecordingOut>::PlainSegment(out, prev, p0, p1, next, w, startOpen, endOpen, z);
}

bool GR_Renderer::contourIsInteresting(CGraphicOps const& ops, GR_Contour const* contour,
                                       double minArea) const
{
    if (!contour)
        return false;
    if (!contour->IsOutlineContour())
    {
        GR_Contour const* const component = contour->GetParentComponent();
        if (component && !component->GetParent())
            return true;
    }
    GR_Box2d const& box = contour->GetBox();
    if (box.IsEmpty())
        return false;
    double const k = ops.ModelToDevice(1.0);
    return box.GetArea() * k * k > minArea;
}

void GR_Renderer::feedContourPointsToCollection(GR_Contour const* contour)
{
    if (!contour)
        return;
    std::vector<GR_StrokeAccess>& ring = m_ring;
    ring.clear();
    contour->GetBoundary(ring);
    int total = 0;
    std::vector<DiscretizedVectorStrokeInfo>& infos = m_ringInfos;
    infos.clear();
    for (GR_StrokeAccess const& access : ring)
    {
        infos.push_back(getDiscretizedStrokeInfo(access.GetStroke()));
        total += infos.back().count - 1;
    }
    if (total <= 2)
        return;
    GR_TriangulationPointCollection& collection = m_triangulator->GetPointCollection();
    collection.BeginPath();
    auto add = [&](int poolIndex)
    {
        GR_TriangulationPoint point(m_vertexPool[static_cast<std::size_t>(poolIndex)]);
        int32_t const before = collection.GetSize();
        collection.AddPoint(point);
        if (collection.GetSize() > before)
            m_indexMap.push_back(poolIndex);
    };
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        DiscretizedVectorStrokeInfo const& info = infos[i];
        if (info.count < 2)
            continue;
        // The walk heads for the access's extremity: forwards towards the end.
        if (ring[i].GetExtremity() == GR_StrokeEnd::End)
            for (int k = info.start; k < info.start + info.count - 1; ++k)
                add(k);
        else
            for (int k = info.start + info.count - 1; k > info.start; --k)
                add(k);
    }
    collection.EndPath();
}

void GR_Renderer::drawContour(CGraphicOps& ops, GR_Contour const* contour, unsigned id, bool, double minArea)
{
    if (!contour)
        return;
    bool const deformed = ops.m_deformation && !ops.m_deformation->first.empty();
    if (!deformed && !contourIsInteresting(ops, contour, minArea))
        return;
    GR_Color const* const inside = contour->GetInsideColor().get();
    unsigned flags = 0x02;
    bool refine = true;
    if (deformed)
    {
        flags = 0x22;
        CM_BaseColorObj const* const object =
            inside ? ops.GetColor(inside->GetColorID()).GetColor() : nullptr;
        if (auto const* texture = dynamic_cast<CM_Texture const*>(object))
            refine = texture->IsDeformable();
        else if (auto const* colour = dynamic_cast<CM_Color const*>(object))
        {
            if (colour->GetColorType() == eSolidColor)
                refine = false;
            else if (colour->GetColorType() == eLinearGradient)
                refine = colour->IsDeformable();
        }
    }
    if (!IsNoColor(inside))
        flags |= 0x05;
    VS_CanvasObjBuilder* const builder = Builder(ops);
    if (!builder)
        return;
    GR_Box2d const& box = contour->GetBox();
    m_indexMap.clear();
    m_triangulator->GetPointCollection().Clear();

    if (deformed)
    {
        GR_Delaunay::Settings settings;
        settings.maxArea = kDelaunayMaxArea;
        initDelaunaySettings(settings);
        if (!refine)
            settings.maxArea = -1.0;
        GR_Delaunay::Triangulation triangulation;
        GR_Delaunay::compute(contour, triangulation, settings, delaunayDiscretizedStrokeMap());
        if (triangulation.triangles.empty())
            return;
        // Triangles no bone moves first, then bone by bone along each bone.
        GR_DeformedData::sortTrianglesTemplate(ops, triangulation, triangulation.neighbours, m_deformEngine);
        for (GR_Point2d const& point : triangulation.points)
        {
            m_indexMap.push_back(static_cast<int>(m_vertexPool.size()));
            m_vertexPool.push_back(point);
        }
        if (builder->BeginFlatObject(ToVector(box.GetMin()), ToVector(box.GetMax()), id, flags))
        {
            drawTrianglesOfTheContour(ops, inside, box, triangulation.triangles, id, refine);
            builder->EndFlatObject();
        }
        return;
    }

    feedContourPointsToCollection(contour);
    GR_TriangulationPointCollection& collection = m_triangulator->GetPointCollection();
    if (collection.GetSize() <= 2)
        return;
    // The holes: the components nested in the region.
    for (UT_SharedPtr<GR_Contour> const& child : contour->GetChildrenComponents())
        if (child && contourIsInteresting(ops, child.get(), minArea))
            feedContourPointsToCollection(child.get());
    m_triangulator->Triangulate();
    int32_t const added = m_triangulator->GetAddedPointCount();
    for (int32_t i = collection.GetSize() - added; i < collection.GetSize(); ++i)
    {
        m_indexMap.push_back(static_cast<int>(m_vertexPool.size()));
        m_vertexPool.push_back(collection[i].m_position);
    }
    std::vector<GR_Delaunay::Triangle> const& triangles = m_triangulator->GetTriangles();
    if (triangles.empty())
        return;
    if (builder->BeginFlatObject(ToVector(box.GetMin()), ToVector(box.GetMax()), id, flags))
    {
        drawTrianglesOfTheContour(ops, inside, box, triangles, id, refine);
        builder->EndFlatObject();
    }
}

void GR_Renderer::drawTrianglesOfTheContour(CGraphicOps& ops, GR_Color const* insideColour,
                                            GR_Box2d const& region,
                                            std::vector<GR_Delaunay::Triangle> const& triangles, unsigned,
                                            bool refine)
{
    VS_CanvasObjBuilder* const builder = Builder(ops);
    if (!builder || m_indexMap.empty() || triangles.empty())
        return;
    CM_StylizedColor const stylized =
        insideColour ? ops.GetColor(insideColour->GetColorID()) : CM_StylizedColor();
    GR_Box2d box = region;
    box.Enlarge(0.1);
    GR_Matrix2x3 matrix(kDefaultColorWidth, 0.0, 0.0, kDefaultColorHeight, box.GetMin().x, box.GetMin().y);
    if (insideColour && insideColour->IsMatrixInitialized())
        matrix = insideColour->GetMatrix();
    GR_Matrix2x3 inverse;
    if (!inverse.MatrixInverse(matrix))
        inverse.Identity();
    GR_Box2d colourSpace;
    GR_Point2d const corners[4] = {box.GetMin(), GR_Point2d(box.GetMax().x, box.GetMin().y), box.GetMax(),
                                   GR_Point2d(box.GetMin().x, box.GetMax().y)};
    for (GR_Point2d const& corner : corners)
        colourSpace.AddClosed(inverse.Transform(corner));

    VS_CanvasObjId canvasObjId;
    bool deformable = false;
    ShaderOf(stylized, canvasObjId, deformable);
    VS_RGBA base(128, 128, 128, 255);
    if (auto const* colour = dynamic_cast<CM_Color const*>(stylized.GetColor()))
        base = FromRgba(colour->GetColor(stylized.GetStyle()));
    builder->AddColor(base);
    builder->BeginColorRef(ToVector(colourSpace.GetMin()), ToVector(colourSpace.GetMax()), canvasObjId, base,
                           ToVSMatrix(matrix), ToVSMatrix(inverse), deformable, refine);
    renderTriangles(builder, triangles, base);
    builder->EndColorRef();
}

void GR_Renderer::renderTriangles(VS_CanvasObjBuilder* builder,
                                  std::vector<GR_Delaunay::Triangle> const& triangles, VS_RGBA colour)
{
    builder->BeginIndexedTriangleSet();
    builder->ReserveVerticeSpace(static_cast<int>(m_indexMap.size()));
    builder->AddColor(colour);
    int const size = static_cast<int>(m_indexMap.size());
    for (GR_Delaunay::Triangle const& triangle : triangles)
    {
        // A corner outside the map would index nothing recorded: the triangle is left out.
        if (triangle[0] < 0 || triangle[0] >= size || triangle[1] < 0 || triangle[1] >= size ||
            triangle[2] < 0 || triangle[2] >= size)
            continue;
        for (int corner = 0; corner < 3; ++corner)
            builder->AddIndex(m_indexMap[static_cast<std::size_t>(triangle[corner])]);
    }
    builder->EndObject();
}

void GR_Renderer::sortContours(CGraphicOps* ops, std::vector<ContourElem>& elements)
{
    if (!ops || elements.size() < 2)
        return;
    std::vector<GR_Point2d> keys;
    keys.reserve(elements.size());
    for (ContourElem const& element : elements)
        keys.push_back(element.contour ? element.contour->GetBox().GetCenter() : GR_Point2d());
    std::vector<std::size_t> order(elements.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b)
              { return keys[a].x < keys[b].x || (keys[a].x == keys[b].x && keys[a].y < keys[b].y); });
    std::vector<ContourElem> sorted;
    sorted.reserve(elements.size());
    for (std::size_t index : order)
        sorted.push_back(elements[index]);
    elements.swap(sorted);
}

VS_CanvasObj* GR_Renderer::buildCanvasObj(CGraphicOps& ops, LayerInfos const& records, double minArea)
{
    VS_CanvasObjBuilder* const builder = Builder(ops);
    if (!builder)
        return nullptr;
    GR_GraphicNormalColorTransform normal;
    GR_ColorTransformAutoSetter setter(ops);
    setter.Set(&normal);
    int const savedMode = ops.GetPickMode();
    ops.SetPickMode(CGraphicOps::eNoPicking);
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    bool const stencilForPencils = !prefs || prefs->m_useStencilForPencils;

    builder->Begin(false);
    for (LayerInfoPtr const& record : records)
    {
        if (!record)
            continue;
        init(ops);
        if (record->layer)
            m_strokeMap.reserve(record->layer->GetStrokes().size());
        bool const pushed = record->matrix != nullptr;
        if (pushed)
        {
            builder->PushMatrix();
            builder->AddModelMatrix(*record->matrix);
        }
        // Room is made for each part of a record at once, counted beforehand: a large layer then allocates
        // its arrays once instead of copying them as they grow.
        StrokeRoom flattened;
        if (!record->contours.empty())
        {
            builder->SetBlendMode(VS_CanvasObjBuilder::eNormalBlend);
            builder->BeginGroupOfIndexedPrimitives();
            // The strokes' primitives are not known before the regions flatten them: each takes at least one
            // shape.
            builder->ReserveRecordingSpace(record->contours.size() * kRegionBytes +
                                               CountStrokes(*record) * kLeastStrokeBytes + kClippingBytes,
                                           record->contours.size());
            for (ContourElem const& element : record->contours)
                drawContour(ops, element.contour, element.id, false, minArea);
            // The strokes the regions flattened are counted before the shared points are added, so that both
            // take one allocation; flattening more strokes before then would change the points.
            flattened = countStrokes(ops, *record, true);
            builder->ReserveVerticeSpace(static_cast<int>(m_vertexPool.size() + flattened.vertices));
            builder->AddVertices(m_vertexPool.data(), static_cast<int>(m_vertexPool.size()));
            builder->EndGroupOfIndexedPrimitives();
        }
        if (!record->strokes.empty())
        {
            StrokeRoom const others = CountStrokes(*record) >= kLeastCountedStrokes
                                          ? countStrokes(ops, *record, false)
                                          : StrokeRoom();
            builder->ReserveVerticeSpace(static_cast<int>(flattened.vertices + others.vertices));
            builder->ReserveRecordingSpace(flattened.bytes + others.bytes + kClippingBytes,
                                           flattened.shapes + others.shapes);
            m_strokeExtent.SetEmpty();
            bool clipping = false;
            // The strokes of a group share their line style: its parameters are asked once for its run.
            bool haveStyle = false;
            GR_LineStyle lastStyle;
            VS_RGBA colour;
            bool hairline = false;
            float width = 1.0f;
            bool round = true;
            bool visible = false;
            for (StrokeElem const& group : record->strokes)
                for (GR_VectorStroke* stroke : group.strokes)
                {
                    if (!stroke)
                        continue;
                    GR_LineStyle const& style = stroke->GetLineStyle();
                    if (!haveStyle || !(lastStyle == style))
                    {
                        haveStyle = true;
                        lastStyle = style;
                        hairline = false;
                        width = 1.0f;
                        round = true;
                        visible = getStrokeRenderingParams(ops, style, colour, hairline, width, round);
                    }
                    if (visible)
                    {
                        if (!clipping && stencilForPencils && style.GetLineType() == GR_LineStyle::Thick)
                        {
                            builder->BeginClippingMask(false, 1);
                            clipping = true;
                        }
                        drawStroke(ops, getDiscretizedStrokeInfo(stroke), colour, hairline, width, round,
                                   group.id, 0x03, stroke, true);
                    }
                    else if (style.GetLineType() == GR_LineStyle::Unpainted)
                        drawStroke(ops, getDiscretizedStrokeInfo(stroke), colour, hairline, width, round,
                                   group.id, 0x02, stroke, true);
                }
            if (clipping)
            {
                builder->EndClippingMask(1);
                builder->ClearClippingMask(ToVector(m_strokeExtent.GetMin()),
                                           ToVector(m_strokeExtent.GetMax()), 1);
            }
        }
        if (pushed)
            builder->PopMatrix();
    }
    VS_CanvasObj* const object = builder->End();
    if (object)
        object->setupFakeTextureCoords();
    ops.SetPickMode(savedMode);
    return object;
}

void GR_Renderer::drawCanvasObj(CGraphicOps& ops, SmPtr<VS_Shader> canvasObject,
                                LayerInfoFunctor const& functor)
{
    VS_Shader* const shader = canvasObject.get();
    if (!shader)
        return;
    unsigned mask = (ops.m_shadow || ops.m_objectKind == CGraphicOps::eClipMaskObject) ? 0u : 0x10u;
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    if (prefs && prefs->m_startupHardwareShaders)
        mask |= 0x80;
    if (!HasDelaunayTransform())
        mask |= 0x100;

    if (shader->IsColorDirty())
    {
        GR_GraphicNormalColorTransform normal;
        GR_ColorTransformAutoSetter setter(ops);
        setter.Set(&normal);
        int const savedMode = ops.GetPickMode();
        ops.SetPickMode(CGraphicOps::eNoPicking);
        LayerInfos records;
        functor.populate(records);
        updateColors(ops, records, shader);
        ops.SetPickMode(savedMode);
    }

    VS_Vector const zero(0.0f, 0.0f, 0.0f);
    int const mode = ops.GetPickMode();
    if (IsPickingMode(mode) || mode == CGraphicOps::eScenePicking)
    {
        LayerInfos records;
        functor.populate(records);
        if (mode == CGraphicOps::eScenePicking)
            updateSpPickingColors(ops, records, shader);
        else
            updatePickingColors(ops, records, shader);
        // The next normal draw computes the real colours again.
        shader->SetColorDirty(true);
        shader->Draw(ops, nullptr, false, zero, zero, 2);
        return;
    }
    GR_GraphicOpsColorTransform* const transform = ops.GetColorTransform();
    if (!transform || transform->IsIdentityColorTransform())
    {
        shader->Draw(ops, nullptr, false, zero, zero, mask | 1);
        return;
    }
    mask |= 5;
    if (transform->NeedColorId())
    {
        LayerInfos records;
        functor.populate(records);
        GR_RendererColorRefData data;
        initColorRefData(ops, data, records);
        ColorTransformWithColorId withId(data, transform);
        shader->Draw(ops, &withId, false, zero, zero, mask);
    }
    else
    {
        ColorTransform wrapper(transform);
        shader->Draw(ops, &wrapper, false, zero, zero, mask);
    }
}

void GR_Renderer::fillColorRefArray(VS_ArrayType<VS_ColorRef>& array, CGraphicOps& ops,
                                    LayerInfos const& records)
{
    // Regions come sorted by colour and the strokes of a group share their line style: each colour and
    // style is resolved once for its run, not once per region or stroke, and a group of one style gets one
    // reference (the object looks up the first of an id).
    struct ContourColour
    {
        bool valid = false;
        bool painted = false;
        CM_ColorId_t id;
        VS_RGBA colour;
        VS_CanvasObjId canvasObjId;
        bool deformable = false;
    } last;
    struct StrokeColour
    {
        bool valid = false;
        GR_LineStyle style;
        VS_RGBA colour;
        bool recorded = false;
        // The group whose reference was added last with that style: a second one would be the same.
        StrokeElem const* group = nullptr;
    } lastStroke;
    // The colour of a region of that inside colour id (null: unpainted), looked up once for a run of them.
    auto regionColour = [&](CM_ColorId_t const* id)
    {
        bool const painted = id != nullptr;
        if (!last.valid || last.painted != painted || (painted && !(last.id == *id)))
        {
            CM_StylizedColor const stylized = painted ? ops.GetColor(*id) : CM_StylizedColor();
            last.valid = true;
            last.painted = painted;
            if (painted)
                last.id = *id;
            last.colour = VS_RGBA(128, 128, 128, 255);
            ShaderOf(stylized, last.canvasObjId, last.deformable);
            if (auto const* plain = dynamic_cast<CM_Color const*>(stylized.GetColor()))
                last.colour = FromRgba(plain->GetColor(stylized.GetStyle()));
        }
    };
    auto strokeStyle = [&](GR_LineStyle const& style)
    {
        if (!lastStroke.valid || !(lastStroke.style == style))
        {
            bool hairline = false;
            float width = 1.0f;
            bool round = true;
            bool const visible =
                getStrokeRenderingParams(ops, style, lastStroke.colour, hairline, width, round);
            lastStroke.valid = true;
            lastStroke.style = style;
            lastStroke.recorded = IsRecordedStroke(visible, style);
            lastStroke.group = nullptr;
        }
    };
    for (LayerInfoPtr const& record : records)
    {
        if (!record)
            continue;
        ColourKeys const* const keys = record->colourKeys.get();
        bool const keyed = keys && keys->regionColours.size() == record->contours.size() &&
                           keys->groupStyles.size() == record->strokes.size();
        for (std::size_t i = 0; i < record->contours.size(); ++i)
        {
            ContourElem const& element = record->contours[i];
            if (keyed)
                regionColour(&keys->regionColours[i]);
            else
            {
                GR_Color const* const inside =
                    element.contour ? element.contour->GetInsideColor().get() : nullptr;
                regionColour(inside ? &inside->GetColorID() : nullptr);
            }
            array.emplace_back(element.id, last.colour, last.canvasObjId, last.deformable);
        }
        for (std::size_t g = 0; g < record->strokes.size(); ++g)
        {
            StrokeElem const& group = record->strokes[g];
            if (keyed)
            {
                // The strokes of a group share its style: one look, one reference.
                if (group.strokes.empty())
                    continue;
                strokeStyle(keys->groupStyles[g]);
                if (lastStroke.recorded && lastStroke.group != &group)
                {
                    array.emplace_back(group.id, lastStroke.colour, VS_CanvasObjId(), false);
                    lastStroke.group = &group;
                }
                continue;
            }
            for (GR_VectorStroke* stroke : group.strokes)
            {
                if (!stroke)
                    continue;
                strokeStyle(stroke->GetLineStyle());
                if (lastStroke.recorded && lastStroke.group != &group)
                {
                    array.emplace_back(group.id, lastStroke.colour, VS_CanvasObjId(), false);
                    lastStroke.group = &group;
                }
            }
        }
    }
}

void GR_Renderer::initColorRefData(CGraphicOps& ops, GR_RendererColorRefData& data, LayerInfos const& records)
{
    for (LayerInfoPtr const& record : records)
    {
        if (!record)
            continue;
        for (ContourElem const& element : record->contours)
        {
            GR_Color const* const inside =
                element.contour ? element.contour->GetInsideColor().get() : nullptr;
            CM_ColorId_t const colourId = inside ? inside->GetColorID() : CM_ColorId_t(-1);
            VS_CanvasObjId id;
            bool deformable = false;
            ShaderOf(ops.GetColor(colourId), id, deformable);
            data.flatIds.push_back(element.id);
            data.colorIds.push_back(colourId);
            data.canvasObjIds.push_back(id);
        }
        for (StrokeElem const& group : record->strokes)
            for (GR_VectorStroke* stroke : group.strokes)
            {
                if (!stroke)
                    continue;
                VS_RGBA colour;
                bool hairline = false;
                float width = 1.0f;
                bool round = true;
                bool const visible =
                    getStrokeRenderingParams(ops, stroke->GetLineStyle(), colour, hairline, width, round);
                if (!IsRecordedStroke(visible, stroke->GetLineStyle()))
                    continue;
                data.flatIds.push_back(group.id);
                data.colorIds.push_back(stroke->GetLineStyle().GetColorID());
                data.canvasObjIds.push_back(VS_CanvasObjId());
            }
    }
}

void GR_Renderer::updateColors(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader)
{
    auto* const object = dynamic_cast<VS_CanvasObj*>(shader);
    VS_CanvasObjBuilder* const builder = Builder(ops);
    if (!object || !builder)
        return;
    VS_ArrayType<VS_ColorRef> array;
    fillColorRefArray(array, ops, records);
    builder->ChangeColors(object, array);
    object->SetColorDirty(false);
}

void GR_Renderer::updatePickingColors(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader)
{
    auto* const object = dynamic_cast<VS_CanvasObj*>(shader);
    VS_CanvasObjBuilder* const builder = Builder(ops);
    GR_PickingColorTransform* const picking = ops.GetPickingTransform();
    if (!object || !builder || !picking)
        return;
    // A pass confined to a few pixels runs only the groups whose boxes reach them: only those are numbered
    // (and recoloured). The others keep their colours and are not drawn; a large layer then hands out a few
    // pickable objects, not one for each of its regions and strokes.
    std::vector<std::uint32_t> drawn;
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    bool const confined = canvas && object->GroupValuesDrawnOn(*canvas, drawn);
    auto const isDrawn = [&](unsigned id)
    { return !confined || std::binary_search(drawn.begin(), drawn.end(), std::uint32_t(id)); };
    VS_ArrayType<VS_ColorRef> array;
    for (LayerInfoPtr const& record : records)
    {
        if (!record)
            continue;
        auto* const layer = const_cast<GR_Layer*>(record->layer);
        if (record->textLayer)
        {
            auto const context =
                picking->BeginPickableObj(new GR_TextLayerData(const_cast<GR_TextLayer*>(record->textLayer)));
            VS_RGBA const colour = ops.ApplyColor(0UL);
            for (ContourElem const& element : record->contours)
                array.emplace_back(element.id, colour, VS_CanvasObjId(), false);
            for (StrokeElem const& group : record->strokes)
                array.emplace_back(group.id, colour, VS_CanvasObjId(), false);
            picking->EndPickableObj(context);
            continue;
        }
        for (ContourElem const& element : record->contours)
        {
            if (!isDrawn(element.id))
                continue;
            auto const context = picking->BeginPickableObj(
                new GR_SolidContourData(const_cast<GR_Contour*>(element.contour), layer));
            array.emplace_back(element.id, ops.ApplyColor(0UL), VS_CanvasObjId(), false);
            picking->EndPickableObj(context);
        }
        for (StrokeElem const& group : record->strokes)
        {
            if (!isDrawn(group.id))
                continue;
            for (GR_VectorStroke* stroke : group.strokes)
            {
                if (!stroke)
                    continue;
                VS_RGBA colour;
                bool hairline = false;
                float width = 1.0f;
                bool round = true;
                bool const visible =
                    getStrokeRenderingParams(ops, stroke->GetLineStyle(), colour, hairline, width, round);
                if (!IsRecordedStroke(visible, stroke->GetLineStyle()))
                    continue;
                auto const context = picking->BeginPickableObj(new GR_StyledStrokeData(stroke, layer));
                array.emplace_back(group.id, ops.ApplyColor(0UL), VS_CanvasObjId(), false);
                picking->EndPickableObj(context);
            }
        }
    }
    builder->ChangeColors(object, array);
}

void GR_Renderer::updateSpPickingColors(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader)
{
    auto* const object = dynamic_cast<VS_CanvasObj*>(shader);
    VS_CanvasObjBuilder* const builder = Builder(ops);
    if (!object || !builder)
        return;
    VS_RGBA const colour = ops.ApplyColor(0UL);
    VS_ArrayType<VS_ColorRef> array;
    for (LayerInfoPtr const& record : records)
    {
        if (!record)
            continue;
        for (ContourElem const& element : record->contours)
            array.emplace_back(element.id, colour, VS_CanvasObjId(), false);
        for (StrokeElem const& group : record->strokes)
            array.emplace_back(group.id, colour, VS_CanvasObjId(), false);
    }
    builder->ChangeColors(object, array);
}

bool GR_Renderer::checkForChangeInDeformFlag(CGraphicOps& ops, LayerInfos const& records, VS_Shader* shader)
{
    auto* const object = dynamic_cast<VS_CanvasObj*>(shader);
    if (!object)
        return false;
    VS_ArrayType<VS_ColorRef> array;
    fillColorRefArray(array, ops, records);
    return object->CheckForChangeInDeformableColorFlag(array);
}
