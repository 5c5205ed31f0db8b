#pragma once
// The colour transform of a graphic context: what happens to every colour on its way to the canvas. The base
// is linear: four multiplicative factors (red, green, blue, alpha; 1 when made) and four additive offsets (0
// when made), each channel becoming clamp(channel x factor + offset, 0, 255), truncated to a byte. The
// renderers write the factors and offsets straight into the transform that is installed (the colour
// transform effect of a level does so).
//
// The kinds below first change the colour in their own way and then apply the factors and offsets:
// - GR_GraphicNormalColorTransform: the linear part only (the identity when made);
// - GR_GraphicOpsConstantColorTransform: every colour becomes one colour;
// - GR_GraphicOpsHiliteColorTransform: the colour blended with a highlight tint (selection feedback);
// - GR_GraphicOpsWashColorTransform: paler in HSV (onion skins and light tables);
// - GR_GraphicOpsColorWashColorTransform: one tint colour, paled, with the drawn alpha scaled;
// - GR_GraphicOpsAplhaWashColorTransform: the drawn alpha scaled.
// Their blend, wash and alpha-wash values are what the hardware shaders receive in place of the colour maths.

#include "CM_ColorId.h"
#include "VS_RGBA.h"

class GR_GraphicOpsColorTransform
{
public:
    GR_GraphicOpsColorTransform() = default;
    GR_GraphicOpsColorTransform(GR_GraphicOpsColorTransform const&) = default;
    GR_GraphicOpsColorTransform& operator=(GR_GraphicOpsColorTransform const&) = default;
    virtual ~GR_GraphicOpsColorTransform();

    // The linear part only, whatever its factors.
    virtual bool IsNormalColorTransform() const { return true; }
    // A normal transform whose factors are all 1 and offsets all 0 (a factor that is not a number counts as
    // a change).
    virtual bool IsIdentityColorTransform() const;
    // Transforms that must know which palette colour a colour is (to record it) answer true; the canvas
    // objects then apply the form that takes the colour id.
    virtual bool NeedColorId() const { return false; }
    // Whether textures are modulated by the transform, and whether they are drawn at all (transforms that
    // code colours draw flat colours instead).
    virtual bool ShadeTextures() const { return !IsIdentityColorTransform(); }
    virtual bool DrawTextures() const { return true; }

    // Shader terms: the drawn colour is blended with BlendColor() keeping BlendRatio() of itself; a wash
    // value below 0 means no wash; AlphaWashValue() scales alpha.
    virtual float BlendRatio() const { return 1.0f; }
    virtual VS_RGBA BlendColor() const { return VS_RGBA(0, 0, 0, 255); }
    virtual float WashValue() const { return -1.0f; }
    virtual float AlphaWashValue() const { return 1.0f; }

    virtual VS_RGBA ApplyColorTransform(VS_RGBA const& colour) const;
    // The same for a colour known to come from a palette colour; the id only matters to transforms that
    // need it.
    virtual VS_RGBA ApplyColorTransform(VS_RGBA const& colour, CM_ColorId_t const& id) const;
    // Every colour of [first, last) into out, which may be first itself.
    void ApplyColorTransform(VS_RGBA const* first, VS_RGBA const* last, VS_RGBA* out) const;

    // clamp(channel x factor + offset, 0, 255) per channel, truncated; a channel whose result is not a number
    // is kept.
    VS_RGBA ApplyLinear(VS_RGBA const& colour) const;
    void ResetLinear();

    // Red, green, blue, alpha, in that order; the renderers write them directly.
    float m_factors[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_offsets[4] = {0.0f, 0.0f, 0.0f, 0.0f};

protected:
    // The kind's own change, applied before the linear part.
    virtual VS_RGBA TransformKind(VS_RGBA const& colour) const { return colour; }
};

class GR_GraphicNormalColorTransform : public GR_GraphicOpsColorTransform
{
public:
    GR_GraphicNormalColorTransform() = default;
};

class GR_GraphicOpsConstantColorTransform : public GR_GraphicOpsColorTransform
{
public:
    explicit GR_GraphicOpsConstantColorTransform(VS_RGBA const& colour) : m_colour(colour) {}

    bool IsNormalColorTransform() const override { return false; }
    bool IsIdentityColorTransform() const override { return false; }
    bool DrawTextures() const override { return false; }
    float BlendRatio() const override { return 0.0f; }
    VS_RGBA BlendColor() const override { return m_colour; }

    VS_RGBA const& GetConstantColor() const { return m_colour; }

protected:
    VS_RGBA TransformKind(VS_RGBA const&) const override { return m_colour; }

private:
    VS_RGBA m_colour;
};

class GR_GraphicOpsHiliteColorTransform : public GR_GraphicOpsColorTransform
{
public:
    // The selection blue of the tool handles reduced to full channels, since the shader path only knows full
    // or empty channels of the blend colour.
    static VS_RGBA DefaultTint() { return VS_RGBA(0, 0, 255, 255); }

    // Keeps ratio of the drawn colour and takes 1 - ratio of the tint (0.6 for a selected level, 0.8 for
    // one under the pointer), rounded to the nearest value; alpha is kept.
    explicit GR_GraphicOpsHiliteColorTransform(float ratio, VS_RGBA const& tint = DefaultTint())
        : m_ratio(ratio), m_tint(tint)
    {
    }

    bool IsNormalColorTransform() const override { return false; }
    bool IsIdentityColorTransform() const override { return false; }
    float BlendRatio() const override { return m_ratio; }
    VS_RGBA BlendColor() const override { return m_tint; }

protected:
    VS_RGBA TransformKind(VS_RGBA const& colour) const override;

private:
    float m_ratio;
    VS_RGBA m_tint;
};

class GR_GraphicOpsWashColorTransform : public GR_GraphicOpsColorTransform
{
public:
    // In HSV: saturation x (1 - wash), value + wash (at most valueLimit, 1 unless given); alpha kept. A limit
    // below 1 keeps light colours from turning into the white of the page.
    explicit GR_GraphicOpsWashColorTransform(float wash, float valueLimit = 1.0f)
        : m_wash(wash), m_valueLimit(valueLimit)
    {
    }

    bool IsNormalColorTransform() const override { return false; }
    bool IsIdentityColorTransform() const override { return false; }
    float WashValue() const override { return m_wash; }

protected:
    VS_RGBA TransformKind(VS_RGBA const& colour) const override;

private:
    float m_wash;
    float m_valueLimit;
};

class GR_GraphicOpsColorWashColorTransform : public GR_GraphicOpsColorTransform
{
public:
    // Every colour becomes colour (0x00BBGGRR) with saturation x (1 - wash) and value + wash (at most 0.9),
    // and alpha = the drawn alpha x alphaWash.
    GR_GraphicOpsColorWashColorTransform(float wash, unsigned long colour, float alphaWash);

    bool IsNormalColorTransform() const override { return false; }
    bool IsIdentityColorTransform() const override { return false; }
    bool DrawTextures() const override { return false; }
    float BlendRatio() const override { return 0.0f; }
    VS_RGBA BlendColor() const override { return m_washed; }
    float WashValue() const override { return m_wash; }
    float AlphaWashValue() const override { return m_alphaWash; }

protected:
    VS_RGBA TransformKind(VS_RGBA const& colour) const override;

private:
    float m_wash;
    float m_alphaWash;
    // The tint after the wash: the same for every colour, so worked out once.
    VS_RGBA m_washed;
};

class GR_GraphicOpsAplhaWashColorTransform : public GR_GraphicOpsColorTransform
{
public:
    // alpha x alphaWash; the colour is kept.
    explicit GR_GraphicOpsAplhaWashColorTransform(float alphaWash) : m_alphaWash(alphaWash) {}

    bool IsNormalColorTransform() const override { return false; }
    bool IsIdentityColorTransform() const override { return false; }
    float AlphaWashValue() const override { return m_alphaWash; }

protected:
    VS_RGBA TransformKind(VS_RGBA const& colour) const override;

private:
    float m_alphaWash;
};
