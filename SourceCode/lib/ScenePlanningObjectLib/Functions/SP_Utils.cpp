#include "SP_Utils.h"

#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <cmath>
#include <numbers>

namespace
{

// A zero scale would make the matrix singular: this stands in for it.
constexpr double kSmallestScale = 0.001;

// x' = a x + c y + e, y' = b x + d y + f.
struct Affine
{
    double a = 1.0, b = 0.0, c = 0.0, d = 1.0, e = 0.0, f = 0.0;
};

// The transform applying first, then next.
Affine Then(Affine const& first, Affine const& next)
{
    Affine r;
    r.a = first.a * next.a + first.b * next.c;
    r.b = first.a * next.b + first.b * next.d;
    r.c = first.c * next.a + first.d * next.c;
    r.d = first.c * next.b + first.d * next.d;
    r.e = first.e * next.a + first.f * next.c + next.e;
    r.f = first.e * next.b + first.f * next.d + next.f;
    return r;
}

Affine Translation(double x, double y)
{
    Affine r;
    r.e = x;
    r.f = y;
    return r;
}

void WriteAffine(VS_Matrix& m, Affine const& total, float z)
{
    m.IdentityMatrix();
    m.m[0] = float(total.a);
    m.m[1] = float(total.b);
    m.m[4] = float(total.c);
    m.m[5] = float(total.d);
    m.m[12] = float(total.e);
    m.m[13] = float(total.f);
    m.m[14] = z;
}

} // namespace

void SP_Utils::ComposeStandardMatrix(VS_Matrix& m, C3DPoint const& t, double rotation, double skew,
                                     C3DPoint const& s, C3DPoint const& p, C3DPoint const& q)
{
    double const sx = s.x == 0.0f ? kSmallestScale : double(s.x);
    double const sy = s.y == 0.0f ? kSmallestScale : double(s.y);
    double const k = std::fmod(skew, 360.0) * std::numbers::pi / 180.0;
    double const r = std::fmod(rotation, 360.0) * std::numbers::pi / 180.0;

    Affine scale;
    scale.a = sx;
    scale.d = sy;
    Affine skewing;
    skewing.c = std::sin(k);
    skewing.d = std::cos(k);
    Affine rotating;
    rotating.a = std::cos(r);
    rotating.b = -std::sin(r);
    rotating.c = std::sin(r);
    rotating.d = std::cos(r);

    Affine total = Translation(-double(p.x), -double(p.y));
    total = Then(total, scale);
    total = Then(total, Translation(double(p.x) - double(q.x), double(p.y) - double(q.y)));
    total = Then(total, skewing);
    total = Then(total, rotating);
    total = Then(total, Translation(double(t.x) + double(q.x), double(t.y) + double(q.y)));

    WriteAffine(m, total, t.z);
}

void SP_Utils::ComposeStandardMatrixInverse(VS_Matrix& m, C3DPoint const& t, double rotation, double skew,
                                            C3DPoint const& s, C3DPoint const& p, C3DPoint const& q)
{
    // The inverse of a zero scale stands in as the inverse of the smallest scale the forward matrix uses.
    double const ix = s.x == 0.0f ? 1.0 / kSmallestScale : 1.0 / double(s.x);
    double const iy = s.y == 0.0f ? 1.0 / kSmallestScale : 1.0 / double(s.y);
    double const k = std::fmod(skew, 360.0) * std::numbers::pi / 180.0;
    double const r = -std::fmod(rotation, 360.0) * std::numbers::pi / 180.0;

    Affine scale;
    scale.a = ix;
    scale.d = iy;
    // The skew maps (x, y) to (x + y sin k, y cos k); its inverse maps back.
    Affine unskew;
    double const cosK = std::cos(k);
    double const inverseCos = cosK == 0.0 ? 0.0 : 1.0 / cosK;
    unskew.c = -std::sin(k) * inverseCos;
    unskew.d = inverseCos;
    Affine rotating;
    rotating.a = std::cos(r);
    rotating.b = -std::sin(r);
    rotating.c = std::sin(r);
    rotating.d = std::cos(r);

    Affine total = Translation(-(double(t.x) + double(q.x)), -(double(t.y) + double(q.y)));
    total = Then(total, rotating);
    total = Then(total, unskew);
    total = Then(total, Translation(double(q.x) - double(p.x), double(q.y) - double(p.y)));
    total = Then(total, scale);
    total = Then(total, Translation(double(p.x), double(p.y)));
    WriteAffine(m, total, -t.z);
}

void SP_Utils::ExtractComponents(VS_Matrix const& m, bool mirrorX, bool mirrorY, double& rotation,
                                 double& skew, VS_Vector& scale)
{
    rotation = 0.0;
    skew = 0.0;
    scale = VS_Vector(0.0f, 0.0f, 0.0f);
    double const a = m.m[0];
    double const b = m.m[1];
    double const c = m.m[4];
    double const d = m.m[5];
    double sx = std::sqrt(a * a + b * b);
    if (mirrorX)
        sx = -sx;
    if (sx == 0.0)
        return;
    double const r = std::atan2(-b, a);
    double const y = (c * a + b * d) / sx;
    double const g = (-c * b + a * d) / sx;
    double sy = std::sqrt(y * y + g * g);
    if (mirrorY)
        sy = -sy;
    if (sy == 0.0)
        return;
    double const k = std::atan2(y, g);
    rotation = (mirrorX ? r + std::numbers::pi : r) * 180.0 / std::numbers::pi;
    skew = (mirrorY ? k + std::numbers::pi : k) * 180.0 / std::numbers::pi;
    scale = VS_Vector(float(sx), float(sy), 0.0f);
}
