#include "VU_RendUtils.h"

#include "CDRect.h"
#include "CGraphicOps.h"
#include "SP_Points.h"
#include "SP_Utils.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
constexpr int kTableSize = 1024;
constexpr int kMaxPower = 16;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct CircleTables
{
    float cosines[kTableSize];
    float sines[kTableSize];
    CircleTables()
    {
        for (int i = 0; i < kTableSize; ++i)
        {
            cosines[i] = static_cast<float>(std::cos(i * kTwoPi / kTableSize));
            sines[i] = static_cast<float>(std::sin(i * kTwoPi / kTableSize));
        }
    }
};

CircleTables const& Tables()
{
    static CircleTables const tables;
    return tables;
}

VS_Vector OnCircle(VS_Vector const& c, VS_Vector const& n, float r, float cosine, float sine)
{
    return VS_Vector(c.x + r * (n.z * cosine + n.y * sine), c.y + r * (n.x * cosine + n.z * sine),
                     c.z + r * (n.y * cosine + n.x * sine));
}

// The samples of a circle of 4 x 2^power segments at angles i 2 pi / N.
std::vector<VS_Vector> Samples(VS_Vector const& c, VS_Vector const& n, float r, int power)
{
    int const count = VU_Circle::SegmentCount(power);
    std::vector<VS_Vector> points(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        double const a = i * kTwoPi / count;
        points[static_cast<std::size_t>(i)] =
            OnCircle(c, n, r, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)));
    }
    return points;
}

void Ring(VS_CanvasObjBuilder* b, VS_Vector const& outer1, VS_Vector const& inner1, VS_Vector const& outer2,
          VS_Vector const& inner2)
{
    b->AddVertice(outer1);
    b->AddVertice(inner1);
    b->AddVertice(outer2);
    b->AddVertice(inner1);
    b->AddVertice(inner2);
    b->AddVertice(outer2);
}

VS_Vector Device(CGraphicOps& ops, VS_Vector const& world)
{
    VS_Vector device;
    ops.WorldToDevice(world, device);
    return device;
}

VS_Vector World(CGraphicOps& ops, VS_Vector const& device)
{
    VS_Vector world;
    ops.DeviceToWorld(device, world);
    return world;
}

VS_Matrix ModelOf(VS_CanvasObjBuilder& builder)
{
    VS_Matrix m;
    m.IdentityMatrix();
    builder.GetModelMatrix(m);
    return m;
}

VS_Vector Through(VS_Matrix const& m, VS_Vector const& v)
{
    return m.TransformVectorWouldFail(v) ? VS_Vector() : m.TransformVector(v);
}

// The model matrix that draws in device pixels about d, turned by the angle.
VS_Matrix PixelModel(CGraphicOps& ops, VS_Vector const& d, double angleDegrees)
{
    VS_Matrix m;
    m.TranslateMatrix(-d.x, -d.y, 0.0f);
    m.RotateZ(static_cast<float>(angleDegrees * std::numbers::pi / 180.0));
    m.Translate(d.x, d.y, 0.0f);
    return m * ops.GetInvMatrix();
}
} // namespace

int VU_Circle::SegmentCount(int power)
{
    return 4 << std::clamp(power, 0, kMaxPower);
}

void VU_Circle::Build(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                      double radius, int level)
{
    if (!builder)
        return;
    int const shift = level > 8 ? 0 : (level < 2 ? 6 : 8 - level);
    int const step = 1 << shift;
    CircleTables const& t = Tables();
    auto const r = static_cast<float>(radius);
    builder->BeginPolyline();
    for (int i = 0; i < kTableSize; i += step)
        builder->AddVertice(OnCircle(centre, normal, r, t.cosines[i], t.sines[i]));
    builder->AddVertice(OnCircle(centre, normal, r, t.cosines[0], t.sines[0]));
    builder->EndObject();
}

void VU_Circle::BuildThick(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                           double radius, int power, float thickness)
{
    if (!builder)
        return;
    auto const r = static_cast<float>(radius);
    std::vector<VS_Vector> const inner = Samples(centre, normal, r - thickness / 2.0f, power);
    std::vector<VS_Vector> const outer = Samples(centre, normal, r + thickness / 2.0f, power);
    builder->BeginTriangleList();
    for (std::size_t i = 0; i < inner.size(); ++i)
    {
        std::size_t const j = (i + 1) % inner.size();
        Ring(builder, outer[i], inner[i], outer[j], inner[j]);
    }
    builder->EndObject();
}

void VU_Circle::BuildThickArc(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                              double radius, int power, float startAngle, float endAngle, float thickness)
{
    if (!builder)
        return;
    int const count = SegmentCount(power);
    auto index = [count](float angle)
    {
        double const i = std::floor(count * static_cast<double>(angle) / kTwoPi);
        return i > 0.0 && i < 4.0 * count ? static_cast<unsigned>(i) : 0u;
    };
    unsigned const first = index(startAngle);
    unsigned const last = index(endAngle);
    auto const r = static_cast<float>(radius);
    auto sample = [&](unsigned i, float radiusAt)
    {
        double const a = -kTwoPi * i / count;
        return OnCircle(centre, normal, radiusAt, static_cast<float>(std::cos(a)),
                        static_cast<float>(std::sin(a)));
    };
    builder->BeginTriangleList();
    for (unsigned i = first; i + 1 < last; ++i)
        Ring(builder, sample(i, r + thickness / 2.0f), sample(i, r - thickness / 2.0f),
             sample(i + 1, r + thickness / 2.0f), sample(i + 1, r - thickness / 2.0f));
    builder->EndObject();
}

void VU_Circle::BuildFilled(VS_CanvasObjBuilder* builder, VS_Vector const& centre, VS_Vector const& normal,
                            double radius, int power)
{
    if (!builder)
        return;
    std::vector<VS_Vector> const points = Samples(centre, normal, static_cast<float>(radius), power);
    builder->BeginTriangleList();
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        builder->AddVertice(points[i]);
        builder->AddVertice(points[(i + 1) % points.size()]);
        builder->AddVertice(centre);
    }
    builder->EndObject();
}

void VU_Circle::BuildFilledOutline(VS_CanvasObjBuilder* builder, VS_Vector const& centre,
                                   VS_Vector const& normal, double radius, int power, VS_RGBA const& fill,
                                   VS_RGBA const& outline)
{
    if (!builder)
        return;
    std::vector<VS_Vector> const points = Samples(centre, normal, static_cast<float>(radius), power);
    builder->AddColor(fill);
    builder->BeginTriangleFan();
    builder->AddVertice(centre);
    for (VS_Vector const& p : points)
        builder->AddVertice(p);
    builder->AddVertice(points.front());
    builder->EndObject();
    builder->AddColor(outline);
    builder->BeginPolyline();
    for (VS_Vector const& p : points)
        builder->AddVertice(p);
    builder->AddVertice(points.front());
    builder->EndObject();
}

void VU_Rectangle::BuildFilledBoxZ(VS_CanvasObjBuilder* builder, VS_Vector const& c, float width,
                                   float height)
{
    if (!builder)
        return;
    float const hw = width / 2.0f;
    float const hh = height / 2.0f;
    builder->BeginTriangleStrip();
    builder->AddVertice(VS_Vector(c.x - hw, c.y - hh, c.z));
    builder->AddVertice(VS_Vector(c.x + hw, c.y - hh, c.z));
    builder->AddVertice(VS_Vector(c.x - hw, c.y + hh, c.z));
    builder->AddVertice(VS_Vector(c.x + hw, c.y + hh, c.z));
    builder->EndObject();
}

void VU_Rectangle::BuildThickZ(VS_CanvasObjBuilder* builder, VS_Vector const& c, float width, float height,
                               float thickness)
{
    if (!builder)
        return;
    float const hw = width / 2.0f;
    float const hh = height / 2.0f;
    float const ht = thickness / 2.0f;
    if (ht > hh || ht > hw)
    {
        BuildFilledBoxZ(builder, c, 2.0f * (hw + ht), 2.0f * (hh + ht));
        return;
    }
    float const corners[10][2] = {{-hw + ht, -hh + ht}, {-hw - ht, -hh - ht}, {hw - ht, -hh + ht},
                                  {hw + ht, -hh - ht},  {hw - ht, hh - ht},   {hw + ht, hh + ht},
                                  {-hw + ht, hh - ht},  {-hw - ht, hh + ht},  {-hw + ht, -hh + ht},
                                  {-hw - ht, -hh - ht}};
    builder->BeginTriangleStrip();
    for (auto const& corner : corners)
        builder->AddVertice(VS_Vector(c.x + corner[0], c.y + corner[1], c.z));
    builder->EndObject();
}

void VU_RendUtils::ScreenSizeToWorld(CGraphicOps& ops, VS_Vector const& point, int dx, int dy, VS_Vector& out)
{
    VS_Vector d = Device(ops, point);
    d.x += static_cast<float>(dx);
    d.y += static_cast<float>(dy);
    out = World(ops, d) - point;
}

double VU_RendUtils::ScreenSizeToWorld(CGraphicOps& ops, double pixels)
{
    auto const a = static_cast<int>(pixels / std::numbers::sqrt2);
    VS_Vector out;
    ScreenSizeToWorld(ops, VS_Vector(), a, a, out);
    return out.Magnitude();
}

void VU_RendUtils::SetBBoxFromPoint(VS_Matrix const& toWorld, VS_Matrix const& fromWorld, CGraphicOps& ops,
                                    VS_Vector const& point, CDRect& out, double pixels)
{
    VS_Vector const d = Device(ops, Through(toWorld, point));
    VS_Vector const dy = Device(ops, Through(toWorld, point + VS_Vector(0, 1, 0)));
    VS_Vector const dx = Device(ops, Through(toWorld, point + VS_Vector(1, 0, 0)));
    auto const p = static_cast<float>(pixels);
    VS_Vector const ux = (dx - d).Normalize() * p;
    VS_Vector const uy = (dy - d).Normalize() * p;
    VS_Vector const a = Through(fromWorld, World(ops, d + ux + uy));
    VS_Vector const c = Through(fromWorld, World(ops, d - ux - uy));
    out = CDRect(c.x, a.y, a.x, c.y);
}

void VU_RendUtils::DrawLine(CGraphicOps& ops, VS_Canvas* canvas, VS_Vector const& from, VS_Vector const& to,
                            unsigned long colour)
{
    if (!canvas)
        return;
    canvas->AddColor(ops.ApplyColor(colour));
    canvas->BeginPolyline();
    canvas->AddVertice(from);
    canvas->AddVertice(to);
    canvas->EndObject();
}

void VU_RendUtils::DrawOriginMarkers(CGraphicOps& ops, unsigned long colour)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas)
        return;
    VS_Vector const d = Device(ops, VS_Vector());
    UT_Rect const& window = ops.GetWindowCoord();
    auto const left = static_cast<float>(window.left);
    auto const right = static_cast<float>(window.right);
    auto const top = static_cast<float>(window.top);
    auto const bottom = static_cast<float>(window.bottom);
    DrawLine(ops, canvas, World(ops, VS_Vector(left, d.y, d.z)), World(ops, VS_Vector(right, d.y, d.z)),
             colour);
    DrawLine(ops, canvas, World(ops, VS_Vector(d.x, top, d.z)), World(ops, VS_Vector(d.x, bottom, d.z)),
             colour);
}

void VU_RendUtils::DrawRectangle(CGraphicOps& ops, VS_Canvas* canvas, CDRect const& rect, bool fill,
                                 VS_RGBA const& fillColour, bool outline, VS_RGBA const& outlineColour,
                                 int lineWidth)
{
    if (!canvas)
        return;
    VS_RGBA fillWith = fillColour;
    VS_RGBA outlineWith = outlineColour;
    if (ops.GetPickMode() == CGraphicOps::ePicking)
        fillWith = outlineWith = ops.ApplyColor(CM_ColorId_t(0));
    canvas->SetLineWidth(static_cast<float>(lineWidth));
    auto const x0 = static_cast<float>(rect.left);
    auto const y0 = static_cast<float>(rect.top);
    auto const x1 = static_cast<float>(rect.right);
    auto const y1 = static_cast<float>(rect.bottom);
    VS_Vector const corners[4] = {VS_Vector(x0, y0, 0), VS_Vector(x1, y0, 0), VS_Vector(x1, y1, 0),
                                  VS_Vector(x0, y1, 0)};
    if (fill)
    {
        canvas->AddColor(fillWith);
        canvas->BeginTriangleFan();
        for (VS_Vector const& c : corners)
            canvas->AddVertice(c);
        canvas->EndObject();
    }
    if (outline)
    {
        canvas->AddColor(outlineWith);
        canvas->BeginPolyline();
        for (VS_Vector const& c : corners)
            canvas->AddVertice(c);
        canvas->AddVertice(corners[0]);
        canvas->EndObject();
    }
}

void VU_RendUtils::DrawCircle(CGraphicOps& ops, VS_Canvas* canvas, CDRect const& rect, bool fill,
                              VS_RGBA const& fillColour, bool outline, VS_RGBA const& outlineColour, float z,
                              int count)
{
    if (!canvas || (!fill && !outline) || count <= 0)
        return;
    VS_RGBA fillWith = fillColour;
    VS_RGBA outlineWith = outlineColour;
    if (ops.GetPickMode() == CGraphicOps::ePicking)
        fillWith = outlineWith = ops.ApplyColor(CM_ColorId_t(0));
    double const cx = (rect.left + rect.right) / 2.0;
    double const cy = (rect.top + rect.bottom) / 2.0;
    double const hw = (rect.right - rect.left) / 2.0;
    double const hh = (rect.bottom - rect.top) / 2.0;
    std::vector<VS_Vector> points;
    for (int i = 0; i < count; ++i)
    {
        double const a = i * 6.283184 / count;
        points.emplace_back(static_cast<float>(cx + hw * std::cos(a)),
                            static_cast<float>(cy + hh * std::sin(a)), z);
    }
    if (fill)
    {
        canvas->AddColor(fillWith);
        canvas->BeginTriangleList();
        for (int j = 1; j + 1 < count; ++j)
        {
            canvas->AddVertice(points[0]);
            canvas->AddVertice(points[static_cast<std::size_t>(j)]);
            canvas->AddVertice(points[static_cast<std::size_t>(j + 1)]);
        }
        canvas->EndObject();
    }
    if (outline)
    {
        canvas->AddColor(outlineWith);
        canvas->BeginPolyline();
        for (VS_Vector const& p : points)
            canvas->AddVertice(p);
        canvas->AddVertice(points[0]);
        canvas->EndObject();
    }
}

void VU_RendUtils::DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector const& point, double angle,
                                             VS_RGBA const& outlineColour, VS_RGBA const& fillColour,
                                             double size)
{
    DrawFixedSizeFilledDrawRectangle(ops, point, angle, outlineColour, fillColour, size, size);
}

void VU_RendUtils::DrawFixedSizeFilledDrawRectangle(CGraphicOps& ops, VS_Vector const& point, double angle,
                                                    VS_RGBA const& outlineColour, VS_RGBA const& fillColour,
                                                    double width, double height)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas)
        return;
    VS_Matrix const model = ModelOf(*canvas);
    VS_Vector const d = Device(ops, Through(model, point));
    canvas->SetModelMatrix(PixelModel(ops, d, angle));
    DrawRectangle(ops, canvas, CDRect(d.x - width / 2, d.y - height / 2, d.x + width / 2, d.y + height / 2),
                  true, fillColour, true, outlineColour, 1);
    canvas->SetModelMatrix(model);
}

void VU_RendUtils::DrawFixedSizeFilledCircle(CGraphicOps& ops, VS_Vector const& point,
                                             VS_RGBA const& outlineColour, VS_RGBA const& fillColour,
                                             double diameter)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas)
        return;
    VS_Matrix const model = ModelOf(*canvas);
    VS_Vector const d = Device(ops, Through(model, point));
    canvas->SetModelMatrix(ops.GetInvMatrix());
    double const r = diameter / 2;
    DrawCircle(ops, canvas, CDRect(d.x - r, d.y - r, d.x + r, d.y + r), true, fillColour, true, outlineColour,
               0.0f, 8);
    canvas->SetModelMatrix(model);
}

void SP_RendUtils::ScreenSizeToWorld(CGraphicOps& ops, VS_Vector& point, int dx, int dy, VS_Vector& out)
{
    VU_RendUtils::ScreenSizeToWorld(ops, point, dx, dy, out);
}

void SP_RendUtils::DrawFixedSizeFilledSquare(CGraphicOps& ops, VS_Vector& point, double angle, VS_RGBA colour,
                                             double size)
{
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, point, angle, colour, colour, size);
}

void SP_RendUtils::DrawAnchor(CGraphicOps& ops, VS_Vector& point)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas)
        return;
    VS_Vector side;
    VU_RendUtils::ScreenSizeToWorld(ops, point, 8, 0, side);
    float const s = side.x;
    float const h = s * std::numbers::sqrt3_v<float> / 6.0f;
    canvas->AddColor(ops.ApplyColor(0ul));
    canvas->BeginTriangleStrip();
    canvas->AddVertice(point + VS_Vector(0, 2 * h, 0));
    canvas->AddVertice(point + VS_Vector(s / 2, -h, 0));
    canvas->AddVertice(point + VS_Vector(-s / 2, -h, 0));
    canvas->EndObject();
}

void SP_RendUtils::DrawPivotPoint(CGraphicOps& ops, VS_Vector& point, VS_RGBA colour, double, bool filled)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas)
        return;
    canvas->AddColor(colour);
    VS_Vector reach;
    VU_RendUtils::ScreenSizeToWorld(ops, Through(ModelOf(*canvas), point), 5, 5, reach);
    float const r = reach.Magnitude();
    VS_Matrix const& view = ops.GetViewMatrix();
    VS_Vector const normal(view.m[8], view.m[9], view.m[10]);
    VU_Circle circle;
    if (filled)
    {
        circle.BuildFilled(canvas, point, normal, r, 4);
        return;
    }
    circle.BuildThick(canvas, point, normal, r, 4, r / 3.0f);
    circle.BuildFilled(canvas, point, normal, r / 3.0f, 4);
}

namespace
{
// value - in, in degrees, brought into (-180, 180].
double AngleChange(double value, double in)
{
    double e = std::fmod(value - std::fmod(in, 360.0), 360.0);
    if (e < 0.0)
        e += 360.0;
    return e > 180.0 ? e - 360.0 : e;
}

C3DPoint ToPoint(VS_Vector const& v)
{
    return C3DPoint(v.x, v.y, v.z);
}
} // namespace

void SP_RendUtils::GetEquivalentTransform(CGraphicOps& ops, VS_Matrix const& parent, VS_Matrix const& local,
                                          VS_Vector const& baseOffset, VS_Vector const& scalePivot,
                                          VS_Vector const& rotationPivot, bool mirrorX, bool mirrorY,
                                          VS_Matrix const& target, VS_Vector& translation, double& angle,
                                          double& skew, VS_Vector& scale)
{
    VS_Matrix const saved = ops.GetModelMatrix();
    ops.SetModelMatrix(parent);
    VS_Matrix inParent;
    ops.WorldToModel(target, inParent);
    ops.SetModelMatrix(saved);
    VS_Matrix const c = inParent * local;

    double a = 0.0;
    double k = 0.0;
    VS_Vector s;
    SP_Utils::ExtractComponents(c, mirrorX, mirrorY, a, k, s);
    if (a < 0.0)
        a += 360.0;
    if (k < 0.0)
        k += 360.0;
    angle = AngleChange(a, angle);
    skew = AngleChange(k, skew);
    scale = VS_Vector(static_cast<float>(s.x / scale.x), static_cast<float>(s.y / scale.y), 1.0f);

    VS_Matrix standard;
    SP_Utils::ComposeStandardMatrix(standard, C3DPoint(0.0f, 0.0f, 0.0f), a, k, ToPoint(s),
                                    ToPoint(scalePivot), ToPoint(rotationPivot));
    translation = c.GetTranslation() - standard.GetTranslation() - baseOffset;
}
