#include "VS_GradientShader.h"

#include "CGraphicOps.h"
#include "CM_Color.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
struct Marker
{
    float position;
    VS_RGBA colour;
};

// The markers of the style the graphic context shows the colour in, each through the transform.
std::vector<Marker> MarkersOf(CGraphicOps const& ops, CM_Color const& colour, VS_ColorTransform* transform,
                              CM_StyleId& style)
{
    style = ops.GetColor(colour.GetColorId()).GetStyle();
    std::vector<Marker> markers;
    for (auto it = colour.Begin(style); it != colour.End(style); ++it)
    {
        VS_RGBA c(it->m_rgba);
        if (transform)
            c = transform->ApplyColorTransform(c);
        markers.push_back(Marker{static_cast<float>(it->m_pos), c});
    }
    return markers;
}

// The largest distance from the origin to the corners of the box.
float Reach(VS_Vector const& boxMin, VS_Vector const& boxMax)
{
    VS_Vector const corners[4] = {boxMax, boxMin, VS_Vector(boxMax.x, boxMin.y, boxMin.z),
                                  VS_Vector(boxMin.x, boxMax.y, boxMin.z)};
    float reach = 0.0f;
    for (VS_Vector const& c : corners)
        reach = std::max(reach, std::sqrt(c.x * c.x + c.y * c.y));
    return reach;
}

unsigned char ClampValue(float x)
{
    if (x >= 1.0f)
        return 255;
    if (x <= 0.0f)
        return 0;
    return static_cast<unsigned char>(x * 255.0f);
}

struct CircleTables
{
    float cosines[64];
    float sines[64];
    CircleTables()
    {
        for (int k = 0; k < 64; ++k)
        {
            double const angle = k * std::numbers::pi / 128.0;
            cosines[k] = static_cast<float>(std::cos(angle));
            sines[k] = static_cast<float>(std::sin(angle));
        }
    }
};

// Cosine and sine of k pi / 128 for k = 0 ... 256, the other quadrants by symmetry.
void CircleAt(int k, float& c, float& s)
{
    static CircleTables const tables;
    k %= 256;
    int const quadrant = k / 64;
    int const i = k % 64;
    float const c0 = tables.cosines[i];
    float const s0 = tables.sines[i];
    switch (quadrant)
    {
    case 0:
        c = c0;
        s = s0;
        break;
    case 1:
        c = -s0;
        s = c0;
        break;
    case 2:
        c = -c0;
        s = -s0;
        break;
    default:
        c = s0;
        s = -c0;
        break;
    }
}
} // namespace

VS_GradientShader::VS_GradientShader(CM_Color* colour) : m_colour(colour) {}

VS_GradientShader::~VS_GradientShader() = default;

void VS_GradientShader::SetColorDirty(bool dirty)
{
    VS_Shader::SetColorDirty(dirty);
    if (dirty)
        FlushTexture();
}

bool VS_GradientShader::GetStencilRegion(VS_Vector const& boxMin, VS_Vector const& boxMax, VS_Vector& outMin,
                                         VS_Vector& outMax) const
{
    if (m_colour && m_colour->GetColorType() == CM_Color::eLinearGradient)
    {
        // Always the gradient's own span [0, 1] at least.
        outMin = boxMin;
        outMax = boxMax;
        if (outMin.x > 0.0f)
            outMin.x = 0.0f;
        if (outMax.x < 1.0f)
            outMax.x = 1.0f;
        return true;
    }
    float const r = Reach(boxMin, boxMax);
    outMin = VS_Vector(-r, -r, 0.0f);
    outMax = VS_Vector(r, r, 0.0f);
    return true;
}

void VS_GradientShader::Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool, VS_Vector const& boxMin,
                             VS_Vector const& boxMax, unsigned)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas || !m_colour)
        return;
    canvas->SetSmoothShading(true);
    if (m_colour->GetColorType() == CM_Color::eLinearGradient)
        DrawLinearGradient(ops, transform, boxMin, boxMax);
    else
        DrawCircularGradient(ops, transform, boxMin, boxMax);
    canvas->SetSmoothShading(false);
}

void VS_GradientShader::DrawLinearGradient(CGraphicOps& ops, VS_ColorTransform* transform, VS_Vector const& a,
                                           VS_Vector const& b)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas || !m_colour)
        return;
    CM_StyleId style(0);
    std::vector<Marker> const markers = MarkersOf(ops, *m_colour, transform, style);
    VS_RGBA start(m_colour->GetColor(style, 0.0));
    if (transform)
        start = transform->ApplyColorTransform(start);

    canvas->BeginTriangleStrip();
    auto put = [canvas](VS_RGBA const& c, VS_Vector const& v)
    {
        canvas->AddColor(c);
        canvas->AddVertice(v);
    };
    if (a.x < 0.0f)
    {
        put(start, a);
        put(start, VS_Vector(a.x, b.y, 0.0f));
    }
    float lastPosition = a.x;
    VS_RGBA lastColour = start;
    for (Marker const& m : markers)
    {
        put(m.colour, VS_Vector(m.position, a.y, 0.0f));
        put(m.colour, VS_Vector(m.position, b.y, 0.0f));
        lastPosition = m.position;
        lastColour = m.colour;
    }
    if (b.x > lastPosition)
    {
        put(lastColour, VS_Vector(b.x, a.y, 0.0f));
        put(lastColour, b);
    }
    canvas->EndObject();
}

void VS_GradientShader::DrawCircularGradient(CGraphicOps& ops, VS_ColorTransform* transform,
                                             VS_Vector const& boxMin, VS_Vector const& boxMax)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas || !m_colour)
        return;
    CM_StyleId style(0);
    std::vector<Marker> const markers = MarkersOf(ops, *m_colour, transform, style);
    if (markers.empty())
        return;
    float const r = Reach(boxMin, boxMax);
    float p0 = markers[0].position;
    VS_RGBA c0 = markers[0].colour;
    if (p0 > 0.0f)
    {
        if (r > p0)
            DrawCircle(canvas, 0.0f, p0, c0, c0);
        else
        {
            DrawCircle(canvas, 0.0f, r, c0, c0);
            return;
        }
    }
    for (std::size_t i = 1; i < markers.size(); ++i)
    {
        float const p1 = markers[i].position;
        VS_RGBA const c1 = markers[i].colour;
        if (r > p1)
        {
            DrawCircle(canvas, p0, p1, c0, c1);
            p0 = p1;
            c0 = c1;
        }
        else
        {
            DrawCircle(canvas, p0, r, c0, c1);
            return;
        }
    }
    if (r > p0)
        DrawCircle(canvas, p0, r, c0, c0);
}

void VS_GradientShader::DrawCircle(VS_CanvasObjBuilder* builder, float r0, float r1, VS_RGBA c0, VS_RGBA c1)
{
    if (!builder)
        return;
    builder->BeginTriangleList();
    auto put = [builder](VS_RGBA const& c, float x, float y)
    {
        builder->AddColor(c);
        builder->AddVertice(VS_Vector(x, y, 0.0f));
    };
    for (int k = 0; k < 256; ++k)
    {
        float ca = 0.0f;
        float sa = 0.0f;
        float cb = 0.0f;
        float sb = 0.0f;
        CircleAt(k, ca, sa);
        CircleAt(k + 1, cb, sb);
        if (r0 == 0.0f)
        {
            put(c1, r1 * ca, r1 * sa);
            put(c1, r1 * cb, r1 * sb);
            put(c0, 0.0f, 0.0f);
        }
        else
        {
            put(c0, r0 * ca, r0 * sa);
            put(c1, r1 * ca, r1 * sa);
            put(c0, r0 * cb, r0 * sb);
            put(c1, r1 * ca, r1 * sa);
            put(c1, r1 * cb, r1 * sb);
            put(c0, r0 * cb, r0 * sb);
        }
    }
    builder->EndObject();
}

void VS_GradientShader::LoadGradientTexture(CGraphicOps& ops, VS_Canvas* canvas, CM_Color const* colour)
{
    if (m_texture.get() || !canvas || !colour)
        return;
    CM_StyleId style(0);
    std::vector<Marker> const markers = MarkersOf(ops, *colour, nullptr, style);
    bool premultiplied = false;
    for (Marker const& m : markers)
        premultiplied = premultiplied || m.colour.a < 255;

    // Texel i shows gradient position i / 256. Between markers the colours blend linearly, premultiplied by
    // alpha when any marker is translucent; beyond the first and last marker their colours hold.
    std::vector<unsigned char> texels(256 * 4, 0);
    bool const bgra = canvas->IsBGRA();
    for (int i = 0; i < 256; ++i)
    {
        float const position = static_cast<float>(i) / 256.0f;
        float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (!markers.empty())
        {
            std::size_t upper = 0;
            while (upper < markers.size() && markers[upper].position <= position)
                ++upper;
            Marker const& lo = markers[upper == 0 ? 0 : upper - 1];
            Marker const& hi = markers[upper == markers.size() ? markers.size() - 1 : upper];
            float const span = hi.position - lo.position;
            float const t = span > 0.0f ? std::clamp((position - lo.position) / span, 0.0f, 1.0f) : 0.0f;
            float const alphaLo = lo.colour.a / 255.0f;
            float const alphaHi = hi.colour.a / 255.0f;
            float const wLo = premultiplied ? alphaLo : 1.0f;
            float const wHi = premultiplied ? alphaHi : 1.0f;
            rgba[0] = (1.0f - t) * lo.colour.r * wLo + t * hi.colour.r * wHi;
            rgba[1] = (1.0f - t) * lo.colour.g * wLo + t * hi.colour.g * wHi;
            rgba[2] = (1.0f - t) * lo.colour.b * wLo + t * hi.colour.b * wHi;
            rgba[3] = (1.0f - t) * alphaLo + t * alphaHi;
        }
        float const alpha = rgba[3];
        float const divisor = premultiplied && alpha != 0.0f ? alpha : 1.0f;
        unsigned char* texel = texels.data() + 4 * i;
        texel[0] = ClampValue(rgba[0] / 255.0f / divisor);
        texel[1] = ClampValue(rgba[1] / 255.0f / divisor);
        texel[2] = ClampValue(rgba[2] / 255.0f / divisor);
        texel[3] = ClampValue(alpha);
        if (bgra)
            std::swap(texel[0], texel[2]);
    }
    using Canvas = VS_Canvas;
    m_texture = SmPtr<VS_CanvasTextureObj>(
        canvas->CreateTexture(Canvas::TargetTexture::eTexture1D, 0, Canvas::FormatTexture::eRGBA, 256, 1, 0,
                              Canvas::FormatTexture::eRGBA, Canvas::TypeTexture::eUnsignedByte, texels.data(),
                              Canvas::FilterTexture::eNearest, Canvas::FilterTexture::eNearest));
}
