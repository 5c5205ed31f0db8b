#include "SR_Shader.h"

#include "SR_Sampling.h"
#include "SR_Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

GR_ShaderBackProjector::~GR_ShaderBackProjector() = default;

SR_Shader::~SR_Shader() = default;

void SR_Shader::ShadeSpan(SR_MaskLine const& line, int first, int last, double row, SR_Colour* out) const
{
    for (int x = first; x <= last; ++x)
        if (!line[x].IsEmpty())
            Shade(GR_Point2d(x, row), out[x - first]);
}

void SR_Shader::shadeDeformed(GR_Point2d const& p, SR_Colour& out, GR_ShaderBackProjector*) const
{
    Shade(p, out);
}

// ---- SR_ConstantShader ------------------------------------------------------------------------------------

SR_ConstantShader::SR_ConstantShader(SR_Colour const& colour) : m_colour(colour)
{
    m_transparent = colour.a < 1.0f;
}

void SR_ConstantShader::Shade(GR_Point2d const&, SR_Colour& out) const
{
    out = m_colour;
}

void SR_ConstantShader::ShadePixel(GR_Domain2d const&, SR_Colour& out) const
{
    Shade(GR_Point2d(0, 0), out);
}

// ---- SR_TextureSpaceDependentShader -----------------------------------------------------------------------

SR_TextureSpaceDependentShader::SR_TextureSpaceDependentShader(GR_Matrix2x3 const& modelToTexture,
                                                               SR_Matrix const& screenToModel)
    : m_screenToModel(screenToModel), m_modelToTexture(modelToTexture)
{
}

void SR_TextureSpaceDependentShader::SetAdditiveColourTransform(float r, float g, float b, float a)
{
    m_add[0] = r;
    m_add[1] = g;
    m_add[2] = b;
    m_add[3] = a;
    m_transformActive = true;
    if (a != 0.0f)
        m_transparent = true;
}

void SR_TextureSpaceDependentShader::SetMultiplicativeColourTransform(float r, float g, float b, float a)
{
    m_multiply[0] = r;
    m_multiply[1] = g;
    m_multiply[2] = b;
    m_multiply[3] = a;
    m_transformActive = true;
    if (a != 1.0f)
        m_transparent = true;
}

void SR_TextureSpaceDependentShader::ModelSpaceToTextureSpace(GR_Domain2d const& in, GR_Domain2d& out) const
{
    out.clear();
    for (GR_Domain2d::Component const& component : in)
    {
        GR_Point2d const& lo = component.box.GetMin();
        GR_Point2d const& hi = component.box.GetMax();
        GR_Box2d box;
        box.AddClosed(ModelSpaceToTextureSpace(lo));
        box.AddClosed(ModelSpaceToTextureSpace(hi));
        box.AddClosed(ModelSpaceToTextureSpace(GR_Point2d(lo.x, hi.y)));
        box.AddClosed(ModelSpaceToTextureSpace(GR_Point2d(hi.x, lo.y)));
        out.add(box);
    }
}

void SR_TextureSpaceDependentShader::shadeDeformed(GR_Point2d const& p, SR_Colour& out,
                                                   GR_ShaderBackProjector* projector) const
{
    if (!projector || !isDeformable())
    {
        Shade(p, out);
        return;
    }
    GR_Domain2d domain;
    domain.add(ModelSpaceToTextureSpace(p));
    shadeTextureSpace(domain, out);
}

void SR_TextureSpaceDependentShader::ShadePixel(GR_Domain2d const& d, SR_Colour& out) const
{
    GR_Domain2d texture;
    ModelSpaceToTextureSpace(d, texture);
    shadeTextureSpace(texture, out);
}

// ---- Gradients --------------------------------------------------------------------------------------------

SR_GradientShader::SR_GradientShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& screenToModel,
                                     std::vector<ColourPos> const& stops, bool radial, bool deformable)
    : SR_TextureSpaceDependentShader(modelToTexture, screenToModel)
{
    m_radial = radial;
    m_deformable = deformable;
    for (ColourPos const& stop : stops)
    {
        if (stop.m_colour.a != 1.0f)
        {
            m_transparent = true;
            break;
        }
    }
}

float SR_GradientShader::Parameter(GR_Point2d const& p) const
{
    double const t = m_radial ? std::sqrt(p.x * p.x + p.y * p.y) : p.x;
    return static_cast<float>(t);
}

SR_GradientShaderDual::SR_GradientShaderDual(GR_Matrix2x3 const& modelToTexture,
                                             SR_Matrix const& screenToModel,
                                             std::vector<ColourPos> const& stops, bool radial,
                                             bool deformable)
    : SR_GradientShader(modelToTexture, screenToModel, stops, radial, deformable)
{
    if (stops.empty())
    {
        // Nothing to read: the colour of a gradient without stops, opaque black.
        m_c0 = m_c1 = SR_ColourNonPreMul(0, 0, 0, 1);
        return;
    }
    if (stops.size() == 1)
    {
        // One stop: its colour everywhere (every t is at or below p0 = p1).
        m_c0 = m_c1 = stops[0].m_colour;
        m_p0 = m_p1 = stops[0].m_position;
        return;
    }
    ColourPos const& s0 = stops[0];
    ColourPos const& s1 = stops[1];
    bool const ascending = s0.m_position < s1.m_position;
    ColourPos const& low = ascending ? s0 : s1;
    ColourPos const& high = ascending ? s1 : s0;
    m_p0 = low.m_position;
    m_c0 = low.m_colour;
    m_p1 = high.m_position;
    m_c1 = high.m_colour;
    m_span = m_p1 - m_p0;
}

void SR_GradientShaderDual::ShadeAt(float t, SR_Colour& out) const
{
    if (m_transformActive)
    {
        SR_ColourNonPreMul straight;
        if (t <= m_p0)
            straight = m_c0;
        else if (t >= m_p1)
            straight = m_c1;
        else
            Mix(m_c0, m_c1, (t - m_p0) / m_span, straight);
        Transform(straight, out);
        return;
    }
    if (t <= m_p0)
        out = SR_Colour(m_c0);
    else if (t >= m_p1)
        out = SR_Colour(m_c1);
    else if (m_transparent)
        Mix(m_c0, m_c1, (t - m_p0) / m_span, out);
    else
        MixNoAlpha(m_c0, m_c1, (t - m_p0) / m_span, out);
}

void SR_GradientShaderDual::Shade(GR_Point2d const& p, SR_Colour& out) const
{
    ShadeAt(Parameter(ScreenSpaceToTextureSpace(p)), out);
}

void SR_GradientShaderDual::shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const
{
    for (GR_Domain2d::Component const& component : d)
        ShadeAt(Parameter(component.centre), out);
}

SR_GradientShaderMultiple::ColourTree::ColourTree(std::vector<ColourPos> const& stops, int first, int last)
{
    int const mid = first + (last - first + 1) / 2;
    m_colour = stops[static_cast<std::size_t>(mid)].m_colour;
    m_position = stops[static_cast<std::size_t>(mid)].m_position;
    if (first < mid)
    {
        m_left = new ColourTree(stops, first, mid - 1);
        m_predecessor = m_left->Last();
    }
    if (mid < last)
    {
        m_right = new ColourTree(stops, mid + 1, last);
        m_successor = m_right->First();
    }
}

SR_GradientShaderMultiple::ColourTree::~ColourTree()
{
    delete m_left;
    delete m_right;
}

SR_GradientShaderMultiple::ColourTree const* SR_GradientShaderMultiple::ColourTree::First() const
{
    ColourTree const* node = this;
    while (node->m_left)
        node = node->m_left;
    return node;
}

SR_GradientShaderMultiple::ColourTree const* SR_GradientShaderMultiple::ColourTree::Last() const
{
    ColourTree const* node = this;
    while (node->m_right)
        node = node->m_right;
    return node;
}

void SR_GradientShaderMultiple::ColourTree::MixColour(float t, SR_ColourNonPreMul& out,
                                                      ColourTree const* from, ColourTree const* to) const
{
    Mix(from->m_colour, to->m_colour, (t - from->m_position) / (to->m_position - from->m_position), out);
}

void SR_GradientShaderMultiple::ColourTree::Search(float t, SR_ColourNonPreMul& out) const
{
    ColourTree const* node = this;
    while (node)
    {
        if (node->m_position > t)
        {
            if (!node->m_predecessor)
            {
                out = node->m_colour;
                return;
            }
            if (node->m_predecessor->m_position > t)
            {
                node = node->m_left;
                continue;
            }
            MixColour(t, out, node->m_predecessor, node);
            return;
        }
        if (!node->m_successor)
        {
            out = node->m_colour;
            return;
        }
        if (t > node->m_successor->m_position)
        {
            node = node->m_right;
            continue;
        }
        MixColour(t, out, node, node->m_successor);
        return;
    }
}

SR_GradientShaderMultiple::SR_GradientShaderMultiple(GR_Matrix2x3 const& modelToTexture,
                                                     SR_Matrix const& screenToModel,
                                                     std::vector<ColourPos> const& stops, bool radial,
                                                     bool deformable)
    : SR_GradientShader(modelToTexture, screenToModel, stops, radial, deformable)
{
    if (!stops.empty())
        m_root = new ColourTree(stops, 0, static_cast<int>(stops.size()) - 1);
}

SR_GradientShaderMultiple::~SR_GradientShaderMultiple()
{
    delete m_root;
}

void SR_GradientShaderMultiple::ShadeAt(float t, SR_Colour& out) const
{
    if (m_transformActive)
    {
        SR_ColourNonPreMul straight;
        m_root->Search(t, straight);
        Transform(straight, out);
        return;
    }
    SR_ColourNonPreMul straight;
    m_root->Search(t, straight);
    out = SR_Colour(straight.b, straight.g, straight.r, straight.a);
    if (m_transparent)
    {
        out.b *= straight.a;
        out.g *= straight.a;
        out.r *= straight.a;
    }
}

void SR_GradientShaderMultiple::Shade(GR_Point2d const& p, SR_Colour& out) const
{
    if (!m_root)
    {
        Transform(SR_ColourNonPreMul(0, 0, 0, 1), out);
        return;
    }
    ShadeAt(Parameter(ScreenSpaceToTextureSpace(p)), out);
}

void SR_GradientShaderMultiple::shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const
{
    if (!m_root)
    {
        if (!d.empty())
            Transform(SR_ColourNonPreMul(0, 0, 0, 1), out);
        return;
    }
    for (GR_Domain2d::Component const& component : d)
        ShadeAt(Parameter(component.centre), out);
}

// ---- SR_BitMapShader --------------------------------------------------------------------------------------

SR_BitMapShader::SR_BitMapShader(GR_Matrix2x3 const& modelToTexture, SR_Matrix const& screenToModel,
                                 SR_TextureKey const& key, BM_Bitmap const* bitmap, bool tiled, bool filtered,
                                 SR_TextureManager* manager, bool deformable, bool box)
    : SR_TextureSpaceDependentShader(modelToTexture, screenToModel), m_filtered(filtered), m_tiled(tiled)
{
    m_deformable = deformable;
    GR_Point2d const p00 = ScreenSpaceToTextureSpace(GR_Point2d(0, 0));
    GR_Point2d const p10 = ScreenSpaceToTextureSpace(GR_Point2d(1, 0));
    GR_Point2d const p01 = ScreenSpaceToTextureSpace(GR_Point2d(0, 1));
    if (box)
    {
        m_texture = SR_Texture::CreateBox(key, bitmap, tiled, manager);
    }
    else if (filtered)
    {
        m_pixelWidth = static_cast<float>(std::max(std::fabs(p01.x - p00.x), std::fabs(p10.x - p00.x)));
        m_pixelHeight = static_cast<float>(std::max(std::fabs(p01.y - p00.y), std::fabs(p10.y - p00.y)));
        m_texture = SR_Texture::CreateFiltered(key, bitmap, m_pixelWidth, m_pixelHeight, tiled, manager);
    }
    else
    {
        m_texture = SR_Texture::CreateUnfiltered(key, bitmap, tiled, manager);
    }
    if (m_texture->MayContainsAlpha())
        m_transparent = true;
}

SR_BitMapShader::~SR_BitMapShader()
{
    if (auto* const texture = dynamic_cast<SR_TextureBitMap*>(m_texture))
        texture->RemoveUser();
}

void SR_BitMapShader::Lock()
{
    m_texture->Lock();
}

void SR_BitMapShader::Unlock()
{
    m_texture->Unlock();
}

namespace
{
// The texture point of a point in texture space: wrapped into the texture when it is tiled; false when it
// falls outside a texture that is not.
inline bool TexturePoint(GR_Point2d const& t, bool tiled, float& u, float& v)
{
    u = static_cast<float>(t.x);
    v = static_cast<float>(t.y);
    if (tiled)
    {
        u -= std::floor(u);
        v -= std::floor(v);
        return true;
    }
    return !(u > 1.0f || v > 1.0f || u < 0.0f || v < 0.0f);
}
} // namespace

void SR_BitMapShader::Shade(GR_Point2d const& p, SR_Colour& out) const
{
    float u = 0;
    float v = 0;
    if (!TexturePoint(ScreenSpaceToTextureSpace(p), m_tiled, u, v))
    {
        Transform(SR_ColourNonPreMul(0, 0, 0, 0), out);
        return;
    }
    SR_ColourNonPreMul sample;
    m_texture->Sample(u, 1.0f - v, sample);
    Transform(sample, out);
}

bool SR_BitMapShader::IsUpright() const
{
    double const* m = m_screenToModel.m;
    return m[3] == 0.0 && m[7] == 0.0 && m[15] == 1.0 && m[1] == 0.0 && m[4] == 0.0 &&
           m_modelToTexture.m10 == 0.0 && m_modelToTexture.m01 == 0.0;
}

template <class TexturePointOf>
void SR_BitMapShader::UprightColumns(int first, int last, TexturePointOf const& texturePoint) const
{
    if (m_columnsFirst == first && m_columnsLast == last)
        return;
    std::size_t const columns = static_cast<std::size_t>(last - first + 1);
    m_columnU.resize(columns);
    m_columnInside.resize(columns);
    for (int x = first; x <= last; ++x)
    {
        float u = 0;
        float v = 0;
        std::size_t const k = static_cast<std::size_t>(x - first);
        // v = 0 lies on the texture: only u decides.
        m_columnInside[k] = TexturePoint(GR_Point2d(texturePoint(x).x, 0.0), m_tiled, u, v) ? 1 : 0;
        m_columnU[k] = u;
    }
    m_columnsFirst = first;
    m_columnsLast = last;
}

void SR_BitMapShader::ShadeSpan(SR_MaskLine const& line, int first, int last, double row,
                                SR_Colour* out) const
{
    // The texture points of the row's covered pixels, as Shade finds them, sampled in one call.
    thread_local std::vector<float> us;
    thread_local std::vector<float> vs;
    thread_local std::vector<int> at;
    thread_local std::vector<SR_ColourNonPreMul> samples;
    std::size_t const most = static_cast<std::size_t>(std::max(0, last - first + 1));
    if (us.size() < most)
    {
        us.resize(most);
        vs.resize(most);
        at.resize(most);
        samples.resize(most);
    }
    int n = 0;
    double const* m = m_screenToModel.m;
    // Without perspective the divisor is 1 exactly at every pixel, and dividing by 1 changes nothing.
    bool const affine = m[3] == 0.0 && m[7] == 0.0 && m[15] == 1.0;
    auto const texturePoint = [&](double x)
    {
        return ModelSpaceToTextureSpace(
            GR_Point2d(x * m[0] + row * m[4] + m[12], x * m[1] + row * m[5] + m[13]));
    };
    // The buffers' own pointers, held apart from the vectors: what the loops write through `out` could
    // otherwise be taken to change them.
    float* const uAt = us.data();
    float* const vAt = vs.data();
    int* const atAt = at.data();
    SR_ColourNonPreMul* const sampled = samples.data();
    // A point off the texture takes no sample; the others are sampled in order.
    auto const take = [&](int x, bool inside, float u, float v)
    {
        if (!inside)
        {
            Transform(SR_ColourNonPreMul(0, 0, 0, 0), out[x - first]);
            return;
        }
        uAt[n] = u;
        vAt[n] = v;
        atAt[n] = x - first;
        ++n;
    };
    if (first <= last && IsUpright())
    {
        // u follows from x alone and v from the row alone: the terms of the other are zeros, which leave the
        // sums as they are (at most a zero's sign changes, and no use of u or v tells the two zeros apart).
        // So each pixel takes the u its column had on the row that found it.
        UprightColumns(first, last, texturePoint);
        float u = 0;
        float v = 0;
        // u = 0 lies on the texture: only v decides.
        bool const rowInside = TexturePoint(GR_Point2d(0.0, texturePoint(first).y), m_tiled, u, v);
        float const flipped = 1.0f - v;
        unsigned char const* const inside = m_columnInside.data();
        float const* const columnU = m_columnU.data();
        for (int x = first; x <= last;)
        {
            int const k = x - first;
            if (line[x].IsEmpty() || !rowInside || !inside[k])
            {
                if (!line[x].IsEmpty())
                    take(x, false, 0.0f, 0.0f);
                ++x;
                continue;
            }
            // A run of covered pixels on the texture: their columns' u copied whole, then sampled on the
            // one texture row they share.
            int end = x + 1;
            while (end <= last && !line[end].IsEmpty() && inside[end - first])
                ++end;
            std::copy(columnU + k, columnU + (end - first), uAt + n);
            for (int p = k; p < end - first; ++p)
                atAt[n++] = p;
            x = end;
        }
        if (n == 0)
            return;
        m_texture->SampleRow(n, uAt, flipped, sampled);
    }
    else
    {
        for (int x = first; x <= last; ++x)
        {
            if (line[x].IsEmpty())
                continue;
            GR_Point2d const t = affine ? texturePoint(x) : ScreenSpaceToTextureSpace(GR_Point2d(x, row));
            float u = 0;
            float v = 0;
            bool const inside = TexturePoint(t, m_tiled, u, v);
            take(x, inside, u, 1.0f - v);
        }
        if (n == 0)
            return;
        m_texture->SampleSpan(n, uAt, vAt, sampled);
    }
#if defined(__SSE2__)
    if (!m_transformActive)
    {
        // Transform's premultiplication.
        SR_ColourKernels::PremultiplyTo(sampled, atAt, n, out);
        return;
    }
#endif
    for (int i = 0; i < n; ++i)
        Transform(sampled[i], out[atAt[i]]);
}

void SR_BitMapShader::shadeTextureSpace(GR_Domain2d const& d, SR_Colour& out) const
{
    if (d.empty() || d[0].box.IsEmpty())
        return;
    GR_Box2d const& box = d[0].box;
    float us = static_cast<float>(box.GetMin().x);
    float vs = 1.0f - static_cast<float>(box.GetMax().y);
    if (m_tiled)
    {
        us -= std::floor(us);
        vs -= std::floor(vs);
    }
    SR_ColourNonPreMul sample;
    m_texture->Sample(us, vs, static_cast<float>(box.GetMax().x - box.GetMin().x),
                      static_cast<float>(box.GetMax().y - box.GetMin().y), sample);
    Transform(sample, out);
}
