#include "VS_Font.h"

#include "VS_CanvasObjBuilder.h"
#include "VS_FontGlyphs.h"
#include "VU_RendUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
constexpr int kRecordSize = 769;
constexpr int kEndCode = 256;
// World units per glyph unit: the stroke grid, and 1/1000 of the font size for the other two.
constexpr float kStrokeUnit = 14.25f;
constexpr float kOutlineUnit = 0.19166666f;

double Radians(float degrees)
{
    return std::fmod(static_cast<double>(degrees), 360.0) * std::numbers::pi / 180.0;
}
} // namespace

VS_Font* VS_Font::GetFont(FontType type)
{
    static VS_Font stroke(eStrokeFont);
    static VS_Font outline(eOutlineFont);
    static VS_Font filled(eFilledFont);
    switch (type)
    {
    case eStrokeFont:
        return &stroke;
    case eFilledFont:
        return &filled;
    default:
        return &outline;
    }
}

VS_Font::VS_Font(FontType type) : m_type(type)
{
    float const unit = GlyphUnit();
    for (int const* record = VS_FontGlyphTable(type); record[0] != kEndCode; record += kRecordSize)
    {
        int const code = record[0];
        if (code < 0 || code > 255)
            continue;
        m_glyphs[code] = record;
        for (int i = 0; i < 256; ++i)
        {
            int const* command = record + 1 + 3 * i;
            if (command[0] == 0)
                break;
            if (command[0] == 4)
            {
                m_widths[code] = static_cast<float>(command[1]) * unit;
                m_widest = std::max(m_widest, m_widths[code]);
                break;
            }
            float const y = static_cast<float>(command[2]) * unit;
            m_ascent = std::max(m_ascent, y);
            m_descent = std::min(m_descent, y);
        }
    }
}

VS_Font::~VS_Font() = default;

float VS_Font::GlyphUnit() const
{
    return m_type == eStrokeFont ? kStrokeUnit : kOutlineUnit;
}

void VS_Font::GetStringWidth(char const* text, VS_Vector& size) const
{
    size = VS_Vector();
    if (!text || !*text)
        return;
    float width = 0.0f;
    for (char const* c = text; *c; ++c)
    {
        auto const code = static_cast<unsigned char>(*c);
        if (code < 128)
            width += m_widths[code] * m_scale;
    }
    size = VS_Vector(width, m_scale * m_ascent, 0.0f);
}

void VS_Font::DrawText(VS_CanvasObjBuilder* builder, VS_Vector const& position, char const* text,
                       float angleDegrees)
{
    if (!builder || !text)
        return;
    VS_Matrix m;
    m.IdentityMatrix();
    m.RotateZ(static_cast<float>(-Radians(angleDegrees)));
    m.Scale(m_scale, m_scale, 1.0f);
    m.Translate(position);
    builder->PushMatrix();
    builder->AddModelMatrix(m);
    for (char const* c = text; *c; ++c)
    {
        auto const code = static_cast<unsigned char>(*c);
        if (code < 128 && m_glyphs[code])
            DrawGlyph(builder, m_glyphs[code]);
    }
    builder->PopMatrix();
}

void VS_Font::DrawGlyph(VS_CanvasObjBuilder* builder, int const* glyph) const
{
    float const unit = GlyphUnit();
    VS_Vector first;
    for (int i = 0; i < 256; ++i)
    {
        int const* command = glyph + 1 + 3 * i;
        VS_Vector const p(static_cast<float>(command[1]) * unit, static_cast<float>(command[2]) * unit, 0.0f);
        switch (command[0])
        {
        case 1:
            if (m_type == eFilledFont)
                builder->BeginTriangleStrip();
            else
                builder->BeginPolyline();
            first = p;
            builder->AddVertice(p);
            break;
        case 2:
            builder->AddVertice(p);
            break;
        case 3:
            builder->AddVertice(p);
            // Outlines are closed on their first point.
            if (m_type == eOutlineFont)
                builder->AddVertice(first);
            builder->EndObject();
            break;
        case 4:
        {
            // The next glyph starts after this one.
            VS_Matrix advance;
            advance.TranslateMatrix(p.x, p.y, 0.0f);
            builder->AddModelMatrix(advance);
            return;
        }
        default:
            return;
        }
    }
}

void VS_Font::ScaleForFixedSizeText(CGraphicOps& ops, VS_Vector& position, float pixels, float angleDegrees)
{
    double const r = Radians(angleDegrees);
    auto const dx = static_cast<int>(-pixels * std::sin(-r));
    auto const dy = static_cast<int>(pixels * std::cos(r));
    VS_Vector world;
    VU_RendUtils::ScreenSizeToWorld(ops, position, dx, dy, world);
    float const height = m_ascent - m_descent;
    if (height > 0.0f)
        m_scale = std::fabs(world.Magnitude() / height);
}
