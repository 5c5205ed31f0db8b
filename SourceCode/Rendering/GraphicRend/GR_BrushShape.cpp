#include "GR_BrushShape.h"

#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "VS_Canvas.h"
#include "VS_CanvasObj.h"
#include "VS_VectorizationCanvas.h"

#include <QColor>
#include <QPainter>
#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
constexpr int kTipPoints = 28;
constexpr double kEpsilon = 0.001;

double Radians(double degrees)
{
    return degrees * M_PI / 180.0;
}

GR_Vector2d Turned(GR_Vector2d const& v, double radians)
{
    double const c = std::cos(radians);
    double const s = std::sin(radians);
    return GR_Vector2d(v.x * c - v.y * s, v.x * s + v.y * c);
}

double Cross(GR_Vector2d const& o, GR_Vector2d const& a, GR_Vector2d const& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool Before(GR_Point2d const& a, GR_Point2d const& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Sorts points that are nearly in order already: each moves only past the few before it that it precedes.
void SortNearlySorted(std::vector<GR_Point2d>& points)
{
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        GR_Point2d const p = points[i];
        std::size_t j = i;
        for (; j > 0 && Before(p, points[j - 1]); --j)
            points[j] = points[j - 1];
        points[j] = p;
    }
}

// The convex hull, counter-clockwise, of the points sorted by x, then y (Andrew's monotone chain); collinear
// points left out.
std::vector<GR_Point2d> HullOfSorted(std::vector<GR_Point2d> points)
{
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3)
        return points;
    // The chain is built in room kept by the thread and copied back into the points' own room.
    thread_local std::vector<GR_Point2d> hull;
    hull.resize(2 * points.size());
    std::size_t k = 0;
    auto v = [](GR_Point2d const& p) { return GR_Vector2d(p.x, p.y); };
    for (GR_Point2d const& p : points)
    {
        while (k >= 2 && Cross(v(hull[k - 2]), v(hull[k - 1]), v(p)) <= 0.0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;)
    {
        while (k >= lower && Cross(v(hull[k - 2]), v(hull[k - 1]), v(points[i])) <= 0.0)
            --k;
        hull[k++] = points[i];
    }
    points.assign(hull.begin(), hull.begin() + static_cast<std::ptrdiff_t>(k - 1));
    return points;
}

std::array<GR_Vector2d, kTipPoints> const& UnitCircle()
{
    static std::array<GR_Vector2d, kTipPoints> const circle = []
    {
        std::array<GR_Vector2d, kTipPoints> c;
        for (int i = 0; i < kTipPoints; ++i)
            c[static_cast<std::size_t>(i)] =
                GR_Vector2d(std::cos(2.0 * M_PI * i / kTipPoints), std::sin(2.0 * M_PI * i / kTipPoints));
        return c;
    }();
    return circle;
}

// The ellipse of the oval nib, turned by the angle; made again only when angle or squash change.
std::array<GR_Vector2d, kTipPoints> const& OvalCircle(double angle, double squash)
{
    // Per thread: masks are filled on several threads at once.
    thread_local std::array<GR_Vector2d, kTipPoints> circle;
    thread_local bool initialised = false;
    thread_local double lastAngle = 0.0;
    thread_local double lastSquash = 1.0;
    if (!initialised || angle != lastAngle || squash != lastSquash)
    {
        for (int i = 0; i < kTipPoints; ++i)
        {
            double const theta = 2.0 * M_PI * i / kTipPoints;
            circle[static_cast<std::size_t>(i)] =
                Turned(GR_Vector2d(std::cos(theta), std::sin(theta) / squash), Radians(angle));
        }
        initialised = true;
        lastAngle = angle;
        lastSquash = squash;
    }
    return circle;
}

// The indices of the tip's directions sorted by x, then y; made again only when the tip changes.
std::array<int, kTipPoints> const& TipOrder(std::array<GR_Vector2d, kTipPoints> const& tip)
{
    thread_local std::array<GR_Vector2d, kTipPoints> lastTip;
    thread_local std::array<int, kTipPoints> order;
    thread_local bool made = false;
    bool same = made;
    for (std::size_t i = 0; same && i < tip.size(); ++i)
        same = tip[i].x == lastTip[i].x && tip[i].y == lastTip[i].y;
    if (!same)
    {
        lastTip = tip;
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::stable_sort(order.begin(), order.end(),
                         [&tip](int a, int b)
                         {
                             GR_Vector2d const& u = tip[static_cast<std::size_t>(a)];
                             GR_Vector2d const& v = tip[static_cast<std::size_t>(b)];
                             return u.x < v.x || (u.x == v.x && u.y < v.y);
                         });
        made = true;
    }
    return order;
}

// The larger tip alone when one contains the other, else the hull of both tips and the tangent points.
std::vector<GR_Point2d> TipHull(std::array<GR_Vector2d, kTipPoints> const& tip, GR_Point2d const& p1,
                                GR_Point2d const& p2, double r1, double r2,
                                std::vector<GR_Point2d> const& extra)
{
    double const length = (p2 - p1).GetLength();
    std::vector<GR_Point2d> points;
    if (length == 0.0 || length <= std::fabs(r1 - r2))
    {
        GR_Point2d const& centre = r1 > r2 ? p1 : p2;
        double const r = std::max(r1, r2);
        for (GR_Vector2d const& v : tip)
            points.push_back(centre + v * r);
        return points;
    }
    // Each tip's points in the order of the tip's own directions by x, then y, which scaling by a radius and
    // moving keep but for ties: the two runs merged and the tangent points added are nearly sorted, and a
    // pass of insertion sort gives the order a full sort would, for a fraction of the work.
    std::array<int, kTipPoints> const& order = TipOrder(tip);
    std::array<GR_Point2d, kTipPoints> first;
    std::array<GR_Point2d, kTipPoints> second;
    for (std::size_t k = 0; k < tip.size(); ++k)
    {
        GR_Vector2d const& v = tip[static_cast<std::size_t>(order[k])];
        first[k] = p1 + v * r1;
        second[k] = p2 + v * r2;
    }
    points.reserve(2 * tip.size() + extra.size());
    points.resize(2 * tip.size());
    std::merge(first.begin(), first.end(), second.begin(), second.end(), points.begin(), Before);
    SortNearlySorted(points);
    // The tangent points one after the other into the sorted run, each where a pass of insertion sort would
    // leave it: after every point it does not precede.
    for (GR_Point2d const& p : extra)
        points.insert(std::upper_bound(points.begin(), points.end(), p, Before), p);
    return HullOfSorted(std::move(points));
}

QColor Opaque(unsigned long colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// The rectangle moved in by ceil(W k / 2) left and right and ceil(H k / 2) top and bottom.
QRect Inset(QRect const& rect, float k)
{
    int const dx = static_cast<int>(std::ceil(rect.width() * k / 2.0));
    int const dy = static_cast<int>(std::ceil(rect.height() * k / 2.0));
    return QRect(rect.left() + dx, rect.top() + dy, rect.width() - 2 * dx, rect.height() - 2 * dy);
}

// An ellipse covering exactly the rectangle's pixels, its outline included.
void Ellipse(QPainter& painter, QRect const& box)
{
    painter.drawEllipse(
        QRect(box.left(), box.top(), std::max(0, box.width() - 1), std::max(0, box.height() - 1)));
}

class PainterState
{
public:
    explicit PainterState(QPainter& painter) : m_painter(painter) { m_painter.save(); }
    ~PainterState() { m_painter.restore(); }
    PainterState(PainterState const&) = delete;
    PainterState& operator=(PainterState const&) = delete;

private:
    QPainter& m_painter;
};

void RotateAbout(QPainter& painter, QPointF const& centre, double degrees)
{
    painter.translate(centre);
    painter.rotate(degrees);
    painter.translate(-centre);
}
} // namespace

GR_AbstractShapeBuilder::~GR_AbstractShapeBuilder() = default;

VS_CanvasObj* GR_AbstractShapeBuilder::record(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2,
                                              std::vector<GR_Point2d> const& polygon, float lineWidth) const
{
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    VS_Canvas* const builder = part ? part->GetVisualBuilder() : nullptr;
    if (!builder)
        return nullptr;
    builder->Begin(false);
    builder->BeginTriangleFan();
    for (GR_Point2d const& p : polygon)
        builder->AddVertice(VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
    builder->EndObject();
    builder->SetLineWidth(lineWidth);
    builder->BeginLineList();
    builder->AddVertice(VS_Vector(static_cast<float>(p1.x), static_cast<float>(p1.y), 0.0f));
    builder->AddVertice(VS_Vector(static_cast<float>(p2.x), static_cast<float>(p2.y), 0.0f));
    builder->EndObject();
    return builder->End();
}

std::vector<GR_Point2d> GR_DefaultShapeBuilder::polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                                                        double r2, double, double)
{
    GR_Vector2d const d = p2 - p1;
    double const length = d.GetLength();
    std::vector<GR_Point2d> tangents;
    if (length > 0.0 && length > std::fabs(r1 - r2))
    {
        // The normals of the two outer common tangents.
        double const o = (r2 - r1) / length;
        double const u = std::sqrt(std::max(0.0, 1.0 - o * o));
        GR_Vector2d const along = d / length;
        GR_Vector2d const normal(-along.y, along.x);
        GR_Vector2d const n1 = normal * u - along * o;
        GR_Vector2d const n2 = normal * -u - along * o;
        tangents = {p1 + n1 * r1, p2 + n1 * r2, p1 + n2 * r1, p2 + n2 * r2};
    }
    return TipHull(UnitCircle(), p1, p2, r1, r2, tangents);
}

VS_CanvasObj* GR_DefaultShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1,
                                                   GR_Point2d const& p2, double r1, double r2, double angle,
                                                   double squash)
{
    return record(ops, p1, p2, polygon(p1, p2, r1, r2, angle, squash), centreLineWidth());
}

void GR_DefaultShapeBuilder::drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1,
                                         unsigned long colour2, float inset2, float inset1, double, double)
{
    PainterState const state(painter);
    painter.setPen(QPen(Qt::black));
    painter.setBrush(Opaque(colour1));
    Ellipse(painter, Inset(rect, inset1));
    painter.setPen(QPen(Opaque(colour2)));
    painter.setBrush(Opaque(colour2));
    Ellipse(painter, Inset(rect, inset2));
}

std::vector<GR_Point2d> GR_OvalShapeBuilder::polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                                                     double r2, double angle, double squash)
{
    if (squash <= 0.0)
        squash = 1.0;
    GR_Vector2d const d = p2 - p1;
    std::vector<GR_Point2d> tangents;
    if (d.GetLength() > 0.0)
    {
        // Where the ellipse's tangent runs along the segment: its normal direction in the nib's own frame.
        double const beta = std::atan2(d.x, -d.y) - Radians(angle);
        double phi = M_PI / 2.0;
        bool const vertical =
            std::fabs(beta - M_PI / 2.0) < kEpsilon || std::fabs(beta - 3.0 * M_PI / 2.0) < kEpsilon ||
            std::fabs(beta + M_PI / 2.0) < kEpsilon || std::fabs(beta + 3.0 * M_PI / 2.0) < kEpsilon;
        if (!vertical)
            phi = std::atan(std::tan(beta) / squash);
        for (double r : {r1, r2})
        {
            GR_Vector2d const t =
                Turned(GR_Vector2d(std::cos(phi) * r, std::sin(phi) * r / squash), Radians(angle));
            GR_Point2d const& centre = r == r1 ? p1 : p2;
            tangents.push_back(centre + t);
            tangents.push_back(centre - t);
        }
    }
    return TipHull(OvalCircle(angle, squash), p1, p2, r1, r2, tangents);
}

VS_CanvasObj* GR_OvalShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2,
                                                double r1, double r2, double angle, double squash)
{
    return record(ops, p1, p2, polygon(p1, p2, r1, r2, angle, squash), centreLineWidth());
}

void GR_OvalShapeBuilder::drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1,
                                      unsigned long colour2, float inset2, float inset1, double angle,
                                      double squash)
{
    if (squash <= 0.0)
        squash = 1.0;
    int const height = static_cast<int>(rect.height() / squash);
    QRect const reduced(rect.left(), rect.top() + (rect.height() - height) / 2, rect.width(), height);
    PainterState const state(painter);
    RotateAbout(painter, QRectF(reduced).center(), -angle);
    QRect outer = Inset(reduced, inset1);
    outer.setWidth(std::max(2, outer.width()));
    outer.setHeight(std::max(2, outer.height()));
    painter.setPen(QPen(Opaque(colour1)));
    painter.setBrush(Opaque(colour1));
    Ellipse(painter, outer);
    painter.setPen(QPen(Opaque(colour2)));
    painter.setBrush(Opaque(colour2));
    Ellipse(painter, Inset(reduced, inset2));
}

std::vector<GR_Point2d> GR_LineShapeBuilder::polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                                                     double r2, double angle, double)
{
    GR_Vector2d const v(std::cos(Radians(angle)), std::sin(Radians(angle)));
    return {p1 - v * r1, p1 + v * r1, p2 + v * r2, p2 - v * r2};
}

VS_CanvasObj* GR_LineShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2,
                                                double r1, double r2, double angle, double squash)
{
    return record(ops, p1, p2, polygon(p1, p2, r1, r2, angle, squash), centreLineWidth());
}

void GR_LineShapeBuilder::drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1,
                                      unsigned long colour2, float inset2, float inset1, double angle, double)
{
    int const cx = rect.left() + static_cast<int>(std::ceil(rect.width() / 2.0));
    int const cy = rect.top() + static_cast<int>(std::ceil(rect.height() / 2.0));
    PainterState const state(painter);
    RotateAbout(painter, QPointF(cx, cy), -angle);
    QRect const outer = Inset(rect, inset1);
    QRect const inner = Inset(rect, inset2);
    painter.setPen(QPen(Opaque(colour1), 2));
    painter.drawLine(outer.left(), cy, outer.right(), cy);
    painter.setPen(QPen(Opaque(colour2), 2));
    painter.drawLine(inner.left(), cy, inner.right(), cy);
}

std::vector<GR_Point2d> GR_SquareShapeBuilder::polygon(GR_Point2d const& p1, GR_Point2d const& p2, double r1,
                                                       double r2, double, double)
{
    GR_Vector2d const d = p2 - p1;
    double a = std::atan2(d.y, d.x) * 180.0 / M_PI;
    if (a < 0.0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;
    double e = 45.0;
    double f = -45.0;
    if (a < 90.0)
    {
        e = -45.0;
        f = 45.0;
    }
    else if (a < 180.0)
    {
        e = -135.0;
        f = 135.0;
    }
    else if (a < 270.0)
    {
        e = 135.0;
        f = -135.0;
    }
    GR_Vector2d const ev(std::cos(Radians(e)), std::sin(Radians(e)));
    GR_Vector2d const fv(std::cos(Radians(f)), std::sin(Radians(f)));
    return {p1 - ev * r1, p1 - fv * r1, p1 + ev * r1, p2 + ev * r2, p2 + fv * r2, p2 - ev * r2};
}

VS_CanvasObj* GR_SquareShapeBuilder::getCanvasObj(CGraphicOps& ops, GR_Point2d const& p1,
                                                  GR_Point2d const& p2, double r1, double r2, double angle,
                                                  double squash)
{
    return record(ops, p1, p2, polygon(p1, p2, r1, r2, angle, squash), centreLineWidth());
}

void GR_SquareShapeBuilder::drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1,
                                        unsigned long colour2, float inset2, float inset1, double angle,
                                        double)
{
    int const cx = rect.left() + static_cast<int>(std::ceil(rect.width() / 2.0));
    int const cy = rect.top() + static_cast<int>(std::ceil(rect.height() / 2.0));
    PainterState const state(painter);
    RotateAbout(painter, QPointF(cx, cy), angle);
    painter.fillRect(Inset(rect, inset1), Opaque(colour1));
    painter.fillRect(Inset(rect, inset2), Opaque(colour2));
}

void GR_BrushShape::draw(CGraphicOps& ops, GR_Point2d const& p1, GR_Point2d const& p2, double r1, double r2)
{
    if (!m_builder)
        return;
    if (auto* const mask = dynamic_cast<VS_VectorizationCanvas*>(VS_GetCanvas(ops)))
    {
        drawInto(*mask, p1, p2, r1, r2);
        return;
    }
    std::unique_ptr<VS_CanvasObj> const object(
        m_builder->getCanvasObj(ops, p1, p2, r1, r2, m_angle, m_squash));
    if (object)
        object->Draw(ops, nullptr, false, VS_Vector(), VS_Vector(), 9);
}

void GR_BrushShape::drawInto(VS_VectorizationCanvas& mask, GR_Point2d const& p1, GR_Point2d const& p2,
                             double r1, double r2) const
{
    if (!m_builder)
        return;
    // A tracing mask keeps nothing and fills only the polygon (the centre line is a line list, which a mask
    // ignores): the polygon goes to it straight, as the recorded fan would replay, without a canvas object
    // made and dropped for every segment of a stroke.
    std::vector<GR_Point2d> const polygon = m_builder->polygon(p1, p2, r1, r2, m_angle, m_squash);
    std::vector<VS_Vector> fan;
    fan.reserve(polygon.size());
    for (GR_Point2d const& p : polygon)
        fan.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
    if (!fan.empty())
    {
        mask.SetArrays(fan.data(), nullptr);
        mask.RenderVertices(29, static_cast<unsigned>(fan.size()), 0, nullptr, nullptr);
        mask.SetArrays(nullptr, nullptr);
    }
}

void GR_BrushShape::drawPreview(QPainter& painter, QRect const& rect, unsigned long colour1,
                                unsigned long colour2, float inset2, float inset1)
{
    if (m_builder)
        m_builder->drawPreview(painter, rect, colour1, colour2, inset2, inset1, m_angle, m_squash);
}

GR_ShapeBuilderList& GR_ShapeBuilderList::Instance()
{
    static GR_ShapeBuilderList list;
    return list;
}

GR_ShapeBuilderList::GR_ShapeBuilderList()
{
    m_builders[CPenStyle::eRoundType] = std::make_unique<GR_DefaultShapeBuilder>();
    m_builders[CPenStyle::eFlatNibType] = std::make_unique<GR_LineShapeBuilder>();
    m_builders[CPenStyle::eSquareType] = std::make_unique<GR_SquareShapeBuilder>();
    m_builders[CPenStyle::eOvalType] = std::make_unique<GR_OvalShapeBuilder>();
    struct Entry
    {
        CPenStyle::PenStyleEnum shape;
        CPenStyle::PenStyleTypeEnum type;
        double angle;
        double squash;
    } const entries[] = {
        {CPenStyle::eRound, CPenStyle::eRoundType, 0.0, 1.0},
        {CPenStyle::eOval0, CPenStyle::eOvalType, 0.0, 4.0},
        {CPenStyle::eOval90, CPenStyle::eOvalType, 90.0, 4.0},
        {CPenStyle::eOval45, CPenStyle::eOvalType, 45.0, 4.0},
        {CPenStyle::eOval135, CPenStyle::eOvalType, 135.0, 4.0},
        {CPenStyle::eSquare, CPenStyle::eSquareType, 0.0, 1.0},
        {CPenStyle::eFlat0, CPenStyle::eFlatNibType, 0.0, 1.0},
        {CPenStyle::eFlat90, CPenStyle::eFlatNibType, 90.0, 1.0},
        {CPenStyle::eFlat45, CPenStyle::eFlatNibType, 45.0, 1.0},
        {CPenStyle::eFlat135, CPenStyle::eFlatNibType, 135.0, 1.0},
    };
    for (Entry const& e : entries)
        m_shapes[e.shape] = std::make_unique<GR_BrushShape>(m_builders[e.type].get(), e.angle, e.squash);
}

GR_BrushShape* GR_ShapeBuilderList::GetShape(CPenStyle::PenStyleEnum shape) const
{
    auto const found = m_shapes.find(shape);
    return found == m_shapes.end() ? nullptr : found->second.get();
}
